// Customers and suppliers: the supplier dialog, the two lists with their filters, deletes and moves,
// and the two pickers with their keyboard paths, against a real server.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/masterdata/partners/f_select_ghs.h"
#include "backoffice/masterdata/partners/f_select_kh.h"
#include "backoffice/masterdata/partners/f_set_customer.h"
#include "backoffice/masterdata/partners/f_set_customer_add.h"
#include "backoffice/masterdata/partners/f_set_provide.h"
#include "backoffice/masterdata/partners/f_set_provide_add.h"
#include "common/grid/db_grid_eh.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace backoffice_testing;

namespace {

// SetUp stores a small set of partners chosen so that each filter, delete and move has a result
// that can be counted by hand. List screens are driven directly, through their buttons, their
// Query, SelectType and MoveSelectedTo methods and the current row of CDS_List. Modal dialogs are
// scripted on a TScriptedUiHandler before the call that opens them, because that call returns only
// after the script has closed them. Results are then checked in two places, the client data set
// behind the grid and the database tables.
class Partners : public MasterDataSession {
protected:
    void SetUp() override
    {
        // The base set-up already holds a default customer and a default supplier, both 0001. The
        // row counts below include them.
        MasterDataSession::SetUp();
        // Customer types: 批发客户 with the sub-type 二级批发; supplier types: 厂家.
        sql("insert into Customer_Type (id, Father_Num, Child_Num, NoteName) values (2, '00000001', '00000002', '批发客户'),"
            " (3, '00000002', '00000003', '二级批发'), (4, '00000001', '00000004', '零售客户');"
            "insert into Provide_Type (id, Father_Num, Child_Num, NoteName) values (2, '00000001', '00000002', '厂家');"
            "insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Tel, C_Stop, C_Money, Customer_Qcje) values "
            "('K01', '好孩子母婴', 'hhzmy', '00000002', '13900000001', 0, 0, 0),"
            "('K02', '贝贝''s 小屋', 'bbsxw', '00000003', '13900000002', 0, 50, 20),"
            "('K03', '停用客户', 'tykh', '00000004', '', 1, 0, 0);"
            "insert into ProvideBasic (Provide_id, Provide_Name, Provide_NameShort, Provide_Tel, Provide_Stop, P_Type, Provide_Money, Provide_Qcje) values "
            "('G01', '奶粉厂', 'nfc', '0571-1', 0, '00000002', 0, 0),"
            "('G02', '停用供货商', 'tyghs', '', 1, '00000002', 0, 0),"
            "('G03', '纸尿裤厂', 'znkc', '0571-3', 0, '00000002', 80, 30)");
    }

