// The start of the back office: the single-instance guard, the splash sequence in its order, the
// local server by deployment mode, the waits, the login that follows, the caption and the timers.
#include "backoffice/session_fixture.h"

#include "backoffice/core/app_info.h"
#include "backoffice/core/chart_colours.h"
#include "backoffice/core/startup_sequence.h"
#include "backoffice/core/welcome.h"
#include "common/core/date_format.h"
#include "common/ui/controls.h"
#include "platform/processes.h"
#include "platform/single_instance.h"
#include "support/case_names.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <stdexcept>

using backoffice_testing::BackOfficeSession;
using testing_support::TempFolder;

namespace {

// The process list and the shell start, as the start-up sees them.
class TStartupFakeProcesses : public TProcessService {
public:
    // The answer to every look-up. A test sets it to simulate a server that already runs, and
    // StartProgram sets it as a real start would.
    bool running = false;
    // Names in the order they were asked for, so a test can also prove that no look-up happened.
    QStringList lookedFor;
    QStringList started;

    bool IsProgramRunning(const QString& fileName) override
    {
        lookedFor << fileName;
        return running;
    }
    bool StartProgram(const QString& fileName, const QStringList& arguments, QString*, qint64*) override
    {
        // The server program is expected to be started without arguments.
        EXPECT_TRUE(arguments.isEmpty());
        started << fileName;
        running = true;
        return true;
    }
};

// The real shell start with a process list of the test's own, in which no server runs (other tests
// and programs on the machine may run one).
class TRealStartNothingRunning : public TLinuxProcessService {
public:
    // Only the look-up is replaced; StartProgram stays the one of TLinuxProcessService and really
    // launches a program.
    bool IsProgramRunning(const QString&) override { return false; }
};

// Fixture that puts test hooks around the start-up: processes answers for the process list, events
// collects what the sequence reports, and sleeps collects the requested waits. The hooks are
// global, so TearDown has to undo what would reach into later tests.
class Startup : public BackOfficeSession {
protected:
    void SetUp() override
    {
        BackOfficeSession::SetUp();
        // The service is given as a pointer to a member of this fixture, so TearDown withdraws it
        // before the fixture is destroyed.
        SetProcessServiceForTests(&processes);
        // Steps, label texts, look-ups, starts and waits all land in one list, which is what lets
        // the tests compare their order.
        SetStartupRecorderForTests([this](const QString& event) { events << event; });
        // Records the milliseconds instead of sleeping, so the waits of 1500 ms cost the tests no
        // time.
        SetStartupSleeperForTests([this](int ms) { sleeps << ms; });
        // The start changes the application title, which belongs to the whole process; the old one
        // is kept to be put back.
        title = ApplicationTitle();
    }
    void TearDown() override
    {
        SetProcessServiceForTests(nullptr);
        SetApplicationTitle(title);
        BackOfficeSession::TearDown();
    }

    // The server, SysSetup.ini pointing at it, and no account set chosen yet.
    void prepare(int softVer = 0)
    {
        // The server must be up before the settings are written, as they name the port it listens
        // on.
        startServer();
        writeSettings(softVer);
        // Emptied so that a later "shop" can only have been set by the sequence.
        Client_Database.clear();
    }

    // Keeps the events in their recorded order. An event is added once per matching prefix, so
    // overlapping prefixes would list it twice.
    QStringList eventsStartingWith(const QStringList& prefixes) const
    {
        QStringList found;
        for (const QString& event : events)
            for (const QString& prefix : prefixes)
                if (event.startsWith(prefix)) found << event;
        return found;
    }

    // The login dialog answered with admin's empty password.
    static void LogInAsAdmin(QDialog* d)
    {
        EXPECT_EQ(Control<QComboBox>(d, "AdvComboBox1")->currentText(), "admin");
        // Enter in the untouched password field submits the empty password.
        QTest::keyClick(Control<QLineEdit>(d, "AdvEdit1"), Qt::Key_Return);
    }
    // The splash's action: it runs by itself; the test only waits until it has closed.
    static void WaitForSplash(QDialog* d)
    {
        EXPECT_EQ(Control<QLabel>(d, "Label1")->text(), QStringLiteral("正在启动....."));
        QTest::keyClick(d, Qt::Key_Escape); // the splash reacts to no key
        EXPECT_TRUE(d->isVisible());
        // The sequence runs while this waits. The limit of 30 seconds turns a hanging step into a
        // failure instead of an endless test.
        EXPECT_TRUE(WaitUntil([d] { return !d->isVisible(); }, 30000));
    }

