// The stored-value top-up at the till (Ctrl+Home) as a cashier works it against the server started in
// the test: the member found by part of a telephone number, chosen with Enter, the amount paid with
// its bonus booked, the member looked up again on the sales screen, the receipt with the till's
// settings; refused without a member, offline and for a member the server does not know.
#include "pos/sale_screen_fixture.h"
#include "pos/print/escpos_reading.h"

#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/print/member_receipts.h"
#include "pos/member/f_m_money_pos.h"
#include "pos/member/member_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using pos_testing::SaleScreenSession;

namespace {

// Seeds the started server with a cashier login, three members and one bonus rule, and gives the
// tests typed access to the dialog. Tests going through the sales screen script the dialog first
// and then press Ctrl+Home, so the callback bodies run during that key press, not where they are
// written.
class TillTopUpTest : public SaleScreenSession {
protected:
    // The base set-up has to run first, because the statements below are sent to the server of
    // that session.
    void SetUp() override
    {
        SaleScreenSession::SetUp();
        // Members 1001 and 1003 share the telephone digits 1391234 and differ in M_State, so a
        // search by those digits shows whether disabled members are left out. 1001 starts with 20
        // and the others with 0; the balances expected further down are built on these figures.
        // The hyczyh row pairs an amount of 100 with a bonus of 10.
        serverSql("insert into LoginRecord (U_Name, AppID) values ('admin', '" + sGUID.toStdString() + "');"
                  "insert into Member_Type (M_T_Name, Dzl, M_T_Jf, sx, xx) values ('普通会员', 1, 10, 0, 100000);"
                  "insert into Member (M_ID, M_Name, M_Type, M_Money, M_Tel, M_NameShort, M_State) values "
                  "('1001', '周小丫', '普通会员', 20, '13912345678', 'zxy', 0),"
                  "('1002', '周大伟', '普通会员', 0, '13800001111', 'zdw', 0),"
                  "('1003', '钱停用', '普通会员', 0, '13912340000', 'qty', 1);"
                  "insert into hyczyh (mc, czje, yhje, bz) values ('一档', 100, 10, '')");
        // Matches the U_Name of the LoginRecord row above, and is the operator the receipt test
        // expects in print.
        U_Name = QStringLiteral("admin");
        Chain_ID = QStringLiteral("01");
    }
    // The cast is unchecked, so pass only the dialog handed over for "F_M_Money".
    static TF_M_Money_POS* TopUp(QDialog* d) { return static_cast<TF_M_Money_POS*>(d); }
    // Collects the M_ID of each row in the order of the data set, so comparisons with the result
    // check the order of the hits too. With no rows the list is empty.
    static QStringList Found(TF_M_Money_POS* d)
    {
        QStringList ids;
        for (int row = 0; row < d->CDS_Hyxx.RecordCount(); ++row) ids << d->CDS_Hyxx.StringAt(row, d->CDS_Hyxx.FieldIndex(QStringLiteral("M_ID")));
        return ids;
    }
};

TEST_F(TillTopUpTest, APartOfATelephoneFindsTheMemberWhoIsToppedUpWithTheBonus)
{
    const QString printer = QString::fromStdString(programFolder.str()) + QStringLiteral("/lp0");
    // The temporary closes at once and leaves an empty file in the printer's place, from which the
    // receipt is read back after the top-up.
    QFile(printer).open(QIODevice::WriteOnly);
    TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
    ini.WriteString("F_xp", "Print_Name", printer);
    // A decoy: a receipt sent to this printer instead of the one under F_xp would leave lp0 empty,
    // and the line checks at the end would fail.
    ini.WriteString("F_Print_Setup", "Print_Name", QStringLiteral("/nonexistent/back-office-printer"));
    ini.WriteBool("F_M_Money", "CheckBox1", true);
    TScriptedUiHandler ui;
    ui.onDialog("F_M_Money", [&](QDialog* d) {
        TF_M_Money_POS* t = TopUp(d);
        EXPECT_FALSE(t->SpeedButton1->isVisible());
        EXPECT_FALSE(t->Label_Print->isVisible());
        EXPECT_TRUE(t->Label_hyid->text().isEmpty());
        TypeText(t->Edit_Search, QStringLiteral("1391234"));
        EXPECT_TRUE(t->Panel_Hyxx->isVisible());
        EXPECT_EQ(Found(t), QStringList{"1001"}); // 1003 is disabled
        QTest::keyClick(t->Edit_Search, Qt::Key_Return);
        EXPECT_FALSE(t->Panel_Hyxx->isVisible());
        EXPECT_EQ(t->Label_hyid->text(), QStringLiteral("1001"));
        EXPECT_EQ(t->Label_knje->text(), QStringLiteral("20.00"));
        EXPECT_EQ(t->lxdh, QStringLiteral("13912345678"));
        // After the choice the focus has to be on the amount, so that the cashier can type on
        // without the mouse.
        EXPECT_EQ(t->focusWidget(), t->Edit1);
        TypeText(t->Edit1, QStringLiteral("1a00")); // the letter is not taken
        EXPECT_EQ(t->Edit1->text(), QStringLiteral("100"));
        // Called directly instead of through leaving the field. The amount of 100 meets the seeded
        // rule, hence 10.00.
        t->ProposeBonus();
        EXPECT_EQ(t->Edit2->text(), QStringLiteral("10.00"));
        t->AdvComboBox1->setCurrentText(QStringLiteral("现金"));
        // Queued before F5 is pressed, because the question comes up while that key is still being
        // handled. The parts of the text are separated by \r and the amounts carry two decimals,
        // unlike on the receipt.
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("会员编号：1001\r实收金额：100.00\r优惠金额：10.00\r收款账户：现金\r"
                                                                  "请确定以前的交费信息是否正确？"))
            .answer(QMessageBox::Yes);
        QTest::keyClick(t->Edit1, Qt::Key_F5);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    // 20 held before + 100 paid + 10 bonus = 130.00.
    EXPECT_EQ(serverScalar("select printf('%.2f', M_Money) from Member where M_ID = '1001'"), "130.00");
    EXPECT_EQ(form->hyid, QStringLiteral("1001")); // looked up again on the sales screen
    QFile printed(printer);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QStringList lines = ReadEscPos(printed.readAll()).lines;
    EXPECT_TRUE(lines.contains(QStringLiteral("赠送金额：10元")));
    EXPECT_TRUE(lines.contains(QStringLiteral("实际存入：110元")));
}

// The top-up receipt as the till prints it: titles centred by their GBK bytes, "会员充值" between rules
// of "*", the member, the amounts and the operator between rules of "-", amounts in their shortest
// form, the footer and the blank lines; never the back office's double-size title.
TEST_F(TillTopUpTest, TheTopUpReceiptFollowsTheTillsLayout)
{
    const QString printer = QString::fromStdString(programFolder.str()) + QStringLiteral("/lp0");
    QFile(printer).open(QIODevice::WriteOnly);
    TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
    ini.WriteString("F_xp", "Print_Name", printer);
    ini.WriteString("F_xp", "bt1", QStringLiteral("澜岳母婴"));
    ini.WriteString("F_xp", "bt2", QStringLiteral("欢迎光临"));
    ini.WriteString("F_xp", "jz1", QStringLiteral("谢谢惠顾"));
    ini.WriteInteger("F_xp", "kh", 2);
    ini.WriteBool("F_M_Money", "CheckBox1", true);
    // Pins the printed time to a fixed value. The clock outlives the dialog, so it is put back
    // right after the key press, before the first ASSERT could leave the test early.
    SetReceiptClockForTests([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 30, 0)); });
    TScriptedUiHandler ui;
    ui.onDialog("F_M_Money", [&](QDialog* d) {
        TF_M_Money_POS* t = TopUp(d);
        TypeText(t->Edit_Search, QStringLiteral("1001"));
        QTest::keyClick(t->Edit_Search, Qt::Key_Return);
        // Above the 100 of the rule but still earning the flat 10: 100.5 + 10 = 110.5 is paid in,
        // and 20 + 110.5 = 130.5 is the new balance.
        TypeText(t->Edit1, QStringLiteral("100.5"));
        t->ProposeBonus();
        t->AdvComboBox1->setCurrentText(QStringLiteral("现金"));
        TypeText(t->Edit4, QStringLiteral("生日充值"));
        ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("请确定以前的交费信息是否正确？")).answer(QMessageBox::Yes);
        QTest::keyClick(t->Edit1, Qt::Key_F5);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_Home, Qt::ControlModifier);
    SetReceiptClockForTests({});
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    QFile printed(printer);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    EXPECT_FALSE(bytes.contains("\x1B!")); // no character size
    QStringList lines = ReadEscPos(bytes).lines;
    // Guards lines[5] below, which would be out of range on a receipt that is too short.
    ASSERT_GT(lines.size(), 5);
    // The time of the top-up is checked only by its label and the start of the year, then cut back
    // to the label, so that the comparison of the whole list does not depend on when the test
    // runs.
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("充值时间：20")));
    lines[5] = QStringLiteral("充值时间：");
    // The rules are 32 columns wide. 欢迎光临 takes 8 bytes in GBK, so its indent is (32 - 8) / 2 = 12
    // spaces; the indents of 4 and 9 on the other two headings do not follow that sum and are
    // expected exactly as written.
    const QString stars(32, QLatin1Char('*')), dashes(32, QLatin1Char('-'));
    // Compares the receipt as a whole, so an extra, missing or moved line fails, including the two
    // blank ones at the end.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("    澜岳母婴"), QStringLiteral("            欢迎光临"), stars, QStringLiteral("         会员充值"), stars,
                                  QStringLiteral("充值时间："), QStringLiteral("会员编号：1001"), QStringLiteral("会员名称：周小丫"),
                                  QStringLiteral("卡内余额：130.5元"), dashes, QStringLiteral("交费金额：100.5元"), QStringLiteral("赠送金额：10元"),
                                  QStringLiteral("实际存入：110.5元"), QStringLiteral("付款方式：现金"), dashes, QStringLiteral("操作员：admin"),
                                  QStringLiteral("打印时间：2026-12-16 10:30:00"), QStringLiteral("备注：生日充值"), dashes,
                                  QStringLiteral("谢谢惠顾"), QString(), QString()}));
}

