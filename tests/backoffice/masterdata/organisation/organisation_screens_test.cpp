// Warehouses, payment methods, branches, parameters and the company, driven through their screens
// against a real server.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/core/parameters.h"
#include "backoffice/masterdata/organisation/f_chain.h"
#include "backoffice/masterdata/organisation/f_chain_add.h"
#include "backoffice/masterdata/organisation/f_company.h"
#include "backoffice/masterdata/organisation/f_set_parameter.h"
#include "backoffice/masterdata/organisation/f_set_settlement.h"
#include "backoffice/masterdata/organisation/f_set_settlement_add.h"
#include "backoffice/masterdata/organisation/f_set_ware_add.h"
#include "backoffice/masterdata/organisation/f_set_warehouse.h"
#include "backoffice/core/image.h"
#include "common/grid/db_grid_eh.h"

#include <QImage>
#include <QSpinBox>

using namespace backoffice_testing;

namespace {

// Screens put this text in front of the message a failed server call brings back, so a refusal
// from the server is compared as this prefix plus the server's own sentence. Refusals without it
// are worded by the screen.
const QString kServerError = QStringLiteral("服务器返回错误！");

class OrganisationScreens : public MasterDataSession {};

// --- warehouses ------------------------------------------------------------------------------------

TEST_F(OrganisationScreens, AWarehouseAddedOrRenamedIsUsableAtOnceAndTheRenameReachesTheLedger)
{
    // The operator's list starts with the one warehouse that the table holds, so both the addition
    // and the rename have to show up in it. The ledger row carries the warehouse by its name, not
    // by an id, and can go stale when the name changes.
    Ware_Name = QStringList{QStringLiteral("主仓库")};
    sql("insert into StockChange (id, Zt, P_ID, W_Name) values ('RK1', 2, 'P1', '主仓库')");
    TF_Set_WareHouse list;
    ASSERT_EQ(list.CDS_List.RecordCount(), 1);

    TScriptedUiHandler ui;
    // All three scripts are registered before ShowModal, which blocks until the list closes. The
    // two for F_Set_Ware_Add are used in order, the first by F2 and the second by F3. Each key
    // press returns only when its nested dialog has closed, so the checks right after it see the
    // result.
    ui.onDialog("F_Set_WareHouse", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_WareHouse*>(dlg);
        d->DBGridEh1->setFocus();
        QTest::keyClick(d->DBGridEh1, Qt::Key_F2);
        EXPECT_EQ(d->CDS_List.RecordCount(), 2);
        // F3 edits the current record, so the cursor is put on the first one; the second script
        // then expects the old warehouse's name in its box.
        d->CDS_List.First();
        QTest::keyClick(d->DBGridEh1, Qt::Key_F3);
        EXPECT_EQ(d->CurrentText("W_Name"), QStringLiteral("北区仓库"));
        QTest::keyClick(d->DBGridEh1, Qt::Key_Escape);
    });
    ui.onDialog("F_Set_Ware_Add", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("仓库设置"));
        // The blanks around the name are deliberate: the checks at the end find it stored and
        // listed without them.
        TypeText(Control<QLineEdit>(d, "Edit1"), QStringLiteral(" 二号仓 "));
        QTest::keyClick(Control<QLineEdit>(d, "Edit1"), Qt::Key_Return); // Enter saves
    });
    ui.onDialog("F_Set_Ware_Add", [](QDialog* d) {
        auto* box = Control<QLineEdit>(d, "Edit1");
        EXPECT_EQ(box->text(), QStringLiteral("主仓库"));
        Retype(box, QStringLiteral("北区仓库"));
        Control<QPushButton>(d, "Button1")->click();
    });
    EXPECT_EQ(ShowModal(list), QDialog::Rejected);
    // The comparison includes the order: the renamed warehouse stands last here although its row
    // comes first by id in the table.
    EXPECT_EQ(Ware_Name, (QStringList{QStringLiteral("二号仓"), QStringLiteral("北区仓库")}));
    EXPECT_EQ(value("select W_Name from StockChange"), "北区仓库");
    // Ordering by id shows that the rename kept the row: the new name still sits at the first id,
    // which a delete followed by an insert would not give.
    EXPECT_EQ(value("select group_concat(W_Name) from (select W_Name from WareBasic order by id)"), "北区仓库,二号仓");
    EXPECT_TRUE(ui.done());
}

