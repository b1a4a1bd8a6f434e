// The shared member dialogs driven as an operator drives them, against the real server: the top-up with
// its tier bonus, confirmation and receipt, the member editor's checks, birthdays, opening balance and
// "保存后继续添加".
#include "common/shop_connection.h"
#include "support/case_names.h"

#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/members/f_m_basicmoney.h"
#include "common/members/f_m_money.h"
#include "common/members/f_memberbasic.h"
#include "common/members/member_fees.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Seeds a shop behind a real server, drives the member dialogs through their edits and Save(), and
// then checks with SQL what reached the database. Member 1001 starts with a balance of 100, which
// the top-up and change tests count from. The questions a dialog will ask are scripted in a
// TScriptedUiHandler before Save() runs, and done() afterwards tells whether they came. The
// parameterized subclasses add only their case rows, so each row starts from the same seeded data.
class MemberDialogs : public ShopConnection {
protected:
    void SetUp() override
    {
        ShopConnection::SetUp();
        // The user name has to be set before the czydl call below, which passes it on. Both names
        // are globals and keep their values after the test.
        U_Name = QStringLiteral("admin");
        Chain_ID = QStringLiteral("01");
        // The bonuses deliberately do not grow with the thresholds: 500 carries 20 while 200
        // carries 30. Only so can a test tell "the largest bonus of the tiers reached" from "the
        // bonus of the highest tier reached".
        sql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 0.95, 1);"
            "insert into Member (M_ID, M_Name, M_Type, M_Money) values ('1001', '周小丫', '普通', 100);"
            "insert or ignore into Settlement (Settlement, S_Money, jhqk, xsqk, dqje) values ('银行卡', 0, 0, 0, 0);"
            "insert into hyczyh (mc, czje, yhje, bz) values ('一档', 100, 10, ''), ('二档', 200, 30, ''), ('三档', 500, 20, '')");
        QString message;
        // A fatal failure in SetUp keeps the test body from running, so no dialog is driven if
        // this call fails.
        ASSERT_TRUE(CallServer([&](TServerMethods1Client& s, QString& m) { return s.czydl(Client_Database, m, U_Name, sGUID, 61); }))
            << message.toStdString();
    }
    // Reads the server's own database instead of the dialog's fields, so it shows what was really
    // booked. The result is text, which is why the queries format amounts with printf('%.2f') and
    // join several columns with '|' into one comparison.
    std::string scalar(const std::string& query) { return server.app().accounts().find("shop")->connect()->scalar(query); }
};

struct BonusCase {
    const char* what;
    const char* paid;
    const char* bonus;
};

class TopUpBonus : public MemberDialogs, public ::testing::WithParamInterface<BonusCase> {};

// ProposeBonus() is called directly, in place of the focus leaving the amount edit.
TEST_P(TopUpBonus, LeavingTheAmountProposesTheLargestBonusOfTheTiersReached)
{
    TF_M_Money dialog;
    dialog.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), QStringLiteral("普通"), engine::Money::fromUnits(100));
    // A bonus already in the edit must be overwritten, even when no tier is reached: paying 99 has
    // to turn this 99 into 0.00.
    dialog.Edit2->setText(QStringLiteral("99"));
    dialog.Edit1->setText(QString::fromUtf8(GetParam().paid));
    dialog.ProposeBonus();
    EXPECT_EQ(dialog.Edit2->text().toStdString(), GetParam().bonus);
}

// 600 reaches all three tiers and takes the largest of 10, 30 and 20. 150 passes only the first
// threshold. 200 must already count as reaching the second tier, so the comparison is "at least",
// not "more than".
INSTANTIATE_TEST_SUITE_P(Tiers, TopUpBonus,
                         ::testing::Values(BonusCase{"six hundred reaches every tier", "600", "30.00"},
                                           BonusCase{"one hundred fifty reaches the first", "150", "10.00"},
                                           BonusCase{"ninety nine reaches none", "99", "0.00"},
                                           BonusCase{"exactly a threshold qualifies", "200", "30.00"}),
                         testing_support::NamedBy<&BonusCase::what>());

