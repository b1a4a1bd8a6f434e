// The account-set choice (at start-up and from the status bar's link) and the operator login with its
// record on the server.
#include "backoffice/session_fixture.h"

#include "backoffice/core/account_set.h"
#include "backoffice/core/operator_login.h"
#include "backoffice/core/parameters.h"
#include "backoffice/core/product_lists.h"
#include "common/data/client_data_set.h"
#include "common/ui/controls.h"
#include "server/rpc/method_call.h"
#include "server/store/account_sets.h"
#include "support/case_names.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <atomic>

using backoffice_testing::BackOfficeSession;
using backoffice_testing::TOperatorSeed;

namespace {

// --- account sets ------------------------------------------------------------------------------------

struct TAccountSeed {
    // The value that ends up in Client_Database when this set is chosen.
    const char* name;
    // The text shown to the operator, in the status bar after 当前账套：.
    const char* caption;
    bool isDefault;
};

// Adds no SetUp of its own, so a test calls startWith, or does the same steps itself, before it
// touches the client. That lets every test decide which sets exist when the client asks for them.
class Account : public BackOfficeSession {
protected:
    // A server with exactly these account sets, in this order.
    void startWith(std::initializer_list<TAccountSeed> sets)
    {
        // With false the server must come up without account sets of its own; the tests below
        // count on exact row numbers such as 3 and 0.
        startServer(false);
        for (const TAccountSeed& s : sets) server->app().accounts().create({s.name, s.caption, s.isDefault, ""});
        // Starting from an empty name, a value found here later can only come from the choice
        // under test, and an abandoned choice shows as still empty.
        Client_Database.clear();
    }
    // Replaces Get_Account by one that fails `failures` times before it lists the account sets.
    void failAccountListing(int failures)
    {
        // The counter rises before the comparison, so with failures = 2 the calls 1 and 2 are
        // refused and call 3 lists the sets, leaving listings at 3. Call it after startWith, since
        // it changes the dispatcher of the running server.
        dispatcher().add("Get_Account", [this, failures](server::rpc::MethodCall& c) -> nlohmann::json {
            if (++listings <= failures) throw server::rpc::Refusal(1, "账套列表暂时不可用");
            c.setPacket("v1", server->app().accounts().list());
            c.setMessage("");
            return 0;
        });
    }
    // Clicks a row of the chooser's list as a person would.
    static void ClickRow(QDialog* d, int row)
    {
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the grid itself, where headers would shift the position.
        auto* grid = Control<QTableView>(d, "DBGridEh1");
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Calls of the replaced Get_Account, refused ones included. Atomic, so that the handler may
    // count on another thread than the one that reads it.
    std::atomic<int> listings = 0;
};

// The sets on the server and the name expected in Client_Database after the start-up choice.
struct TStartChoiceCase {
    std::vector<TAccountSeed> sets;
    const char* taken;
};

// GoogleTest finds this overload by argument type. Naming the default keeps the two single-set
// cases apart: one prints "1 sets, takes only", the other "1 sets, default only, takes only".
void PrintTo(const TStartChoiceCase& c, std::ostream* os)
{
    *os << c.sets.size() << " sets";
    for (const TAccountSeed& s : c.sets)
        if (s.isDefault) *os << ", default " << s.name;
    *os << ", takes " << c.taken;
}

class AccountStartChoice : public Account, public ::testing::WithParamInterface<TStartChoiceCase> {};

// Covers two rules: a single set is taken whether or not it is marked as default, and among
// several sets the default one is taken wherever it stands in the list.
TEST_P(AccountStartChoice, TheOnlySetOrTheDefaultSetIsTakenWithoutTheChooser)
{
    const TStartChoiceCase& c = GetParam();
    // The same steps as startWith, written out because that method takes an initializer_list,
    // which cannot be built from the vector in the parameter.
    startServer(false);
    for (const TAccountSeed& s : c.sets) server->app().accounts().create({s.name, s.caption, s.isDefault, ""});
    Client_Database.clear();
    // The main window has to exist before the choice, because the result is read back from its
    // status pane 2 through Form1.
    mainWindow();
    TScriptedUiHandler ui; // no chooser expected
    EXPECT_TRUE(Select_Account(0));
    EXPECT_EQ(Client_Database, c.taken);
    // Finds the caption that belongs to the expected name, for example 二店 for "b", because the
    // status bar shows captions and not names.
    QString caption;
    for (const TAccountSeed& s : c.sets)
        if (QString(s.name) == c.taken) caption = QString::fromUtf8(s.caption);
    EXPECT_EQ(Form1->StatusPane(2), QStringLiteral("当前账套：") + caption);
    EXPECT_TRUE(ui.dialogs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Account, AccountStartChoice,
    ::testing::Values(TStartChoiceCase{{{"only", "唯一账套", false}}, "only"},
                      TStartChoiceCase{{{"only", "唯一账套", true}}, "only"},
                      TStartChoiceCase{{{"a", "一店", false}, {"b", "二店", true}, {"c", "三店", false}}, "b"},
                      TStartChoiceCase{{{"a", "一店", true}, {"b", "二店", false}}, "a"}), testing_support::PrintedName());

// How the chooser is confirmed: each way a person may do it.
struct TConfirmCase {
    // Printed for the case and also used, without hyphens, as its test name.
    const char* how;
    // Runs inside the open chooser, after row 1 has been clicked.
    std::function<void(QDialog*)> confirm;
};

void PrintTo(const TConfirmCase& c, std::ostream* os) { *os << c.how; }

class AccountChooser : public Account, public ::testing::WithParamInterface<TConfirmCase> {};

// None of the three sets is a default, so the chooser has to open. The middle row is picked so
// that a chooser that simply took the first or last row would fail.
TEST_P(AccountChooser, WithoutADefaultSetTheChosenRowIsTaken)
{
    startWith({{"a", "一店", false}, {"b", "二店", false}, {"c", "三店", false}});
    mainWindow();
    TScriptedUiHandler ui;
    // The script is registered before Select_Account runs, because that call returns only once the
    // dialog is closed; the lambda does its work while the dialog is open.
    ui.onDialog("F_Account", [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("选择账套"));
        auto* grid = Control<QTableView>(d, "DBGridEh1");
        // A failed ASSERT leaves only this lambda, not the test. It stops the clicks below from
        // aiming at a row that does not exist.
        ASSERT_EQ(grid->model()->rowCount(), 3);
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("账套名称"));
        EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("数据库名称"));
        ClickRow(d, 1);
        GetParam().confirm(d);
    });
    EXPECT_TRUE(Select_Account(0));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Client_Database, "b");
    EXPECT_EQ(Form1->StatusPane(2), QStringLiteral("当前账套：二店"));
    EXPECT_EQ(exits, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Account, AccountChooser,
    ::testing::Values(
        TConfirmCase{"F5", [](QDialog* d) { QTest::keyClick(Control<QTableView>(d, "DBGridEh1"), Qt::Key_F5); }},
        TConfirmCase{"Enter", [](QDialog* d) { QTest::keyClick(Control<QTableView>(d, "DBGridEh1"), Qt::Key_Return); }},
        TConfirmCase{"button", [](QDialog* d) { Control<QPushButton>(d, "Button1")->click(); }},
        TConfirmCase{"double-click",
                     [](QDialog* d) {
                         auto* grid = Control<QTableView>(d, "DBGridEh1");
                         // Aims at row 1, the same row the test has already clicked, so all the
                         // ways of confirming must give "b".
                         const QRect cell = grid->visualRect(grid->model()->index(1, 0));
                         QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                     }}),
    [](const ::testing::TestParamInfo<TConfirmCase>& info) {
        // GoogleTest allows only letters, digits and underscores in such names, so "double-click"
        // becomes "doubleclick".
        std::string name = info.param.how;
        std::erase(name, '-');
        return name;
    });