    static QTreeWidgetItem* node(QTreeWidget* tree, const char* caption)
    {
        // The captions are UTF-8 literals and need fromUtf8. A caption that is not in the tree
        // gives null, which some tests use to show that a type is absent.
        return FindNodeByCaption(tree, QString::fromUtf8(caption));
    }
};

// --- the query ----------------------------------------------------------------------------------

TEST(PartnerQuery, AddsSearchStopAndTypeConditionsWithTheTextQuoted)
{
    const TPartnerKind& k = SupplierKind();
    // With nothing to filter on, the base text comes back unchanged.
    EXPECT_EQ(PartnerQuery(k, "B", "", false, ""), "B");
    // A search text of blanks counts as no search, and true adds the condition that hides stopped
    // partners.
    EXPECT_EQ(PartnerQuery(k, "B", "  ", true, ""), "B and Provide_Stop=0");
    // The quote in O'N is doubled in each of the four searched columns. The type codes arrive
    // already quoted and go into the in() list as they are.
    EXPECT_EQ(PartnerQuery(k, "B", "O'N", false, "'00000002','00000005'"),
              "B and (Provide_id like '%O''N%' or Provide_Name like '%O''N%' or Provide_NameShort like '%O''N%' or "
              "Provide_Tel like '%O''N%') and P_Type in('00000002','00000005')");
}

// --- the supplier dialog ------------------------------------------------------------------------------

TEST_F(Partners, TheSupplierDialogChecksInOrderAndStoresTrimmedFieldsWithTheOpeningDebtAsBalance)
{
    // Each row lacks exactly one required field, and the refusal must name that field and put the
    // focus in it.
    struct Case {
        QString id, name;
        bool withType;
        QString message, focused;
    } cases[] = {
        {" ", "x", true, "供货商编号不能为空，请重新输入！", "AdvEdit1"},
        {"G09", "", true, "供货商名称不能为空，请重新输入！", "AdvEdit2"},
        {"G09", "x", false, "供货商类型不能为空，请重新输入！", "AdvEditBtn1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TF_Set_ProvideAdd dialog;
        // The dialog does not load the type tree itself; its caller has to, or there would be no
        // 厂家 to choose.
        LoadTree_Ghslx(dialog.RzTreeView1);
        TScriptedUiHandler ui;
        ui.onDialog("F_Set_ProvideAdd", [&](QDialog* dlg) {
            auto* d = static_cast<TF_Set_ProvideAdd*>(dlg);
            Retype(d->AdvEdit1, c.id);
            Retype(d->AdvEdit2, c.name);
            if (c.withType) {
                d->AdvEditBtn1->Button()->click();
                d->RzTreeView1->setCurrentItem(node(d->RzTreeView1, "厂家"));
                // BitBtn1 on the panel confirms the current node.
                d->Panel_Tree->BitBtn1->click();
            }
            d->Button1->click();
            EXPECT_EQ(FocusName(d), c.focused);
            // The refused dialog is still open, so the script has to cancel it to end the modal
            // loop.
            d->Button2->click();
        });
        ui.expectMessage(QStringLiteral("系统信息"), c.message).withIcon(QMessageBox::Information);
        EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
    }

    TF_Set_ProvideAdd dialog;
    LoadTree_Ghslx(dialog.RzTreeView1);
    EXPECT_EQ(dialog.AdvEdit1->text(), QStringLiteral("0002")); // after the default supplier 0001; G01 is no number
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_ProvideAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_ProvideAdd*>(dlg);
        // The blanks around the name, contact and phone are there to be trimmed: this name must be
        // stored as 湖州玩具厂, with the short name hzwjc.
        Retype(d->AdvEdit2, QStringLiteral(" 湖州玩具厂 "));
        d->AdvEditBtn1->Button()->click();
        d->RzTreeView1->setCurrentItem(d->RzTreeView1->topLevelItem(0)); // the root cannot be chosen
        d->Panel_Tree->BitBtn1->click();
        EXPECT_TRUE(d->AdvEditBtn1->text().isEmpty());
        d->RzTreeView1->setCurrentItem(node(d->RzTreeView1, "厂家"));
        d->Panel_Tree->BitBtn1->click();
        Retype(d->AdvEdit3, QStringLiteral("  王工 "));
        Retype(d->AdvEdit4, QStringLiteral(" 0572-1 "));
        // The opening debt of a new supplier is also its balance, so 150 must appear in
        // Provide_Money and Provide_Qcje.
        Retype(d->AdvEdit6, QStringLiteral("150"));
        // Ticked so that the dialog stays open after the save and its reset fields can be checked.
        d->CheckBox3->setChecked(true);
        TypeText(d->AdvEdit7, QStringLiteral("月结"));
        QTest::keyClick(d->AdvEdit7, Qt::Key_Return);   // Enter in the remark saves
        EXPECT_EQ(d->AdvEdit1->text(), QStringLiteral("0003")); // continue adding: the next id, the type stays
        EXPECT_TRUE(d->AdvEdit2->text().isEmpty());
        EXPECT_EQ(d->AdvEdit6->text(), QStringLiteral("0"));
        EXPECT_EQ(d->AdvEditBtn1->text(), QStringLiteral("厂家"));
        d->Button2->click();
    });
    // Rejected comes from the closing cancel. The first record has been stored by then, as the
    // query shows.
    EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
    EXPECT_EQ(value("select Provide_Name || '|' || Provide_NameShort || '|' || Provide_Linkman || '|' || Provide_Tel || '|' || P_Type || '|' || "
                    "Provide_Money || '|' || Provide_Qcje || '|' || Provide_BZ from ProvideBasic where Provide_id = '0002'"),
              "湖州玩具厂|hzwjc|王工|0572-1|00000002|150.0|150.0|月结");
}