TEST_F(MemberDialogs, ATopUpAsksToConfirmAndBooksTheAmountWithTheChangedBonus)
{
    TF_M_Money dialog;
    dialog.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), QStringLiteral("普通"), engine::Money::fromUnits(100));
    dialog.Edit1->setText(QStringLiteral("600"));
    // Proposes 30.00 for the 600 paid. The 35 typed next must survive Save(), which therefore may
    // not propose again.
    dialog.ProposeBonus();
    dialog.Edit2->setText(QStringLiteral("35")); // changed by hand after the proposal
    dialog.AdvComboBox1->setCurrentText(QStringLiteral("现金"));
    TScriptedUiHandler ui;
    // The whole text is compared, with its \r separators and two decimals: the typed 35 has to be
    // shown as 35.00.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("会员编号：1001\r实收金额：600.00\r优惠金额：35.00\r收款账户：现金\r"
                                                              "请确定以前的交费信息是否正确？"))
        .answer(QMessageBox::Yes);
    dialog.Save();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // 100 before, plus 600 paid, plus 35 bonus makes 735.
    EXPECT_EQ(scalar("select printf('%.2f', M_Money) from Member where M_ID = '1001'"), "735.00");
    // There is no where clause because the top-up is expected to be the only row. Paid amount and
    // bonus stay in separate columns although the balance takes in their sum.
    EXPECT_EQ(scalar("select printf('%.2f|%.2f|', M_M_Money, M_Yh_Money) || Settlement from M_Money"), "600.00|35.00|现金");
}

// Runs both refusals on one dialog, so the first refused Save() must also leave it usable for the
// second.
TEST_F(MemberDialogs, ATopUpWithoutAnAccountOrAnsweredNoBooksNothing)
{
    TF_M_Money dialog;
    dialog.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), QStringLiteral("普通"), engine::Money::fromUnits(100));
    dialog.Edit1->setText(QStringLiteral("50"));
    dialog.AdvComboBox1->setCurrentIndex(-1);
    {
        // The scope ends the first handler before the second one is created, so the steps of the
        // two attempts do not mix.
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择收款账户！"));
        dialog.Save();
        EXPECT_TRUE(ui.done());
    }
    dialog.AdvComboBox1->setCurrentText(QStringLiteral("现金"));
    TScriptedUiHandler ui;
    // Part of the text is enough here, as the test above compares all of it.
    ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("请确定以前的交费信息是否正确？")).answer(QMessageBox::No);
    dialog.Save();
    EXPECT_TRUE(ui.done());
    // Counted once after both attempts, so a booking by either one would show.
    EXPECT_EQ(scalar("select count(*) from M_Money"), "0");
}

// --- the member editor ------------------------------------------------------------------------------

struct EditorCheck {
    const char* what;
    const char* id;
    const char* name;
    const char* password;
    const char* confirmation;
    // Month and day are given as typed. "0" in both stands for no birthday and is accepted, see
    // MemberBirthday(0, 0) below.
    const char* month;
    const char* day;
    const char* message; // nullptr: saved
};

class MemberEditorChecks : public MemberDialogs, public ::testing::WithParamInterface<EditorCheck> {};

// The first failing check decides the message. The row without a number also lacks a name, yet
// only the number is complained about, so the number is checked before the name.
TEST_P(MemberEditorChecks, RefuseInTheirOrderOrSave)
{
    const EditorCheck& c = GetParam();
    TF_MemberBasic editor;
    // Switched off so that a successful Save() does not go on to a next member, as the opening
    // balance test below has it do.
    editor.CheckBox3->setChecked(false);
    editor.Edit1->setText(QString::fromUtf8(c.id));
    editor.Edit2->setText(QString::fromUtf8(c.name));
    editor.Edit6->setText(QString::fromUtf8(c.password));
    editor.Edit7->setText(QString::fromUtf8(c.confirmation));
    editor.Edit8->setText(QString::fromUtf8(c.month));
    editor.Edit9->setText(QString::fromUtf8(c.day));
    TScriptedUiHandler ui;
    // Rows that save script no message, so for them the count of member 2001 below is the real
    // proof.
    if (c.message) ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf8(c.message));
    editor.Save();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar("select count(*) from Member where M_ID = '2001'"), c.message ? "0" : "1");
}

// A single blank counts as empty for number and name. " 123" and "123 " agree because blanks
// around a password are ignored in the comparison. The 29th of February passes since no year is
// entered that could rule it out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemberEditorChecks,
    ::testing::Values(EditorCheck{"no number", " ", "", "", "", "0", "0", "会员编号不能为空，请重新输入！"},
                      EditorCheck{"no name", "2001", " ", "", "", "0", "0", "会员姓名不能为空，请重新输入！"},
                      EditorCheck{"passwords differ", "2001", "王芳", "123", "124", "0", "0", "两次输入的密码不相同，请重新输入！"},
                      EditorCheck{"passwords differ only in blanks", "2001", "王芳", " 123", "123 ", "0", "0", nullptr},
                      EditorCheck{"month thirteen", "2001", "王芳", "", "", "13", "1", "请输入正确的会员生日！"},
                      EditorCheck{"day zero of a month", "2001", "王芳", "", "", "3", "0", "请输入正确的会员生日！"},
                      EditorCheck{"the twenty ninth of February", "2001", "王芳", "", "", "2", "29", nullptr}),
    testing_support::NamedBy<&EditorCheck::what>());