// With two hits Enter must not choose for the cashier: it moves the focus into the grid, and a
// second Enter there takes the current row.
TEST_F(TillTopUpTest, SeveralFoundMoveIntoTheListAndTheListButtonShowsEveryActiveMember)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_M_Money", [&](QDialog* d) {
        TF_M_Money_POS* t = TopUp(d);
        TypeText(t->Edit_Search, QStringLiteral("周"));
        EXPECT_EQ(Found(t), (QStringList{"1001", "1002"}));
        QTest::keyClick(t->Edit_Search, Qt::Key_Return);
        EXPECT_EQ(t->focusWidget(), t->DBGridEh1);
        t->Button_Cancel->click();
        EXPECT_FALSE(t->Panel_Hyxx->isVisible());
        t->Button_List->click();
        EXPECT_EQ(Found(t), (QStringList{"1001", "1002"}));
        // One step down from the first row, 1001, reaches 1002, whose name is checked after Enter.
        QTest::keyClick(t->DBGridEh1, Qt::Key_Down);
        QTest::keyClick(t->DBGridEh1, Qt::Key_Return);
        EXPECT_EQ(t->Label_hymc->text(), QStringLiteral("周大伟"));
        // Closes the dialog without a top-up; no message is scripted for it.
        QTest::keyClick(t->Edit1, Qt::Key_Escape);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(ui.done());
}

