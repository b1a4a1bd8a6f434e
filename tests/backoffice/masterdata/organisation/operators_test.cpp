// The operator list, the operator dialog and the rights editor, driven against a real server.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/masterdata/organisation/f_set_use.h"
#include "backoffice/masterdata/organisation/f_set_use_add.h"
#include "backoffice/masterdata/organisation/f_set_use_qx.h"
#include "backoffice/masterdata/organisation/rights_tree.h"
#include "backoffice/core/rights.h"
#include "backoffice/finance/accounts/f_money_yh_crk.h"
#include "common/net/server_gateway.h"
#include "engine/common/password.h"

#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

using namespace backoffice_testing;

namespace {

// U_Setup 23 to 30 as every stored string carries them: 26, 29 and 30 granted to every operator.
const std::string kSetupKept = "00010011";

// Adds a second warehouse, a second branch and two employees to the account set, so that tests can
// choose something other than the defaults 主仓库 and 总店.
class Operators : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        sql("insert into WareBasic (W_Name, Chain_ID, Chain_Name) values ('二号仓', '01', '总店');"
            "insert into Chain (Chain_ID, Chain_Name) values ('02', '东城店');"
            "insert into PersonnelBasic (Personnel_id, Personnel_Name) values ('01', '张敏'), ('02', '李强')");
    }

    // Ticks the entry with exactly this text and leaves the other ticks alone, so it adds to a
    // selection. A text that is not in the list changes nothing.
    static void tick(QListWidget* list, const QString& text)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text) list->item(i)->setCheckState(Qt::Checked);
    }

    // Adds an operator through the dialog as a person does.
    void addThroughDialog(const QString& name, const QString& password)
    {
        TF_Set_UseAdd dialog;
        TScriptedUiHandler ui;
        ui.onDialog("F_Set_UseAdd", [&](QDialog* dlg) {
            auto* d = static_cast<TF_Set_UseAdd*>(dlg);
            TypeText(d->AdvEdit1, name);
            TypeText(d->AdvEdit2, password);
            TypeText(d->AdvEdit3, password);
            // CheckBox2 adds till access to the access a new operator has by default through
            // CheckBox1. The stored flags U_Ht, U_Qt and U_Mobile then read 1, 1 and 0.
            d->CheckBox2->setChecked(true);
            tick(d->CheckListBox1, QStringLiteral("主仓库"));
            QTest::keyClick(d, Qt::Key_F5);
        });
        ASSERT_EQ(ShowModal(dialog), QDialog::Accepted);
    }

    std::string passwordOf(const std::string& name) { return value("select U_Pass from Users where U_Name = '" + name + "'"); }
};

