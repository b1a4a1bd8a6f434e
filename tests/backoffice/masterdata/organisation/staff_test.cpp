// The staff list, the employee dialog and the commission dialog, driven against a real server.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/masterdata/partners/f_set_customer_add.h"
#include "backoffice/masterdata/organisation/f_set_personnel.h"
#include "backoffice/masterdata/organisation/f_set_personnel_add.h"
#include "backoffice/masterdata/organisation/f_ygtc.h"
#include "common/grid/db_grid_eh.h"

#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

using namespace backoffice_testing;

namespace {

class Staff : public MasterDataSession {
protected:
    void SetUp() override
    {
        // The base class comes first, because the inserts need the session it sets up.
        MasterDataSession::SetUp();
        // The three employees cover the cases the tests need: 0001 is active, 0002 is disabled and
        // belongs to the second branch, 0003 is active with an apostrophe in the name and neither
        // department nor branch.
        sql("insert into Chain (Chain_ID, Chain_Name) values ('02', '东城店');"
            "insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_NameShort, Personnel_Section, Personnel_Stop, Chain_Name) values "
            "('0001', '张敏', 'zm', '销售部', 0, '总店'), ('0002', '李强', 'lq', '仓库', 1, '东城店'), ('0003', 'O''Neil', 'on', '', 0, '')");
    }
};

TEST_F(Staff, TheQueryFiltersByTextAndHidesDisabledEmployees)
{
    TF_Set_Personnel screen;
    screen.show();
    EXPECT_FALSE(screen.CDS_Ygxx.Active()); // empty until the first query
    // Without text the two active employees are found, and three with the disabled one. Blanks
    // around " zm " are ignored and it matches the short name. The single character finds only
    // 0002, which is disabled, so it gives 0 and then 1. "000" matches all the numbers. Text with
    // quotes is searched for as it stands.
    struct Case {
        QString text;
        bool disabledToo;
        int rows;
    } cases[] = {{"", false, 2}, {"", true, 3}, {" zm ", false, 1}, {"李", false, 0}, {"李", true, 1},
                 {"O'N", false, 1}, {"000", true, 3}, {"'; drop table PersonnelBasic; --", true, 0}};
    for (const Case& c : cases) {
        // Adds the search text to a failure, as all cases share the same check.
        SCOPED_TRACE(c.text.toStdString());
        Retype(screen.Edit1, c.text);
        screen.CheckBox1->setChecked(c.disabledToo);
        QTest::keyClick(screen.Edit1, Qt::Key_Return);
        EXPECT_EQ(screen.CDS_Ygxx.RecordCount(), c.rows);
    }
    // The last search text contained SQL; the table still having its three rows shows that it was
    // not executed.
    EXPECT_EQ(value("select count(*) from PersonnelBasic"), "3");
}

TEST_F(Staff, TheDisableToggleFlipsBetweenZeroAndOne)
{
    TF_Set_Personnel screen;
    // Disabled employees are included so that the row stays in the list after the first toggle and
    // the second one can act on it.
    screen.CheckBox1->setChecked(true);
    screen.Query();
    ASSERT_TRUE(screen.CDS_Ygxx.Locate(QStringLiteral("Personnel_id"), QStringLiteral("0001")));
    screen.N_Stop->trigger();
    EXPECT_EQ(value("select Personnel_Stop from PersonnelBasic where Personnel_id = '0001'"), "1");
    // The open list has to show the new value as well as the table, without the test running the
    // query again.
    EXPECT_EQ(screen.CDS_Ygxx.FieldByName(QStringLiteral("Personnel_Stop")).AsInteger(), 1);
    screen.N_Stop->trigger();
    EXPECT_EQ(value("select Personnel_Stop from PersonnelBasic where Personnel_id = '0001'"), "0");
    EXPECT_EQ(screen.CDS_Ygxx.FieldByName(QStringLiteral("Personnel_Stop")).AsInteger(), 0);
}

// Three employees, three outcomes: 0001 is on a movement, 0003 is named by customers, and 0002 is
// free and goes. The disabled ones are listed because 0002 is one of them.
TEST_F(Staff, AnEmployeeOnAMovementOrNamedByACustomerIsNotDeleted)
{
    sql("insert into StockChange (id, Zt, P_ID, Personnel_Name) values ('XS1', 4, 'P1', '张敏');"
        "update CustomerBasic set C_Personnel_Name = 'O''Neil'");
    TF_Set_Personnel screen;
    screen.CheckBox1->setChecked(true);
    screen.Query();
    TScriptedUiHandler ui;
    screen.CDS_Ygxx.Locate(QStringLiteral("Personnel_id"), QStringLiteral("0001"));
    // No question comes first: an employee on a movement is refused straight away by the screen.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该员工已经发生过业务，不能删除！"));
    screen.Button4->click();

    screen.CDS_Ygxx.Locate(QStringLiteral("Personnel_id"), QStringLiteral("0003"));
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该员工信息吗?")).answer(QMessageBox::Yes);
    // A customer's reference is noticed only by the server, so the question is asked and the
    // refusal carries the server prefix.
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！该员工已经发生过业务，不能删除！"));
    screen.Button4->click();

    screen.CDS_Ygxx.Locate(QStringLiteral("Personnel_id"), QStringLiteral("0002"));
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该员工信息吗?")).answer(QMessageBox::Yes);
    screen.Button4->click();
    EXPECT_EQ(screen.CDS_Ygxx.RecordCount(), 2);
    EXPECT_EQ(value("select group_concat(Personnel_id) from PersonnelBasic"), "0001,0003");
    EXPECT_TRUE(ui.done());
}

TEST_F(Staff, TheDialogChecksItsFieldsAndContinuesWithAFreshNumberKeepingDepartmentAndBranch)
{
    TF_Set_PersonnelAdd dialog;
    // The proposed number follows the highest one present, 0003, and keeps its four digits.
    EXPECT_EQ(dialog.AdvEdit1->text(), QStringLiteral("0004"));
    // This box is ticked from the start and keeps the dialog open after a save, ready for the next
    // employee.
    EXPECT_TRUE(dialog.CheckBox3->isChecked());
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_PersonnelAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_PersonnelAdd*>(dlg);
        // Each click reports only the first missing field, so the name is asked for before the
        // branch. The two messages are scripted below in that order.
        d->Button1->click();                                   // no name
        TypeText(d->AdvEdit2, QStringLiteral("王芳"));
        d->Button1->click();                                   // no branch
        EXPECT_EQ(FocusName(d), QStringLiteral("AdvComboBox1"));
        d->AdvComboBox1->setCurrentIndex(d->AdvComboBox1->findText(QStringLiteral("东城店")));
        TypeText(d->AdvEdit3, QStringLiteral("收银"));
        TypeText(d->AdvEdit4, QStringLiteral("新人"));
        QTest::keyClick(d->AdvEdit4, Qt::Key_Return);          // Enter in the remark saves
        // After the save the next number is proposed, and the name and remark are emptied.
        // Department and branch stay, which spares retyping them for several colleagues, and the
        // focus returns to the number.
        EXPECT_EQ(d->AdvEdit1->text(), QStringLiteral("0005"));
        EXPECT_TRUE(d->AdvEdit2->text().isEmpty());
        EXPECT_TRUE(d->AdvEdit4->text().isEmpty());
        EXPECT_EQ(d->AdvEdit3->text(), QStringLiteral("收银"));
        EXPECT_EQ(d->AdvComboBox1->currentText(), QStringLiteral("东城店"));
        EXPECT_EQ(FocusName(d), QStringLiteral("AdvEdit1"));
        d->Button2->click();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("员工姓名不能为空，请重新输入！"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("所属分店不能为空，请重新输入！"));
    // Rejected tells only that the dialog was closed with Button2; employee 0004 has been saved
    // all the same. A caller cannot read from it that nothing was added.
    EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
    // The short name wf was never typed: it is derived from the name. The closing 0 marks the
    // employee as not disabled.
    EXPECT_EQ(value("select Personnel_Name || Personnel_NameShort || Personnel_Section || Chain_Name || Personnel_Stop "
                    "from PersonnelBasic where Personnel_id = '0004'"),
              "王芳wf收银东城店0");
    EXPECT_TRUE(ui.done());
}

TEST_F(Staff, ARenamedEmployeeKeepsHisCommissionAndTheRenameTravels)
{
    // The commission is not entered in the employee dialog, so a save there must leave both
    // columns alone. The customers get the old name to show whether the rename reaches them.
    sql("update PersonnelBasic set Personnel_Tc = 3, Personnel_Tc_Je = 2.5 where Personnel_id = '0001';"
        "update CustomerBasic set C_Personnel_Name = '张敏'");
    TF_Set_Personnel screen;
    screen.Query();
    ASSERT_TRUE(screen.CDS_Ygxx.Locate(QStringLiteral("Personnel_id"), QStringLiteral("0001")));
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_PersonnelAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_PersonnelAdd*>(dlg);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改员工"));
        EXPECT_FALSE(d->AdvEdit1->isEnabled());
        // The box for continuing makes no sense when one existing employee is edited, so it is
        // hidden, and the number is locked as well.
        EXPECT_FALSE(d->CheckBox3->isVisible());
        EXPECT_EQ(d->AdvComboBox1->currentText(), QStringLiteral("总店"));
        Retype(d->AdvEdit2, QStringLiteral("张敏敏"));
        d->Button1->click();
    });
    screen.Button3->click();
    EXPECT_EQ(screen.CDS_Ygxx.FieldByName(QStringLiteral("Personnel_Name")).AsString(), QStringLiteral("张敏敏"));
    EXPECT_EQ(value("select Personnel_Tc || '/' || Personnel_Tc_Je from PersonnelBasic where Personnel_id = '0001'"), "3/2.5");
    EXPECT_EQ(value("select C_Personnel_Name from CustomerBasic"), "张敏敏");
}