TEST_F(TillTopUpTest, ATopUpWithoutAMemberIsRefused)
{
    TScriptedUiHandler ui;
    ui.onDialog("F_M_Money", [&](QDialog* d) {
        TF_M_Money_POS* t = TopUp(d);
        TypeText(t->Edit1, QStringLiteral("100"));
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择会员！"));
        QTest::keyClick(t->Edit1, Qt::Key_F5);
        // The refusal must leave the dialog open, so that a member can still be chosen; Escape
        // then ends it.
        EXPECT_TRUE(t->isVisible());
        QTest::keyClick(t->Edit1, Qt::Key_Escape);
    });
    QTest::keyClick(form->AdvEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(serverScalar("select count(*) from M_Money"), "0");
}

TEST_F(TillTopUpTest, TheServerRefusesAMemberItDoesNotKnow)
{
    TF_M_Money_POS dialog;
    // Sets the member directly, since a search could not find 9999 and the request would never
    // reach the server.
    dialog.SetMember(QStringLiteral("9999"), QStringLiteral("无此人"), QString(), engine::Money());
    dialog.Edit1->setText(QStringLiteral("50"));
    dialog.AdvComboBox1->setCurrentText(QStringLiteral("现金"));
    TScriptedUiHandler ui;
    // Two messages in this order: the cashier's confirmation first, then the refusal that comes
    // back once the request is sent.
    ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("请确定以前的交费信息是否正确？")).answer(QMessageBox::Yes);
    ui.expectMessageContaining(QString(), QStringLiteral("会员[9999]不存在"));
    dialog.Save();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(serverScalar("select count(*) from M_Money"), "0");
}

