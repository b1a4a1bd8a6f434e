// The till's start-up wizard driven by its keys: the deployment modes, online and offline, the account
// set, the operator login with the server's answers to the login record, and cancelling.
#include "pos/till_fixture.h"

#include "common/ui/controls.h"
#include "common/sms/sms_jobs.h"
#include "common/sms/sms_settings.h"
#include "sms_gateway/sms_gateway_fixture.h"
#include "common/ui/dialogs.h"
#include "platform/processes.h"
#include "pos/start/f_dl_zt.h"
#include "pos/sale/form1.h"
#include "server/rpc/dispatcher.h"
#include "server/rpc/method_call.h"
#include "support/case_names.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <condition_variable>
#include <mutex>

using pos_testing::TillSession;

namespace {

// Plays the start-up wizard with keystrokes, from the deployment page through account set and data
// refresh to the operator login, against the session's test server. A test writes the settings,
// registers a script for the dialog and the messages it expects, and only then runs the wizard,
// which blocks until it closes. The base fixture swaps in a process service that merely records
// and a login-record method with an adjustable answer; derived fixtures add parameters or a
// text-message gateway. Results are read afterwards from globals, the sale form and the counters.
class TFakeProcesses : public TProcessService {
public:
    // Nothing is ever reported as running, so a server program the wizard wants is not passed over
    // as already started.
    bool IsProgramRunning(const QString&) override { return false; }
    // Reports success without creating a process. The arguments are ignored and the two output
    // pointers are left untouched.
    bool StartProgram(const QString& fileName, const QStringList&, QString*, qint64*) override
    {
        started << fileName;
        return true;
    }
    QStringList started;
};

class Wizard : public TillSession {
protected:
    void SetUp() override
    {
        TillSession::SetUp();
        SetProcessServiceForTests(&processes);
        addOperator("05", "吴倩", "246810", "111111111");
        // The answer is read from the fixture at the time of the call, so a test can set czydlCode
        // after SetUp. The counter rises before the refusal is thrown, so refused attempts count
        // too.
        server.app().dispatcher().add("czydl", [this](server::rpc::MethodCall& c) -> nlohmann::json {
            ++loginRecords;
            if (czydlCode != 0) throw server::rpc::Refusal(czydlCode, czydlText);
            c.setMessage("");
            return 0;
        });
        form = std::make_unique<TForm1>();
    }
    void TearDown() override
    {
        form.reset();
        // The service is a member of this fixture, so the global pointer has to be cleared before
        // the fixture is destroyed.
        SetProcessServiceForTests(nullptr);
        TillSession::TearDown();
    }

    // A key pressed where the focus is, as a person presses it.
    static void Press(QDialog* d, int key) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, static_cast<Qt::Key>(key)); }
    // Turns the stack's zero-based index into the page numbers used in the tests: index 3 is page
    // 4, the login.
    static int Page(QDialog* d) { return Control<QStackedWidget>(d, "Notebook1")->currentIndex() + 1; }
    // Chooses the operator by typing the name and the password, then Enter, as a cashier does.
    static void TypeLogin(QDialog* d, const QString& name, const QString& password)
    {
        auto* names = Control<QComboBox>(d, "ComboBox_Czy");
        names->setFocus();
        // The box may already show a name; with it selected, the typed name replaces it instead of
        // being added to it.
        names->lineEdit()->selectAll();
        TypeText(names->lineEdit(), name);
        QTest::keyClick(names->lineEdit(), Qt::Key_Return);
        auto* pass = Control<QLineEdit>(d, "Edit_Pass");
        // Enter in the name box must move on to the password by itself. The helper checks this
        // because it types into the password box directly, which would hide a lost focus.
        EXPECT_EQ(d->focusWidget(), pass);
        TypeText(pass, password);
        QTest::keyClick(pass, Qt::Key_Return);
    }
    int RunWizard() { TF_dl_zt wizard(*form); return ShowModal(wizard); }

    TFakeProcesses processes;
    std::unique_ptr<TForm1> form;
    // Zero accepts the login record; any other value is thrown as a refusal carrying czydlText.
    int czydlCode = 0;
    std::string czydlText;
    int loginRecords = 0;
};

// --- deployment modes on the first page ----------------------------------------------------------------

