#pragma once
// Single instance by name, in place of the original platform's named mutex: one process at a time
// holds a name. The name lives in a lock file (flock) in the user's runtime folder, so the operating
// system releases it when the holding process ends in any way, crashes and SIGKILL included. Another
// process, or another TSingleInstance of the same process, is refused while it is held. The lock is
// not inherited by programs the holder starts.
#include <QString>

class TSingleInstance {
public:
    TSingleInstance() = default;
    ~TSingleInstance();   // releases the name
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // Takes the name; false when another holder has it or the lock file cannot be made (see
    // ErrorString()). Acquiring again releases the name held before.
    bool acquire(const QString& name);
    void release();
    bool held() const { return fd_ >= 0; }
    // After a refused acquire(): true when another holder has the name (not a lock file that could
    // not be made).
    bool heldElsewhere() const { return heldElsewhere_; }
    QString ErrorString() const { return error_; }

    // The lock file of a name: "<folder>/<name>.lock" with the name's characters outside
    // [A-Za-z0-9_.-] replaced by "_".
    static QString LockFilePath(const QString& name);
    // The folder of the lock files: QStandardPaths::RuntimeLocation, else /tmp/drovik-locks-<uid>; a test may choose
    // its own (an empty text returns to the default).
    static QString LockFolder();
    static void SetLockFolderForTests(const QString& folder);

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    QString error_;
};
