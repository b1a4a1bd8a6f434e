#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
QString& TestFolder()
{
    static QString folder;
    return folder;
}
} // namespace

TSingleInstance::~TSingleInstance() { release(); }

QString TSingleInstance::LockFolder()
{
    if (!TestFolder().isEmpty())
        return TestFolder();
    const QString runtime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
        ? QString()
        : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder: a folder of this user's own under /tmp, so users do not share lock files.
    return runtime.isEmpty() ? QStringLiteral("/tmp/drovik-locks-%1").arg(::getuid()) : runtime;
}

void TSingleInstance::SetLockFolderForTests(const QString& folder) { TestFolder() = folder; }

QString TSingleInstance::LockFilePath(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_') && c != QLatin1Char('.')
            && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return QDir(LockFolder()).filePath(safe + QStringLiteral(".lock"));
}

bool TSingleInstance::acquire(const QString& name)
{
    release();
    heldElsewhere_ = false;
    const QString path = LockFilePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(fd);
        heldElsewhere_ = code == EWOULDBLOCK;
        error_ = code == EWOULDBLOCK ? QStringLiteral("%1 is held by another instance").arg(name)
                                     : QStringLiteral("cannot lock %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code)));
        return false;
    }
    // The holder's process id, for whoever looks at the file; the lock itself is what counts.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, pid.constData(), size_t(pid.size()));
    }
    fd_ = fd;
    error_.clear();
    return true;
}

void TSingleInstance::release()
{
    if (fd_ < 0)
        return;
    // The file stays: removing it could let two processes lock two different files of one name.
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}
