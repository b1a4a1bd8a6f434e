// The member account screens against a real server: the top-up history by branch, the points history
// as one union of hand adjustments and till sales, the counted-service purchase and refund dialogs, the
// points dialogs' refusals and the card change.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/members/f_hygl_hyjc.h"
#include "backoffice/members/f_hygl_hyjc_dialogs.h"
#include "backoffice/core/rights.h"
#include "common/grid/db_grid_eh.h"
#include "backoffice/members/f_integral.h"
#include "backoffice/members/f_member_hyjf.h"
#include "backoffice/members/f_m_change.h"
#include "backoffice/members/f_hyczyh.h"
#include "backoffice/members/f_member_hycz.h"
#include "backoffice/members/member_history_page.h"
#include "common/members/f_m_money.h"
#include "common/members/member_list.h"
#include "backoffice/members/member_queries.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QLineEdit>
#include <QApplication>

using namespace backoffice_testing;

namespace {

// Works the member account screens and dialogs on two seeded members and reads the outcome back
// from the database. Some tests put values straight into a dialog's dataset and call Save; others
// type, press keys and click through a whole screen. In the latter the steps for a modal dialog
// are registered before the click that opens it, because the click returns after the dialog has
// closed. The query builders are tested through rows(), which runs their SQL. U_Name and Qx are
// globals shared by all tests, so a test that changes them puts them back.
class MemberAccountScreens : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // Member 1001 starts with a balance of 100 and 50 points, 1002 with neither. There is one
        // top-up per branch, the second in the last second of its day to test the end of a date
        // range. Of the three sales, LS1 earns 12 points, LS2 pays with 30 and LS3 does neither,
        // so it must not show up in the points history. S1 and S2 are the two items the purchase
        // dialog lists.
        sql("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 1, 1);"
            "insert into Member (M_ID, M_Name, M_NameShort, M_Type, M_Money, M_Integral, M_Tel) values "
            "('1001', '周小丫', 'zxy', '普通', 100, 50, '13900000001'), ('1002', '王芳', 'wf', '普通', 0, 0, '13900000002');"
            "insert into M_Money (M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement, Chain_ID) values "
            "('1001', '2026-12-10 09:00:00', 100, 10, '现金', '01'), ('1002', '2026-12-11 23:59:59', 50, 0, '现金', '02');"
            "insert into M_Integral (M_id, Date_Time, Integral, U_Name, Integral_bz) values ('1001', '2026-12-10 10:00:00', 5, 'admin', '活动');"
            "insert into PJ_CK (id, Dj_zt, Date_Time, C_id, jf, xf_jf, U_Name) values "
            "('LS1', 1, '2026-12-11 10:00:00', '1001', 12, 0, 'admin'), ('LS2', 1, '2026-12-12 10:00:00', '1001', 0, 30, 'admin'),"
            "('LS3', 1, '2026-12-12 11:00:00', '1002', 0, 0, 'admin');"
            "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Kc_SP) values ('S1', '游泳', '次', 30, 1), ('S2', '抚触', '次', 40, 1)");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on when this
        // call is refused.
        ASSERT_TRUE(CallServer([](TServerMethods1Client& s, QString& m) { return s.czydl(Client_Database, m, U_Name, sGUID, 61); }));
    }
    // The values of one column, numbers written shortest ("5", "-30").
    std::string rows(const QString& query, const char* field, bool number = false)
    {
        TClientDataSet cds;
        // The word keeps a query that failed apart from one that found nothing, which gives an
        // empty string.
        if (!Select_SQL(query, cds)) return "failed";
        QStringList out;
        for (cds.First(); !cds.Eof(); cds.Next()) {
            const TField f = cds.FieldByName(QString::fromLatin1(field));
            // QString::number writes six significant digits: 50.00 gives 50, but 1234567 would
            // come out with an exponent.
            out << (number ? QString::number(f.AsFloat()) : f.AsString());
        }
        return out.join(QLatin1Char(',')).toStdString();
    }
};