    TStartupFakeProcesses processes;
    QStringList events;
    QList<int> sleeps;
    QString title;
};

TEST_F(Startup, TheSequenceRunsItsFifteenStepsInOrderWithTheirTexts)
{
    prepare();
    // The main window has to exist first: the checks below read its status panes and trees through
    // Form1.
    mainWindow();
    // Both services write into the same list as the steps, which shows that they run after S14 has
    // begun and before S15.
    StartupServices().Load_Sms = [this] { events << "Load_Sms"; };
    StartupServices().SMS_dl = [this] { events << "SMS_dl"; };
    QLabel label(QStringLiteral("正在启动....."));
    // The second argument is called when the last step is through; on a normal start it closes the
    // splash.
    TStartupSequence sequence(&label, [this] { events << "splash closed"; });

    QStringList ids;
    for (const auto& step : sequence.Steps()) ids << step.Id;
    EXPECT_EQ(ids, QStringList({"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10", "S11", "S12", "S13", "S14", "S15"}));

    sequence.RunAll();
    // The whole list is compared, so an added, dropped or moved step, text or wait fails here.
    // Whoever changes the sequence has to change this list with it.
    EXPECT_EQ(events, QStringList({"S1", "S2", "S3", QStringLiteral("label 正在连接服务器...."), "S4", "S5", "wait 1500", "S6",
                                   "S7", QStringLiteral("label 正在加载账套信息...."), "S8", "S9",
                                   QStringLiteral("label 正在加载系统参数...."), "S10", "S11", "S12", "S13",
                                   QStringLiteral("label 正在验证用户信息...."), "S14", "Load_Sms", "SMS_dl", "S15",
                                   "splash closed"}));
    EXPECT_EQ(label.text(), QStringLiteral("正在验证用户信息...."));
    EXPECT_EQ(Client_Database, "shop");
    EXPECT_EQ(Form1->StatusPane(2), QStringLiteral("当前账套：测试账套"));
    EXPECT_EQ(ys[5], QColor(0, 0, 255));                                     // S1
    EXPECT_EQ(FormatSettings.ShortDateFormat, "yyyy-MM-dd");                 // S2
    EXPECT_TRUE(QFile::exists(ProgramFile("Sys_Setup.ini")));                // S10, card-reader settings
    // ASSERT and not EXPECT, because the next line dereferences the first item and would crash on
    // an empty tree.
    ASSERT_EQ(Form1->RzTreeView1->topLevelItemCount(), 1);                   // S12
    EXPECT_EQ(Form1->RzTreeView1->topLevelItem(0)->text(0), QStringLiteral("所有商品"));
    ASSERT_EQ(Form1->RzTreeView2->topLevelItemCount(), 1);
    EXPECT_EQ(Form1->RzTreeView2->topLevelItem(0)->text(0), QStringLiteral("所有客户"));
    ASSERT_EQ(Form1->RzTreeView3->topLevelItemCount(), 1);
    EXPECT_EQ(Form1->RzTreeView3->topLevelItem(0)->text(0), QStringLiteral("所有供货商"));
}

struct TDeploymentCase {
    int softVer;
    bool serverRunning;
    QStringList expected; // the look-ups, starts and waits, in order
};

// GoogleTest finds PrintTo through the argument's type, so it must stay in the namespace of
// TDeploymentCase.
void PrintTo(const TDeploymentCase& c, std::ostream* os)
{
    *os << "SoftVer " << c.softVer << (c.serverRunning ? ", server running" : ", server not running");
}

class StartupDeployment : public Startup, public ::testing::WithParamInterface<TDeploymentCase> {};

TEST_P(StartupDeployment, TheLocalServerIsLookedForAndStartedOnlyInModesOneAndTwo)
{
    const TDeploymentCase& c = GetParam();
    prepare(c.softVer);
    processes.running = c.serverRunning;
    // The sequence also runs without a splash: a null label and an empty callback are accepted.
    TStartupSequence(nullptr, {}).RunAll();
    EXPECT_EQ(eventsStartingWith({"find ", "start ", "wait "}), c.expected);
    // Only modes 1 and 2 look for the server, and they start it only when it is not found. With
    // {1, false} there is one look-up and one start; with {1, true} the look-up alone.
    const bool looks = c.softVer == 1 || c.softVer == 2;
    EXPECT_EQ(processes.lookedFor, looks ? QStringList{"Drovik_Wenb_Server"} : QStringList{});
    EXPECT_EQ(processes.started, looks && !c.serverRunning ? QStringList{"Drovik_Wenb_Server"} : QStringList{});
    QList<int> expectedSleeps;
    // Cuts off the five characters of "wait ", so "wait 1500" gives 1500. This checks that each
    // reported wait was also requested from the sleeper with the same length.
    for (const QString& event : c.expected)
        if (event.startsWith("wait ")) expectedSleeps << event.mid(5).toInt();
    EXPECT_EQ(sleeps, expectedSleeps);
    EXPECT_EQ(Client_Database, "shop");
}

const QStringList kWaitOnly{"wait 1500"};
const QStringList kFoundRunning{"find Drovik_Wenb_Server", "wait 1500"};
// Two waits: the first follows the start of the server, the second comes in every mode.
// Open_Server on its own gives only the first, as a later test shows.
const QStringList kStarted{"find Drovik_Wenb_Server", "start Drovik_Wenb_Server", "wait 1500", "wait 1500"};

// Each of the modes 0 to 3 is tried with and without a running server; in modes 0 and 3 the state
// must make no difference.
INSTANTIATE_TEST_SUITE_P(Startup, StartupDeployment,
                         ::testing::Values(TDeploymentCase{0, false, kWaitOnly}, TDeploymentCase{0, true, kWaitOnly},
                                           TDeploymentCase{1, false, kStarted}, TDeploymentCase{1, true, kFoundRunning},
                                           TDeploymentCase{2, false, kStarted}, TDeploymentCase{2, true, kFoundRunning},
                                           TDeploymentCase{3, false, kWaitOnly}, TDeploymentCase{3, true, kWaitOnly}), testing_support::PrintedName());

// The real process list: a program runs under another case of the file name looked for. The name is
// the test's own, so that no other process on the machine can answer for it.
TEST_F(Startup, AProgramIsFoundRunningUnderAnyCaseOfItsFileName)
{
    // Takes the fixture's fake away, so that FindProcess asks the system.
    SetProcessServiceForTests(nullptr);
    TempFolder folder;
    const QString name = QStringLiteral("Dk_Test_Server_%1").arg(QCoreApplication::applicationPid());
    // The file name on disk is all upper case, while the look-ups use mixed and lower case.
    const QString program = QString::fromStdString(folder.path().string()) + QLatin1Char('/') + name.toUpper();
    // QFile::copy takes the permissions along, so the copy can be executed.
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    EXPECT_FALSE(FindProcess(name));
    QProcess process;
    process.start(program, {"30"});
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_TRUE(FindProcess(name));
    // A Windows-style ".exe" ending in the wanted name is ignored as well.
    EXPECT_TRUE(FindProcess(name.toLower() + QStringLiteral(".exe")));
    process.kill();
    // Waiting lets the killed process be reaped; without it the last look-up could still find it
    // in the process list.
    process.waitForFinished();
    EXPECT_FALSE(FindProcess(name));
}

// The real shell start: the server program beside the back office, started from its folder.
TEST_F(Startup, ModeTwoStartsTheServerProgramFromTheProgramFolder)
{
    TRealStartNothingRunning realStart;
    SetProcessServiceForTests(&realStart);
    // Drops whatever was recorded earlier, so the comparison below holds only what Open_Server
    // does.
    events.clear();
    TIniFile(ProgramFile("SysSetup.ini")).WriteInteger("user", "SoftVer", 2);
    const QString script = ProgramFile("Drovik_Wenb_Server");
    {
        // The inner block closes the file before the start: Linux refuses to execute a file that
        // is still open for writing.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes to a relative path, so started.txt appears in the program folder only
        // if that is the working directory. pwd -P resolves symbolic links, to match
        // canonicalFilePath() below.
        file.write("#!/bin/sh\npwd -P > started.txt\n");
    }
    // A newly created file is not executable, and the start would fail without this.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Open_Server();
    EXPECT_EQ(events, QStringList({"find Drovik_Wenb_Server", "start Drovik_Wenb_Server", "wait 1500"}));
    const QString marker = ProgramFile("started.txt");
    // Waits for content and not for the file itself: the shell creates started.txt before pwd has
    // written to it.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(marker).size() > 0; }));
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(started.readAll()).trimmed(), QFileInfo(ProgramFolder()).canonicalFilePath());
}