// The first column's footer of both lists counts their rows; the opening amounts keep their sum.
TEST_F(OrganisationScreens, TheWarehouseAndPaymentMethodListsCountTheirRecords)
{
    // Two rows are added to each table on top of what the session already holds. The expected
    // footers are therefore computed from the loaded records, and the row counts are asserted only
    // as lower bounds.
    sql("insert into WareBasic (W_Name) values ('二号仓'), ('北区仓库');"
        "insert into Settlement (Settlement, S_Money, dqje) values ('银行卡', 1500, 0), ('支付宝', 500, 0)");
    TF_Set_WareHouse warehouses;
    const int stores = warehouses.CDS_List.RecordCount();
    ASSERT_GE(stores, 3);
    EXPECT_EQ(warehouses.DBGridEh1->Model()->FooterText(0), QStringLiteral("记录数：%1").arg(stores));
    TF_Set_Settlement methods;
    const int count = methods.CDS_List.RecordCount();
    ASSERT_GE(count, 2);
    EXPECT_EQ(methods.DBGridEh1->Model()->FooterText(0), QStringLiteral("记录数：%1").arg(count));
    // The second column's footer is a sum, not a count. It is compared with the dataset's own
    // total at two decimals, so the inserted 1500 and 500 count together with any opening amount
    // already there.
    EXPECT_EQ(methods.DBGridEh1->Model()->FooterText(1),
              QString::fromStdString(methods.CDS_List.SumMoney(QStringLiteral("S_Money")).toString(2)));
}

// A rename replaces a name in Ware_Name only if the old name was in it. If the new name were added
// regardless, renaming would hand the operator a warehouse that was never theirs.
TEST_F(OrganisationScreens, RenamingAWarehouseTheOperatorMayNotUseLeavesTheirListAlone)
{
    Ware_Name = QStringList{QStringLiteral("主仓库")};
    sql("insert into WareBasic (W_Name) values ('外仓')");
    TF_Set_WareHouse list;
    list.CDS_List.Locate(QStringLiteral("W_Name"), QStringLiteral("外仓"));
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_Ware_Add", [](QDialog* d) {
        Retype(Control<QLineEdit>(d, "Edit1"), QStringLiteral("外仓2"));
        Control<QPushButton>(d, "Button1")->click();
    });
    list.Button2->click();
    EXPECT_EQ(Ware_Name, QStringList{QStringLiteral("主仓库")});
}

// Three attempts at the same button: declined by the operator, confirmed and carried out,
// confirmed but refused by the server. Only the second may change the list, the table or
// Ware_Name.
TEST_F(OrganisationScreens, DeletingAWarehouseAsksFirstAndTheServerKeepsOneInUse)
{
    Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("空仓")};
    // The stock row of 2 pieces is what makes the first warehouse count as in use; the other one
    // has nothing attached.
    sql("insert into WareBasic (W_Name) values ('空仓'); insert into Stock (P_ID, W_Name, Part_SL) values ('P1', '主仓库', 2)");
    TF_Set_WareHouse list;
    TScriptedUiHandler ui;

    list.CDS_List.Locate(QStringLiteral("W_Name"), QStringLiteral("空仓"));
    // The question must have No as its default button, so that a stray Enter deletes nothing. The
    // answer is No as well, and both records have to remain.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该仓库吗?")).withDefault(QMessageBox::No).answer(QMessageBox::No);
    list.Button3->click();
    EXPECT_EQ(list.CDS_List.RecordCount(), 2);

    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该仓库吗?")).answer(QMessageBox::Yes);
    list.Button3->click();
    EXPECT_EQ(list.CDS_List.RecordCount(), 1);
    // A deleted warehouse must also leave the operator's list, or other screens would go on
    // offering a name that no longer has a row.
    EXPECT_EQ(Ware_Name, QStringList{QStringLiteral("主仓库")});

    list.CDS_List.First();
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该仓库吗?")).answer(QMessageBox::Yes);
    // The question still comes first, since the use is found only when the server tries the
    // deletion. Its refusal arrives with an empty title and the server prefix, and the record has
    // to stay in the list.
    ui.expectMessage(QString(), kServerError + QStringLiteral("该仓库已经在使用，不能删除！"));
    list.Button3->click();
    EXPECT_EQ(list.CDS_List.RecordCount(), 1);
    EXPECT_EQ(value("select count(*) from WareBasic"), "1");
    EXPECT_TRUE(ui.done());
}