// Types into a cell of the counted-service grid as a person does: the cell is chosen, the first key
// opens its editor with that key, the rest goes into the editor, Enter ends the edit.
void TypeIntoServiceCell(TDBGridEh* grid, int row, const char* field, const QString& text)
{
    grid->setFocus();
    // The column is looked up by field name, so the helper does not depend on the order of the
    // grid's columns.
    grid->setCurrentIndex(grid->Model()->index(row, grid->ColumnOfField(QString::fromLatin1(field))));
    // The text must have at least one character, as this first one opens the editor.
    TypeText(grid, text.left(1));
    QApplication::processEvents();
    // The events just processed have moved the focus into the new editor. If the grid still has
    // it, the cell is read-only and the rest of the text would have nowhere to go.
    QWidget* editor = QApplication::focusWidget();
    // The assert leaves this helper alone; the calling test carries on and fails at its own
    // checks.
    ASSERT_NE(editor, grid) << "the cell " << field << " takes no input";
    TypeText(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

TEST_F(MemberAccountScreens, TheHeadOfficeSeesEveryBranchsTopUpsAndABranchOnlyItsOwn)
{
    const QDate from(2026, 12, 1), to(2026, 12, 11);
    // Branch 01 is the head office here and gets both top-ups. Member 1002's, at 23:59:59 on the
    // last day, is inside the range although the end is given as a plain date.
    EXPECT_EQ(rows(TopUpHistorySql(from, to, QString(), QStringLiteral("01")), "M_ID"), "1001,1002");
    EXPECT_EQ(rows(TopUpHistorySql(from, to, QString(), QStringLiteral("02")), "M_ID"), "1002");
    // The last day counts whole; the search matches the number, the name and its initials.
    EXPECT_EQ(rows(TopUpHistorySql(from, to, QStringLiteral("wf"), QStringLiteral("01")), "zje", true), "50");
    // The apostrophe must not break the SQL: the query runs and finds nobody, where a broken one
    // would give "failed".
    EXPECT_EQ(rows(TopUpHistorySql(from, to, QStringLiteral("O'Neil"), QStringLiteral("01")), "M_ID"), "");
}

TEST_F(MemberAccountScreens, ThePointsHistoryIsTheAdjustmentsThenPointsEarnedThenPointsPaidNegated)
{
    const QString sql = PointsHistorySql(QDate(2026, 12, 1), QDate(2026, 12, 31), QString());
    // The hand adjustment of 5, then LS1's 12 earned, then LS2's 30 paid as -30. LS3 has no points
    // either way and adds no row.
    EXPECT_EQ(rows(sql, "Integral", true), "5,12,-30");
    EXPECT_EQ(rows(sql, "Integral_bz"), "活动,销售积分,积分消费扣除");
    // The history search does not match telephone numbers.
    EXPECT_EQ(rows(PointsHistorySql(QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("13900000001")), "M_ID"), "");
}

TEST_F(MemberAccountScreens, APurchaseTypedIntoTheGridSendsEveryLineAndThePaymentFromTheCard)
{
    TF_Hygl_HyjcAdd dialog;
    // The last argument is the balance the dialog starts from, the same 100 that SetUp stored.
    dialog.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), QStringLiteral("普通"), engine::Money::fromUnits(100));
    dialog.show();
    ASSERT_EQ(dialog.CDS_Mx.RecordCount(), 2);
    dialog.CDS_Mx.First();
    dialog.CDS_Mx.Edit();
    dialog.CDS_Mx.FieldByName(QStringLiteral("Cs")).SetAsInteger(2);
    // Posting the line is what updates the totals: 2 uses at 30 make 60.00, and the amount to pay
    // follows the amount due.
    dialog.CDS_Mx.Post();
    EXPECT_EQ(dialog.Edit_ys->text(), QStringLiteral("60.00"));
    EXPECT_EQ(dialog.Edit_ss->text(), QStringLiteral("60.00"));
    dialog.AdvComboBox_Fkfs->setCurrentText(QStringLiteral("现金"));
    // Takes the payment from the card, so the balance falls from 100 to 40 even though a method of
    // payment is chosen as well.
    dialog.CheckBox_Czk->setChecked(true);
    TScriptedUiHandler ui;
    dialog.Save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(value("select printf('%.2f', M_Money) from Member where M_ID = '1001'"), "40.00");
    // S2 was listed but given no count, and no line is stored for it.
    EXPECT_EQ(value("select group_concat(P_ID || ':' || SyCs) from M_JckjfMx"), "S1:2");
}