// The argument of Select_Account decides what cancelling means: 0 ends the program, 1 returns
// false and leaves the current set alone.
TEST_F(Account, EscInTheChooserEndsTheProgramAtStartButOnlyClosesItFromTheLink)
{
    startWith({{"a", "一店", false}, {"b", "二店", false}});
    {
        TScriptedUiHandler ui;
        ui.onDialog("F_Account", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
        // The end of the program arrives as an exception and is counted in exits, so the test
        // itself can go on afterwards.
        EXPECT_THROW(Select_Account(0), EProgramExit);
        EXPECT_EQ(exits, 1);
    }
    // A known current set, so that the last check can tell that cancelling left it untouched.
    Client_Database = "a";
    TScriptedUiHandler ui;
    ui.onDialog("F_Account", [](QDialog* d) { Control<QPushButton>(d, "Button2")->click(); });
    EXPECT_FALSE(Select_Account(1));
    EXPECT_TRUE(ui.done());
    // Still 1 from the first half: closing the chooser in mode 1 adds no further exit.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Client_Database, "a");
}

// With argument 0 this same list would be taken without a dialog. With 1 the operator asked for
// the chooser, so it must appear even when there is nothing else to pick.
TEST_F(Account, FromTheLinkTheChooserOpensEvenForOneDefaultSet)
{
    startWith({{"shop", "测试账套", true}});
    TScriptedUiHandler ui;
    ui.onDialog("F_Account", [](QDialog* d) { QTest::keyClick(d, Qt::Key_F5); });
    EXPECT_TRUE(Select_Account(1));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Client_Database, "shop");
}

