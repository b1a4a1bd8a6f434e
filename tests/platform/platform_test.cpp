// The platform layers: single instance by name and processes.
#include "common/settings/program_folder.h"
#include "platform/processes.h"
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <iostream>
#include <signal.h>
#include <string>

namespace {

// These two variables carry the lock folder and name from the parent test to its child process, so
// that both compete for the same lock.
const char* const kLockFolderVariable = "DK_TEST_LOCK_FOLDER";
const char* const kLockNameVariable = "DK_TEST_LOCK_NAME";

// Starts this test program again as a child that runs only PlatformChild.DISABLED_HoldSingleInstance
// and returns the first line it prints: "acquired" or "refused".
class TLockChild {
public:
    TLockChild(const QString& folder, const QString& name)
    {
        // The child gets the full environment plus the two variables; they must be set before
        // start, which is when the process receives them.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kLockFolderVariable), folder);
        env.insert(QString::fromLatin1(kLockNameVariable), name);
        process.setProcessEnvironment(env);
        // Only the error output passes through to the console. Standard output stays in the pipe,
        // where answer() reads it.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("/proc/self/exe"),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=PlatformChild.DISABLED_HoldSingleInstance")});
    }
    ~TLockChild()
    {
        // A child that holds the name waits on its input and would not end by itself here. Waiting
        // after the kill makes sure it is gone before the test's lock folder is removed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // The child's answer, skipping gtest's own output.
    QString answer()
    {
        while (true) {
            // One wait may bring only part of a line, so it repeats until a full line is there.
            // The 10 seconds apply to each wait; a child that ends without answering also leads to
            // "(no answer)".
            while (!process.canReadLine())
                if (!process.waitForReadyRead(10000))
                    return QStringLiteral("(no answer)");
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("lock: ")))
                return line.mid(6);
        }
    }
    QProcess process;
};

// Stands in for the system's process list. Starting a program only records its name: it does not
// add it to running, and the reason and pid outputs stay untouched.
class FakeProcessService : public TProcessService {
public:
    QStringList running;
    QStringList started;
    bool IsProgramRunning(const QString& fileName) override { return running.contains(fileName, Qt::CaseInsensitive); }
    bool StartProgram(const QString& fileName, const QStringList&, QString*, qint64*) override
    {
        started << fileName;
        return true;
    }
};

// A fresh UUID keeps test runs side by side from competing for one name.
QString UniqueName() { return QStringLiteral("Drovik_Test_") + QUuid::createUuid().toString(QUuid::Id128); }

} // namespace

// Not a test of its own: the child process of the single-instance tests. It takes the name given by
// the environment, prints the outcome and, when it holds the name, keeps it until it is killed or its
// input closes.
TEST(PlatformChild, DISABLED_HoldSingleInstance)
{
    const QString folder = qEnvironmentVariable(kLockFolderVariable);
    const QString name = qEnvironmentVariable(kLockNameVariable);
    // If someone runs the disabled tests by hand, the variables are missing and the test skips
    // instead of waiting on the input.
    if (folder.isEmpty() || name.isEmpty())
        GTEST_SKIP() << "runs only as the child of PlatformSingleInstance";
    TSingleInstance::SetLockFolderForTests(folder);
    TSingleInstance instance;
    const bool acquired = instance.acquire(name);
    // The leading line break puts the answer on a line of its own after gtest's output. std::endl
    // flushes it; otherwise it could stay in the buffer while the child waits below and the parent
    // would time out.
    std::cout << "\nlock: " << (acquired ? "acquired" : "refused") << std::endl;
    if (acquired) {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    }
}

TEST(PlatformSingleInstance, SecondHolderIsRefusedAndReleaseFreesTheName)
{
    QTemporaryDir folder;
    TSingleInstance::SetLockFolderForTests(folder.path());
    const QString name = UniqueName();
    TSingleInstance first, second;
    EXPECT_TRUE(first.acquire(name));
    EXPECT_TRUE(QFile::exists(TSingleInstance::LockFilePath(name)));
    // Two objects in one process exclude each other just as two processes do.
    EXPECT_FALSE(second.acquire(name));
    EXPECT_FALSE(second.held());
    first.release();
    // An object that was refused can try again and succeed once the holder has released the name.
    EXPECT_TRUE(second.acquire(name));
    // The lock folder is a static setting, so it is reset before the temporary folder disappears
    // at the end of the test.
    TSingleInstance::SetLockFolderForTests(QString());
}

TEST(PlatformSingleInstance, RefusedInAnotherProcess)
{
    QTemporaryDir folder;
    TSingleInstance::SetLockFolderForTests(folder.path());
    const QString name = UniqueName();
    TSingleInstance holder;
    ASSERT_TRUE(holder.acquire(name));
    TLockChild child(folder.path(), name);
    EXPECT_EQ(child.answer(), QStringLiteral("refused"));
    // A refused child skips its waiting loop, so it must end without being killed.
    EXPECT_TRUE(child.process.waitForFinished(10000));
    TSingleInstance::SetLockFolderForTests(QString());
}