TEST_F(Operators, TheDialogChecksItsFieldsInOrder)
{
    // Each case passes the checks before the one it tests. A name of one blank counts as empty. In
    // the third case " a" and "a " are equal once the blanks are removed, so the passwords pass
    // and the missing branch is reported.
    struct Case {
        QString name, password, confirm;
        bool branch, access, ware;
        QString message, focused;
    } cases[] = {
        {" ", "a", "a", true, true, true, "操作员名称不能为空！", "AdvEdit1"},
        {"clerk", "a", "b", true, true, true, "两次输入的密码不相同，请重新输入！", "AdvEdit2"},
        {"clerk", " a", "a ", false, true, true, "请选择所属分店！", "AdvComboBox1"},
        {"clerk", "a", "a", true, false, true, "请选择操作权限！", "AdvEdit2"},
        {"clerk", "a", "a", true, true, false, "请选择可操作的仓库！", "CheckListBox1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TF_Set_UseAdd dialog;
        TScriptedUiHandler ui;
        ui.onDialog("F_Set_UseAdd", [&](QDialog* dlg) {
            auto* d = static_cast<TF_Set_UseAdd*>(dlg);
            TypeText(d->AdvEdit1, c.name);
            TypeText(d->AdvEdit2, c.password);
            TypeText(d->AdvEdit3, c.confirm);
            // A branch is already selected when the dialog opens, so the case without one has to
            // clear it.
            if (!c.branch) d->AdvComboBox1->setCurrentIndex(-1);
            d->CheckBox1->setChecked(c.access);
            if (c.ware) tick(d->CheckListBox1, QStringLiteral("二号仓"));
            // The refused save shows its message and leaves the dialog open with the focus on a
            // field to correct. Button2 then cancels, which is why the modal result is Rejected.
            d->Button1->click();
            EXPECT_EQ(FocusName(d), c.focused);
            d->Button2->click();
        });
        // This step is added after the dialog step but before ShowModal, so the message is already
        // scripted when the save inside the dialog brings it up.
        ui.expectMessage(QStringLiteral("系统信息"), c.message).withIcon(QMessageBox::Information);
        EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
    }
    // The one row is admin, so none of the refused operators was stored.
    EXPECT_EQ(value("select count(*) from Users"), "1");
}

TEST_F(Operators, ANewOperatorIsStoredWithAHashedPasswordHisWarehousesAndNoRights)
{
    // The blanks around the password are removed before it is hashed, so "8888" must verify
    // against the stored text.
    addThroughDialog(QStringLiteral("clerk"), QStringLiteral(" 8888 "));
    const std::string stored = passwordOf("clerk");
    EXPECT_NE(stored, "8888");
    EXPECT_TRUE(engine::verifyPassword("8888", stored));
    EXPECT_EQ(value("select U_Ht || U_Qt || U_Mobile || '/' || Chain_ID || Chain_Name from Users where U_Name = 'clerk'"), "110/01总店");
    EXPECT_EQ(value("select group_concat(w_name) from U_Ware where U_Name = 'clerk'"), "主仓库");
    // A new operator gets the full U_Sale string of 34 positions, each set to 0, and not an empty
    // string.
    EXPECT_EQ(value("select U_Sale from Users where U_Name = 'clerk'"), std::string(34, '0'));
}

TEST_F(Operators, ChangingNeverShowsThePasswordAndAnEmptyOneKeepsIt)
{
    addThroughDialog(QStringLiteral("clerk"), QStringLiteral("8888"));
    // The stored hash is kept for comparison: saving with both password boxes empty must leave
    // exactly this text in place.
    const std::string stored = passwordOf("clerk");
    TF_Set_Use list;
    ASSERT_TRUE(list.CDS_List.Locate(QStringLiteral("U_Name"), QStringLiteral("clerk")));
    EXPECT_EQ(list.CDS_List.FindField(QStringLiteral("U_Pass")).isValid(), false); // the list never holds it

    TScriptedUiHandler ui;
    ui.onDialog("F_Set_UseAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_UseAdd*>(dlg);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改操作员"));
        EXPECT_TRUE(d->AdvEdit2->text().isEmpty());
        EXPECT_TRUE(d->AdvEdit3->text().isEmpty());
        EXPECT_EQ(d->TickedWarehouses(), QStringList{QStringLiteral("主仓库")});
        // 主仓库 is already ticked from the stored rows, so this makes two warehouses, and both must
        // be in U_Ware after the save.
        tick(d->CheckListBox1, QStringLiteral("二号仓"));
        d->AdvComboBox1->setCurrentIndex(d->AdvComboBox1->findText(QStringLiteral("东城店")));
        d->Button1->click();
    });
    list.Button2->click();
    EXPECT_EQ(passwordOf("clerk"), stored);
    EXPECT_EQ(value("select Chain_ID || Chain_Name from Users where U_Name = 'clerk'"), "02东城店");
    EXPECT_EQ(value("select count(*) from U_Ware where U_Name = 'clerk'"), "2");
    // After the save the list must still stand on the changed operator; the second edit relies on
    // it, because Button2 opens the current row without another Locate.
    EXPECT_EQ(list.CurrentText("U_Name"), QStringLiteral("clerk"));

    ui.onDialog("F_Set_UseAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_UseAdd*>(dlg);
        TypeText(d->AdvEdit2, QStringLiteral("9999"));
        TypeText(d->AdvEdit3, QStringLiteral("9999"));
        d->Button1->click();
    });
    list.Button2->click();
    EXPECT_TRUE(engine::verifyPassword("9999", passwordOf("clerk")));
    EXPECT_TRUE(ui.done());
}