TEST_F(Account, AnEmptyListOpensTheChooserWhereOkSaysThereIsNothingToChoose)
{
    startWith({});
    TScriptedUiHandler ui;
    ui.onDialog("F_Account", [](QDialog* d) {
        EXPECT_EQ(Control<QTableView>(d, "DBGridEh1")->model()->rowCount(), 0);
        // On an empty list F5 brings up the message and leaves the chooser open. The Esc below is
        // therefore needed to get out, and at start-up it ends the program.
        QTest::keyClick(d, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("没有可供选择的账套！")).withIcon(QMessageBox::Information);
    EXPECT_THROW(Select_Account_At_Startup(), EProgramExit);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(Client_Database.isEmpty());
}

// Two refused listings give two rounds of error message and question, each answered with Yes. The
// third listing succeeds, and its single set is taken without the chooser, so listings ends at 3.
TEST_F(Account, AFailedListingAtStartIsShownAndReadAgainWhenTheOperatorAgrees)
{
    startWith({{"shop", "测试账套", true}});
    failAccountListing(2);
    TScriptedUiHandler ui;
    for (int i = 0; i < 2; ++i) {
        ui.expectMessage(QString(), QStringLiteral("服务器返回错误！账套列表暂时不可用"));
        // No is expected as the default button, so reading again takes a deliberate Yes.
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("读取账套信息失败，是否重新读取？"))
            .withDefault(QMessageBox::No)
            .answer(QMessageBox::Yes);
    }
    Select_Account_At_Startup();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(listings, 3);
    EXPECT_EQ(Client_Database, "shop");
    EXPECT_EQ(exits, 0);
}

// One refusal and the answer No are enough: the program ends and no account set has been taken.
TEST_F(Account, AFailedListingAtStartEndsTheProgramWhenTheOperatorDeclines)
{
    startWith({{"shop", "测试账套", true}});
    failAccountListing(1);
    TScriptedUiHandler ui;
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！账套列表暂时不可用"));
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("读取账套信息失败，是否重新读取？")).answer(QMessageBox::No);
    EXPECT_THROW(Select_Account_At_Startup(), EProgramExit);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(Client_Database.isEmpty());
}

// --- the account-set change from the status bar --------------------------------------------------------

class AccountChange : public Account {
protected:
    // Gives the two sets different contents and the client the values of the first one, so that a
    // reload after the change shows in htxsw (2 becomes 1) and in Type_List (本店规格 becomes 分店规格).
    void SetUp() override
    {
        Account::SetUp();
        startWith({{"shop", "测试账套", true}, {"branch", "分店账套", false}});
        // Client_Database selects the set that the SQL runs against. It points to the branch just
        // for this statement and goes back to the shop below; otherwise the shop would receive the
        // branch's values.
        Client_Database = "branch";
        ASSERT_TRUE(Exec_SQL("update Sys_Setup set htxsw = 1; insert into P_Type values ('分店规格')"));
        Client_Database = "shop";
        U_Name = "admin";
        htxsw = 2;
        Type_List = QStringList{"本店规格"};
    }
};