TEST_F(Startup, AServerProgramThatCannotBeStartedIsSilent)
{
    TRealStartNothingRunning realStart;
    SetProcessServiceForTests(&realStart);
    TIniFile(ProgramFile("SysSetup.ini")).WriteInteger("user", "SoftVer", 1);
    Open_Server(); // no program beside us: no message (the handler would fail the test), the wait still runs
    EXPECT_EQ(sleeps, QList<int>{1500});
}

TEST_F(Startup, TheSplashRunsTheSequenceThenTheOperatorLogsIn)
{
    prepare();
    TForm1& form = mainWindow();
    // Decides whether Timer5 runs after the login; the next test covers the opposite answer.
    StartupServices().BirthdayMessagesOn = [] { return true; };
    QString lastText;
    TScriptedUiHandler ui;
    // The splash comes first and the login second, so the actions are queued in that order.
    ui.onDialog("F_Welcome", [&](QDialog* d) {
        EXPECT_EQ(d->size(), QSize(714, 511));
        WaitForSplash(d);
        lastText = Control<QLabel>(d, "Label1")->text();
    });
    ui.onDialog("F_Login", LogInAsAdmin);
    // Runs splash, sequence and login in one blocking call; everything checked below is the state
    // after the operator is in.
    MainWindowCreated(form);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(lastText, QStringLiteral("正在验证用户信息...."));
    EXPECT_TRUE(events.contains("S15"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("澜岳母婴用品销售系统 v8.8"));
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("澜岳母婴用品"));
    // Qt's display name stays unset, so that no window title gets "— 澜岳母婴用品" appended.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(U_Name, "admin");
    EXPECT_EQ(form.StatusPane(1), QStringLiteral("当前操作员：admin"));
    EXPECT_EQ(form.StatusPane(2), QStringLiteral("当前账套：测试账套"));
    EXPECT_EQ(form.StatusPane(4), QStringLiteral("所属分店：总店"));
    EXPECT_TRUE(form.Timer5->isActive());
    EXPECT_EQ(form.Timer5->interval(), 7000);
}

