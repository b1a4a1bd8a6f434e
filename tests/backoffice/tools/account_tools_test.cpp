// The password change and the system initialization, driven as a person does against the real server.
#include "backoffice/tools/f_change_password.h"
#include "backoffice/tools/f_set_initialization.h"
#include "backoffice/masterdata/masterdata_fixture.h"
#include "engine/common/password.h"

#include <QDateEdit>
#include <QRadioButton>

namespace {

using namespace backoffice_testing;

// Drives the password dialog and the initialization dialog as a person does, and reads the Users,
// Stock and PartBasic rows afterwards. The dialogs are made by the tests themselves and shown with
// ShowModal, which runs the queued script and returns once the dialog has closed. setPassword()
// puts the operator admin in a known state, change() makes one attempt, and stored() shows what is
// in the database after it.
class AccountTools : public MasterDataSession {
protected:
    void setPassword(const std::string& plain)
    {
        // An empty `plain` stores an empty string and no hash, which is how an operator without a
        // password looks.
        sql("update Users set U_Pass = '" + (plain.empty() ? std::string() : engine::hashPassword(plain)) + "' where U_Name = 'admin'");
    }
    std::string stored() { return value("select U_Pass from Users where U_Name = 'admin'"); }

    // Fills the password dialog and presses 保存; returns the dialog's result.
    int change(const QString& old, const QString& fresh, const QString& confirm, TScriptedUiHandler& ui, const QString& message)
    {
        // Works through `ui` from the caller, who can then check that the expected message really
        // came. The script holds references to the arguments, which is fine because ShowModal runs
        // it before this function returns.
        TF_ChangePassword dialog;
        dialog.AdvEdit1->setText(U_Name);
        ui.onDialog("F_ChangePassword", [&](QDialog*) {
            TypeText(dialog.AdvEdit2, old);
            TypeText(dialog.AdvEdit3, fresh);
            TypeText(dialog.AdvEdit4, confirm);
            dialog.Button1->click();
            // A refused change leaves the dialog open. Without this second button ShowModal would
            // not come back; after a successful change the dialog is gone and the button is not
            // pressed.
            if (dialog.isVisible()) dialog.Button2->click();
        });
        ui.expectMessage(QStringLiteral("系统信息"), message);
        return ShowModal(dialog);
    }
};

} // namespace

TEST_F(AccountTools, PasswordChangeChecksAndStoresOnlyAHash)
{
    setPassword("old1");
    // Two different new passwords, a wrong old one and an empty old one. The last must fail
    // because admin does have a password here.
    struct Case {
        QString old, fresh, confirm, message;
    } refused[] = {
        {"old1", "new1", "new2", "新密码与确认密码不相同，请重新输入！"},
        {"wrong", "new1", "new1", "旧密码不正确，请重新输入！"},
        {"", "new1", "new1", "旧密码不正确，请重新输入！"},
    };
    const std::string before = stored();
    for (const Case& c : refused) {
        SCOPED_TRACE(c.message.toStdString());
        // A new handler for each case, so that done() speaks for that case alone.
        TScriptedUiHandler ui;
        EXPECT_EQ(change(c.old, c.fresh, c.confirm, ui, c.message), QDialog::Rejected);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
        EXPECT_EQ(stored(), before);
    }
    TScriptedUiHandler ui;
    // The blanks are part of the test: " old1 " is accepted for old1, and "it's new " matches
    // "it's new", so the ends are trimmed before comparing and storing. The quote has to survive
    // the update.
    EXPECT_EQ(change(" old1 ", "it's new ", "it's new", ui, QStringLiteral("密码修改完成！")), QDialog::Accepted);
    EXPECT_NE(stored(), "it's new");
    EXPECT_TRUE(engine::verifyPassword("it's new", stored()));
    // The text itself nowhere (a hash's random letters may well hold "new").
    EXPECT_EQ(value("select count(*) from Users where instr(U_Pass, 'it''s new') > 0"), "0");
}

// The counterpart of the empty old password refused above: with nothing stored, an empty box is
// the right answer.
TEST_F(AccountTools, EmptyOldPasswordOnlyForAnOperatorWithoutOne)
{
    setPassword("");
    TScriptedUiHandler ui;
    EXPECT_EQ(change("", "abc", "abc", ui, QStringLiteral("密码修改完成！")), QDialog::Accepted);
    EXPECT_TRUE(engine::verifyPassword("abc", stored()));
}

// Runs the dialog twice on one product with stock. Answering No must leave the Stock row in place;
// answering Yes in the first mode clears it and keeps the product.
TEST_F(AccountTools, InitializationAsksNamingWhatIsClearedThenRuns)
{
    sql("insert into PartBasic (P_ID, P_Name, P_Specifications) values ('A1', '奶粉', '00000001');"
        "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('A1', '主仓库', 5, 10)");
    {
        TF_Set_Initialization dialog;
        TScriptedUiHandler ui;
        ui.onDialog("F_Set_Initialization", [&](QDialog*) {
            EXPECT_FALSE(dialog.DateTimePicker1->isEnabled());
            dialog.RadioButton3->setChecked(true);
            dialog.Button1->click();  // answered No: nothing happens
            // After No the dialog is still open, so the script closes it itself, which gives
            // Rejected.
            dialog.Button2->click();
        });
        ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("保留库存数据")).answer(QMessageBox::No);
        EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
        EXPECT_TRUE(ui.done());
    }
    EXPECT_EQ(value("select count(*) from Stock"), "1");
    {
        TF_Set_Initialization dialog;
        TScriptedUiHandler ui;
        ui.onDialog("F_Set_Initialization", [&](QDialog*) {
            dialog.RadioButton1->setChecked(true);
            dialog.Button1->click();
        });
        ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("库存")).answer(QMessageBox::Yes);
        // Comes after the question is answered Yes, once the work is done, so it is queued second.
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("初始化数据库完成，请重新启动软件，以免数据出错！"));
        EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(';').toStdString();
    }
    EXPECT_EQ(value("select count(*) from Stock"), "0");
    EXPECT_EQ(value("select count(*) from PartBasic"), "1");
}

// Looks for fragments only, leaving the rest of the wording free; a mode may appear more than
// once. The dates are passed for each mode but looked for only in mode 4, where the last day is
// also the date of the new opening balances.
TEST(InitializationQuestion, NamesWhatEachModeClearsAndKeeps)
{
    const struct {
        int mode;
        const char* named;
    } cases[] = {{1, "往来账款（含客户和供货商的期初金额）"}, {1, "保留商品、客户、供货商、会员、员工等基本信息"},
                 {2, "admin以外的操作员"}, {3, "现有库存及批次转为期初库存"}, {3, "会员储值"},
                 {4, "2026-11-01至2026-11-30之间的单据"}, {4, "转为2026-11-30的期初数据，各项余额保持不变"}};
    for (const auto& c : cases)
        EXPECT_TRUE(InitializationQuestion(c.mode, QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30")).contains(QString::fromUtf8(c.named)))
            << c.mode << " " << c.named;
}