// --- the lists ------------------------------------------------------------------------------------

TEST_F(Partners, TheCustomerListFiltersBySearchTextTypeBranchAndStoppedCustomers)
{
    TF_Set_Customer screen;
    screen.show();
    EXPECT_FALSE(screen.CDS_List.Active()); // creation runs no query
    // Without stopped customers the root shows three rows, and with them K03 makes four.
    // 1390000000 is the common start of the phone numbers of K01 and K02, hence two rows. 批发客户
    // counts K01 plus K02 from its sub-type, while 零售客户 holds only the stopped K03.
    struct Case {
        QString search;
        const char* type; // nullptr: the root
        bool stopped;
        int rows;
    } cases[] = {
        {"", nullptr, false, 3},      // the default customer, K01, K02
        {"", nullptr, true, 4},
        {"'s", nullptr, false, 1},    // a quote in the text
        {"hhz", nullptr, false, 1},   // the short name
        {"1390000000", nullptr, true, 2},
        {"", "批发客户", false, 2},    // with its sub-type
        {"", "二级批发", false, 1},
        {"", "零售客户", false, 0},
        {"", "零售客户", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString() + "/" + (c.type ? c.type : "root"));
        Retype(screen.Edit1, c.search);
        screen.CheckBox1->setChecked(c.stopped);
        QTreeWidgetItem* type = c.type ? node(screen.RzTreeView1, c.type) : screen.RzTreeView1->topLevelItem(0);
        // Stops on a misspelt caption before the null node reaches SelectType.
        ASSERT_NE(type, nullptr);
        // Runs the query with the text and the tick set just before, so those two have to be in
        // place first.
        screen.SelectType(type);
        EXPECT_EQ(screen.CDS_List.RecordCount(), c.rows);
    }
}

TEST_F(Partners, TheSupplierListTrimsItsSearchText)
{
    TF_Set_Provide screen;
    screen.show();
    // Untrimmed, the blanks would be part of the like pattern and 奶粉厂 would not match.
    Retype(screen.Edit1, QStringLiteral("  奶粉 "));
    QTest::keyClick(screen.Edit1, Qt::Key_Return);
    EXPECT_EQ(screen.CDS_List.RecordCount(), 1);
    // From here on stopped suppliers are listed too. With the search emptied, the four rows are
    // 0001, G01, G02 and G03.
    screen.CheckBox1->click();
    Retype(screen.Edit1, QString());
    screen.Button8->click();
    EXPECT_EQ(screen.CDS_List.RecordCount(), 4);
}

TEST_F(Partners, DeletingAsksAndKeepsAPartnerTheServerRefuses)
{
    TF_Set_Provide screen;
    screen.Query();
    TScriptedUiHandler ui;
    // Button3 deletes the current row, so each delete first has to locate its supplier. G03 has a
    // balance of 80 and is refused; G01 has none and goes.
    ASSERT_TRUE(screen.CDS_List.Locate(QStringLiteral("Provide_id"), QStringLiteral("G03")));
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该供货商信息吗?")).answer(QMessageBox::Yes);
    // Expected after the question has been answered with yes: the balance is checked by the
    // server, not by the screen beforehand.
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！该供货商还有未结清的往来余额，不能删除！"));
    screen.Button3->click();
    ASSERT_TRUE(screen.CDS_List.Locate(QStringLiteral("Provide_id"), QStringLiteral("G01")));
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该供货商信息吗?")).answer(QMessageBox::Yes);
    screen.Button3->click();
    // The list is left with 0001 and G03. The table keeps G02 as well, which is stopped and
    // therefore not listed.
    EXPECT_EQ(screen.CDS_List.RecordCount(), 2);
    EXPECT_EQ(value("select group_concat(Provide_id) from (select Provide_id from ProvideBasic order by Provide_id)"), "0001,G02,G03");
    EXPECT_TRUE(ui.done());
}