TEST_F(Operators, AdminKeepsItsNameCannotBeDeletedAndHasNoRightsToGrant)
{
    TF_Set_Use list;
    ASSERT_TRUE(list.CDS_List.Locate(QStringLiteral("U_Name"), QStringLiteral("admin")));
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_UseAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_UseAdd*>(dlg);
        EXPECT_FALSE(d->AdvEdit1->isEnabled());
        d->Button2->click();
    });
    // Each button is clicked right after its own step is added, so every refusal is matched with
    // the action that causes it. Button2 changes, Button3 deletes and Button4 opens the rights.
    list.Button2->click();
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("admin为系统管理员不能删除！"));
    list.Button3->click();
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("admin为系统管理员，已有所有权限，不能授权了！"));
    list.Button4->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(value("select count(*) from Users"), "1");
}

TEST_F(Operators, RenamingTheLoggedInOperatorTakesEffectAtOnce)
{
    addThroughDialog(QStringLiteral("clerk"), QStringLiteral("1"));
    // The test makes clerk the logged-in operator by setting the globals directly. The main window
    // must exist before the change, because its status pane has to show the new name.
    U_Name = QStringLiteral("clerk");
    Ware_Name = QStringList{QStringLiteral("主仓库")};
    mainWindow();
    TF_Set_Use list;
    ASSERT_TRUE(list.CDS_List.Locate(QStringLiteral("U_Name"), QStringLiteral("clerk")));
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_UseAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_UseAdd*>(dlg);
        // The name box already holds "clerk", so the old text is selected and replaced.
        Retype(d->AdvEdit1, QStringLiteral("cashier"));
        tick(d->CheckListBox1, QStringLiteral("二号仓"));
        d->Button1->click();
    });
    list.Button2->click();
    EXPECT_EQ(U_Name, QStringLiteral("cashier"));
    EXPECT_EQ(Ware_Name, (QStringList{QStringLiteral("主仓库"), QStringLiteral("二号仓")}));
    EXPECT_EQ(window->StatusPane(1), QStringLiteral("当前操作员：cashier"));
    // The warehouse rows have to follow the new name: the one clerk had and the one ticked in this
    // edit.
    EXPECT_EQ(value("select count(*) from U_Ware where U_Name = 'cashier'"), "2");
}

TEST_F(Operators, DeletingAsksAndRemovesTheRowAfterTheServerAgreed)
{
    addThroughDialog(QStringLiteral("temp"), QStringLiteral("1"));
    TF_Set_Use list;
    ASSERT_TRUE(list.CDS_List.Locate(QStringLiteral("U_Name"), QStringLiteral("temp")));
    TScriptedUiHandler ui;
    // The question must offer No as its default, so a stray Enter deletes nothing. The test
    // answers Yes explicitly.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该操作员?")).withDefault(QMessageBox::No).answer(QMessageBox::Yes);
    list.Button3->click();
    // One row, admin, is left in the list, and the database agrees that temp is gone.
    EXPECT_EQ(list.CDS_List.RecordCount(), 1);
    EXPECT_EQ(value("select count(*) from Users where U_Name = 'temp'"), "0");
}

// --- rights editor ---------------------------------------------------------------------------------

class RightsEditor : public Operators {
protected:
    // The stored strings deliberately differ in length from what the editor writes. The U_Setup of
    // clerk has 4 positions and his U_Sale 40, while boss has an empty U_Sale. clerk has till
    // access and no mobile access; boss has the reverse.
    void SetUp() override
    {
        Operators::SetUp();
        sql("insert into Users (id, U_Name, U_Ht, U_Qt, U_Mobile, U_Setup, U_Sale, U_POS, mryg, yhje, Mobile_Xsgl, Mobile_Myyg) values "
            "('02', 'clerk', 1, 1, 0, '1101', '" + std::string(40, '1') + "', '101', '李强', 20, '', ''),"
            "('03', 'boss', 1, 0, 1, '" + std::string(22, '1') + "', '', '111111111', '', 0, '1', '张敏')");
    }
};