TEST_F(MemberAccountScreens, ARefundRefusesMoreUsesThanRemainInTheGridAndRefundsOntoTheCard)
{
    // Three uses bought for 90, none used yet: one use is worth 30 and at most three can be
    // refunded.
    sql("insert into M_Jckjf (id, Date_Time, M_ID, Ysje, Ssje) values ('JC1', '2026-12-01', '1001', 90, 90);"
        "insert into M_JckjfMx (Jckjf_ID, P_ID, M_ID, KyCs, SyCs) values ('JC1', 'S1', '1001', 3, 3)");
    TF_Hygl_HyjcDec dialog;
    dialog.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), QStringLiteral("普通"), engine::Money::fromUnits(100));
    dialog.show();
    ASSERT_EQ(dialog.CDS_Mx.RecordCount(), 1);
    dialog.CDS_Mx.Edit();
    dialog.CDS_Mx.FieldByName(QStringLiteral("Tcs")).SetAsInteger(4);
    // Four is more than the three that remain, so the refusal comes when the line is posted,
    // before anything is sent to the server.
    EXPECT_THROW(dialog.CDS_Mx.Post(), EDatabaseError);
    // Drops the refused 4, so that the next edit starts from a clean record.
    dialog.CDS_Mx.Cancel();
    dialog.CDS_Mx.Edit();
    dialog.CDS_Mx.FieldByName(QStringLiteral("Tcs")).SetAsInteger(1);
    dialog.CDS_Mx.Post();
    EXPECT_EQ(dialog.Edit_ys->text(), QStringLiteral("30.00"));
    dialog.AdvComboBox_Fkfs->setCurrentText(QStringLiteral("现金"));
    dialog.CheckBox_Czk->setChecked(true);
    TScriptedUiHandler ui;
    dialog.Save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // One use is gone from the purchase, 3 - 1 = 2, and its 30 is on the card, 100 + 30 = 130.
    EXPECT_EQ(value("select SyCs from M_JckjfMx where Jckjf_ID = 'JC1'"), "2");
    EXPECT_EQ(value("select printf('%.2f', M_Money) from Member where M_ID = '1001'"), "130.00");
}