struct TModeCase {
    int softVer;
    // One flag drives several expectations: the offline button's state, the notice, which shows
    // exactly when offline is barred, and what F6 can do.
    bool offlineAllowed;
    bool serverEditable;
    const char* presetServer; // nullptr: the test server's address from the settings
};

void PrintTo(const TModeCase& c, std::ostream* os) { *os << "SoftVer " << c.softVer; }

class WizardModes : public Wizard, public ::testing::WithParamInterface<TModeCase> {};

TEST_P(WizardModes, FirstPageFollowsTheDeploymentMode)
{
    const TModeCase& c = GetParam();
    writeSettings(c.softVer);
    TScriptedUiHandler ui;
    ui.onDialog("F_dl_zt", [&](QDialog* d) {
        auto* offline = Control<QRadioButton>(d, "RadioButton2");
        EXPECT_EQ(offline->isEnabled(), c.offlineAllowed);
        // isVisibleTo asks whether the label itself is hidden relative to the dialog, so the
        // answer does not depend on the window being on screen.
        EXPECT_EQ(Control<QLabel>(d, "Label_Notice")->isVisibleTo(d), !c.offlineAllowed);
        EXPECT_EQ(Control<QLineEdit>(d, "Edit1")->isEnabled(), c.serverEditable);
        EXPECT_EQ(Control<QLineEdit>(d, "Edit1")->text(), c.presetServer ? QString(c.presetServer) : QStringLiteral("127.0.0.1"));
        Press(d, Qt::Key_F6);
        EXPECT_EQ(offline->isChecked(), c.offlineAllowed); // F6 cannot choose a disabled offline mode
        // Choosing offline greys out the server group. In mode 2 F6 disables it until F5 brings it
        // back; in mode 0 F6 does nothing and the group stays enabled throughout.
        EXPECT_EQ(Control<QWidget>(d, "GroupBox1")->isEnabled(), !c.offlineAllowed);
        Press(d, Qt::Key_F5);
        EXPECT_TRUE(Control<QRadioButton>(d, "RadioButton1")->isChecked());
        EXPECT_TRUE(Control<QWidget>(d, "GroupBox1")->isEnabled());
        Press(d, Qt::Key_Escape);
    });
    EXPECT_EQ(RunWizard(), QDialog::Rejected);
    EXPECT_TRUE(ui.done());
}

// Modes 0 and 1 bar offline work and modes 2 and 3 allow it; only mode 1 also locks the server
// address.
INSTANTIATE_TEST_SUITE_P(Modes, WizardModes,
                         ::testing::Values(TModeCase{0, false, true, nullptr}, TModeCase{1, false, false, "127.0.0.1"},
                                           TModeCase{2, true, true, nullptr}, TModeCase{3, true, true, nullptr}), testing_support::PrintedName());

// A box entered by Enter or Tab shows its text selected: the port typed replaces the one preset.
class WizardEntry : public Wizard, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(WizardEntry, TheBoxMovedIntoHasItsTextSelected)
{
    writeSettings(2);
    // The preset differs from the test server's port, so the login page can be reached only if the
    // typed port really replaces it. Typing after an unselected 8080 would give a longer, wrong
    // number.
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("Server", "S_Port", QStringLiteral("8080"));
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteBool("POS", "Update", false); // straight to the login
    TScriptedUiHandler ui;
    ui.onDialog("F_dl_zt", [&](QDialog* d) {
        // The cashier's window has the keyboard, as on the till's screen.
        d->activateWindow();
        // Qt delivers focus events only to widgets in the active window, so without this wait the
        // select-on-entry behaviour might not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        auto* port = Control<QLineEdit>(d, "Edit2");
        ASSERT_EQ(port->text(), QStringLiteral("8080"));
        // F7 puts the focus one step before the port box, so that the key under test is the one
        // that enters it.
        Press(d, Qt::Key_F7);
        Press(d, GetParam());
        ASSERT_EQ(d->focusWidget(), port);
        EXPECT_EQ(port->selectedText(), QStringLiteral("8080"));
        TypeText(port, QString::number(server.port()));
        EXPECT_EQ(port->text(), QString::number(server.port()));
        Press(d, Qt::Key_Return); // to "下一步(F4)"
        Press(d, Qt::Key_Return); // and on with the port typed
        EXPECT_EQ(Page(d), 4);
        // The name box entered by Tab from the password: the name typed replaces the one chosen.
        auto* names = Control<QComboBox>(d, "ComboBox_Czy");
        const QString chosen = names->currentText();
        // An empty name would make the selection check below pass without proving anything.
        ASSERT_FALSE(chosen.isEmpty());
        Press(d, Qt::Key_Backtab);
        EXPECT_EQ(d->focusWidget(), names);
        EXPECT_EQ(names->lineEdit()->selectedText(), chosen);
        Press(d, Qt::Key_Escape);
    });
    RunWizard();
    EXPECT_TRUE(ui.done());
    // The wizard was cancelled at the login, yet the port is saved, because it is stored on
    // leaving the first page and not on a completed login.
    EXPECT_EQ(TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).ReadString("Server", "S_Port"), QString::number(server.port()));
}