TEST(PlatformSingleInstance, FreeAgainAfterTheHolderIsKilled)
{
    QTemporaryDir folder;
    TSingleInstance::SetLockFolderForTests(folder.path());
    const QString name = QStringLiteral("Drovik_Wenb_Client");   // the folder is the test's own
    TLockChild child(folder.path(), name);
    // Reading the answer first guarantees that the child already holds the name when this process
    // tries to take it.
    ASSERT_EQ(child.answer(), QStringLiteral("acquired"));
    TSingleInstance mine;
    EXPECT_FALSE(mine.acquire(name));

    ::kill(pid_t(child.process.processId()), SIGKILL);
    // The name becomes free only when the child has really ended, so acquiring it before this wait
    // could still be refused.
    ASSERT_TRUE(child.process.waitForFinished(10000));
    // CrashExit confirms that the signal ended the child, so no release code of its own ran.
    EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(mine.acquire(name));
    TSingleInstance::SetLockFolderForTests(QString());
}

TEST(PlatformSingleInstance, DefaultFolderAndSafeFileNames)
{
    EXPECT_FALSE(TSingleInstance::LockFolder().isEmpty());
    // The slash, the blank and the two Chinese characters each become one underscore, which turns
    // "a/b 收银" into "a_b___".
    EXPECT_TRUE(TSingleInstance::LockFilePath(QStringLiteral("a/b 收银")).endsWith(QLatin1String("/a_b___.lock")));
}

TEST(PlatformProcesses, FindsAStartedSleepByFileNameWithoutRegardToCase)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    // The link gives the real path of the running program and can be read only while the process
    // lives, so it is taken before the kill.
    const QString fullPath = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(sleeper.processId()));
    EXPECT_TRUE(IsProgramRunning(QStringLiteral("sleep")));
    EXPECT_TRUE(IsProgramRunning(QStringLiteral("SLEEP")));
    // An ".exe" ending is ignored in the comparison, so names written the Windows way match too.
    EXPECT_TRUE(IsProgramRunning(QStringLiteral("Sleep.exe")));
    EXPECT_TRUE(IsProgramRunning(fullPath.toUpper()));
    sleeper.kill();
    sleeper.waitForFinished(5000);
}

TEST(PlatformProcesses, StartsFromTheProgramFolderAndSeesItEnd)
{
    // A copy of sleep under a name no other process has, in a program folder of the test's own.
    QTemporaryDir folder;
    const QString name = QStringLiteral("DkSleep_") + QString::number(QCoreApplication::applicationPid());
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    // The copy keeps the permissions of the original, so it can be executed.
    ASSERT_TRUE(QFile::copy(sleep, folder.filePath(name)));
    SetProgramFolderForTests(folder.path());

    // Shows that the name is unused beforehand; without this, seeing it later would not prove that
    // StartProgram started it.
    EXPECT_FALSE(IsProgramRunning(name));
    QString reason;
    qint64 pid = 0;
    ASSERT_TRUE(StartProgram(name, {QStringLiteral("30")}, &reason, &pid)) << reason.toStdString();
    EXPECT_GT(pid, 0);
    // A loaded machine may take seconds to run the child: wait by the clock, not by a count of naps.
    QElapsedTimer waited;
    waited.start();
    bool seen = false;
    while (!seen && waited.elapsed() < 15000) {
        seen = IsProgramRunning(name.toLower());
        if (!seen)
            QThread::msleep(20);
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(IsProgramRunning(folder.filePath(name).toUpper()));

    ::kill(pid_t(pid), SIGKILL);
    // The clock starts anew, giving the end of the process its own 15 seconds, since a killed
    // process may stay listed for a moment.
    waited.restart();
    bool gone = false;
    while (!gone && waited.elapsed() < 15000) {
        gone = !IsProgramRunning(name);
        if (!gone)
            QThread::msleep(20);
    }
    EXPECT_TRUE(gone);

    EXPECT_FALSE(StartProgram(QStringLiteral("Drovik_Wenb_Server"), {}, &reason));
    EXPECT_TRUE(reason.contains(QLatin1String("not found"))) << reason.toStdString();
    // This file exists but has no execute permission, so being found in the program folder is not
    // enough for a start.
    QFile plain(folder.filePath(QStringLiteral("readme.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(StartProgram(QStringLiteral("readme.txt"), {}, &reason));
    SetProgramFolderForTests(QString());
}

TEST(PlatformProcesses, TestsCanReplaceTheService)
{
    FakeProcessService fake;
    fake.running << QStringLiteral("Drovik_Wenb_Server");
    // The service is passed as a plain pointer to a local object, so it must be reset before the
    // test returns.
    SetProcessServiceForTests(&fake);
    EXPECT_TRUE(IsProgramRunning(QStringLiteral("drovik_wenb_server")));
    EXPECT_TRUE(StartProgram(QStringLiteral("DkWenb_POS")));
    EXPECT_EQ(fake.started, QStringList{QStringLiteral("DkWenb_POS")});
    SetProcessServiceForTests(nullptr);
    EXPECT_FALSE(IsProgramRunning(QStringLiteral("Drovik_Wenb_Server_not_running")));
}