TEST_F(Partners, SelectedCustomersDroppedOnATypeMoveThereWithoutANewQuery)
{
    TF_Set_Customer screen;
    // Needed to bring the stopped K03 into the list, so that it can be selected and moved with the
    // others.
    screen.CheckBox1->setChecked(true);
    screen.Query();
    ASSERT_EQ(screen.CDS_List.RecordCount(), 4);
    QItemSelectionModel* selection = screen.DBGridEh1->selectionModel();
    // Looking up a row also moves the current record, so all row numbers are collected before the
    // selection is built.
    const auto rowOf = [&](const char* id) {
        screen.CDS_List.Locate(QStringLiteral("C_ID"), QString::fromLatin1(id));
        return screen.CDS_List.CurrentRow();
    };
    QList<int> rows;
    for (const char* id : {"K01", "K02", "K03"}) rows << rowOf(id);
    selection->clearSelection();
    for (int row : rows)
        selection->select(screen.DBGridEh1->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Stands for the drop, with all three selected customers moving in one call.
    screen.MoveSelectedTo(node(screen.RzTreeView1, "零售客户"));
    EXPECT_EQ(value("select group_concat(C_ID) from (select C_ID from CustomerBasic where C_Type = '00000004' order by C_ID)"), "K01,K02,K03");
    screen.CDS_List.Locate(QStringLiteral("C_ID"), QStringLiteral("K02"));
    // The data set must show the new type's caption and code without a Query call, so the move has
    // to update its own rows.
    EXPECT_EQ(screen.CDS_List.FieldByName(QStringLiteral("NoteName")).AsString(), QStringLiteral("零售客户"));
    EXPECT_EQ(screen.CDS_List.FieldByName(QStringLiteral("C_Type")).AsString(), QStringLiteral("00000004"));

    // With the selection cleared, only the current row K01 is left to move.
    selection->clearSelection();
    screen.CDS_List.Locate(QStringLiteral("C_ID"), QStringLiteral("K01"));
    screen.MoveSelectedTo(screen.RzTreeView1->topLevelItem(0)); // the root: its code
    // A move to the root is accepted and stores 00000001, unlike the chooser in the edit dialog,
    // which refuses the root.
    EXPECT_EQ(value("select C_Type from CustomerBasic where C_ID = 'K01'"), "00000001");
}

TEST_F(Partners, ChangingACustomerWhoseBalanceMovedShowsTheOpeningAmountLocked)
{
    TF_Set_Customer screen;
    screen.Query();
    // K02 has a balance of 50 against an opening amount of 20, which is what locks the amount box.
    ASSERT_TRUE(screen.CDS_List.Locate(QStringLiteral("C_ID"), QStringLiteral("K02")));
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_CustomerAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_CustomerAdd*>(dlg);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改客户"));
        EXPECT_FALSE(d->AdvEdit6->isEnabled());
        EXPECT_EQ(d->AdvEditBtn1->text(), QStringLiteral("二级批发"));
        EXPECT_GT(d->RzTreeView1->topLevelItemCount(), 0); // the screen's tree was copied in
        Retype(d->AdvEdit4, QStringLiteral("13800000000"));
        d->Button1->click();
    });
    // Opens the dialog modally and returns after the script above has saved it.
    screen.Button2->click();
    // After the save the list must still stand on the changed customer and show the new phone
    // number, so the user does not lose the place.
    EXPECT_EQ(screen.CDS_List.FieldByName(QStringLiteral("C_ID")).AsString(), QStringLiteral("K02"));
    EXPECT_EQ(screen.CDS_List.FieldByName(QStringLiteral("C_Tel")).AsString(), QStringLiteral("13800000000"));
    EXPECT_EQ(value("select C_Money from CustomerBasic where C_ID = 'K02'"), "50.0");
}