INSTANTIATE_TEST_SUITE_P(Keys, WizardEntry, ::testing::Values(Qt::Key_Return, Qt::Key_Tab),
                         [](const auto& info) { return info.param == Qt::Key_Return ? std::string("Enter") : std::string("Tab"); });

// --- the login record's answers by deployment ------------------------------------------------------------

struct TLoginCase {
    int softVer;
    int code;
    const char* serverText;
    const char* shown; // the message shown, nullptr for none
    bool admitted;
};

// The code is printed as well because mode 0 occurs with the answers 0, 2 and 7, which the mode
// alone could not tell apart.
void PrintTo(const TLoginCase& c, std::ostream* os) { *os << "SoftVer " << c.softVer << ", czydl " << c.code; }

class WizardLogin : public Wizard, public ::testing::WithParamInterface<TLoginCase> {};

TEST_P(WizardLogin, LoginRecordAnswerDecidesByDeploymentMode)
{
    const TLoginCase& c = GetParam();
    writeSettings(c.softVer);
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteBool("POS", "Update", false); // no refresh page
    czydlCode = c.code;
    czydlText = c.serverText;
    TScriptedUiHandler ui;
    ui.onDialog("F_dl_zt", [&](QDialog* d) {
        if (c.softVer == 1) { // the local server answers on its own port: only the port is typed
            Press(d, Qt::Key_F8);
            auto* port = Control<QLineEdit>(d, "Edit2");
            // Without the selection the typed digits would join the preset port.
            port->selectAll();
            TypeText(port, QString::number(server.port()));
        }
        Press(d, Qt::Key_F4);
        ASSERT_EQ(Page(d), 4) << "the only account set needs no choice";
        TypeLogin(d, QStringLiteral("吴倩"), QStringLiteral("246810"));
        // A refused login leaves the wizard open on page 4, so the script has to close it. An
        // admitted one has already closed it.
        if (!c.admitted) {
            EXPECT_EQ(Page(d), 4);
            Press(d, Qt::Key_Escape);
        }
    });
    if (c.shown) ui.expectMessage(QString(), QString::fromUtf8(c.shown));
    const int result = RunWizard();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(result, c.admitted ? QDialog::Accepted : QDialog::Rejected);
    // One attempt is recorded even when the server refuses, and a refusal is not retried.
    EXPECT_EQ(loginRecords, 1);
    EXPECT_EQ(Net_zt, kNetOnline);
    EXPECT_EQ(Client_Database, QStringLiteral("shop"));
    // Modes 1 and 2 start the server program on the till itself; modes 0 and 3 start nothing.
    if (c.softVer == 1 || c.softVer == 2) {
        EXPECT_EQ(processes.started, QStringList{QStringLiteral("Drovik_Wenb_Server")});
    } else {
        EXPECT_TRUE(processes.started.isEmpty());
    }
    EXPECT_EQ(waited, 1500);
    if (c.admitted) {
        EXPECT_EQ(U_Name, QStringLiteral("吴倩"));
        EXPECT_EQ(Posqx, QStringLiteral("111111111"));
        EXPECT_EQ(Uses_ID, QStringLiteral("05"));
        EXPECT_EQ(u_yhje, engine::Money::fromUnits(300));
        EXPECT_EQ(Chain_Name, QStringLiteral("总店"));
        EXPECT_EQ(form->AdvComboBox_ck->currentText(), QStringLiteral("主仓库"));
        EXPECT_EQ(form->Label_Net->text(), QStringLiteral("联网状态：联网"));
        EXPECT_EQ(form->AdvComboBox_yg->itemText(0), QString());
    }
}