TEST_F(Staff, AnEmployeeAddedFromTheCustomerDialogIsSelectedAsSalesman)
{
    TF_Set_CustomerAdd customer;
    // Clicking a disabled button does nothing in Qt, so the script would never run; the test stops
    // here in that case.
    ASSERT_TRUE(customer.SpeedButton1->isEnabled());
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_PersonnelAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_PersonnelAdd*>(dlg);
        // Opened from the customer dialog, one save is enough: the dialog closes and hands the new
        // employee back. The branch is still required, so the first in the list is taken.
        EXPECT_FALSE(d->CheckBox3->isVisible());
        TypeText(d->AdvEdit2, QStringLiteral("赵六"));
        d->AdvComboBox1->setCurrentIndex(0);
        d->Button1->click();
    });
    customer.SpeedButton1->click();
    EXPECT_EQ(customer.AdvComboBox1->currentText(), QStringLiteral("赵六"));
    EXPECT_EQ(value("select count(*) from PersonnelBasic where Personnel_Name = '赵六'"), "1");
}

// With the branch hidden the save must not insist on it, whereas the ordinary dialog refuses an
// empty one.
TEST_F(Staff, ADocumentScreensEmployeeHasNoBranch)
{
    TF_Set_PersonnelAdd dialog;
    dialog.HideBranch();
    // Hidden by the caller, so that the save ends the dialog with Accepted and does not start
    // another employee.
    dialog.CheckBox3->hide();
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_PersonnelAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_PersonnelAdd*>(dlg);
        TypeText(d->AdvEdit2, QStringLiteral("孙七"));
        d->Button1->click();
    });
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    // The brackets tell an empty branch from a null one: null would turn the whole joined text
    // into null, not into [].
    EXPECT_EQ(value("select '[' || Chain_Name || ']' from PersonnelBasic where Personnel_Name = '孙七'"), "[]");
}