TEST_F(Partners, ATypeThatStillHasSuppliersIsNotDeleted)
{
    TF_Set_Provide screen;
    // All three test suppliers belong to 厂家, so the delete must fail even though the question is
    // answered with yes.
    screen.RzTreeView1->setCurrentItem(node(screen.RzTreeView1, "厂家"));
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该类型?")).answer(QMessageBox::Yes);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该类型下有供货商，不能删除！"));
    screen.Button11->click();
    // The node must still be in the screen's tree, not just in the table.
    EXPECT_NE(node(screen.RzTreeView1, "厂家"), nullptr);
    EXPECT_TRUE(ui.done());
}

TEST_F(Partners, TypesEditedInTheListReachTheMainWindowWhenItCloses)
{
    mainWindow();
    // The main window's tree is loaded before the edit, so a new node in it can only have come
    // from the list screen.
    LoadTree_Ghslx(window->RzTreeView3);
    // Created on the heap so that the test decides when the screen is closed and destroyed, and
    // can look at the main window before and after.
    auto* screen = new TF_Set_Provide;
    screen->RzTreeView1->setCurrentItem(screen->RzTreeView1->topLevelItem(0));
    screen->Button9->click(); // 增加: "新类型" under the root
    // Adding a type changes only the screen's own tree for now.
    EXPECT_EQ(node(window->RzTreeView3, "新类型"), nullptr);
    screen->close();
    delete screen;
    EXPECT_NE(node(window->RzTreeView3, "新类型"), nullptr);
}

// --- the pickers ----------------------------------------------------------------------------------

TEST_F(Partners, EnterWithOneMatchTakesItAtOnce)
{
    TF_SelectKh picker;
    picker.Query();
    TScriptedUiHandler ui;
    ui.onDialog("F_SelectKh", [](QDialog* dlg) {
        auto* d = static_cast<TF_SelectKh*>(dlg);
        // F2 puts the focus into the search box from anywhere in the picker.
        QTest::keyClick(d, Qt::Key_F2);
        EXPECT_EQ(FocusName(d), QStringLiteral("Edit1"));
        // hhz is part of the short name of K01 only. With a single hit, Enter both searches and
        // accepts, so the script needs no further step to close the picker.
        TypeText(d->Edit1, QStringLiteral("hhz"));
        QTest::keyClick(d->Edit1, Qt::Key_Return);
    });
    EXPECT_EQ(ShowModal(picker), QDialog::Accepted);
    // The picker outlives its modal loop, and the caller reads the chosen partner from its current
    // row.
    EXPECT_EQ(picker.CDS_Kh.FieldByName(QStringLiteral("C_ID")).AsString(), QStringLiteral("K01"));
}