// Answer 2 is passed over silently in modes 0 and 1 but stops the login in modes 2 and 3. Answer 5
// shows its text and still admits, while answer 7 shows its text and refuses.
INSTANTIATE_TEST_SUITE_P(
    Answers, WizardLogin,
    ::testing::Values(TLoginCase{0, 0, "", nullptr, true}, TLoginCase{0, 2, "已在别处登录", nullptr, true},
                      TLoginCase{1, 2, "已在别处登录", nullptr, true},
                      TLoginCase{2, 2, "已在别处登录", "服务器返回信息！已在别处登录", false},
                      TLoginCase{3, 2, "已在别处登录", "服务器返回信息！已在别处登录", false},
                      TLoginCase{2, 5, "密码即将过期", "服务器返回错误！密码即将过期", true},
                      TLoginCase{0, 7, "该操作员已停用", "服务器返回错误！该操作员已停用", false}), testing_support::PrintedName());

// --- operators, passwords, account sets ------------------------------------------------------------------

TEST_F(Wizard, WrongPasswordAndUnknownNameKeepTheLoginPageAndRecordNothing)
{
    writeSettings(0);
    TScriptedUiHandler ui;
    ui.onDialog("F_dl_zt", [&](QDialog* d) {
        Press(d, Qt::Key_F4);
        ASSERT_EQ(Page(d), 4);
        TypeLogin(d, QStringLiteral("吴倩"), QStringLiteral("123"));
        // The rejected password is cleared and the focus stays in its box, so the cashier can type
        // again at once.
        EXPECT_TRUE(Control<QLineEdit>(d, "Edit_Pass")->text().isEmpty());
        EXPECT_EQ(d->focusWidget(), Control<QLineEdit>(d, "Edit_Pass"));
        TypeLogin(d, QStringLiteral("无此人"), QString());
        auto* names = Control<QComboBox>(d, "ComboBox_Czy");
        names->lineEdit()->clear();
        // The button is clicked directly because TypeLogin would type a name, and this step needs
        // the name box empty.
        Control<QPushButton>(d, "Button_Next")->click();
        EXPECT_EQ(Page(d), 4);
        Press(d, Qt::Key_Escape);
    });
    // The three messages are listed in the order of the attempts: wrong password, unknown name, no
    // name.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("密码不正确，请重新输入！"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("用户名不存在，请重新输入！"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选择要登录的操作员！"));
    EXPECT_EQ(RunWizard(), QDialog::Rejected);
    EXPECT_TRUE(ui.done());
    // All three attempts fail in the wizard's own checks, before the server is asked to record a
    // login.
    EXPECT_EQ(loginRecords, 0);
    EXPECT_TRUE(U_Name.isEmpty());
}

TEST_F(Wizard, AdminGetsEveryTillRight)
{
    writeSettings(0);
    TScriptedUiHandler ui;
    ui.onDialog("F_dl_zt", [&](QDialog* d) {
        Press(d, Qt::Key_F4);
        TypeLogin(d, QStringLiteral("admin"), QString());
    });
    ASSERT_EQ(RunWizard(), QDialog::Accepted);
    // Admin receives 62 rights, all set, where the ordinary operator of this fixture has a string
    // of nine.
    EXPECT_EQ(Posqx, QString(62, QLatin1Char('1')));
    EXPECT_EQ(Uses_ID, QStringLiteral("01"));
    EXPECT_TRUE(u_mryg.isEmpty());
    EXPECT_EQ(u_yhje, engine::Money::fromUnits(1000000));
}

// Builds the server's account list by hand. The values in a row must follow the order of the
// fields: {"b", "1"} becomes "b", "b账套", "1" and three empty strings, so the default flag lands in
// db_zt.
engine::Packet AccountList(std::initializer_list<std::pair<const char*, const char*>> sets)
{
    engine::Packet p;
    p.fields = {{"S_Name", engine::FieldType::String, 50}, {"DB_Name", engine::FieldType::String, 50},
                {"db_zt", engine::FieldType::String, 10},  {"ztbz", engine::FieldType::String, 10},
                {"DB_Bz", engine::FieldType::String, 100}, {"rq", engine::FieldType::String, 20}};
    for (const auto& [name, zt] : sets)
        p.rows.push_back({std::string(name), std::string(name) + "账套", std::string(zt), std::string(), std::string(), std::string()});
    return p;
}