TEST_F(RightsEditor, ShowsTheTabsOfTheOperatorsAccessAndLoadsTheStrings)
{
    TF_Set_Use list;
    ASSERT_TRUE(list.CDS_List.Locate(QStringLiteral("U_Name"), QStringLiteral("clerk")));
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_Use_qx", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_Use_qx*>(dlg);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("[clerk]的权限"));
        EXPECT_TRUE(d->TillShown());
        EXPECT_FALSE(d->MobileShown());
        // The first module has 22 positions. The stored "1101" fills the first four, and the 18
        // missing ones count as not granted.
        EXPECT_EQ(ModuleRights(ModuleNode(d->RzCheckTree1, 0)), QStringLiteral("1101") + QString(18, '0'));
        EXPECT_EQ(ModuleNode(d->RzCheckTree1, 2)->checkState(0), Qt::Checked);   // a long string, every position
        EXPECT_EQ(ModuleNode(d->RzCheckTree1, 1)->checkState(0), Qt::Unchecked); // an empty string
        EXPECT_EQ(ModuleNode(d->RzCheckTree1, 0)->checkState(0), Qt::PartiallyChecked);
        EXPECT_EQ(d->AdvComboBox1->currentText(), QStringLiteral("李强"));
        EXPECT_EQ(d->AdvComboBox2->currentText(), QStringLiteral("无"));
        EXPECT_EQ(d->AdvEdit1->text(), QStringLiteral("20.00"));
        ASSERT_EQ(d->PopupMenu1->actions().size(), 2); // admin and boss, never clerk
        EXPECT_EQ(d->PopupMenu1->actions().at(1)->text(), QStringLiteral("操作员：[boss]"));
        // Node 4 holds the rights stored in U_Money. Ticking the module node grants its positions,
        // so the save writes ten ones there.
        ModuleNode(d->RzCheckTree1, 4)->setCheckState(0, Qt::Checked);
        d->AdvComboBox1->setCurrentIndex(0); // 无
        QTest::keyClick(d, Qt::Key_F5);
    });
    list.Button4->click();
    EXPECT_TRUE(ui.done());
    // The save writes strings of fixed length. U_Setup becomes the 22 positions of the tree
    // followed by the 8 kept ones, 30 in all, and the 40 positions of U_Sale are cut to 34.
    EXPECT_EQ(value("select U_Setup || '/' || U_Sale || '/' || U_Money || '/' || U_Kc from Users where id = '02'"),
              "1101" + std::string(18, '0') + kSetupKept + "/" + std::string(34, '1') + "/" + std::string(10, '1') + "/" +
                  std::string(20, '0'));
    // "101" is filled up to nine till positions and a kept tenth is added, giving 1010000001. The
    // till clerk 无 is stored as an empty text, while the mobile employee 无 is stored as the word
    // itself. The empty mobile string becomes 12 zeros.
    EXPECT_EQ(value("select U_POS || '/' || mryg || '/' || yhje || '/' || Mobile_Xsgl || '/' || Mobile_Myyg from Users where id = '02'"),
              "1010000001//20.0/" + std::string(12, '0') + "/无");
}

TEST_F(RightsEditor, AnOperatorWithoutTillAccessGetsNoTillRightsClerkOrDiscount)
{
    TF_Set_Use list;
    ASSERT_TRUE(list.CDS_List.Locate(QStringLiteral("U_Name"), QStringLiteral("boss")));
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_Use_qx", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_Use_qx*>(dlg);
        EXPECT_FALSE(d->TillShown());
        EXPECT_TRUE(d->MobileShown());
        EXPECT_EQ(d->AdvComboBox2->currentText(), QStringLiteral("张敏"));
        d->Button1->click();
    });
    list.Button4->click();
    // The seeded U_POS of boss had nine ones, but without till access the save clears them,
    // empties the clerk and sets the discount to 0. His mobile rights and employee stay as loaded.
    EXPECT_EQ(value("select U_POS || '/' || mryg || '/' || yhje || '/' || Mobile_Xsgl || '/' || Mobile_Myyg from Users where id = '03'"),
              "0000000001//0.0/1" "00000000000" "/张敏"); // 9 till rights and the kept tenth, 11 mobile rights
}

