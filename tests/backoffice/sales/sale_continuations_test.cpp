// The sale continued from a temporary sale, the sale of a sales order, the temporary document list in
// both of its roles, the Excel line import and a changed line posted to the right stock and batch.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/documents/f_temp_dj.h"
#include "backoffice/documents/modal_screen.h"
#include "backoffice/masterdata/imports/f_excel_in.h"
#include "backoffice/masterdata/pickers/f_sl.h"
#include "backoffice/sales/f_s_dd.h"
#include "backoffice/sales/f_s_xs.h"
#include "common/stock/f_select_yxq.h"

#include "common/grid/db_grid_eh.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>

namespace {

using backoffice_testing::Retype;

// The helpers feed stored documents into the open sale through its menu, as a clerk would. Each
// dialog or message has to be scripted on ui before the action that raises it, because a modal
// dialog holds that action until it closes. Afterwards ui.done() tells whether each scripted step
// was met, and pendingSteps() names the ones that were not.
class SaleContinuation : public backoffice_testing::DocumentScreenSession<TF_S_XS> {
public:
    // The modal list of the menu item: queries, checks what it lists, chooses the first row.
    void chooseFromList(const QString& menu, const std::function<void(TF_Temp_dj&)>& check = {})
    {
        // The handler takes its own copy of check, so the callable lives as long as the scripted
        // step does.
        ui.onDialog(QStringLiteral("F_Temp_dj"), [check](QDialog* d) {
            // The list is a screen placed inside the modal dialog, not the dialog itself, so it is
            // looked up as a child instead of being cast.
            auto* list = d->findChild<TF_Temp_dj*>();
            ASSERT_NE(list, nullptr);
            // Passes both for a dataset that is not open yet and for one that is open without
            // rows.
            EXPECT_FALSE(list->CDS_Ddcx.Active() && !list->CDS_Ddcx.IsEmpty()); // nothing listed until asked
            list->BitBtn1->click();
            ASSERT_FALSE(list->CDS_Ddcx.IsEmpty());
            // The check has to run between the query and the choice, since choosing the row ends
            // the dialog.
            if (check) check(*list);
            list->SpeedButton16->click();
        });
        QAction* item = menuItem(menu);
        ASSERT_NE(item, nullptr);
        item->trigger();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    // The sales order screen as the picker of "打开销售订单": queries every order, hands on the first.
    void chooseOrder()
    {
        ui.onDialog(QStringLiteral("F_s_DD"), [](QDialog* d) {
            auto* list = d->findChild<TF_S_DD*>();
            ASSERT_NE(list, nullptr);
            // An early date brings the order stored with 2026-11-10 into the query, whatever date
            // the screen starts with.
            list->DateTimePicker3->setDate(QDate(2000, 1, 1));
            list->BitBtn2->click();
            ASSERT_FALSE(list->CDS_Ddcx.IsEmpty());
            list->SpeedButton19->click();
        });
        QAction* item = menuItem(QStringLiteral("打开销售订单"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    // Packs the number of lines and the highest SaveZT into one text: "2/0" is two lines still
    // open, "2/1" two lines with the posted mark. A count that doubles shows that a save added
    // lines instead of replacing them.
    std::string tempRows(const std::string& id)
    {
        return scalar("select count(*) || '/' || max(SaveZT) from TempSheet where id = '" + id + "'");
    }
    // An open sales order of 贝贝小屋 for 2 tins at 200 and 3 packs at 9, dated last month.
    void storeOrder()
    {
        // The lines come to 2 x 200 + 3 x 9 = 427, which the sale must show as receivable; the 100
        // in yfje is not taken off that figure. Orders are stored with zt 44 and temporary sales
        // with zt 4 in the same table, so queries have to tell them apart.
        sql("insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, T_P_Unit, T_P_Tm, W_Name, Provide_id, Provide_Name, "
            "Date_Time, Personnel_Name, Settlement, dj_bz, yfje) values "
            "('DD1', 44, 0, 'P1', 2, 200, 1, '罐', '6901', '主仓库', 'K02', '贝贝小屋', '2026-11-10 09:00', '张三', '现金', '订单备注', 100),"
            "('DD1', 44, 0, 'P2', 3, 9, 1, '包', '6902', '主仓库', 'K02', '贝贝小屋', '2026-11-10 09:00', '张三', '现金', '订单备注', 100)");
    }
};

// Follows one document through two temporary saves and the final one. Its number is the thread:
// the form holds it in Temp_id after reopening, and each later save must find the same rows by it.
TEST_F(SaleContinuation, ATemporarySaleReopensKeepsItsNumberAndIsPostedOnce)
{
    form->SelectKH(QStringLiteral("K01"));
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    quickEntry(QStringLiteral("6902"));
    TypeText(form->AdvEdit_bz, QStringLiteral("周末送"));
    saveAs("RadioButton1");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // Only one document is stored at this point, so whichever row comes first gives its number.
    const std::string id = scalar("select id from TempSheet limit 1");
    EXPECT_EQ(tempRows(id), "2/0");

    chooseFromList(QStringLiteral("打开临时保存单"), [](TF_Temp_dj& list) {
        EXPECT_EQ(list.CDS_Ddcx.RecordCount(), 1);
        EXPECT_EQ(list.CDS_Ddcx.FieldByName("ztsm").AsString(), QStringLiteral("商品销售"));
        EXPECT_EQ(list.CDS_Ddcx.FieldByName("Provide_Name").AsString(), QStringLiteral("好孩子母婴"));
        // The quantity is the sum over the document's lines, 1 tin and 1 pack.
        EXPECT_DOUBLE_EQ(list.CDS_Ddcx.FieldByName("zsl").AsFloat(), 2);
        EXPECT_DOUBLE_EQ(list.CDS_Ddcx.FieldByName("zje").AsFloat(), 180); // the wholesale prices: 180 and 0
        EXPECT_EQ(list.CDS_Ddcx_mx.RecordCount(), 2);
    });
    EXPECT_EQ(form->KhID, QStringLiteral("K01"));
    EXPECT_EQ(form->Temp_id.toStdString(), id);
    EXPECT_EQ(form->AdvEdit_bz->text(), QStringLiteral("周末送"));
    ASSERT_EQ(form->CDS_XS.RecordCount(), 2);
    EXPECT_EQ(form->AdvEdit_ysje->text(), QStringLiteral("180.00"));

    // Saved again: the same number, one copy.
    saveAs("RadioButton1");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // A second number would mean the save had made a new document; "4/0" below would mean the old
    // lines had stayed beside the new ones.
    EXPECT_EQ(scalar("select count(distinct id) from TempSheet"), "1");
    EXPECT_EQ(tempRows(id), "2/0");

    chooseFromList(QStringLiteral("打开临时保存单"));
    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select count(*) from PJ_CK where Dj_zt = 1"), "1");
    // Posting keeps the temporary rows and marks them, which is what lets the list show them again
    // under the posted ones.
    EXPECT_EQ(tempRows(id), "2/1");
    // The number must leave the form with the sale, or the next sheet would be saved under a
    // document already posted.
    EXPECT_TRUE(form->Temp_id.isEmpty());

    // Posted, it is listed only with the posted ones, and cannot be chosen again.
    ui.onDialog(QStringLiteral("F_Temp_dj"), [](QDialog* d) {
        auto* list = d->findChild<TF_Temp_dj*>();
        list->BitBtn1->click();
        EXPECT_TRUE(list->CDS_Ddcx.IsEmpty());
        list->CheckBox3->click(); // queries
        ASSERT_EQ(list->CDS_Ddcx.RecordCount(), 1);
        EXPECT_EQ(list->CDS_Ddcx.FieldByName("SaveZT").AsInteger(), 1);
        // The refusal leaves the list open, so SpeedButton13 is needed to close it.
        list->SpeedButton16->click();
        list->SpeedButton13->click();
    });
    // This message comes up inside the SpeedButton16 click, while the dialog handler is still
    // running, so it is scripted before the menu item is triggered.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该单据已经过账，请重新选择！"));
    menuItem(QStringLiteral("打开临时保存单"))->trigger();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_TRUE(form->CDS_XS.IsEmpty());
}

// Two documents are in play: the order DD1 and the temporary sale made from it, which has its own
// number and keeps DD1 in DD_ID. Posting the sale has to mark both, or the same goods could be
// sold again from the order.
TEST_F(SaleContinuation, AnOrderSavedTemporarilyAndThenPostedIsSoldOnlyOnce)
{
    storeOrder();
    chooseHeader();
    chooseOrder();
    EXPECT_EQ(form->KhID, QStringLiteral("K02"));
    EXPECT_EQ(form->XSDD_ID, QStringLiteral("DD1"));
    EXPECT_EQ(form->DateTimePicker_djrq->date(), QDate::currentDate()); // not the order's date
    EXPECT_EQ(form->AdvEdit_bz->text(), QStringLiteral("订单备注"));
    EXPECT_EQ(form->AdvEdit_ysje->text(), QStringLiteral("427.00"));

    // Saved temporarily it keeps the order as its source, not as its own number.
    saveAs("RadioButton1");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The order's rows lie in the same table, so zt = 4 is needed to read the sale's number and
    // not DD1.
    const std::string temp = scalar("select id from TempSheet where zt = 4 limit 1");
    EXPECT_NE(temp, "DD1");
    EXPECT_EQ(scalar("select DD_ID from TempSheet where zt = 4 limit 1"), "DD1");
    // A temporary sale delivers nothing yet, so the order stays open.
    EXPECT_EQ(tempRows("DD1"), "2/0");

    chooseFromList(QStringLiteral("打开临时保存单"));
    EXPECT_EQ(form->Temp_id.toStdString(), temp);
    // A reopened sale carries only its own number; the tie to the order now rests on the DD_ID
    // stored with its rows.
    EXPECT_TRUE(form->XSDD_ID.isEmpty());
    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(tempRows(temp), "2/1");
    EXPECT_EQ(tempRows("DD1"), "2/1"); // the order is delivered with it
    // The stock starts at 20 tins and the order takes 2; a second posting would leave 16.
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P1'"), "18.0");

    // The order is no longer offered.
    ui.onDialog(QStringLiteral("F_s_DD"), [](QDialog* d) {
        auto* list = d->findChild<TF_S_DD*>();
        list->DateTimePicker3->setDate(QDate(2000, 1, 1));
        list->BitBtn2->click();
        EXPECT_TRUE(list->CDS_Ddcx.IsEmpty());
        QTest::keyClick(list, Qt::Key_Escape);
    });
    menuItem(QStringLiteral("打开销售订单"))->trigger();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
}

// Deleting the last line must also cut the tie to the order. If XSDD_ID stayed set, the unrelated
// sale entered next would close DD1 as delivered.
TEST_F(SaleContinuation, EmptyingAContinuedSaleMakesItANewOne)
{
    storeOrder();
    chooseHeader();
    chooseOrder();
    ASSERT_EQ(form->XSDD_ID, QStringLiteral("DD1"));
    // F10 removes the current line after a question, so the order's two lines need two rounds,
    // each with its own answer.
    for (int i = 0; i < 2; ++i) {
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品信息?")).answer(QMessageBox::Yes);
        QTest::keyClick(form.get(), Qt::Key_F10);
    }
    ASSERT_TRUE(ui.done());
    EXPECT_TRUE(form->XSDD_ID.isEmpty());
    quickEntry(QStringLiteral("6902"));
    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(tempRows("DD1"), "2/0"); // the order is still open
}

// Here the list is the main screen and opens a sale of its own, where the other tests use it as a
// picker for a sale already open. The first pass leaves that sale unposted and the second posts
// it, so both results reach the list.
TEST_F(SaleContinuation, TheListInATabPostsThroughAModalSaleThatClosesWithOk)
{
    form->SelectKH(QStringLiteral("K01"));
    chooseHeader();
    quickEntry(QStringLiteral("6902"));
    saveAs("RadioButton1");
    ASSERT_TRUE(ui.done());
    // From here form is null. The sale under test is the one the list opens, and it is reached
    // only through the dialog handlers.
    form.reset();

    TF_Temp_dj list;
    // The role is set before the list is shown and queried.
    list.zt = 7;
    list.show();
    EXPECT_EQ(list.DateTimePicker3->date(), QDate(2000, 1, 1));
    list.BitBtn1->click();
    ASSERT_EQ(list.CDS_Ddcx.RecordCount(), 1);

    // Left with its lines: the close question; the list stays as it was.
    ui.onDialog(QStringLiteral("F_S_XS"), [](QDialog* d) {
        auto* sale = d->findChild<TF_S_XS*>();
        ASSERT_NE(sale, nullptr);
        EXPECT_EQ(sale->CDS_XS.RecordCount(), 1);
        EXPECT_EQ(TModalScreen::Of(sale), d);
        // Closing with lines on the sheet raises the question scripted below.
        sale->Button2->click();
    });
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("有商品正在销售是否确认要退出?")).answer(QMessageBox::Yes);
    list.SpeedButton16->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(list.CDS_Ddcx.RecordCount(), 1);

    // Posted: the sale closes by itself with OK, and the list no longer shows the document.
    ui.onDialog(QStringLiteral("F_S_XS"), [this](QDialog* d) {
        auto* sale = d->findChild<TF_S_XS*>();
        EXPECT_EQ(sale->KhID, QStringLiteral("K01"));
        EXPECT_EQ(sale->AdvComboBox_jbr->currentText(), QStringLiteral("张三"));
        // The save runs within this key press, including the prompt answered by answerSaveChoice,
        // so the dialog must already be closed when the next line looks at it.
        QTest::keyClick(sale, Qt::Key_F5);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Accepted);
    });
    answerSaveChoice(ui, "RadioButton2");
    list.SpeedButton16->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_TRUE(list.CDS_Ddcx.IsEmpty());
    EXPECT_EQ(scalar("select count(*) from PJ_CK where Dj_zt = 1 and C_id = 'K01'"), "1");
    EXPECT_EQ(scalar("select max(SaveZT) from TempSheet"), "1");
}

// The question is answered No first, which must leave both rows, then Yes, which must remove the
// document's two lines together and empty the header list, the line list and the number label.
TEST_F(SaleContinuation, ADocumentDeletedFromTheListIsGoneWithAllItsLines)
{
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    quickEntry(QStringLiteral("6902"));
    saveAs("RadioButton1");
    ASSERT_TRUE(ui.done());
    TF_Temp_dj list;
    list.zt = 4;
    list.BitBtn1->click();
    ASSERT_EQ(list.CDS_Ddcx_mx.RecordCount(), 2);
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该订单信息?")).answer(QMessageBox::No);
    list.SpeedButton15->click();
    EXPECT_EQ(scalar("select count(*) from TempSheet"), "2");
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该订单信息?")).answer(QMessageBox::Yes);
    list.SpeedButton15->click();
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(scalar("select count(*) from TempSheet"), "0");
    EXPECT_TRUE(list.CDS_Ddcx.IsEmpty());
    EXPECT_TRUE(list.CDS_Ddcx_mx.IsEmpty());
    EXPECT_TRUE(list.Label_id->text().isEmpty());
}

// An import adds to the sheet instead of replacing it. The question appears because a line is
// already there; No must stop before any file or import dialog opens.
TEST_F(SaleContinuation, ExcelLinesJoinTheSaleAfterTheQuestion)
{
    // P001 is stored with a retail price of 99, so the 37.5 checked below can only come from the
    // sheet's own price, 12.5 x 3.
    sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_RetailPrice) values ('P001', '奶粉', '罐', '00000001', 99)");
    chooseHeader();
    quickEntry(QStringLiteral("6902"));
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("有商品正在销售是否要导入Excel文件?")).answer(QMessageBox::No);
    form->Button4->click();
    ASSERT_TRUE(ui.done());

    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("有商品正在销售是否要导入Excel文件?")).answer(QMessageBox::Yes);
    // The file dialog opens while this handler is still pressing buttons, so its handler is
    // scripted as well before Button4 starts the import.
    ui.onDialog(QStringLiteral("F_Excel_IN"), [this](QDialog* d) {
        auto* dialog = static_cast<TF_Excel_IN*>(d);
        EXPECT_EQ(dialog->Tag, 3);
        // The dialog works on the sale's own line dataset through this pointer, so the form has to
        // outlive it.
        EXPECT_EQ(dialog->CDS, &form->CDS_XS);
        dialog->Button3->click();
        dialog->Button1->click();
        dialog->Button4->click();
    });
    ui.onDialog(QStringLiteral("OpenDialog1"), [](QDialog* d) {
        static_cast<QFileDialog*>(d)->selectFile(QStringLiteral(DK_FIXTURES "/excel/lines.xls"));
        QMetaObject::invokeMethod(d, "accept");
    });
    form->Button4->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    ASSERT_EQ(form->CDS_XS.RecordCount(), 2);
    form->CDS_XS.Last();
    EXPECT_EQ(form->CDS_XS.FieldByName("P_ID").AsString(), QStringLiteral("P001"));
    EXPECT_DOUBLE_EQ(form->CDS_XS.FieldByName("zje").AsFloat(), 37.5);
    EXPECT_EQ(form->AdvEdit_ysje->text(), QStringLiteral("47.40")); // 9.9 + 12.5 x 3
    EXPECT_EQ(form->AdvEdit_ssje->text(), QStringLiteral("47.40"));
}