TEST_F(Partners, EnterWithoutAMatchKeepsTheTextSelectedAndWithSeveralGoesToTheGrid)
{
    TF_SelectGhs picker;
    picker.Query();
    TScriptedUiHandler ui;
    ui.onDialog("F_SelectGhs", [](QDialog* dlg) {
        auto* d = static_cast<TF_SelectGhs*>(dlg);
        d->Edit1->setFocus();
        TypeText(d->Edit1, QStringLiteral("没有这个"));
        // No supplier matches. The picker stays open with the text selected, so the next typing
        // replaces it.
        QTest::keyClick(d->Edit1, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(FocusName(d), QStringLiteral("Edit1"));
        EXPECT_EQ(d->Edit1->selectedText(), QStringLiteral("没有这个"));
        // Button2 would take the current row, and with no rows it must neither close the picker
        // nor fail.
        d->Button2->click(); // an empty list: nothing happens
        EXPECT_TRUE(d->isVisible());
        // Matches 奶粉厂 and 纸尿裤厂. With several hits Enter accepts none of them and moves to the grid
        // for a choice.
        Retype(d->Edit1, QStringLiteral("厂"));
        QTest::keyClick(d->Edit1, Qt::Key_Return);
        EXPECT_EQ(FocusName(d), QStringLiteral("DBGridEh1"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowModal(picker), QDialog::Rejected);
    EXPECT_TRUE(ui.done());
}

TEST_F(Partners, ArrowsInTheSearchBoxMoveTheListAndSpaceTakesTheRow)
{
    TF_SelectKh picker;
    picker.Query();
    // The three are the default customer, K01 and K02.
    ASSERT_EQ(picker.CDS_Kh.RecordCount(), 3); // the stopped customer never shows
    TScriptedUiHandler ui;
    ui.onDialog("F_SelectKh", [](QDialog* dlg) {
        auto* d = static_cast<TF_SelectKh*>(dlg);
        d->Edit1->setFocus();
        // Starts from record 1: two presses of Down lead to 3 and one of Up back to 2, while the
        // focus stays in the search box.
        d->CDS_Kh.First();
        QTest::keyClick(d->Edit1, Qt::Key_Down);
        QTest::keyClick(d->Edit1, Qt::Key_Down);
        QTest::keyClick(d->Edit1, Qt::Key_Up);
        EXPECT_EQ(FocusName(d), QStringLiteral("Edit1"));
        EXPECT_EQ(d->CDS_Kh.RecNo(), 2);
        // In the search box Space takes the current row and closes the picker; it is not typed
        // into the text.
        QTest::keyClick(d->Edit1, Qt::Key_Space);
    });
    EXPECT_EQ(ShowModal(picker), QDialog::Accepted);
    EXPECT_EQ(picker.CDS_Kh.RecNo(), 2);
}

TEST_F(Partners, StoppedPartnersNeverAppearWhateverTheSearch)
{
    TF_SelectGhs picker;
    // The empty text matches every supplier, and the other three match G02 by name, short name and
    // id. Only the stop condition can keep it out.
    for (const QString& text : {QString(), QStringLiteral("停用"), QStringLiteral("tyghs"), QStringLiteral("G02")}) {
        picker.Edit1->setText(text);
        picker.Query();
        EXPECT_FALSE(picker.CDS_Ghs.Locate(QStringLiteral("Provide_id"), QStringLiteral("G02"))) << text.toStdString();
    }
    // The last search text is still in the box and would narrow the counts below.
    picker.Edit1->clear();
    picker.SelectType(node(picker.RzTreeView1, "厂家"));
    // G01 and G03, without the stopped G02. The root then adds the default supplier, which is not
    // of this type.
    EXPECT_EQ(picker.CDS_Ghs.RecordCount(), 2);
    picker.SelectType(picker.RzTreeView1->topLevelItem(0));
    EXPECT_EQ(picker.CDS_Ghs.RecordCount(), 3);
}

TEST_F(Partners, ANewCustomerFromThePickerIsTheCurrentRowAndOneSaveEndsTheDialog)
{
    TF_SelectKh picker;
    picker.Query();
    TScriptedUiHandler ui;
    // Two scripts are queued because the dialogs nest: F5 in the first opens the edit dialog, and
    // the second runs while that key press is still being handled.
    ui.onDialog("F_SelectKh", [](QDialog* dlg) {
        auto* d = static_cast<TF_SelectKh*>(dlg);
        QTest::keyClick(d, Qt::Key_F5);
        // F5 has returned, so the new customer is stored and the picker must already stand on it.
        EXPECT_EQ(d->CDS_Kh.FieldByName(QStringLiteral("C_Name")).AsString(), QStringLiteral("新客户甲"));
        // F4 takes the current row and closes the picker.
        QTest::keyClick(d, Qt::Key_F4);
    });
    ui.onDialog("F_Set_CustomerAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_CustomerAdd*>(dlg);
        // The box for continued adding is hidden when the picker opens the dialog, so one save
        // closes it and control returns to the picker.
        EXPECT_FALSE(d->CheckBox3->isVisible());
        TypeText(d->AdvEdit2, QStringLiteral("新客户甲"));
        d->AdvEditBtn1->Button()->click();
        d->RzTreeView1->setCurrentItem(FindNodeByCaption(d->RzTreeView1, QStringLiteral("零售客户")));
        QTest::keyClick(d->RzTreeView1, Qt::Key_Return);
        d->Button1->click();
    });
    EXPECT_EQ(ShowModal(picker), QDialog::Accepted);
    EXPECT_EQ(picker.CurrentId(), QStringLiteral("0002")); // the id the server proposed
    EXPECT_EQ(value("select C_Name from CustomerBasic where C_ID = '" + picker.CurrentId().toStdString() + "'"), "新客户甲");
    EXPECT_TRUE(ui.done());
}

TEST_F(Partners, ChangingASupplierFromThePickerShowsAMovedOpeningDebtLocked)
{
    TF_SelectGhs picker;
    picker.Query();
    // G03 has a balance of 80 against an opening debt of 30, so the amount must be locked. Button4
    // then changes the current row.
    ASSERT_TRUE(picker.CDS_Ghs.Locate(QStringLiteral("Provide_id"), QStringLiteral("G03")));
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_ProvideAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_ProvideAdd*>(dlg);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改供货商"));
        EXPECT_FALSE(d->AdvEdit1->isEnabled());
        EXPECT_FALSE(d->CheckBox3->isVisible());
        EXPECT_FALSE(d->AdvEdit6->isEnabled());
        // Ghs_name holds the name as it was loaded, checked here before the box is retyped.
        EXPECT_EQ(d->Ghs_name, QStringLiteral("纸尿裤厂"));
        Retype(d->AdvEdit2, QStringLiteral("纸尿裤总厂"));
        d->Button1->click();
    });
    picker.Button4->click();
    // The picker must come back to the changed supplier, and the query below shows that only the
    // name differs while 80 and 30 are kept.
    EXPECT_EQ(picker.CurrentId(), QStringLiteral("G03"));
    EXPECT_EQ(value("select Provide_Name || '/' || Provide_Money || '/' || Provide_Qcje from ProvideBasic where Provide_id = 'G03'"),
              "纸尿裤总厂/80.0/30.0");
}

} // namespace