// Follows the whole change through the link: chooser, reload of the set's data, then login. The
// dialogs are scripted in the order in which they must appear.
TEST_F(AccountChange, TheChosenSetIsLoadedAndTheOperatorLogsInWhileOpenScreensStay)
{
    int textMessageLoads = 0;
    TForm1& form = mainWindow();
    ConnectAccountSetLink(form);
    // An extra tab plays the open screen; the tab count taken after adding it must be the same at
    // the end.
    form.AdvPageControl1->addTab(new QWidget, QStringLiteral("商品销售"));
    const int tabs = form.AdvPageControl1->count();
    // Replaces the loading by a counter, which must show exactly one call for one change of set.
    StartupServices().Load_Sms = [&] { ++textMessageLoads; };
    TScriptedUiHandler ui;
    ui.onDialog("F_Account", [](QDialog* d) {
        ClickRow(d, 1);
        QTest::keyClick(d, Qt::Key_F5);
    });
    // Nothing is typed here: the preselected operator goes in with an empty password, and pane 1
    // must then name admin.
    ui.onDialog("F_Login", [](QDialog* d) { Control<QPushButton>(d, "Button1")->click(); });
    QTest::mouseClick(form.AccountSetLink, Qt::LeftButton);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Client_Database, "branch");
    EXPECT_EQ(form.StatusPane(2), QStringLiteral("当前账套：分店账套"));
    EXPECT_EQ(htxsw, 1);
    EXPECT_EQ(Type_List, QStringList{QStringLiteral("分店规格")});
    EXPECT_EQ(textMessageLoads, 1);
    EXPECT_EQ(form.StatusPane(1), QStringLiteral("当前操作员：admin"));
    EXPECT_EQ(form.AdvPageControl1->count(), tabs);
    EXPECT_EQ(exits, 0);
}

TEST_F(AccountChange, CancellingTheChooserChangesNothing)
{
    TForm1& form = mainWindow();
    // Written by hand, since no choice has run in this test that could have filled the pane; the
    // last check compares against it.
    form.SetStatusPane(2, QStringLiteral("当前账套：测试账套"));
    TScriptedUiHandler ui;
    ui.onDialog("F_Account", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    Change_Account();
    EXPECT_TRUE(ui.done()); // no login dialog
    EXPECT_EQ(Client_Database, "shop");
    EXPECT_EQ(htxsw, 2);
    EXPECT_EQ(Type_List, QStringList{QStringLiteral("本店规格")});
    EXPECT_EQ(form.StatusPane(2), QStringLiteral("当前账套：测试账套"));
}

// Unlike a cancelled chooser, a cancelled login cannot be ignored: the set has already changed by
// then, so the program ends.
TEST_F(AccountChange, CancellingTheLoginToTheNewSetEndsTheProgram)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_Account", [](QDialog* d) {
        ClickRow(d, 1);
        QTest::keyClick(d, Qt::Key_F5);
    });
    ui.onDialog("F_Login", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_THROW(Change_Account(), EProgramExit);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(exits, 1);
}

// --- the operator login -------------------------------------------------------------------------------

class Login : public BackOfficeSession {
protected:
    // Operators, their rights and warehouses are all on the server before a test opens the dialog,
    // because the dialog offers what the server lists.
    void SetUp() override
    {
        BackOfficeSession::SetUp();
        startServer();
        // The fourth value, 1, admits the clerk to the back office. The rights differ between
        // areas 3 and 4, so that mixing up the two would show.
        TOperatorSeed clerk{"07", "clerk", QStringLiteral("店员密码1"), 1, "02", QStringLiteral("一分店"), {}};
        clerk.rights[3] = "1101";
        clerk.rights[4] = "0011";
        addOperator(clerk);
        addOperator({"08", "till", "x", 0, "01", QStringLiteral("总店"), {}}); // till only: not offered
        // Zhang has an empty password, handy for tests that are about the server's answer and not
        // about the password.
        addOperator({"09", "Zhang", "", 1, "01", QStringLiteral("总店"), {}});
        allowWarehouse("clerk", QStringLiteral("一分店仓库"));
        allowWarehouse("clerk", QStringLiteral("主仓库"));
        countLoginRecords();
    }