struct TAccountCase {
    std::vector<std::pair<const char*, const char*>> sets;
    const char* taken; // nullptr: the account page shows
};

void PrintTo(const TAccountCase& c, std::ostream* os)
{
    *os << c.sets.size() << " sets";
    // The set flagged "1" is added to the printed case, so lists of equal length can still be told
    // apart.
    for (const auto& [name, isDefault] : c.sets)
        if (std::string(isDefault) == "1") *os << ", default " << name;
    *os << (c.taken ? ", takes " : ", chooser shown") << (c.taken ? c.taken : "");
}

class WizardAccounts : public Wizard, public ::testing::WithParamInterface<TAccountCase> {};

TEST_P(WizardAccounts, OnlyOrDefaultSetIsTakenOtherwiseTheCashierChooses)
{
    const TAccountCase& c = GetParam();
    writeSettings(0);
    engine::Packet list;
    // The columns are taken from an empty list, so the case without sets still sends a well-formed
    // packet with no rows.
    list.fields = AccountList({}).fields;
    for (const auto& s : c.sets) {
        list.rows.push_back(AccountList({s}).rows.front());
        // The listed sets must also exist on the server, because the wizard goes on to work with
        // the one it takes. The check avoids creating a set twice.
        if (!server.app().accounts().exists(s.first)) server.app().accounts().create({s.first, s.first, false, ""});
    }
    // The list is captured by value, so the handler owns its copy and does not depend on this
    // function's local variable.
    server.app().dispatcher().add("Get_Account", [list](server::rpc::MethodCall& call) -> nlohmann::json {
        call.setPacket("v1", list);
        call.setMessage("");
        return 0;
    });
    TScriptedUiHandler ui;
    ui.onDialog("F_dl_zt", [&](QDialog* d) {
        Press(d, Qt::Key_F4);
        if (c.taken) {
            EXPECT_EQ(Page(d), 4);
        } else {
            ASSERT_EQ(Page(d), 2);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("选择账套"));
            // Down moves from the first row to the second, so with sets a and b the choice must be
            // b, which is sets[1] in the check after the run.
            if (!c.sets.empty()) Press(d, Qt::Key_Down);
            Press(d, Qt::Key_Return);
            // With no sets Enter only brings up the message, and the wizard stays on the account
            // page.
            EXPECT_EQ(Page(d), c.sets.empty() ? 2 : 4);
        }
        Press(d, Qt::Key_Escape);
    });
    if (!c.taken && c.sets.empty()) ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("没有可供选择的账套！"));
    RunWizard();
    EXPECT_TRUE(ui.done());
    if (c.taken) {
        EXPECT_EQ(Client_Database, QString(c.taken));
    } else if (!c.sets.empty()) {
        EXPECT_EQ(Client_Database, QString(c.sets[1].first));
    }
}

// A single set is taken although its flag is "0", and among three the one flagged "1" wins. Two
// unflagged sets, or none at all, bring up the chooser.
INSTANTIATE_TEST_SUITE_P(Sets, WizardAccounts,
                         ::testing::Values(TAccountCase{{{"one", "0"}}, "one"}, TAccountCase{{{"a", "0"}, {"b", "1"}, {"c", "0"}}, "b"},
                                           TAccountCase{{{"a", "0"}, {"b", "0"}}, nullptr}, TAccountCase{{}, nullptr}), testing_support::PrintedName());

// --- offline ---------------------------------------------------------------------------------------------------