// --- payment methods -------------------------------------------------------------------------------

TEST_F(OrganisationScreens, APaymentMethodOnAMovementKeepsItsOpeningBalanceAndCannotBeDeleted)
{
    // The two methods differ in what blocks their deletion: one is named by a movement, the other
    // is on no movement and will be blocked later by its balance.
    sql("insert into Settlement (Settlement, S_Money, dqje) values ('银行卡', 0, 0);"
        "insert into StockChange (id, Zt, P_ID, Settlement) values ('XS1', 4, 'P1', '现金')");
    TF_Set_Settlement list;
    ASSERT_TRUE(list.CDS_List.Locate(QStringLiteral("Settlement"), QStringLiteral("现金")));
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_SettlementAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_SettlementAdd*>(dlg);
        // Once a movement uses the method its opening balance is locked, while the name and the
        // flags can still be edited.
        EXPECT_FALSE(d->AdvEdit2->isEnabled());
        Retype(d->AdvEdit1, QStringLiteral("现金账户"));
        d->CheckBox_xsqk->setChecked(true);
        // Enter normally moves to the opening balance. A disabled box cannot take the focus, so it
        // has to be skipped, and the Space that follows presses the button only if the focus logic
        // did so.
        QTest::keyClick(d->AdvEdit1, Qt::Key_Return); // the opening balance is locked: on to 保存
        QTest::keyClick(d->Button1, Qt::Key_Space);
    });
    list.Button2->click();
    EXPECT_EQ(list.CurrentText("Settlement"), QStringLiteral("现金账户"));
    // Selecting by id shows that the same row was renamed, and that the ticked box arrived as 1.
    EXPECT_EQ(value("select Settlement || '/' || xsqk from Settlement where id = 1"), "现金账户/1");
    // Movements refer to a method by name, so the rename must be carried into them.
    EXPECT_EQ(value("select Settlement from StockChange"), "现金账户");

    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该付款方式吗?")).answer(QMessageBox::Yes);
    // This refusal has the screen's own title and no server prefix, unlike the one for the balance
    // further down. It still comes after the question.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该付款方式已经在使用，不能删除！"));
    list.Button3->click();
    EXPECT_EQ(value("select count(*) from Settlement"), "2");

    ASSERT_TRUE(list.CDS_List.Locate(QStringLiteral("Settlement"), QStringLiteral("银行卡")));
    ui.onDialog("F_Set_SettlementAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_SettlementAdd*>(dlg);
        // No movement names this method, so its opening balance can be edited.
        EXPECT_TRUE(d->AdvEdit2->isEnabled());
        Retype(d->AdvEdit2, QStringLiteral("500"));
        QTest::keyClick(d->AdvEdit2, Qt::Key_Return); // Enter in the opening balance saves
    });
    list.Button2->click();
    // Changing the opening balance moves the current balance with it: both go from 0 to 500. That
    // current balance, no longer zero, is the reason the next deletion is refused.
    EXPECT_EQ(value("select S_Money || '/' || dqje from Settlement where Settlement = '银行卡'"), "500.0/500.0");
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该付款方式吗?")).answer(QMessageBox::Yes);
    ui.expectMessage(QString(), kServerError + QStringLiteral("该付款方式的余额不为零，不能删除！"));
    list.Button3->click();
    // Both methods are still there after the two refused deletions.
    EXPECT_EQ(value("select count(*) from Settlement"), "2");
    EXPECT_TRUE(ui.done());
}