// --- commission ------------------------------------------------------------------------------------

class Commission : public Staff {
protected:
    // Enters a tier through the panel as a person does; returns whether the panel took it.
    static bool enterTier(TF_ygtc* d, const QString& from, const QString& to, const QString& amount)
    {
        (d->Mode() == 2 ? d->Button3 : d->Button6)->click();
        // The button pressed above depends on the mode, 2 using one tier list and the others the
        // second, so the mode must be selected before a tier is entered.
        Retype(d->AdvEdit2, from);
        Retype(d->AdvEdit3, to);
        Retype(d->AdvEdit4, amount);
        QTest::keyClick(d->AdvEdit4, Qt::Key_Return);
        // An accepted tier hides the panel. A refused one leaves it open with its values, and the
        // caller has to put it away before the next tier.
        return !d->Panel1->isVisible();
    }
};

TEST_F(Commission, TiersAreEnteredComparedAsFullAmountsAndSavedWithTheirMode)
{
    TF_Set_Personnel screen;
    screen.Query();
    ASSERT_TRUE(screen.CDS_Ygxx.Locate(QStringLiteral("Personnel_id"), QStringLiteral("0001")));
    TScriptedUiHandler ui;
    ui.onDialog("F_ygtc", [](QDialog* dlg) {
        auto* d = static_cast<TF_ygtc*>(dlg);
        EXPECT_EQ(d->Mode(), 0);
        // The index of the radio button is the mode itself, and the same number is later found in
        // the employee's record.
        d->RadioButton[2]->click();
        EXPECT_EQ(d->GroupBox1->title(), QStringLiteral("按销售额分等级百分比提成"));
        // Both limits have 1000 as their whole part, so a comparison without fractions would take
        // them as equal and let the tier through.
        EXPECT_FALSE(enterTier(d, "1000.80", "1000.20", "1")); // refused: the fractions count
        QTest::keyClick(d->Button10, Qt::Key_Space);
        EXPECT_TRUE(enterTier(d, "0", "5000", "3"));
        // The tier starts a cent above the previous limit. Limits belong to their tier, so
        // starting at 5000 again would overlap.
        EXPECT_TRUE(enterTier(d, "5000.01", "10000", "4"));
        EXPECT_EQ(d->CDS_Tc1.FieldByName(QStringLiteral("Tc_bz")).AsString(), QStringLiteral("5000.01至10000.00元提成4.00%"));
        // Qt delivers focus changes only within the active window, and the panel is hidden by
        // losing the focus.
        QApplication::setActiveWindow(d);
        d->Button3->click();
        EXPECT_TRUE(d->Panel1->isVisible());
        d->DBGridEh1->setFocus(); // leaving the panel hides it
        EXPECT_FALSE(d->Panel1->isVisible());
        // The panel opened last was left without an entry, so the save must store just the two
        // tiers.
        QTest::keyClick(d, Qt::Key_F5);
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("等级上限不能大于等级下限！"));
    screen.Button7->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(value("select Personnel_Tc from PersonnelBasic where Personnel_id = '0001'"), "2");
    // Personnel_Tc is a table here and a column of PersonnelBasic in the check before. Tiers of
    // mode 2 are stored with Tc_zt 0, and the ordered inner query fixes the sequence of the joined
    // text.
    EXPECT_EQ(value("select group_concat(Tc_SX || '-' || Tc_XX || ':' || Tc_JE || '/' || Tc_zt, ' ') from "
                    "(select * from Personnel_Tc where Personnel_id = '0001' order by Tc_SX)"),
              "0.0-5000.0:3.0/0 5000.01-10000.0:4.0/0");
    EXPECT_EQ(screen.CDS_Ygxx.FieldByName(QStringLiteral("Personnel_Tc")).AsInteger(), 2);
}

TEST_F(Commission, OverlappingTiersAreRefusedByTheServerAndTheDialogStaysOpen)
{
    TF_Set_Personnel screen;
    screen.Query();
    ASSERT_TRUE(screen.CDS_Ygxx.Locate(QStringLiteral("Personnel_id"), QStringLiteral("0001")));
    TScriptedUiHandler ui;
    ui.onDialog("F_ygtc", [](QDialog* dlg) {
        auto* d = static_cast<TF_ygtc*>(dlg);
        d->RadioButton[4]->click();
        EXPECT_TRUE(enterTier(d, "0", "5000", "50"));
        // The panel looks at one tier at a time and accepts this one, though 5000 lies in both.
        // Tiers are compared with each other only by the server, on saving.
        EXPECT_TRUE(enterTier(d, "5000", "9000", "80"));
        d->Button1->click();
        EXPECT_TRUE(d->isVisible());
        // Removes the tier just entered, on which the list stands, so that it can be entered again
        // from 5000.01.
        d->DeleteTier();
        EXPECT_TRUE(enterTier(d, "5000.01", "9000", "80"));
        d->Button1->click();
    });
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！提成等级不能重叠：0.00至5000.00与5000.00至9000.00"));
    screen.Button7->click();
    EXPECT_TRUE(ui.done());
    // Exactly two tiers are stored, so the refused save left nothing behind. Their Tc_zt is 1, as
    // mode 4 uses the other kind.
    EXPECT_EQ(value("select count(*) || '/' || min(Tc_zt) from Personnel_Tc where Personnel_id = '0001'"), "2/1");
}

TEST_F(Commission, SwitchingToProfitShareKeepsNoTiers)
{
    // The employee starts in mode 4 with one tier already stored, which is the state the switch
    // has to clean up.
    sql("update PersonnelBasic set Personnel_Tc = 4 where Personnel_id = '0001';"
        "insert into Personnel_Tc (Personnel_id, Personnel_Name, Tc_SX, Tc_XX, Tc_zt, Tc_JE, Tc_bz) values "
        "('0001', '张敏', 0, 1000, 1, 20, '0.00至1000.00元提成20.00元')");
    TF_Set_Personnel screen;
    screen.Query();
    ASSERT_TRUE(screen.CDS_Ygxx.Locate(QStringLiteral("Personnel_id"), QStringLiteral("0001")));
    TScriptedUiHandler ui;
    ui.onDialog("F_ygtc", [](QDialog* dlg) {
        auto* d = static_cast<TF_ygtc*>(dlg);
        // The dialog opens in the stored mode and loads the tier into the second list, CDS_Tc2;
        // the percentage tiers of mode 2 use CDS_Tc1.
        EXPECT_EQ(d->Mode(), 4);
        EXPECT_EQ(d->CDS_Tc2.RecordCount(), 1);
        // Mode 3 has a single share, typed into AdvEdit1 and stored in the employee's own record.
        d->RadioButton[3]->click();
        Retype(d->AdvEdit1, QStringLiteral("12.5"));
        d->Button1->click();
    });
    screen.Button7->click();
    EXPECT_EQ(value("select Personnel_Tc || '/' || Personnel_Tc_Je from PersonnelBasic where Personnel_id = '0001'"), "3/12.5");
    // Old tiers are deleted with the switch; left behind, they would belong to a mode the employee
    // no longer has.
    EXPECT_EQ(value("select count(*) from Personnel_Tc"), "0");
}

} // namespace