TEST_F(Wizard, OfflineUsesTheLocalFileWithoutAccountSetOrLoginRecord)
{
    writeSettings(2);
    copyToLocal({"Users", "U_Ware", "Sys_Setup", "PersonnelBasic", "Member_JF"});
    // The copy is closed so that the wizard has to open the local file itself.
    dm->Local.Close();
    serverSql("delete from Users where U_Name = '吴倩'"); // offline, only the local copy counts
    // Emptied beforehand, so that finding it empty after the login shows that the offline path
    // chose no account set.
    Client_Database.clear();
    TScriptedUiHandler ui;
    ui.onDialog("F_dl_zt", [&](QDialog* d) {
        Press(d, Qt::Key_F6);
        Press(d, Qt::Key_F4);
        ASSERT_EQ(Page(d), 3) << "the refresh page is offered where offline selling exists";
        Press(d, Qt::Key_F4); // skip the refresh
        ASSERT_EQ(Page(d), 4);
        TypeLogin(d, QStringLiteral("吴倩"), QStringLiteral("246810"));
    });
    ASSERT_EQ(RunWizard(), QDialog::Accepted);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Net_zt, kNetOffline);
    // After an offline login, local queries must run on the local file's connection.
    EXPECT_EQ(LocalSql(), &dm->Local);
    EXPECT_TRUE(Client_Database.isEmpty());
    EXPECT_EQ(loginRecords, 0);
    EXPECT_EQ(form->Label_Net->text(), QStringLiteral("联网状态：断网"));
    EXPECT_TRUE(form->Label_SMS->text().isEmpty()) << "offline the gateway is not asked";
    EXPECT_EQ(form->AdvComboBox_ck->currentText(), QStringLiteral("主仓库"));
}

// A till that has never downloaded the server's data cannot list its operators offline: it says so in
// Chinese and stays on the login page.
TEST_F(Wizard, OfflineBeforeTheFirstDownloadAsksForTheDownload)
{
    writeSettings(2);
    TScriptedUiHandler ui;
    ui.onDialog("F_dl_zt", [&](QDialog* d) {
        Press(d, Qt::Key_F6);
        Press(d, Qt::Key_F4);
        ASSERT_EQ(Page(d), 3);
        Press(d, Qt::Key_F4); // skip the refresh
        EXPECT_EQ(Page(d), 4);
        // The message about the missing download does not block the page change: the login page
        // opens, only with nobody to choose.
        EXPECT_EQ(Control<QComboBox>(d, "ComboBox_Czy")->count(), 0);
        Press(d, Qt::Key_Escape);
    });
    ui.expectMessage(QString(), QStringLiteral("本地提示：\r本地数据库中还没有收银所需的数据，请先在联网状态下更新本地数据库（下载服务器数据）。"));
    EXPECT_EQ(RunWizard(), QDialog::Rejected);
    EXPECT_TRUE(ui.done());
}

