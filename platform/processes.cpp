/*
 * Looks for running programs by reading /proc and starts programs detached from this process.
 * Callers use the free functions, which forward to ProcessService(): the replacement in
 * g_testService if one is set, else one Linux service shared by the whole process. A search strips
 * ".exe" from the wanted name once, then compares it with the names ProcessNames() gathers for one
 * process after another until one matches.
 */
#include "platform/processes.h"

#include "common/settings/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

TProcessService* g_testService = nullptr;

QString WithoutExe(QString name)
{
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

// `wanted` must come without ".exe" already, as only the candidate is stripped here: "Sleep.EXE"
// matches "sleep".
bool SameProgram(const QString& candidate, const QString& wanted)
{
    return !candidate.isEmpty() && QString::compare(WithoutExe(candidate), wanted, Qt::CaseInsensitive) == 0;
}

// The executable of a process and the first word of its command line ("" when unreadable: another
// user's process, a zombie, a kernel thread).
QStringList ProcessNames(const QString& pidFolder)
{
    QStringList names;
    QString exe = QFile::symLinkTarget(pidFolder + QLatin1String("/exe"));
    // Linux adds these 10 characters to the link's target once the file of a running program is
    // removed or replaced; left on, the name would no longer match.
    if (exe.endsWith(QLatin1String(" (deleted)")))
        exe.chop(10);
    if (!exe.isEmpty())
        names << exe << QFileInfo(exe).fileName();
    QFile cmdline(pidFolder + QLatin1String("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        // The arguments are separated by NUL bytes, so the part before the first NUL is the
        // command itself.
        const QByteArray first = cmdline.read(4096).split('\0').value(0);
        if (!first.isEmpty()) {
            const QString argv0 = QFile::decodeName(first);
            names << argv0 << QFileInfo(argv0).fileName();
        }
    }
    return names;
}

} // namespace

bool TLinuxProcessService::IsProgramRunning(const QString& fileName)
{
    const QString wanted = WithoutExe(fileName.trimmed());
    if (wanted.isEmpty())
        return false;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        // /proc also holds folders such as "sys"; those of processes have a number as their name.
        pid.toLongLong(&numeric);
        if (!numeric)
            continue;
        // A process that ended since the listing gives no names and is passed over.
        for (const QString& name : ProcessNames(QStringLiteral("/proc/") + pid))
            if (SameProgram(name, wanted))
                return true;
    }
    return false;
}

bool TLinuxProcessService::StartProgram(const QString& fileName, const QStringList& arguments, QString* reason,
                                        qint64* pid)
{
    const QString folder = ProgramFolder();
    const QString path = QDir::isAbsolutePath(fileName) ? fileName : QDir(folder).filePath(fileName);
    const QFileInfo info(path);
    QString why;
    if (!info.exists())
        why = QStringLiteral("program not found: %1").arg(path);
    else if (!info.isFile() || !info.isExecutable())
        why = QStringLiteral("not an executable program: %1").arg(path);
    else {
        QProcess process;
        process.setProgram(info.absoluteFilePath());
        process.setArguments(arguments);
        process.setWorkingDirectory(folder);
        // The started program reads end of file at once instead of sharing this process's input.
        process.setStandardInputFile(QProcess::nullDevice());
        qint64 started = 0;
        if (process.startDetached(&started)) {
            if (pid)
                *pid = started;
            return true;
        }
        why = QStringLiteral("cannot start %1: %2").arg(path, process.errorString());
    }
    if (reason)
        *reason = why;
    return false;
}

TProcessService& ProcessService()
{
    static TLinuxProcessService linuxService;
    return g_testService ? *g_testService : linuxService;
}

void SetProcessServiceForTests(TProcessService* service) { g_testService = service; }

bool IsProgramRunning(const QString& fileName) { return ProcessService().IsProgramRunning(fileName); }

bool StartProgram(const QString& fileName, const QStringList& arguments, QString* reason, qint64* pid)
{
    return ProcessService().StartProgram(fileName, arguments, reason, pid);
}