TEST_F(Startup, TheBirthdayTimerStaysOffWhenTheBirthdayMessageIsOff)
{
    prepare();
    TForm1& form = mainWindow();
    StartupServices().BirthdayMessagesOn = [] { return false; };
    TScriptedUiHandler ui;
    ui.onDialog("F_Welcome", WaitForSplash);
    ui.onDialog("F_Login", LogInAsAdmin);
    MainWindowCreated(form);
    EXPECT_TRUE(ui.done());
    EXPECT_FALSE(form.Timer5->isActive());
}

TEST_F(Startup, CancellingTheLoginAtStartEndsTheProgram)
{
    prepare();
    TForm1& form = mainWindow();
    TScriptedUiHandler ui;
    ui.onDialog("F_Welcome", WaitForSplash);
    ui.onDialog("F_Login", [](QDialog* d) { QTest::keyClick(Control<QLineEdit>(d, "AdvEdit1"), Qt::Key_Escape); });
    // In the tests the end of the program arrives as an EProgramExit exception, while exits counts
    // how often it was asked for.
    EXPECT_THROW(MainWindowCreated(form), EProgramExit);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(U_Name.isEmpty());
}

TEST_F(Startup, ClosingTheConnectionDialogEndsTheProgram)
{
    prepare();
    // The port is read before the reset, as the server object no longer exists afterwards.
    const int unreachable = server->port();
    server.reset(); // nothing listens on the configured port any more
    TForm1& form = mainWindow();
    TScriptedUiHandler ui;
    ui.onDialog("F_Welcome", WaitForSplash);
    ui.onDialog("F_Set_Data", [&](QDialog* d) {
        // The connection dialog must offer the port from the settings, even though nothing answers
        // there.
        EXPECT_EQ(Control<QLineEdit>(d, "Edit2")->text(), QString::number(unreachable));
        Control<QPushButton>(d, "Button3")->click();
    });
    EXPECT_THROW(MainWindowCreated(form), EProgramExit);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(exits, 1);
    // The sequence stops at the failed connection and does not go on to the account sets.
    EXPECT_FALSE(events.contains("S7"));
}

TEST_F(Startup, AnErrorThatNoStepReportsIsShownAndEndsTheProgram)
{
    prepare();
    TForm1& form = mainWindow();
    // Load_Sms runs between S14 and S15, so the error stops the sequence just before its last
    // step.
    StartupServices().Load_Sms = [] { throw std::runtime_error("短信设置读取出错"); };
    TScriptedUiHandler ui;
    ui.onDialog("F_Welcome", WaitForSplash);
    ui.expectMessage(QString(), QStringLiteral("短信设置读取出错")).withIcon(QMessageBox::Critical);
    EXPECT_THROW(MainWindowCreated(form), EProgramExit);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(events.contains("S15"));
}