// Ties together the three choices that decide a stock movement: the batch picked at entry, the
// unit changed afterwards and the price typed over. The change of unit must keep the batch.
TEST_F(SaleContinuation, ALineChangedToTheCaseTakesSixTinsOutOfItsBatch)
{
    // Two batches with stock make the entry ask which one to take. They are inserted in the order
    // RK1, RK2, which the last stock query relies on through Auto_ID.
    sql("update PartBasic set P_Useful_Life = 365 where P_ID = 'P1';"
        "insert into StockChange (id, Zt, P_ID, W_Name, Useful_Life, T_SL, Sl, Unit_SL, Date_Time) values "
        "('RK1', 2, 'P1', '主仓库', '2027-03-01', 5, 5, 5, '2026-06-01'), ('RK2', 2, 'P1', '主仓库', '2027-06-01', 8, 8, 8, '2026-07-01')");
    chooseHeader();
    ui.onDialog(QStringLiteral("F_Select_Yxq"), [](QDialog* d) {
        auto* dialog = static_cast<TF_Select_Yxq*>(d);
        for (dialog->CDS_Yxq.First(); !dialog->CDS_Yxq.Eof(); dialog->CDS_Yxq.Next())
            if (dialog->CDS_Yxq.FieldByName(QStringLiteral("Useful_Life")).AsString() == QStringLiteral("2027-06-01")) break;
        // The loop stops with the cursor on the wanted batch; RecNo counts from 1 and grid rows
        // from 0.
        dialog->DBGridEh1->selectRow(dialog->CDS_Yxq.RecNo() - 1);
        dialog->Button1->click();
    });
    quickEntry(QStringLiteral("6901"));
    ui.onDialog(QStringLiteral("F_sl"), [](QDialog* d) {
        auto* dialog = static_cast<TF_sl*>(d);
        // The unit comes first, because choosing it fills in the unit's own price, which would
        // overwrite a price typed earlier.
        dialog->ColumnComboBox1->setCurrentIndex(1);
        Retype(dialog->AdvEdit2, QStringLiteral("1150"));
        Retype(dialog->AdvEdit3, QStringLiteral("1"));
        dialog->Button1->click();
    });
    QTest::keyClick(form.get(), Qt::Key_F9);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();

    const std::string number = scalar("select id from PJ_CK where Dj_zt = 1");
    // One case holds six tins: 20 - 6 = 14.
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'P1'"), "14.0");
    // The movement keeps both quantities, 1 in the unit sold and 6 in the base unit, with the
    // price per case.
    EXPECT_EQ(scalar("select T_P_Unit || '/' || Sl || '/' || Unit_SL || '/' || Useful_Life || '/' || Dj from StockChange where id = '" +
                     number + "'"),
              "箱/1.0/6.0/2027-06-01/1150.0");
    // The chosen batch gave the six tins; the other batch is untouched.
    EXPECT_EQ(scalar("select group_concat(T_SL, ',') from (select T_SL from StockChange where Zt = 2 order by Auto_ID)"), "5.0,2.0");
    EXPECT_EQ(scalar("select YS_je from PJ_CK where id = '" + number + "'"), "1150.0");
}

} // namespace