// The customer's code and name stay in sight when the list is scrolled to its last columns; the
// supplier list scrolls as a whole.
TEST_F(Partners, TheCustomerListKeepsCodeAndNameInSightScrolledRight)
{
    TF_Set_Customer screen;
    // Narrow enough to give the columns something to scroll; the check that the scroll bar moved
    // off 0 guards this.
    screen.resize(700, 400);
    screen.show();
    // Waits for the window to be on screen, as sizes and scroll ranges are only settled after
    // layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    screen.SelectType(screen.RzTreeView1->topLevelItem(0));
    TDBGridEh* grid = screen.DBGridEh1;
    EXPECT_EQ(grid->FrozenColumns(), (QList<int>{grid->ColumnOfField(QStringLiteral("C_ID")), grid->ColumnOfField(QStringLiteral("C_Name"))}));
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    // Lets pending layout and paint events run before positions are read.
    QApplication::processEvents();
    ASSERT_GT(grid->horizontalScrollBar()->value(), 0);
    QTableView* frozen = grid->FrozenView();
    EXPECT_TRUE(frozen->isVisible());
    // Asks which column lies 5 pixels from the left edge of the frozen header. It must be the code
    // column although the main grid is scrolled fully to the right.
    EXPECT_EQ(frozen->horizontalHeader()->logicalIndexAt(5), grid->ColumnOfField(QStringLiteral("C_ID")));
    // The frozen part has to start exactly at the left edge of the grid's viewport, so that it
    // covers the columns scrolled beneath it.
    EXPECT_EQ(frozen->geometry().left(), grid->viewport()->geometry().left());

    TF_Set_Provide suppliers;
    EXPECT_TRUE(suppliers.DBGridEh1->FrozenColumns().isEmpty());
}