// The clerk sells 3 uses of 游泳 with a remark by typing into the grid, then refunds one: both are
// stored, the items show what is left and the documents page lists both.
TEST_F(MemberAccountScreens, ACountedServiceCardIsSoldAndRefundedByTypingIntoTheGrid)
{
    // SetUp leaves M_State out of its insert; it is set here before the screen searches for
    // members.
    sql("update Member set M_State = 0");
    TF_Hygl_Hyjc screen;
    screen.resize(1366, 700);
    // The screen has to be visible for the typed keys and the focus changes to work as they do for
    // a person.
    screen.show();
    TMemberList* members = screen.Members;
    TypeText(members->Edit1, QStringLiteral("zxy"));
    QTest::keyClick(members->Edit1, Qt::Key_Return);
    // The initials match 1001 alone, which makes it the member the buttons below act on.
    ASSERT_EQ(members->CDS_Member.RecordCount(), 1);

    TScriptedUiHandler ui;
    ui.onDialog("F_Hygl_HyjcAdd", [](QDialog* d) {
        auto* dialog = static_cast<TF_Hygl_HyjcAdd*>(d);
        ASSERT_EQ(dialog->CDS_Mx.RecordCount(), 2);
        // 3 uses at 30 give the 90.00 checked below. The remark goes into the same row and must
        // not disturb the count.
        TypeIntoServiceCell(dialog->DBGridEh1, 0, "Cs", QStringLiteral("3"));
        TypeIntoServiceCell(dialog->DBGridEh1, 0, "Bz", QStringLiteral("周末班"));
        EXPECT_EQ(dialog->Edit_ys->text(), QStringLiteral("90.00"));
        EXPECT_EQ(dialog->Edit_ss->text(), QStringLiteral("90.00"));
        dialog->AdvComboBox_Fkfs->setCurrentText(QStringLiteral("现金"));
        // F5 saves the dialog, here from the remark field rather than from the grid.
        QTest::keyClick(dialog->Edit_bz, Qt::Key_F5);
    });
    screen.Button1->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    // In order: item, uses bought, uses left, remark. Bought and left are equal as nothing has
    // been used.
    EXPECT_EQ(value("select group_concat(P_ID || ':' || KyCs || ':' || SyCs || ':' || JcBz) from M_JckjfMx"), "S1:3:3:周末班");
    EXPECT_EQ(value("select printf('%.2f', Ssje) || Settlement from M_Jckjf"), "90.00现金");
    // The screen has reloaded its items by the time the click returns.
    ASSERT_EQ(screen.CDS_Items.RecordCount(), 1);
    EXPECT_EQ(screen.CDS_Items.FieldByName(QStringLiteral("sycs")).AsInteger(), 3);

    ui.onDialog("F_Hygl_HyjcDec", [](QDialog* d) {
        auto* dialog = static_cast<TF_Hygl_HyjcDec*>(d);
        ASSERT_EQ(dialog->CDS_Mx.RecordCount(), 1);
        // Refunds one of the three uses at 30.
        TypeIntoServiceCell(dialog->DBGridEh1, 0, "Tcs", QStringLiteral("1"));
        EXPECT_EQ(dialog->Edit_ys->text(), QStringLiteral("30.00"));
        dialog->AdvComboBox_Fkfs->setCurrentText(QStringLiteral("现金"));
        QTest::keyClick(dialog->Edit_bz, Qt::Key_F5);
    });
    screen.Button2->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    // The condition shows that the bought count stays at 3 while the uses left go down to 2.
    EXPECT_EQ(value("select SyCs from M_JckjfMx where KyCs = 3"), "2");
    EXPECT_EQ(screen.CDS_Items.FieldByName(QStringLiteral("sycs")).AsInteger(), 2);

    // The member's history: the purchase and the refund, each with its line.
    THistoryPage* history = screen.Documents;
    screen.PageControl1->setCurrentWidget(history);
    // Both documents were made during this test, so a range of today alone covers them.
    history->DateTimePicker1->setDate(QDate::currentDate());
    history->DateTimePicker2->setDate(QDate::currentDate());
    TypeText(history->Edit2, QStringLiteral("周"));
    QTest::keyClick(history->Edit2, Qt::Key_Return);
    ASSERT_EQ(history->CDS_History.RecordCount(), 2);
    QStringList paid;
    for (history->CDS_History.First(); !history->CDS_History.Eof(); history->CDS_History.Next())
        paid << QString::fromStdString(history->CDS_History.FieldByName(QStringLiteral("Ssje")).AsMoney().toString(2));
    // Sorted as text so that the order of the two records does not matter; the minus sign comes
    // before the digits, which puts the refund first.
    paid.sort();
    EXPECT_EQ(paid, (QStringList{QStringLiteral("-30.00"), QStringLiteral("90.00")}));
}

TEST_F(MemberAccountScreens, ThePointsDialogsRefuseANegativeNumberAndADebitAboveThePoints)
{
    TF_Integral_Dec debit;
    // The last argument is the member's points, against which the debit is checked.
    debit.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), 0, 50);
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("会员积分小于要减少的积分，请重新输入！"));
        // One more than the 50 points there are. The refusal leaves the dialog usable, and the
        // same one is saved with 50 further down.
        debit.Edit1->setText(QStringLiteral("51"));
        debit.Save();
        // The handler belongs to this block, so its message is accounted for before the next
        // dialog gets a handler of its own.
        EXPECT_TRUE(ui.done());
    }
    TF_Integral_Add credit;
    credit.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), 0, 50);
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("积分不能为负数，请重新输入！"));
        credit.Edit1->setText(QStringLiteral("-5"));
        credit.Save();
        EXPECT_TRUE(ui.done());
    }
    // Exactly all the points is still allowed. Edit2 shows what would remain, 50 - 50 = 0, before
    // anything is saved.
    debit.Edit1->setText(QStringLiteral("50"));
    EXPECT_EQ(debit.Edit2->text(), QStringLiteral("0"));
    debit.Save();
    EXPECT_EQ(debit.result(), QDialog::Accepted);
    EXPECT_EQ(value("select M_Integral from Member where M_ID = '1001'"), "0");
}