TEST_F(Startup, TheDateFormatsAreWrittenAgainAtEveryStart)
{
    // Every format and the list start with foreign values, so defaults that happen to be right
    // cannot hide a step that does nothing.
    FormatSettings = {"dd/MM/yyyy", "dddd, d MMMM yyyy", "h:mm AP", QChar('/'), QChar('.')};
    Type_List = QStringList{"left over"};
    // Runs S2 alone, without the steps before it, so no server is needed.
    TStartupSequence(nullptr, {}).RunStep("S2");
    EXPECT_EQ(FormatSettings.ShortDateFormat, "yyyy-MM-dd");
    EXPECT_EQ(FormatSettings.LongDateFormat, "yyyy-MM-dd");
    EXPECT_EQ(FormatSettings.TimeFormat, "HH:mm:ss");
    EXPECT_EQ(FormatSettings.DateSeparator, QChar('-'));
    EXPECT_EQ(FormatSettings.TimeSeparator, QChar(':'));
    EXPECT_EQ(DateToStr(QDate(2024, 3, 5)), "2024-03-05");
    // Single digits are padded: 7:08:09 on 5 March becomes "2024-03-05 07:08:09".
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), "2024-03-05 07:08:09");
    EXPECT_TRUE(Type_List.isEmpty());
}

struct TShownCase {
    const char* reminderSetting; // [F_Remind] CheckBox1, nullptr: missing
    bool reminders;
};

void PrintTo(const TShownCase& c, std::ostream* os) { *os << "CheckBox1 " << (c.reminderSetting ? c.reminderSetting : "missing"); }

class StartupShown : public Startup, public ::testing::WithParamInterface<TShownCase> {};

TEST_P(StartupShown, ThePurchasingPageComesToTheFrontAndTheTimersStart)
{
    const TShownCase& c = GetParam();
    // With nullptr the key stays missing, which tests the default: the reminders are on, and only
    // "0" turns them off.
    if (c.reminderSetting)
        TIniFile(ProgramFile("SysSetup.ini")).WriteString("F_Remind", "CheckBox1", QString::fromLatin1(c.reminderSetting));
    TForm1& form = mainWindow();
    // Puts another page in front, so the check on AdvShapeButton10 can succeed only if
    // MainWindowShown switches back.
    form.AdvShapeButton11->click(); // the sales page in front
    MainWindowShown(form);
    EXPECT_TRUE(form.AdvShapeButton10->isChecked());
    EXPECT_EQ(form.Timer_Mrtx->isActive(), c.reminders);
    EXPECT_EQ(form.Timer_Mrtx->interval(), 1000);
    EXPECT_TRUE(form.Timer_jrtx->isActive());
    EXPECT_EQ(form.Timer_jrtx->interval(), 5000);
    // Timer5 belongs to the step after the login, and showing the window must not start it.
    EXPECT_FALSE(form.Timer5->isActive());
}

INSTANTIATE_TEST_SUITE_P(Startup, StartupShown,
                         ::testing::Values(TShownCase{nullptr, true}, TShownCase{"1", true}, TShownCase{"0", false}), testing_support::PrintedName());

TEST_F(Startup, ASecondInstanceIsToldThatTheProgramRunsAndTheFirstKeepsItsName)
{
    TempFolder locks;
    // A folder of its own keeps the test apart from a back office that really runs on this
    // machine.
    TSingleInstance::SetLockFolderForTests(QString::fromStdString(locks.str()));
    TSingleInstance first;
    ASSERT_TRUE(Acquire_Single_Instance(first)); // no message
    // A second object in the same process is refused too, so the test needs no second program.
    TSingleInstance second;
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("提示信息"), QStringLiteral("程序已经运行！"))
            .withIcon(QMessageBox::Information)
            .withButtons(QMessageBox::Ok);
        EXPECT_FALSE(Acquire_Single_Instance(second));
        EXPECT_TRUE(ui.done());
    }
    // The refused attempt must not take the name away from its holder.
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_TRUE(Acquire_Single_Instance(second)); // the name is free again: no message
    second.release();
    TSingleInstance::SetLockFolderForTests(QString());
}

} // namespace