TEST_F(Wizard, OfflineWithAnUnreadableFileStaysOnTheFirstPage)
{
    writeSettings(2);
    // The folder may not exist yet on a fresh till, and opening the file for writing would then
    // fail.
    QDir().mkpath(ProgramFile(QStringLiteral("data")));
    QFile garbage(TLocalDatabase::FilePath());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    TScriptedUiHandler ui;
    ui.onDialog("F_dl_zt", [&](QDialog* d) {
        Press(d, Qt::Key_F6);
        Press(d, Qt::Key_F4);
        // The local file is opened on leaving the first page, so a failure keeps the cashier where
        // online mode can still be chosen.
        EXPECT_EQ(Page(d), 1);
        Press(d, Qt::Key_Escape);
    });
    ui.expectMessage(QStringLiteral("系统信息"),
                     QStringLiteral("更新数据失败：连接本地数据库失败！本地数据库文件无法读取：密码不正确或文件已损坏。"));
    EXPECT_EQ(RunWizard(), QDialog::Rejected);
    EXPECT_TRUE(ui.done());
    // The failed attempt must not leave the till marked as offline.
    EXPECT_EQ(Net_zt, kNetOnline);
    QFile again(TLocalDatabase::FilePath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The bytes are compared to show that a file which cannot be opened is left as it was, not
    // replaced by a new empty database.
    EXPECT_EQ(again.readAll(), QByteArray(4096, 'x'));
}

TEST_F(Wizard, RefreshPageRunsTheSchemaScriptAndF6RemembersTheChoice)
{
    writeSettings(2);
    TScriptedUiHandler ui;
    ui.onDialog("F_dl_zt", [&](QDialog* d) {
        Press(d, Qt::Key_F4);
        ASSERT_EQ(Page(d), 3);
        Press(d, Qt::Key_F5);
        // The schema step finishes and logs its success even though the refresh as a whole ends
        // with the error message expected below.
        EXPECT_TRUE(Control<QPlainTextEdit>(d, "Memo1")->toPlainText().contains(QStringLiteral("升级本地数据库结构完成！")));
        Press(d, Qt::Key_F6);
        Press(d, Qt::Key_Escape);
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("更新数据时出现错误，请查看日志，或点击“下一步”忽略错误！"));
    RunWizard();
    EXPECT_TRUE(ui.done());
    // The default passed is true, so the check fails if F6 wrote nothing; only a stored false
    // satisfies it. Escape after F6 does not undo the choice.
    EXPECT_FALSE(TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).ReadBool("POS", "Update", true));
    EXPECT_EQ(dm->Local.Db().scalar("select count(*) from Member_JF"), "1");
}

TEST_F(Wizard, CancellingEndsTheProgram)
{
    writeSettings(0);
    TScriptedUiHandler ui;
    ui.onDialog("F_dl_zt", [&](QDialog* d) { Press(d, Qt::Key_Escape); });
    // Here the form starts the wizard itself. A cancelled wizard leaves no operator to sell with,
    // so FormCreate ends the program instead of returning.
    EXPECT_THROW(form->FormCreate(), EProgramExit);
    EXPECT_EQ(exits, 1);
}

// --- the text-message gateway's log-in at the end of the login -------------------------------------------

class WizardSms : public Wizard {
protected:
    void SetUp() override
    {
        Wizard::SetUp();
        ASSERT_TRUE(gateway.started);
        writeSettings(0);
        TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteBool("POS", "Update", false);
        // The gateway's address goes into Sys_Setup.ini, a different file from the SysSetup.ini
        // written just above.
        TIniFile(ProgramFile(QStringLiteral("Sys_Setup.ini"))).WriteString("SMS", "Net", gateway.address());
    }
    void TearDown() override
    {
        // Background jobs must have finished before the gateway is removed and the base class
        // destroys the form, since a late answer could still reach either.
        EXPECT_TRUE(WaitForSmsJobs());
        SetSmsGatewayForTests(nullptr);
        Wizard::TearDown();
    }
    // Has to run before the login, which reads the account. The password is converted to its
    // stored form first, and the update changes rows already in SMS_SYS without adding one.
    void storeAccount(const std::string& user, const QString& password, bool autoLogin)
    {
        serverSql("update SMS_SYS set SMS_Name='" + user + "', SMS_Pass='" + StoredGatewayPassword(password).toStdString() +
                  "', Auto_dl=" + (autoLogin ? "1" : "0"));
    }
    // Logs in online as a cashier does and returns once the wizard has closed.
    void LogInOnline()
    {
        TScriptedUiHandler ui;
        ui.onDialog("F_dl_zt", [&](QDialog* d) {
            Press(d, Qt::Key_F4);
            ASSERT_EQ(Page(d), 4);
            TypeLogin(d, QStringLiteral("吴倩"), QStringLiteral("246810"));
        });
        ASSERT_EQ(RunWizard(), QDialog::Accepted);
        EXPECT_TRUE(ui.done());
    }
    // The status once the gateway has answered and its text has reached the UI thread.
    QString StatusAfterLogIn()
    {
        EXPECT_TRUE(WaitForSmsJobs());
        // The job hands its text over to the UI thread, where it waits in the event queue.
        // Processing events before the job has finished could miss it, so the order of these two
        // steps matters.
        QCoreApplication::processEvents();
        return form->Label_SMS->text();
    }

    LocalSmsGateway gateway{1234};
};

// An empty user stands for no stored account, and an empty status means the line must stay blank.
struct TSmsCase {
    const char* user;
    const char* password;
    bool autoLogin;
    bool gatewayUp;
    const char* status;
};

void PrintTo(const TSmsCase& c, std::ostream* os)
{
    *os << (*c.user ? "user " + std::string(c.user) + " password " + c.password : std::string("no account"))
        << (c.gatewayUp ? "" : ", gateway down") << (c.autoLogin ? "" : ", no automatic log-in");
}

class WizardSmsAnswers : public WizardSms, public ::testing::WithParamInterface<TSmsCase> {};

TEST_P(WizardSmsAnswers, StatusLineShowsTheGatewaysAnswer)
{
    const TSmsCase& c = GetParam();
    storeAccount(c.user, QString::fromUtf8(c.password), c.autoLogin);
    // Stopped before the login, so the automatic log-in meets a gateway that no longer answers and
    // reports a network error.
    if (!c.gatewayUp) gateway.service->Stop();
    LogInOnline();
    EXPECT_EQ(StatusAfterLogIn(), QString::fromUtf8(c.status));
    // The expected login state is derived from the text: only a status beginning with 短信账号登录成功
    // means logged in, while the failures and the blank line mean not.
    EXPECT_EQ(SmsGateway().LoggedIn(), QString::fromUtf8(c.status).startsWith(QStringLiteral("短信账号登录成功")));
    EXPECT_FALSE(form->Label_SMS->text().contains(QLatin1String("secret")));
}

// The first four cases reach for the gateway and show its answer or the network error. The last
// two make no attempt, one because automatic log-in is off and one because there is no account, so
// both leave the line blank.
INSTANTIATE_TEST_SUITE_P(
    Answers, WizardSmsAnswers,
    ::testing::Values(TSmsCase{"shop", "secret", true, true, "短信账号登录成功；短信余额：123"},
                      TSmsCase{"shop", "wrong", true, true, "短信账号登录失败：密码错误！"},
                      TSmsCase{"nobody", "secret", true, true, "短信账号登录失败：用户不存在！"},
                      TSmsCase{"shop", "secret", true, false, "短信账号登录失败：网络错误！"},
                      TSmsCase{"shop", "secret", false, true, ""}, // no automatic log-in
                      TSmsCase{"", "", true, true, ""}), // no account
    testing_support::PrintedName());

// A gateway that does not answer until the test lets it.
class THeldGateway : public TSmsGateway {
public:
    // Announces that it was called, then waits until Release or for ten seconds. Both ways out
    // return the same code, so the test tells them apart by timing: the login must finish while
    // this call is still waiting.
    int Login(const QString&, const QString&, const QString&) override
    {
        std::unique_lock lock(mutex_);
        asked_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; }); // a blocking caller fails, not hangs
        return SmsCode::WrongPassword;
    }
    // The remaining methods answer at once as a gateway nobody is logged in to, so Login is the
    // only call that can block.
    void Logout() override {}
    bool LoggedIn() const override { return false; }
    int CheckContent(const QString&, QString&) override { return SmsCode::NotLoggedIn; }
    int MultiSend(const QStringList&, const QString&, QStringList&) override { return SmsCode::SendNotLoggedIn; }
    int QueryPoints(int&) override { return SmsCode::NotLoggedIn; }
    int ModifyPassword(const QString&) override { return SmsCode::NotLoggedIn; }

    // Returns true at once if Login has already been entered, because the flag is tested before
    // waiting, and false if ten seconds pass without a call.
    bool WaitUntilAsked()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return asked_; });
    }
    void Release()
    {
        // The flag changes under the mutex, so a waiter cannot test it, miss the notification and
        // then sleep through the release.
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool asked_ = false, released_ = false;
};

TEST_F(WizardSms, SilentGatewayNeverHoldsUpTheTill)
{
    storeAccount("shop", QStringLiteral("secret"), true);
    auto held = std::make_unique<THeldGateway>();
    // The pointer is taken before ownership moves away, and it stays usable only while the gateway
    // remains installed, which lasts until TearDown.
    THeldGateway* gate = held.get();
    SetSmsGatewayForTests(std::move(held));
    LogInOnline(); // returns while the gateway still owes its answer
    ASSERT_TRUE(gate->WaitUntilAsked());
    // Delivers anything already queued for the UI thread, so the blank label shows that no status
    // was posted early and not merely that it was still waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Label_SMS->text(), QString());
    EXPECT_EQ(U_Name, QStringLiteral("吴倩"));
    // Must come before StatusAfterLogIn, which waits for the jobs to end and would otherwise sit
    // out the held answer.
    gate->Release();
    EXPECT_EQ(StatusAfterLogIn(), QStringLiteral("短信账号登录失败：密码错误！"));
}

} // namespace