    // Counts the czydl calls, which then go on to the server's own handler.
    void countLoginRecords()
    {
        auto& d = dispatcher();
        // The reply is built from answer and answerText at the time of the call, so a test may set
        // them after SetUp. A test that registers czydl again replaces this handler, and
        // loginCalls then stays at 0.
        d.add("czydl", [this](server::rpc::MethodCall& c) -> nlohmann::json {
            ++loginCalls;
            if (answer != 0) {
                c.setMessage(answerText);
                return answer;
            }
            c.setMessage(answerText);
            return 0;
        });
    }

    static QComboBox* Combo(QDialog* d) { return Control<QComboBox>(d, "AdvComboBox1"); }
    // The control of the dialog that has (or gets, once the window is active) the focus.
    static QString Focused(QDialog* d)
    {
        QWidget* focus = d->focusWidget();
        // In an editable combo box the focus can sit in its inner line edit. Reporting the combo
        // instead lets the tests compare with AdvComboBox1.
        if (focus && focus == Combo(d)->lineEdit()) focus = Combo(d);
        return focus ? focus->objectName() : QString();
    }
    static QLineEdit* Password(QDialog* d) { return Control<QLineEdit>(d, "AdvEdit1"); }
    // Chooses the operator from the drop-down list (or types a name) and types the password.
    static void Fill(QDialog* d, const QString& name, const QString& password)
    {
        QComboBox* combo = Combo(d);
        // The match is exact in case as well, so "Admin" does not find "admin" and is typed as
        // free text instead.
        const int index = combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            combo->setCurrentIndex(index);
        } else {
            // The box opens with an operator already in it; without clearing, the typed name would
            // be added to that one. An empty name leaves the box empty.
            combo->lineEdit()->clear();
            TypeText(combo->lineEdit(), name);
        }
        Password(d)->clear();
        TypeText(Password(d), password);
    }

    // Login requests that reached the server; 0 proves that the client stopped the attempt by
    // itself.
    std::atomic<int> loginCalls = 0;
    // Result code of czydl. The default 0 admits the operator without a message.
    int answer = 0;
    std::string answerText;
};

TEST_F(Login, OnlyBackOfficeOperatorsAreOfferedAndTheBranchFollowsTheChoice)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_Login", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("用户登录"));
        QComboBox* combo = Combo(d);
        QStringList names;
        for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
        EXPECT_EQ(names, QStringList({"admin", "clerk", "Zhang"}));
        EXPECT_EQ(combo->currentText(), "admin");
        auto* branch = Control<QLabel>(d, "Label4");
        EXPECT_EQ(branch->text(), QStringLiteral("所属分店：总店"));
        // Index 1 is clerk, the one offered operator of another branch, so the label has to change
        // from 总店 to 一分店.
        combo->setCurrentIndex(1);
        EXPECT_EQ(branch->text(), QStringLiteral("所属分店：一分店"));
        EXPECT_EQ(Password(d)->echoMode(), QLineEdit::Password);
        EXPECT_EQ(Focused(d), "AdvEdit1");
        combo->setFocus();
        EXPECT_EQ(Focused(d), "AdvComboBox1");
        QTest::keyClick(combo, Qt::Key_Return); // Enter in the combo moves to the password box
        EXPECT_EQ(Focused(d), "AdvEdit1");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Mode 1 reports a cancelled login as false; mode 0 would throw EProgramExit here.
    EXPECT_FALSE(U_Login(1));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(DM->CDS_Czy.RecordCount(), 3);
}

