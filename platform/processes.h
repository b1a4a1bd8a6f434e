#pragma once
// Processes, in place of the original platform's process list and shell start: whether a program
// runs, and starting a program from the program folder without waiting for it. Behind the interface
// TProcessService, whose default instance a test may replace.
#include <QString>
#include <QStringList>

class TProcessService {
public:
    virtual ~TProcessService() = default;
    // Whether a running process has this executable: `fileName` is a file name ("sleep") or a full
    // path, compared without regard to case with the file name and the full path of each process's
    // executable (/proc/<pid>/exe) and of its command's first word (/proc/<pid>/cmdline). A trailing
    // ".exe" on either side is ignored, so the original platform's names work too.
    virtual bool IsProgramRunning(const QString& fileName) = 0;
    // Starts the program detached (no waiting), with the program folder as its working folder;
    // a relative `fileName` lies in ProgramFolder(). False with a reason when it cannot be started.
    // `pid` receives the new process's id when given.
    virtual bool StartProgram(const QString& fileName, const QStringList& arguments, QString* reason, qint64* pid) = 0;
};

// The service in use: the Linux one unless a test set its own.
TProcessService& ProcessService();
// Makes ProcessService() answer `service` (not owned); nullptr returns to the Linux one.
void SetProcessServiceForTests(TProcessService* service);

// The Linux service.
class TLinuxProcessService : public TProcessService {
public:
    bool IsProgramRunning(const QString& fileName) override;
    bool StartProgram(const QString& fileName, const QStringList& arguments, QString* reason, qint64* pid) override;
};

// Shorthands over ProcessService().
bool IsProgramRunning(const QString& fileName);
bool StartProgram(const QString& fileName, const QStringList& arguments = {}, QString* reason = nullptr,
                  qint64* pid = nullptr);