// The result has three outcomes: a text, an empty text for no birthday, and no value for a wrong
// one. value_or("?") keeps the last two apart, since a missing value would show as "?" and not as
// empty. A day without a month, (0, 5), is wrong and not "no birthday".
TEST(MemberBirthdayText, IsMonthAndDayOfTwoDigitsOrEmpty)
{
    EXPECT_EQ(MemberBirthday(2, 29).value_or(QStringLiteral("?")), QStringLiteral("02-29"));
    EXPECT_EQ(MemberBirthday(0, 0).value_or(QStringLiteral("?")), QString());
    EXPECT_FALSE(MemberBirthday(13, 1).has_value());
    EXPECT_FALSE(MemberBirthday(3, 0).has_value());
    EXPECT_FALSE(MemberBirthday(0, 5).has_value());
}

// The balance given to the member and the money taken for it may differ: 100 is credited, 80 is
// received, and the remaining 20 is booked as bonus.
TEST_F(MemberDialogs, AnOpeningBalanceAsksForTheMoneyReceivedAndKeepsTheDialogForTheNextMember)
{
    TF_MemberBasic editor;
    editor.CheckBox3->setChecked(true);
    editor.Edit1->setText(QStringLiteral("2001"));
    editor.Edit2->setText(QStringLiteral("王芳"));
    editor.Edit4->setText(QStringLiteral("100"));
    editor.Edit10->setText(QStringLiteral("13800000000"));
    TScriptedUiHandler ui;
    // Runs inside editor.Save(), while that waits for the second dialog. The full balance is
    // proposed as the money received, and Button1 has to confirm it so that Save() can carry on.
    ui.onDialog(QStringLiteral("F_M_BasicMoney"), [](QDialog* d) {
        auto* money = static_cast<TF_M_BasicMoney*>(d);
        EXPECT_EQ(money->Edit1->text(), QStringLiteral("100.00"));
        money->Edit1->setText(QStringLiteral("80"));
        money->AdvComboBox1->setCurrentText(QStringLiteral("现金"));
        money->Button1->click();
    });
    editor.Save();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar("select printf('%.2f', M_Money) from Member where M_ID = '2001'"), "100.00");
    EXPECT_EQ(scalar("select printf('%.2f|%.2f|', M_M_Money, M_Yh_Money) || Settlement from M_Money where M_ID = '2001'"),
              "80.00|20.00|现金");
    // Ready for the next member: a new number, the balances and the contact cleared, the type kept.
    EXPECT_TRUE(editor.isEnabled());
    // Only the change is checked, not which number is proposed next.
    EXPECT_NE(editor.Edit1->text(), QStringLiteral("2001"));
    EXPECT_EQ(editor.Edit4->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(editor.Edit2->text().isEmpty());
    EXPECT_TRUE(editor.Edit10->text().isEmpty());
    EXPECT_EQ(editor.ComboBox1->currentText(), QStringLiteral("普通"));
}

TEST_F(MemberDialogs, AChangeSendsAStoredDateThatReadsAsNoDateBackUnchanged)
{
    // Add_RQ gets a text no date parser can read. A Save() that rebuilt the column from a date
    // edit would replace or empty it, so the stored text itself has to be sent back.
    sql("update Member set Add_RQ = '去年春天', End_Data = '2027-03-01', M_Birthday = '05-03', BirState = 1 where M_ID = '1001'");
    TClientDataSet member;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select * from Member where M_ID = '1001'"), member));
    TF_MemberBasic editor;
    editor.ShowMember(member);
    // The number identifies the member and the balance moves only through bookings, so a change
    // may edit neither. The final query confirms that M_Money is still 100.00.
    EXPECT_FALSE(editor.Edit1->isEnabled());
    EXPECT_TRUE(editor.Edit4->isReadOnly());
    // The stored "05-03" is split into month and day, and Save() must join it to the same text
    // again.
    EXPECT_EQ(editor.Edit8->text(), QStringLiteral("05"));
    EXPECT_EQ(editor.Edit9->text(), QStringLiteral("03"));
    editor.Edit2->setText(QStringLiteral("周小丫改"));
    TScriptedUiHandler ui; // no question: a change never asks for an opening balance
    editor.Save();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // Only the name may differ from what was stored above.
    EXPECT_EQ(scalar("select M_Name || '|' || Add_RQ || '|' || End_Data || '|' || M_Birthday || '|' || BirState || '|' || "
                     "printf('%.2f', M_Money) from Member where M_ID = '1001'"),
              "周小丫改|去年春天|2027-03-01|05-03|1|100.00");
}

} // namespace
