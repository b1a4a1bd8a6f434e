// The till's re-login at the shift handover and its account-set chooser.
#include "pos/till_fixture.h"

#include "common/ui/controls.h"
#include "common/ui/dialogs.h"
#include "pos/start/f_account.h"
#include "pos/start/f_login.h"
#include "pos/sale/form1.h"
#include "server/store/account_sets.h"
#include "support/case_names.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using pos_testing::TillSession;

namespace {

// Signs operators in through the re-login dialog over an already open sale form, and drives the
// account-set chooser, with scripted keystrokes standing in for the cashier. Each script is
// registered before the modal dialog opens, because the call that opens it returns only once the
// dialog has closed. The fixture fills the server tables and loads the operators before it builds
// the form, and LogIn then plays one dialog and hands back its result. Outcomes are read from
// shared globals such as U_Name and Client_Database, from the form's controls and from the exits
// counter.
class Relogin : public TillSession {
protected:
    void SetUp() override
    {
        TillSession::SetUp();
        serverSql("insert into WareBasic (W_Name, Chain_ID, Chain_Name) values ('二号仓', '01', '总店')");
        addOperator("06", "甲收银", "111", "111111111", "主仓库");
        addOperator("07", "乙收银", "222", "111111111", "二号仓");
        // With this row 甲收银 may use both warehouses, while 乙收银 has only 二号仓. The admin row lets a
        // test select 二号仓 before anyone logs in again.
        serverSql("insert into U_Ware (U_Name, w_name) values ('甲收银', '二号仓'), ('admin', '二号仓')");
        ASSERT_TRUE(Load_Czy(nullptr));
        form = std::make_unique<TForm1>();
        // Set before Get_Ware, so the box is filled on behalf of admin, the operator whom the
        // re-login replaces.
        U_Name = QStringLiteral("admin");
        Get_Ware(form->AdvComboBox_ck);
    }
    void TearDown() override
    {
        // The form goes first, while the session it was built on still exists.
        form.reset();
        TillSession::TearDown();
    }
    int LogIn(const QString& name, const QString& password)
    {
        TScriptedUiHandler ui;
        ui.onDialog("F_Login", [&](QDialog* d) {
            auto* names = Control<QComboBox>(d, "AdvComboBox1");
            names->setCurrentText(name);
            TypeText(Control<QLineEdit>(d, "AdvEdit1"), password);
            QTest::keyClick(Control<QLineEdit>(d, "AdvEdit1"), Qt::Key_Return);
            // An accepted login has closed the dialog by now. After a refusal it is still open,
            // and without Escape ShowModal would not return.
            if (d->isVisible()) QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
        });
        // Only the literal password "bad" announces the error message, so a new failing case must
        // use it or widen this condition.
        if (password == QStringLiteral("bad")) ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("密码不正确，请重新输入！"));
        TF_Login dialog(*form);
        const int result = ShowModal(dialog);
        EXPECT_TRUE(ui.done());
        return result;
    }
    std::unique_ptr<TForm1> form;
};

struct TWareCase {
    const char* chosenBefore;
    const char* operatorName;
    const char* password;
    const char* chosenAfter;
};

class ReloginWarehouse : public Relogin, public ::testing::WithParamInterface<TWareCase> {};

TEST_P(ReloginWarehouse, KeepsTheWarehouseWhenAllowedElseTakesTheFirst)
{
    const TWareCase& c = GetParam();
    form->AdvComboBox_ck->setCurrentText(QString::fromUtf8(c.chosenBefore));
    const QString previousLogin = DLsj;
    ASSERT_EQ(LogIn(QString::fromUtf8(c.operatorName), QString::fromUtf8(c.password)), QDialog::Accepted);
    EXPECT_EQ(U_Name, QString::fromUtf8(c.operatorName));
    EXPECT_EQ(form->AdvComboBox_ck->currentText(), QString::fromUtf8(c.chosenAfter));
    EXPECT_EQ(form->Label_Czy->text(), QStringLiteral("操作员：") + U_Name);
    EXPECT_FALSE(DLsj.isEmpty());
}

// The third case starts at 主仓库, which 乙收银 may not use, so the box moves to 二号仓. The first two
// start at a warehouse 甲收银 may use, and it stays.
INSTANTIATE_TEST_SUITE_P(Cases, ReloginWarehouse,
                         ::testing::Values(TWareCase{"二号仓", "甲收银", "111", "二号仓"}, TWareCase{"主仓库", "甲收银", "111", "主仓库"},
                                           TWareCase{"主仓库", "乙收银", "222", "二号仓"}),
                         [](const auto& info) {
                             return testing_support::CaseName(std::string(info.param.chosenBefore) + " then " +
                                                              info.param.operatorName);
                         });

TEST_F(Relogin, AWrongPasswordOrACancelKeepsTheOperator)
{
    EXPECT_EQ(LogIn(QStringLiteral("甲收银"), QStringLiteral("bad")), QDialog::Rejected);
    EXPECT_EQ(U_Name, QStringLiteral("admin"));
    EXPECT_EQ(exits, 0); // cancelling the re-login does not end the till
}

TEST_F(Relogin, AccountChooserTakesTheCurrentRowOrEndsTheProgramOnCancel)
{
    // A second set gives the Down key a row to move to, so choosing "b" proves that the current
    // row is taken and not simply the first.
    server.app().accounts().create({"b", "二店", false, ""});
    TClientDataSet accounts;
    ASSERT_TRUE(Select_Account(accounts));
    {
        TScriptedUiHandler ui;
        ui.onDialog("F_Account", [](QDialog* d) {
            QTest::keyClick(d->focusWidget(), Qt::Key_Down);
            QTest::keyClick(d->focusWidget(), Qt::Key_F5);
        });
        EXPECT_TRUE(ChooseAccount(accounts, 1));
        EXPECT_EQ(Client_Database, QStringLiteral("b"));
    }
    {
        TScriptedUiHandler ui;
        ui.onDialog("F_Account", [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Escape); });
        EXPECT_FALSE(ChooseAccount(accounts, 1));
        EXPECT_EQ(exits, 0);
        ui.onDialog("F_Account", [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Escape); });
        // The second argument decides what Escape means: with 1 the chooser returns false and the
        // till goes on, with 0 it ends the program.
        EXPECT_THROW(ChooseAccount(accounts, 0), EProgramExit);
        EXPECT_EQ(exits, 1);
    }
    {
        TScriptedUiHandler ui;
        ui.onDialog("F_Account", [](QDialog* d) {
            // With no rows Enter brings up the message and leaves the dialog open, so Escape is
            // still needed to close it.
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
        });
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("没有可供选择的账套！"));
        EXPECT_FALSE(ChooseAccount(TClientDataSet(), 1));
    }
}

} // namespace