// The calling screen reads the new method out of the dialog's controls after it has closed, so
// they must keep their contents when a save is accepted.
TEST_F(OrganisationScreens, APaymentMethodAddedFromADocumentScreenReportsItsNameAndSide)
{
    TF_Set_SettlementAdd dialog;
    // Set before the dialog is shown. In this mode a successful save ends it with Accepted, which
    // is what the caller waits for.
    dialog.T_ZT = 1;
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_SettlementAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_Set_SettlementAdd*>(dlg);
        // Saving without a name brings the message scripted below and leaves the dialog open, so
        // the same script can go on typing. The message is registered later in the source but
        // before ShowModal starts the script.
        d->Button1->click(); // no name
        TypeText(d->AdvEdit1, QStringLiteral("微信"));
        d->CheckBox_jhqk->setChecked(true);
        d->Button1->click();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("付款方式不能为空！"));
    ASSERT_EQ(ShowModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.AdvEdit1->text(), QStringLiteral("微信"));
    EXPECT_TRUE(dialog.CheckBox_jhqk->isChecked());
    // The two flags are read side by side: 10 means jhqk set and xsqk clear, and swapped columns
    // would give 01.
    EXPECT_EQ(value("select jhqk || xsqk from Settlement where Settlement = '微信'"), "10");
}

// --- branches --------------------------------------------------------------------------------------

TEST_F(OrganisationScreens, BranchesAreAddedChangedAndTheHeadOfficeStaysInUse)
{
    // The session starts with the head office alone, branch 01.
    TF_Chain list;
    ASSERT_EQ(list.CDS_List.RecordCount(), 1);
    TScriptedUiHandler ui;
    ui.onDialog("F_ChainAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_ChainAdd*>(dlg);
        EXPECT_TRUE(d->AdvEdit1->text().isEmpty()); // the id is typed, not proposed
        // With this box off, the save has to close the dialog by itself: nothing later in the
        // script does, and the click on Button1 returns only after that.
        d->CheckBox3->setChecked(false);
        TypeText(d->AdvEdit1, QStringLiteral("02"));
        TypeText(d->AdvEdit2, QStringLiteral("东城店"));
        TypeText(d->AdvEdit5, QStringLiteral("新开"));
        QTest::keyClick(d->AdvEdit5, Qt::Key_Return); // Enter in the remark saves
    });
    list.Button1->click();
    EXPECT_EQ(list.CDS_List.RecordCount(), 2);
    // After an addition the list stands on the new branch, so the head office must be located
    // again before the next edit.
    EXPECT_EQ(list.CurrentText("Chain_ID"), QStringLiteral("02"));

    list.CDS_List.Locate(QStringLiteral("Chain_ID"), QStringLiteral("01"));
    ui.onDialog("F_ChainAdd", [](QDialog* dlg) {
        auto* d = static_cast<TF_ChainAdd*>(dlg);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改分店"));
        EXPECT_FALSE(d->AdvEdit1->isEnabled());
        // The first save tries to stop the head office and is refused with the dialog left open.
        // The second clears the tick and changes only the name, giving the new name followed by 0
        // in the check below.
        d->CheckBox1->setChecked(true);
        d->Button1->click();
        d->CheckBox1->setChecked(false);
        Retype(d->AdvEdit2, QStringLiteral("总部"));
        d->Button1->click();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("总店不能停止使用！"));
    list.Button2->click();
    EXPECT_EQ(value("select Chain_Name || Chain_Stop from Chain where Chain_ID = '01'"), "总部0");
    // Users hold their branch by name, so a rename has to update them too.
    EXPECT_EQ(value("select Chain_Name from Users where U_Name = 'admin'"), "总部"); // the rename travelled

    // No question is scripted before this message: the default branch is turned down without
    // asking for a confirmation.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该分店为系统默认不能被删除！"));
    list.Button3->click();
    EXPECT_TRUE(ui.done());
}