// Crediting points needs U_Setup 29 and debiting 30, each given by its "1" as every right.
TEST_F(MemberAccountScreens, ThePointsButtonsCheckTheirRights)
{
    // The rights are tried with a user other than admin, the name that is put back at the end.
    U_Name = QStringLiteral("李娜");
    // Counting from 1, the 28 ones are followed by 0 at place 29 and 1 at place 30: crediting is
    // refused and debiting allowed.
    Qx[qxSetup] = QString(28, QLatin1Char('1')) + QStringLiteral("01");
    TF_member_hyjf screen;
    // Fills the member list first, so the buttons have a member to act on.
    screen.Members->Button_Cx->click();
    {
        TScriptedUiHandler ui;
        // Without the right, F_Popedom comes up in place of the points dialog. Rejecting it must
        // end the action, so F_Integral_Add does not open.
        ui.onDialog("F_Popedom", [](QDialog* d) { d->reject(); });
        screen.Button1->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        EXPECT_FALSE(ui.dialogs().contains(QStringLiteral("F_Integral_Add")));
    }
    {
        TScriptedUiHandler ui;
        // With the right, the debit dialog opens at once and F_Popedom is not asked for.
        ui.onDialog("F_Integral_Dec", [](QDialog* d) { d->reject(); });
        screen.Button2->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        EXPECT_FALSE(ui.dialogs().contains(QStringLiteral("F_Popedom")));
    }
    // Places 29 and 30 lie beyond the end of these 22 characters; a missing place must count as a
    // right not given.
    Qx[qxSetup] = QString(22, QLatin1Char('1')); // a string that stops before both
    for (QPushButton* button : {screen.Button1, screen.Button2}) {
        TScriptedUiHandler ui;
        ui.onDialog("F_Popedom", [](QDialog* d) { d->reject(); });
        button->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    // Both are globals, and the tests that follow in the same process expect them as they were.
    Qx[qxSetup].clear();
    U_Name = QStringLiteral("admin");
}

TEST_F(MemberAccountScreens, ACardChangeSendsTheTrimmedNumberAndAnEmptyNumberIsRefused)
{
    TF_M_Change dialog;
    dialog.SetMember(QStringLiteral("1001"), QStringLiteral("周小丫"), engine::Money::fromUnits(100), 50);
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("更换的新卡号不能为空！"));
        // Blanks alone count as empty once trimmed, so nothing is sent and the dialog can be used
        // again.
        dialog.Edit1->setText(QStringLiteral("  "));
        dialog.Save();
        EXPECT_TRUE(ui.done());
    }
    dialog.Edit1->setText(QStringLiteral(" 3001 "));
    dialog.Save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The dialog answers with the trimmed number, the same one that was stored.
    EXPECT_EQ(dialog.NewId(), QStringLiteral("3001"));
    EXPECT_EQ(value("select M_Name from Member where M_ID = '3001'"), "周小丫");
    // The member has moved to the new number: the old one no longer exists, so there are not two
    // records for one person.
    EXPECT_EQ(value("select count(*) from Member where M_ID = '1001'"), "0");
}