TEST_F(Login, AdminIsOfferedOnlyWhileItMayUseTheBackOffice)
{
    // Must run before U_Login, which fills the list. With admin gone, the next operator, clerk, is
    // preselected together with his branch.
    ASSERT_TRUE(Exec_SQL("update Users set U_Ht = 0 where U_Name = 'admin'"));
    TScriptedUiHandler ui;
    ui.onDialog("F_Login", [](QDialog* d) {
        EXPECT_EQ(Combo(d)->findText("admin"), -1);
        EXPECT_EQ(Combo(d)->currentText(), "clerk");
        EXPECT_EQ(Control<QLabel>(d, "Label4")->text(), QStringLiteral("所属分店：一分店"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(U_Login(1));
    EXPECT_TRUE(ui.done());
}

// One rejected input: what is entered, the message it must bring and the control that must hold
// the focus afterwards.
struct TRefusedLoginCase {
    const char* name;
    const char* password;
    const char* message;
    const char* focused;
};

void PrintTo(const TRefusedLoginCase& c, std::ostream* os) { *os << '"' << c.name << "\" / \"" << c.password << '"'; }

class LoginMessages : public Login, public ::testing::WithParamInterface<TRefusedLoginCase> {};

TEST_P(LoginMessages, EachWrongInputIsNamedAndNothingGoesToTheServer)
{
    const TRefusedLoginCase& c = GetParam();
    TScriptedUiHandler ui;
    QString focused;
    // A marker that is not empty, so the check for a cleared password box cannot pass merely
    // because the script did not run.
    QString passwordLeft = "unchanged";
    ui.onDialog("F_Login", [&](QDialog* d) {
        Fill(d, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        QTest::keyClick(Password(d), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        focused = Focused(d);
        passwordLeft = Password(d)->text();
        // The dialog survives a wrong input, so it has to be closed by hand before U_Login can
        // return.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf8(c.message)).withIcon(QMessageBox::Information);
    EXPECT_FALSE(U_Login(1));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(focused, QString::fromLatin1(c.focused));
    // Only a wrong password has to empty the box. For the name errors the test makes no demand on
    // the text left there.
    if (QString::fromUtf8(c.message) == QStringLiteral("密码不正确，请重新输入！")) {
        EXPECT_TRUE(passwordLeft.isEmpty());
    }
    EXPECT_EQ(loginCalls, 0);
    EXPECT_TRUE(U_Name.isEmpty());
    EXPECT_EQ(exits, 0);
}

// "till" exists but may not use the back office and gets the same message as the unknown "nobody".
// "clerk" with an empty password shows that leaving it out counts as wrong.
INSTANTIATE_TEST_SUITE_P(
    Login, LoginMessages,
    ::testing::Values(TRefusedLoginCase{"", "", "请选择要登录的操作员！", "AdvComboBox1"},
                      TRefusedLoginCase{"nobody", "", "用户名不存在，请重新输入！", "AdvComboBox1"},
                      TRefusedLoginCase{"till", "x", "用户名不存在，请重新输入！", "AdvComboBox1"},
                      TRefusedLoginCase{"Admin", "", "用户名不存在，请重新输入！", "AdvComboBox1"},
                      TRefusedLoginCase{"clerk", "店员密码2", "密码不正确，请重新输入！", "AdvEdit1"},
                      TRefusedLoginCase{"clerk", "", "密码不正确，请重新输入！", "AdvEdit1"},
                      TRefusedLoginCase{"admin", "x", "密码不正确，请重新输入！", "AdvEdit1"}), testing_support::PrintedName());

TEST_F(Login, ASuccessfulLoginIsRecordedAndLoadsRightsBranchWarehousesAndTime)
{
    mainWindow();
    answer = 0;
    TScriptedUiHandler ui;
    ui.onDialog("F_Login", [](QDialog* d) {
        Fill(d, "clerk", QStringLiteral("店员密码1"));
        QTest::keyClick(Password(d), Qt::Key_Return);
    });
    // Dl_Date holds whole seconds. A login at 10:00:05.7 is stored as 10:00:05, which would lie
    // before an exact start time of 10:00:05.6; one second of slack avoids that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_TRUE(U_Login(0));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(loginCalls, 1);
    EXPECT_EQ(U_Name, "clerk");
    EXPECT_EQ(Uses_ID, "07");
    EXPECT_EQ(Chain_ID, "02");
    EXPECT_EQ(Chain_Name, QStringLiteral("一分店"));
    EXPECT_EQ(Qx[3], "1101");
    EXPECT_EQ(Qx[4], "0011");
    // Positions count from 1: in "1101" the fourth character is 1 and the third is 0.
    EXPECT_TRUE(HasRight(3, 4));
    EXPECT_FALSE(HasRight(3, 3));
    // Sorted so that the comparison does not depend on the order in which the warehouses were
    // loaded.
    Ware_Name.sort();
    EXPECT_EQ(Ware_Name, QStringList({QStringLiteral("一分店仓库"), QStringLiteral("主仓库")}));
    // Checks the exact layout first, since the parsing and the time comparison below make sense
    // only for a text of this form.
    ASSERT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$").match(Dl_Date).hasMatch()) << Dl_Date.toStdString();
    const QDateTime at = QDateTime::fromString(Dl_Date, "yyyy-MM-dd HH:mm:ss");
    EXPECT_GE(at, before);
    EXPECT_LE(at, QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(DM->CDS_Czy.FieldByName("U_Name").AsString(), "clerk"); // the logged-in operator's row
    EXPECT_EQ(Form1->StatusPane(1), QStringLiteral("当前操作员：clerk"));
    EXPECT_EQ(Form1->StatusPane(4), QStringLiteral("所属分店：一分店"));
}

TEST_F(Login, TheServerRecordsTheLoginWithTheClientIdAndVersion)
{
    // Takes the place of the counting handler from SetUp, so the checks look at the request itself
    // as the server receives it.
    dispatcher().add("czydl", [](server::rpc::MethodCall& c) -> nlohmann::json {
        EXPECT_EQ(c.text("Client_Database"), "shop");
        EXPECT_EQ(c.text("U_Name"), "Zhang");
        EXPECT_EQ(QString::fromStdString(c.text("AppID")), sGUID);
        EXPECT_EQ(c.integer("Client_Ver"), 61);
        c.setMessage("");
        return 0;
    });
    TScriptedUiHandler ui;
    ui.onDialog("F_Login", [](QDialog* d) {
        Fill(d, "Zhang", "");
        Control<QPushButton>(d, "Button1")->click();
    });
    EXPECT_TRUE(U_Login(1));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(U_Name, "Zhang");
}

struct TServerAnswerCase {
    int result;
    const char* text;
    bool admitted;
};

void PrintTo(const TServerAnswerCase& c, std::ostream* os) { *os << "czydl answers " << c.result; }

class LoginServerAnswer : public Login, public ::testing::WithParamInterface<TServerAnswerCase> {};

// A nonzero result always shows its text, but the text does not decide admission: 5 shows it and
// lets the operator in, while 1 and 2 show it and refuse.
TEST_P(LoginServerAnswer, ZeroAdmitsFiveAdmitsWithItsTextAnythingElseRefuses)
{
    const TServerAnswerCase& c = GetParam();
    // The operator logged in before (the shift handover replaces them).
    U_Name = "admin";
    // 65 ones cannot be mistaken for the clerk's "1101", so it is plain whether the rights were
    // replaced or kept.
    Qx[3] = QString(65, '1');
    Uses_ID = "01";
    answer = c.result;
    answerText = c.text;
    TScriptedUiHandler ui;
    ui.onDialog("F_Login", [&](QDialog* d) {
        Fill(d, "clerk", QStringLiteral("店员密码1"));
        QTest::keyClick(Password(d), Qt::Key_Return);
        // An admitted login closes the dialog by itself; after a refusal it is still open and
        // needs the Esc.
        if (!c.admitted) {
            EXPECT_TRUE(d->isVisible()); // stays open for another try
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    if (c.result != 0) ui.expectMessage(QString(), QStringLiteral("服务器返回信息！") + QString::fromUtf8(c.text));
    EXPECT_EQ(U_Login(1), c.admitted);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(loginCalls, 1);
    EXPECT_EQ(U_Name, c.admitted ? "clerk" : "admin");
    EXPECT_EQ(Uses_ID, c.admitted ? "07" : "01");
    EXPECT_EQ(Qx[3], c.admitted ? QString("1101") : QString(65, '1'));
    // The current row of the operator table must match whoever is logged in, so after a refusal it
    // stands on admin again, although clerk was tried.
    EXPECT_EQ(DM->CDS_Czy.FieldByName("U_Name").AsString(), c.admitted ? "clerk" : "admin");
    EXPECT_EQ(exits, 0);
}

INSTANTIATE_TEST_SUITE_P(Login, LoginServerAnswer,
                         ::testing::Values(TServerAnswerCase{0, "", true},
                                           TServerAnswerCase{5, "试用版本，还可以使用10天", true},
                                           TServerAnswerCase{1, "该操作员已在其它电脑登录", false},
                                           TServerAnswerCase{2, "超过授权的客户端数量", false}), testing_support::PrintedName());

// Zhang passes the client's own checks, so the refusal can come only from the server. A thrown
// Refusal must reach the operator like a nonzero answer, with the same prefix.
TEST_F(Login, TheServersOwnRecordRefusesAnOperatorDeletedMeanwhile)
{
    dispatcher().add("czydl", [](server::rpc::MethodCall& c) -> nlohmann::json {
        throw server::rpc::Refusal(1, "操作员不存在：" + c.text("U_Name"));
    });
    TScriptedUiHandler ui;
    ui.onDialog("F_Login", [](QDialog* d) {
        Fill(d, "Zhang", "");
        QTest::keyClick(Password(d), Qt::Key_Return);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ui.expectMessage(QString(), QStringLiteral("服务器返回信息！操作员不存在：Zhang"));
    EXPECT_FALSE(U_Login(1));
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(U_Name.isEmpty());
}

TEST_F(Login, ALostConnectionIsALocalNoticeAndTheDialogStays)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_Login", [this](QDialog* d) {
        // The server goes away only once the dialog is open, because the list of operators has to
        // be loaded first. The failure then hits the login request itself.
        server.reset();
        Fill(d, "Zhang", "");
        QTest::keyClick(Password(d), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ui.expectMessage(QString(), QStringLiteral("本地提示：") + QChar(13) + QStringLiteral("连接服务器失败！"));
    EXPECT_FALSE(U_Login(1));
    EXPECT_TRUE(ui.done());
}

// Button and Esc both cancel. In mode 1 the earlier operator stays logged in; in mode 0 the
// program ends. Neither sends a request to the server.
TEST_F(Login, CancelEndsTheProgramInModeZeroAndKeepsThePreviousOperatorInModeOne)
{
    U_Name = "admin";
    {
        TScriptedUiHandler ui;
        ui.onDialog("F_Login", [](QDialog* d) { Control<QPushButton>(d, "Button2")->click(); });
        EXPECT_FALSE(U_Login(1));
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(U_Name, "admin");
    }
    TScriptedUiHandler ui;
    ui.onDialog("F_Login", [](QDialog* d) { QTest::keyClick(Password(d), Qt::Key_Escape); });
    EXPECT_THROW(U_Login(0), EProgramExit);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(loginCalls, 0);
}

TEST_F(Login, WithoutOperatorsOnlyCancelRemains)
{
    // Without the table the list of operators cannot be read. The error comes first, then the
    // dialog opens with an empty list, where Enter can only ask for an operator and Esc ends the
    // program.
    ASSERT_TRUE(Exec_SQL("drop table Users"));
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), QStringLiteral("服务器返回错误！"));
    ui.onDialog("F_Login", [](QDialog* d) {
        EXPECT_EQ(Combo(d)->count(), 0);
        QTest::keyClick(Password(d), Qt::Key_Return);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选择要登录的操作员！"));
    EXPECT_THROW(U_Login(0), EProgramExit);
    EXPECT_TRUE(ui.done());
}

TEST_F(Login, TheActionLogRecordsTheTextWithTheOperator)
{
    U_Name = "clerk";
    const QString text = QStringLiteral("删除费用支出:[费用名称房租];[付款金额1200元]");
    InsertLog(text);
    TClientDataSet log;
    // Reads the record back from the server, so the text is known to have survived the trip with
    // its brackets and Chinese characters intact.
    ASSERT_TRUE(Select_SQL("select U_Name, Content from UseLog", log));
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.FieldByName("U_Name").AsString(), "clerk");
    EXPECT_EQ(log.FieldByName("Content").AsString(), text);

    // The second half makes the server refuse the entry: InsertLog must show the message and
    // return normally, without an exception.
    dispatcher().add("InsertLog_Sys", [](server::rpc::MethodCall& c) -> nlohmann::json {
        c.setMessage("日志已满");
        return 1;
    });
    TScriptedUiHandler ui;
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！日志已满"));
    InsertLog(text);
    EXPECT_TRUE(ui.done());
}

} // namespace