// Branch 02 is named by an employee and 03 by nobody, but 03 is stopped. With 01 that makes three
// rows, of which two are listed at first.
TEST_F(OrganisationScreens, ABranchThatRowsStillNameIsNotDeletedAndAStoppedOneLeavesTheList)
{
    sql("insert into Chain (Chain_ID, Chain_Name, Chain_Stop) values ('02', '东城店', 0), ('03', '西城店', 1);"
        "insert into PersonnelBasic (Personnel_id, Personnel_Name, Chain_Name) values ('01', '张敏', '东城店')");
    TF_Chain list;
    EXPECT_EQ(list.CDS_List.RecordCount(), 2);
    // Ticking the box reloads the list at once and brings in the stopped branch, 2 becoming 3.
    list.CheckBox1->click();
    EXPECT_EQ(list.CDS_List.RecordCount(), 3);

    list.CDS_List.Locate(QStringLiteral("Chain_ID"), QStringLiteral("02"));
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该分店信息吗?")).answer(QMessageBox::Yes);
    ui.expectMessage(QString(), kServerError + QStringLiteral("该分店已经在使用不能被删除！"));
    list.Button3->click();
    EXPECT_EQ(list.CDS_List.RecordCount(), 3);

    // Being stopped is no obstacle to deletion; only rows that still name the branch are. The two
    // left are 01 and 02.
    list.CDS_List.Locate(QStringLiteral("Chain_ID"), QStringLiteral("03"));
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该分店信息吗?")).answer(QMessageBox::Yes);
    list.Button3->click();
    EXPECT_EQ(list.CDS_List.RecordCount(), 2);
    EXPECT_TRUE(ui.done());
}

// --- parameters ------------------------------------------------------------------------------------

TEST_F(OrganisationScreens, ParametersSavedUntouchedAreWrittenBackUnchanged)
{
    // The mix of ones, a zero, a fraction and a decimal count makes a field that is loaded
    // wrongly, or rounded on the way back, differ from the text taken before.
    sql("update Sys_Setup set PurchasePrice_TS=2.5, Fkc=1, POSws=1, POSws_zt=1, htxsw=3, Setup_Kcdb_Cbj=1, SMS_TX=0, hysk=1");
    // The same expression is used before and after the save. In SQL, joining with a null gives
    // null for the whole text, so each column named here has to hold a value for the comparison to
    // mean anything.
    const std::string columns = "PurchasePrice_TS||P_MinimumPrice_TS||Fkc||CK_TS||SelectMH||POSws||POSws_zt||SPid||SPidws||MemberID||"
                                "SMS_TX||hysk||htxsw||set_xscb||Setup_ygxx||Setup_Kcdb||Setup_Kcdb_Cbj";
    const std::string before = value("select " + columns + " from Sys_Setup");
    TF_Set_Parameter dialog;
    // There is no separate flag for this box: a stored price of 2.5, not being zero, ticks it and
    // enables its edit field.
    EXPECT_TRUE(dialog.CheckBox1->isChecked());
    EXPECT_TRUE(dialog.AdvEdit1->isEnabled());
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_Parameter", [](QDialog* d) {
        QTest::keyClick(d, Qt::Key_F5);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存成功！"));
    ShowModal(dialog);
    EXPECT_EQ(value("select " + columns + " from Sys_Setup"), before);
    EXPECT_TRUE(ui.done());
}

// The values are followed all the way round: from the boxes to the table, into the globals, and
// back into a newly opened dialog.
TEST_F(OrganisationScreens, FlagsAreStoredAsZeroAndOneAndReadBackBySetSetup)
{
    TF_Set_Parameter dialog;
    // Clearing this box stores the price as zero, which is how the setting is switched off.
    dialog.CheckBox1->setChecked(false);
    for (QCheckBox* box : {dialog.CheckBox3, dialog.CheckBox12, dialog.CheckBox13, dialog.CheckBox14}) box->setChecked(true);
    dialog.SpinEdit1->setValue(7); // the box holds at most 4
    TScriptedUiHandler ui;
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存成功！"));
    dialog.Button1->click();
    // Reads as the price 0.0, then the four ticked flags as 1111, then the decimals at 4 because
    // the spin box cut 7 down to its maximum.
    EXPECT_EQ(value("select PurchasePrice_TS || '/' || Fkc || Setup_ygxx || Setup_Kcdb || Setup_Kcdb_Cbj || '/' || htxsw from Sys_Setup"),
              "0.0/1111/4");
    // A set flag must be 1. A true value written as -1 would be missed by a query that compares
    // with 1.
    EXPECT_EQ(value("select count(*) from Sys_Setup where Fkc = -1 or Setup_Kcdb = -1"), "0");
    // The globals already hold the new values, though the test has called nothing but the save.
    EXPECT_EQ(htxsw, 4);
    EXPECT_TRUE(Setup_Kcdb);

    // Clearing the globals first proves that Set_Setup fetches them from the table and does not
    // merely leave the old values standing.
    htxsw = 0;
    Setup_Kcdb = Setup_ygxx = Setup_Kcdb_Cbj = false;
    Set_Setup();
    EXPECT_EQ(htxsw, 4);
    EXPECT_TRUE(Setup_ygxx && Setup_Kcdb && Setup_Kcdb_Cbj);

    // A second dialog is needed, since the first still holds what was clicked; this one can show
    // only what was stored. The zero price comes back as an unticked box with its edit field
    // disabled.
    TF_Set_Parameter again;
    EXPECT_FALSE(again.CheckBox1->isChecked());
    EXPECT_FALSE(again.AdvEdit1->isEnabled());
    EXPECT_EQ(again.SpinEdit1->value(), 4);
}