// The answer of a top-up is lost and the cashier confirms the same dialog again: booked once. The next
// member chosen in the dialog is another top-up.
TEST_F(TillTopUpTest, ATopUpConfirmedAgainIsBookedOnceAndTheNextMembersIsItsOwn)
{
    // One object serves all three calls, because the repeat under test is a second confirmation of
    // the same dialog.
    TF_M_Money_POS dialog;
    // Fills in every field again on each call, so choosing the same member anew must not by itself
    // count as another top-up. The bonus is set to 0 to keep the sums plain, and each call has its
    // own handler, so the question must come up every time.
    auto confirm = [&](const QString& id, const QString& name) {
        dialog.SetMember(id, name, QStringLiteral("普通会员"), engine::Money());
        dialog.Edit1->setText(QStringLiteral("50"));
        dialog.Edit2->setText(QStringLiteral("0"));
        dialog.AdvComboBox1->setCurrentText(QStringLiteral("现金"));
        TScriptedUiHandler ui;
        ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("请确定以前的交费信息是否正确？")).answer(QMessageBox::Yes);
        dialog.Save();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    };
    confirm(QStringLiteral("1001"), QStringLiteral("周小丫"));
    confirm(QStringLiteral("1001"), QStringLiteral("周小丫"));
    // Reads the number of top-ups and the balance together: 20 + 50 = 70.00 from one row. A second
    // booking would give 2:120.00.
    EXPECT_EQ(serverScalar("select count(*) || ':' || (select printf('%.2f', M_Money) from Member where M_ID = '1001') from M_Money"),
              "1:70.00");
    confirm(QStringLiteral("1002"), QStringLiteral("周大伟"));
    // The count covers all members, so 2 is the one row of 1001 plus the new one; 1002 goes from 0
    // to 50.00.
    EXPECT_EQ(serverScalar("select count(*) || ':' || (select printf('%.2f', M_Money) from Member where M_ID = '1002') from M_Money"),
              "2:50.00");
}

TEST_F(TillTopUpTest, OfflineTheDialogDoesNotOpen)
{
    SetNetMode(kNetOffline);
    TScriptedUiHandler ui;
    // Only this message is scripted and no dialog, as the refusal comes before the dialog would
    // open.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("断网状态下不能会员充值！"));
    QTest::keyClick(form->AdvEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(ui.done());
}

} // namespace