TEST_F(MemberAccountScreens, TheTopUpScreenFindsTheMemberTopsUpAndListsTheTopUpInItsHistory)
{
    // The tier starts at 100 and gives 10. The top-up of 150 below lies above it and gets the same
    // flat 10, not a share of 15.
    sql("insert into hyczyh (mc, czje, yhje, bz) values ('一档', 100, 10, ''); update Member set M_State = 0");
    TF_member_hycz screen;
    screen.resize(1366, 700);
    screen.show();
    TMemberList* members = screen.Members;
    TypeText(members->Edit1, QStringLiteral("wf"));
    QTest::keyClick(members->Edit1, Qt::Key_Return);
    ASSERT_EQ(members->CDS_Member.RecordCount(), 1);
    TScriptedUiHandler ui;
    ui.onDialog("F_M_Money", [](QDialog* d) {
        auto* money = static_cast<TF_M_Money*>(d);
        // The dialog may set its focus a moment after it opens. Typing sooner could miss the step
        // of leaving the field, on which the bonus depends.
        EXPECT_TRUE(WaitUntil([&] { return money->Edit1->hasFocus(); }));
        TypeText(money->Edit1, QStringLiteral("150"));
        QTest::keyClick(money->Edit1, Qt::Key_Return); // leaving the amount proposes the tier's bonus
        EXPECT_EQ(money->Edit2->text(), QStringLiteral("10.00"));
        money->AdvComboBox1->setCurrentText(QStringLiteral("现金"));
        money->Button1->click();
    });
    // The question comes from saving inside the dialog, so its answer has to be registered before
    // the screen's button is clicked.
    ui.expectMessageContaining(QStringLiteral("系统提示"), QStringLiteral("请确定以前的交费信息是否正确？")).answer(QMessageBox::Yes);
    screen.Button1->click();
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    // The list shows the new balance on the same member.
    EXPECT_EQ(members->Text("M_ID"), QStringLiteral("1002"));
    // The balance was 0; 150 paid and 10 given make 160.
    EXPECT_EQ(members->Money("M_Money"), engine::Money::fromUnits(160));
    THistoryPage* history = screen.History;
    screen.PageControl1->setCurrentWidget(history);
    history->DateTimePicker1->setDate(QDate::currentDate());
    history->DateTimePicker2->setDate(QDate::currentDate());
    // The name is searched this time, where the member list was searched by initials.
    TypeText(history->Edit2, QStringLiteral("王"));
    QTest::keyClick(history->Edit2, Qt::Key_Return);
    ASSERT_EQ(history->CDS_History.RecordCount(), 1);
    EXPECT_EQ(history->CDS_History.FieldByName(QStringLiteral("M_ID")).AsString(), QStringLiteral("1002"));
    // The history adds payment and bonus, 150 + 10, as it did for the seeded top-up of 50 with no
    // bonus.
    EXPECT_EQ(history->CDS_History.FieldByName(QStringLiteral("zje")).AsMoney(), engine::Money::fromUnits(160));
}

TEST_F(MemberAccountScreens, ABonusTierNeedsANameAndNumbersAndAChangeKeepsItsRow)
{
    TF_hyczyh dialog;
    {
        TScriptedUiHandler ui;
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("优惠名称不能为空！"));
        // Everything is still empty here, and the missing name is reported. The dialog stays open
        // and is filled in below.
        dialog.Button1->click();
        EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(QLatin1Char('|')).toStdString();
    }
    Retype(dialog.Edit1, QStringLiteral("满两百"));
    Retype(dialog.Edit2, QStringLiteral("200"));
    Retype(dialog.Edit3, QStringLiteral("30"));
    dialog.Button1->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // SetUp creates no tiers, so the one just saved is the whole table and needs no condition.
    EXPECT_EQ(value("select mc || '|' || printf('%.2f|%.2f', czje, yhje) from hyczyh"), "满两百|200.00|30.00");

    TClientDataSet tiers;
    // The id is read along with the values, so the change can be tied to this row.
    ASSERT_TRUE(Select_SQL(QStringLiteral("select id, mc, czje, yhje from hyczyh"), tiers));
    TF_hyczyh change;
    // Loads the row into the dialog, which then saves a change instead of a new tier.
    change.ShowTier(tiers);
    EXPECT_EQ(change.Edit1->text(), QStringLiteral("满两百"));
    // The bonus alone is retyped; name and amount go back as they were loaded.
    Retype(change.Edit3, QStringLiteral("35"));
    change.Button1->click();
    // A count of 1 shows that the row was updated; an insert would have left two.
    EXPECT_EQ(value("select count(*) || '|' || printf('%.2f', yhje) from hyczyh"), "1|35.00");
}

} // namespace