// A stored 9 is brought down to 4 for display. Nothing is saved here, so the row itself is not
// checked.
TEST_F(OrganisationScreens, StoredDecimalsOutsideTheRangeAreShownWithinIt)
{
    sql("update Sys_Setup set htxsw = 9");
    TF_Set_Parameter dialog;
    EXPECT_EQ(dialog.SpinEdit1->value(), 4);
}

// --- company ---------------------------------------------------------------------------------------

TEST_F(OrganisationScreens, TheCompanyIsSavedWithItsLogoConvertedToJpegAndTheGlobalsFollow)
{
    const QString png = QString::fromStdString((programFolder.path() / "logo.png").string());
    // A small picture in PNG format, so that a JPEG found later can only come from a conversion.
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png, "PNG"));
    // The file chooser is replaced by a function that returns the path at once. The replacement is
    // static and applies to every TF_Company, so it is taken out again at the end of the test.
    TF_Company::SetPictureFileDialog([png](QWidget*) { return png; });

    TF_Company dialog;
    TScriptedUiHandler ui;
    ui.onDialog("F_Company", [](QDialog* dlg) {
        auto* d = static_cast<TF_Company*>(dlg);
        Retype(d->AdvEdit1, QStringLiteral("澜岳母婴店"));
        Retype(d->AdvEdit4, QStringLiteral("0571-1234567"));
        Retype(d->AdvEdit5, QStringLiteral("0571-7654321"));
        emit d->Image1->doubleClicked();
        // FF D8 are the bytes a JPEG starts with. The picture is therefore converted when it is
        // chosen, before anything is saved.
        EXPECT_TRUE(d->Logo().startsWith("\xFF\xD8"));
        QTest::keyClick(d, Qt::Key_F5);
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存成功！"));
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    // The same two bytes are read from the stored picture, which shows that the converted data was
    // saved and not the chosen file.
    EXPECT_EQ(value("select C_Name || '/' || C_Tel || '/' || C_Fax || '/' || hex(substr(C_Image, 1, 2)) from Company"),
              "澜岳母婴店/0571-1234567/0571-7654321/FFD8");
    // The globals are checked separately because screens read the company from them and not from
    // the table.
    EXPECT_EQ(C_Name, QStringLiteral("澜岳母婴店"));
    EXPECT_EQ(C_Fax, QStringLiteral("0571-7654321"));

    // A new dialog has to load the logo from the table, which also shows that the stored bytes can
    // be decoded.
    TF_Company reopened;
    EXPECT_FALSE(reopened.Image1->Picture().isNull());
    reopened.DeletePicture();
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("保存成功！"));
    reopened.Button1->click();
    // A removed logo is stored as null: coalesce returns its second value only for null, so an
    // empty picture would give an empty text here.
    EXPECT_EQ(value("select coalesce(C_Image, 'none') from Company"), "none");
    // Takes the static replacement out so that it does not reach later tests.
    TF_Company::SetPictureFileDialog({});
    EXPECT_TRUE(ui.done());
}

} // namespace