TEST_F(RightsEditor, CopyingRightsLoadsTheOtherOperatorsStringsAndSavesNothingUntilF5)
{
    TF_Set_Use list;
    ASSERT_TRUE(list.CDS_List.Locate(QStringLiteral("U_Name"), QStringLiteral("clerk")));
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_Use_qx", [this](QDialog* dlg) {
        auto* d = static_cast<TF_Set_Use_qx*>(dlg);
        // The menu lists admin first and boss second, so index 1 copies from boss.
        d->PopupMenu1->actions().at(1)->trigger(); // boss
        EXPECT_EQ(ModuleNode(d->RzCheckTree1, 0)->checkState(0), Qt::Checked);
        EXPECT_EQ(ModuleNode(d->RzCheckTree1, 2)->checkState(0), Qt::Unchecked); // boss's empty U_Sale clears every position
        EXPECT_EQ(ModuleRights(ModuleNode(d->RzCheckTree2, 0)), QString(9, '1'));
        EXPECT_EQ(d->AdvComboBox1->currentText(), QStringLiteral("李强")); // clerks are not copied
        // The dialog is still open here, so the database must hold the old string: copying fills
        // the trees and writes nothing.
        EXPECT_EQ(value("select U_Setup from Users where id = '02'"), "1101");
        d->Button1->click();
    });
    list.Button4->click();
    // The rights are now those of boss, brought to full length: 22 ones and the kept positions, 34
    // zeros for his empty U_Sale, and nine till rights with the kept tenth. The clerk 李强 is still
    // the operator's own.
    EXPECT_EQ(value("select U_Setup || '/' || U_Sale || '/' || U_POS || '/' || mryg from Users where id = '02'"),
              std::string(22, '1') + kSetupKept + "/" + std::string(34, '0') + "/" + std::string(10, '1') + "/李强");
}

// What the editor stored is what the operator's screens see: the positions kept past the tree are
// granted, a position of the tree left unticked is denied, and the deposit's payment-method button
// (U_Setup 26) opens the payment methods for an operator who is not admin.
TEST_F(RightsEditor, AnOperatorTheEditorSavedMayUseThePositionsKeptPastTheTree)
{
    TF_Set_Use list;
    ASSERT_TRUE(list.CDS_List.Locate(QStringLiteral("U_Name"), QStringLiteral("clerk")));
    TScriptedUiHandler ui;
    // Saving without a change is enough to bring the stored "1101" to its full 30 positions,
    // including the kept ones past the tree.
    ui.onDialog("F_Set_Use_qx", [](QDialog* dlg) { static_cast<TF_Set_Use_qx*>(dlg)->Button1->click(); });
    list.Button4->click();
    ASSERT_TRUE(ui.done());

    // The saved row is loaded into DM->CDS_Czy and the current operator is switched before
    // Set_Czy_Qx runs, so that the rights checked below belong to clerk and not to admin.
    ASSERT_TRUE(Select_SQL(QStringLiteral("select * from Users where id = '02'"), DM->CDS_Czy));
    U_Name = QStringLiteral("clerk");
    Set_Czy_Qx();
    const struct {
        int position;
        bool granted;
    } cases[] = {{1, true}, {3, false}, {22, false}, {23, false}, {26, true}, {29, true}, {30, true}, {31, false}};
    // Positions count from 1. 1 and 3 come from "1101" and 22 from the zeros that fill it up. The
    // kept part starts at 23, so its fourth, seventh and eighth characters are 26, 29 and 30. 31
    // lies past the end of the string and must be denied.
    for (const auto& c : cases) EXPECT_EQ(HasRight(qxSetup, c.position), c.granted) << "U_Setup " << c.position;

    TF_Money_Yh_Crk deposit(2);
    TScriptedUiHandler methods;
    // The payment methods are dismissed at once, since it is enough that they open. F_Popedom must
    // not be among the dialogs seen, because position 26 already allows the operator in.
    methods.onDialog("F_Set_Settlement", [](QDialog* d) { d->reject(); });
    deposit.SpeedButton1->click();
    EXPECT_TRUE(methods.done()) << methods.pendingSteps().join(" | ").toStdString();
    EXPECT_FALSE(methods.dialogs().contains(QStringLiteral("F_Popedom")));
}

} // namespace
