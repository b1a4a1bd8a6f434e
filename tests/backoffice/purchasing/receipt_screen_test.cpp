// The goods receipt driven as a clerk drives it, against the real server: the supplier header with its
// prepayment, quick entry with the expiry date of goods coming in, the line dialog and price list at
// purchase prices, the posting with stock, batches, average cost and balances, the three answers of
// the posting, and the temporary and order continuations.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/documents/f_temp_dj.h"
#include "backoffice/masterdata/products/f_select_price.h"
#include "backoffice/masterdata/pickers/f_select_sp.h"
#include "backoffice/masterdata/pickers/f_sl.h"
#include "backoffice/masterdata/labels/label_buffer.h"
#include "backoffice/masterdata/labels/label_print.h"
#include "backoffice/core/parameters.h"
#include "common/settings/ini_file.h"
#include "backoffice/purchasing/f_p_dd.h"
#include "backoffice/purchasing/f_p_purchase.h"
#include "backoffice/sales/f_s_xs.h"
#include "common/grid/db_grid_eh.h"
#include "common/stock/f_yxq.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>

namespace {

using backoffice_testing::Retype;

// Drives a receipt form with keys, menu actions and typed amounts, then checks the result twice:
// in the form's controls and data set, and in the database tables. A dialog or message is answered
// by a step queued on ui before the action that opens it, because the window has to be served
// while that action is still running. ui.done() afterwards tells whether the queued steps were
// used up, and pendingSteps() names those left. The helpers here shorten the line dialog and the
// numeric queries, and the prepayment row that SetUp adds for supplier G01 is what the deduction
// tests build on.
class ReceiptScreen : public backoffice_testing::DocumentScreenSession<TF_P_Purchase> {
public:
    void SetUp() override
    {
        DocumentScreenSession::SetUp();
        // Our prepayment of 30 with 优贝 is the open credit of a payment.
        sql("insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, YF_je, SF_je, YH_je, yfk_je) values "
            "('FK1', 3, '2026-12-01', 'G01', '优贝母婴用品', 0, 30, 0, 0)");
    }
    // The current line at another quantity, through the line dialog.
    void changeQuantity(const char* quantity, const char* price = nullptr)
    {
        // Without a price the one proposed by the dialog stays, so a test that passes only a
        // quantity also relies on that proposal.
        ui.onDialog(QStringLiteral("F_sl"), [quantity, price](QDialog* d) {
            auto* dialog = static_cast<TF_sl*>(d);
            if (price) Retype(dialog->AdvEdit2, QString::fromLatin1(price));
            Retype(dialog->AdvEdit3, QString::fromLatin1(quantity));
            dialog->Button1->click();
        });
        QTest::keyClick(form.get(), Qt::Key_F9);
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    // The query has to yield a number: std::stod throws on empty or non-numeric text, so a missing
    // row fails the test instead of passing for 0.
    double number(const std::string& text) { return std::stod(scalar(text)); }
    // What we owe the supplier by its ledger rows (credit negative).
    double ledgerBalance(const char* supplier)
    {
        // A supplier without rows sums to null, which coalesce turns into a 0 that number() can
        // parse. With only the row from SetUp, G01 gives 0 - 30 - 0 - 0 = -30.
        return number(std::string("select coalesce(sum(YF_je - SF_je - YH_je - yfk_je), 0) from PJ_RK where Provide_id = '") +
                      supplier + "'");
    }
};

// Looks at the form as it opens, then with a supplier and a line, and compares its columns with
// those of the sale form: the two lists differ only in the rate column dzl.
TEST_F(ReceiptScreen, OpensWithTheDefaultSupplierAndItsOwnLayout)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("商品入库单"));
    EXPECT_EQ(form->GhsID, QStringLiteral("0001"));
    EXPECT_EQ(form->Label_qk->text(), QStringLiteral("我方欠款："));
    EXPECT_EQ(form->DBGridEh1->ColumnOfField("dzl"), -1); // no rate column
    EXPECT_FALSE(form->CheckBox4->isChecked());
    QStringList menu;
    for (QAction* a : form->PopupMenu2->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{"设置显示列", "添加商品", "修改商品", "删除商品", "打印单据", "单据设置", "导出Excel",
                                 "打开临时保存单", "打开采购订单", "保    存"}));
    form->resize(1100, 650);
    // The pictures are for looking at only. Nothing reads them back and the result of save is
    // ignored, so a failed write does not fail the test.
    QDir().mkpath(QStringLiteral("/tmp/docs-shots"));
    form->SelectGhs(QStringLiteral("G01"));
    chooseHeader();
    quickEntry(QStringLiteral("6902"));
    form->grab().save(QStringLiteral("/tmp/docs-shots/receipt.png"));
    // The line grid shows its columns as declared, on both documents.
    auto columns = [](TDocumentScreen& screen) {
        // Taking the common base TDocumentScreen lets one reader serve the receipt and the sale
        // form. Column numbers are turned into field names, so a difference shows up readably in
        // the failure text.
        QStringList order;
        for (int c : screen.DBGridEh1->ColumnsInGridOrder(true)) order << screen.DBGridEh1->ColumnFieldName(c);
        return order;
    };
    EXPECT_EQ(columns(*form), (QStringList{"P_ID", "P_Name", "T_P_Unit", "P_Type", "P_Brand", "T_P_Tm", "dj", "sl", "zje", "bz", "Btn_Change", "Btn_Delete"}));
    TF_S_XS sale;
    sale.resize(1100, 650);
    sale.show();
    sale.grab().save(QStringLiteral("/tmp/docs-shots/sale.png"));
    EXPECT_EQ(columns(sale), (QStringList{"P_ID", "P_Name", "T_P_Unit", "P_Type", "P_Brand", "T_P_Tm", "dj", "dzl", "sl", "zje", "bz", "Btn_Change",
                                          "Btn_Delete"}));
    // Amount boxes show their figures, zero included.
    EXPECT_EQ(form->AdvEdit_sfje->text(), QStringLiteral("0.00"));
    EXPECT_EQ(form->AdvEdit_yhje->text(), QStringLiteral("0.00"));
}

// The line is entered before the supplier with the credit is chosen, so loading the supplier has
// to recompute amounts that already stand: of 100 due, 30 is deducted, 70 is paid and nothing
// stays owed.
TEST_F(ReceiptScreen, ASupplierWithOurPrepaymentTicksTheDeduction)
{
    chooseHeader();
    quickEntry(QStringLiteral("6901")); // 100, the last purchase price
    EXPECT_EQ(form->AdvEdit_yfje->text(), QStringLiteral("100.00"));
    // Still the default supplier here, with the box disabled; the tick found further down comes
    // from the change of supplier, as the test never touches the box.
    EXPECT_FALSE(form->CheckBox_yfk->isEnabled());
    form->SelectGhs(QStringLiteral("G01"));
    EXPECT_EQ(form->Label_qk->text(), QStringLiteral("我方预付："));
    EXPECT_EQ(form->AdvEdit_qk->text(), QStringLiteral("30.00"));
    EXPECT_TRUE(form->CheckBox_yfk->isChecked());
    EXPECT_EQ(form->AdvEdit_yfk->text(), QStringLiteral("30.00"));
    EXPECT_EQ(form->AdvEdit_sfje->text(), QStringLiteral("70.00"));
    EXPECT_EQ(form->AdvEdit_qkje->text(), QStringLiteral("0.00"));
    // An unknown supplier empties the header and gives the prepayment back.
    form->SelectGhs(QStringLiteral("NOBODY"));
    EXPECT_TRUE(form->AdvEdit_ghsmc->text().isEmpty());
    EXPECT_TRUE(form->AdvEdit_lxr->text().isEmpty());
    EXPECT_EQ(form->Label_qk->text(), QStringLiteral("我方欠款："));
    EXPECT_EQ(form->AdvEdit_qk->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(form->CheckBox_yfk->isChecked());
    // With the 30 no longer deducted, the paid amount goes back from 70 to the full 100.
    EXPECT_EQ(form->AdvEdit_sfje->text(), QStringLiteral("100.00"));
}

// Sends three products through the barcode box and uses the record count to tell which were taken:
// S1 is accepted, S2 is refused because it is stopped, and P1 has to pass the date dialog first.
TEST_F(ReceiptScreen, QuickEntryFindsEveryProductNotStoppedAndAsksTheProductionDate)
{
    sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, Kc_SP, P_tm, Lately_PurchasePrice) values "
        "('S1', '包装服务', '次', '00000001', 1, '7001', 2), ('S2', '旧款奶瓶', '个', '00000001', 0, '7002', 3)");
    // P1 gets its shelf life only for this test; the other tests that enter 6901 without setting
    // one expect no date dialog.
    sql("update PartBasic set P_StopUse = 1 where P_ID = 'S2'; update PartBasic set P_Useful_Life = 365 where P_ID = 'P1'");
    EXPECT_EQ(form->DBGridEh2->FrozenCols(), 2); // the quick-entry results keep code and name in sight
    quickEntry(QStringLiteral("7001")); // a non-stock item without a stock row
    ASSERT_EQ(form->CDS_RK.RecordCount(), 1);
    // The message is queued before the stopped product's code is entered, since it appears during
    // that entry.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("商品不存在，请重新输入！"));
    quickEntry(QStringLiteral("7002"));
    ASSERT_TRUE(ui.done());
    // A shelf life: the production date gives the expiry; cancelling adds nothing.
    ui.onDialog(QStringLiteral("F_Yxq"), [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    quickEntry(QStringLiteral("6901"));
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->CDS_RK.RecordCount(), 1);
    ui.onDialog(QStringLiteral("F_Yxq"), [](QDialog* d) {
        auto* dialog = static_cast<TF_Yxq*>(d);
        dialog->AdvDateTimePicker1->setDate(QDate(2026, 12, 1));
        dialog->Button1->click();
    });
    // Only Enter is pressed, without retyping: the cancelled entry left 6901 in the box, so the
    // same product is looked up a second time.
    QTest::keyClick(form->AdvEdit_tm, Qt::Key_Return);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    ASSERT_EQ(form->CDS_RK.RecordCount(), 2);
    // 365 days from 1 December 2026 include no 29 February, so the expiry falls on the same day of
    // the next year.
    EXPECT_EQ(form->CDS_RK.FieldByName("Useful_Life").AsString(), QStringLiteral("2027-12-01"));
    EXPECT_DOUBLE_EQ(form->CDS_RK.FieldByName("dj").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(form->CDS_RK.FieldByName("zje").AsFloat(), 100);
}

// Takes one line through three ways of setting its price: the price list (98), a change of unit in
// the line dialog (590) and typing into the cell (1.2346). Each step starts from the line the
// previous one left.
TEST_F(ReceiptScreen, ThePriceCellAndTheLineDialogOfferPurchasePrices)
{
    chooseHeader();
    quickEntry(QStringLiteral("6901"));
    ui.onDialog(QStringLiteral("F_SelectPrice"), [](QDialog* d) {
        auto* list = static_cast<TF_SelectPrice*>(d);
        // The prices fill rows 1 to 4, three planned ones and the last purchase price; together
        // with row 0 above them that makes 5.
        ASSERT_EQ(list->StringGrid1->rowCount(), 5);
        EXPECT_EQ(list->StringGrid1->item(1, 0)->text(), QStringLiteral("计划进价1"));
        EXPECT_EQ(list->StringGrid1->item(4, 0)->text(), QStringLiteral("最近进价"));
        EXPECT_EQ(list->StringGrid1->item(4, 1)->text(), QStringLiteral("100.00"));
        // Row 2 is the second planned price, so the line must show 98 once the dialog has closed.
        list->StringGrid1->selectRow(2);
        list->Button1->click();
    });
    form->ChoosePrice();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(form->CDS_RK.FieldByName("dj").AsFloat(), 98);

    ui.onDialog(QStringLiteral("F_sl"), [](QDialog* d) {
        auto* dialog = static_cast<TF_sl*>(d);
        EXPECT_EQ(dialog->Label_Price->text(), QStringLiteral("进价："));
        EXPECT_FALSE(dialog->AdvEdit1->isVisible()); // no rate
        QStringList menu;
        for (QAction* a : dialog->PopupMenu1->actions()) menu << a->text();
        EXPECT_EQ(menu, (QStringList{"计划进价1：95.00", "计划进价2：98.00", "计划进价3：99.00", "最近进价：100.00"}));
        // Changing the unit refills the price box, so the unit is chosen before the quantity is
        // typed. 590 x 2 gives the 1180 expected on the line.
        dialog->ColumnComboBox1->setCurrentIndex(1); // the case at its own purchase price
        EXPECT_EQ(dialog->AdvEdit2->text().toDouble(), 590);
        Retype(dialog->AdvEdit3, QStringLiteral("2"));
        dialog->Button1->click();
    });
    QTest::keyClick(form.get(), Qt::Key_F9);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->CDS_RK.FieldByName("T_P_Unit").AsString(), QStringLiteral("箱"));
    EXPECT_EQ(form->CDS_RK.FieldByName("T_P_Tm").AsString(), QStringLiteral("6901-6"));
    EXPECT_DOUBLE_EQ(form->CDS_RK.FieldByName("zje").AsFloat(), 1180);
    // The rate stays at 1 although the dialog hides its box, so the amount is simply price times
    // quantity.
    EXPECT_DOUBLE_EQ(form->CDS_RK.FieldByName("dzl").AsFloat(), 1);

    // A cell edit keeps four decimals and leaves the rate out: 1.23456 x 3.
    editCell("sl", QStringLiteral("3"));
    editCell("dj", QStringLiteral("1.23456"));
    // The price is rounded before it is multiplied: 1.2346 x 3 = 3.7038, whereas the typed 1.23456
    // would have given 3.70368.
    EXPECT_DOUBLE_EQ(form->CDS_RK.FieldByName("dj").AsFloat(), 1.2346);
    EXPECT_DOUBLE_EQ(form->CDS_RK.FieldByName("zje").AsFloat(), 3.7038);
}

// Follows one receipt of two lines from entry to posting, then reads each place the posting must
// have changed: the ledger row, stock and average cost, the batch, the last purchase price, the
// supplier's account and the document key. Last it checks that the form has moved on to an empty
// sheet.
TEST_F(ReceiptScreen, APostedReceiptPutsTheGoodsIntoStockAtTheirCostAndBooksTheSupplier)
{
    // Must be set before 6901 is entered, because the shelf life is what brings up the date dialog
    // answered below.
    sql("update PartBasic set P_Useful_Life = 365 where P_ID = 'P1'");
    form->SelectGhs(QStringLiteral("G02")); // we owe 乐乐 20
    chooseHeader();
    // With this box ticked the posting is expected to leave exactly one job in printed.
    form->CheckBox2->setChecked(true);
    ui.onDialog(QStringLiteral("F_Yxq"), [](QDialog* d) {
        static_cast<TF_Yxq*>(d)->AdvDateTimePicker1->setDate(QDate(2026, 12, 1));
        static_cast<TF_Yxq*>(d)->Button1->click();
    });
    quickEntry(QStringLiteral("6901"));
    ASSERT_TRUE(ui.done());
    // 95 instead of the last price of 100 makes the average cost and the remembered purchase price
    // move, so both updates can be seen.
    changeQuantity("10", "95");
    quickEntry(QStringLiteral("6902"));
    // No price is passed, so the line keeps the proposed 4.5 and comes to 20 x 4.5 = 90.
    changeQuantity("20");
    // D = 950 + 90 = 1040; 1000 paid, 10 off, 30 left owing.
    EXPECT_EQ(form->AdvEdit_yfje->text(), QStringLiteral("1040.00"));
    // The amount owed follows each entry: 1040 - 1000 leaves 40, and the discount of 10 brings it
    // to 30.
    Retype(form->AdvEdit_sfje, QStringLiteral("1000"));
    Retype(form->AdvEdit_yhje, QStringLiteral("10"));
    EXPECT_EQ(form->AdvEdit_qkje->text(), QStringLiteral("30.00"));
    // Read before saving, because the form carries another key once it has moved on to the next
    // sheet.
    const QString key = form->DocumentKey();
    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();

    // Dj_zt 1 picks the receipt; the payment row from SetUp has 3 and would otherwise be found as
    // well.
    const std::string rk = scalar("select id from PJ_RK where Dj_zt = 1");
    ASSERT_EQ(rk.substr(0, 2), "RK");
    EXPECT_EQ(scalar("select YF_je || '/' || SF_je || '/' || YH_je || '/' || yfk_je || '/' || Personnel_Name || '/' || W_Name "
                     "from PJ_RK where id = '" + rk + "'"),
              "1040.0/1000.0/10.0/0.0/张三/主仓库");
    // Stock and its weighted average cost: (20 x 100 + 10 x 95) / 30 and (50 x 4.5 + 20 x 4.5) / 70.
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P1'"), 30);
    // 2950 / 30 has no finite decimal form, hence a tolerance instead of equality.
    EXPECT_NEAR(number("select Part_CB from Stock where P_ID = 'P1'"), 2950.0 / 30, 1e-4);
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P2'"), 70);
    // The incoming batch with its expiry; the last purchase price remembered.
    EXPECT_EQ(scalar("select Zt || '/' || Sl || '/' || T_SL || '/' || Useful_Life from StockChange where id = '" + rk +
                     "' and P_ID = 'P1'"),
              "2/10.0/10.0/2027-12-01");
    EXPECT_DOUBLE_EQ(number("select Lately_PurchasePrice from PartBasic where P_ID = 'P1'"), 95);
    // We owe 乐乐 20 + 30 now; the account and the ledger agree.
    EXPECT_DOUBLE_EQ(number("select Provide_Money from ProvideBasic where Provide_id = 'G02'"), 50);
    EXPECT_DOUBLE_EQ(ledgerBalance("G02"), 30); // the 20 from before is not a ledger row here
    // Compared by its ending, so Doc_Key may hold other text in front of the form's key.
    EXPECT_EQ(scalar("select Doc_ID from PostedDocumentKey where Doc_Key like '%" + key.toStdString() + "'"), rk);
    // Printed by its new number, then the next sheet with the default supplier.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].base, QStringLiteral("rkd"));
    EXPECT_FALSE(printed[0].preview);
    EXPECT_TRUE(form->CDS_RK.IsEmpty());
    EXPECT_EQ(form->GhsID, QStringLiteral("0001"));
    EXPECT_EQ(form->AdvEdit_yhje->text(), QStringLiteral("0.00"));
    // The next sheet needs a key of its own, or it would pass for the document just posted.
    EXPECT_NE(form->DocumentKey(), key);
}

// Posts the same receipt of 100 twice with different payments, once below and once above the due,
// and checks that the stored deduction, the supplier's account and the ledger tell the same story.
TEST_F(ReceiptScreen, TheDeductionConsumesOurCreditAndAnOverpaymentNeverSendsANegativeOne)
{
    struct Case {
        const char* paid;
        // Whether saving first asks if a negative owed amount may be kept as a prepayment.
        bool negativeQuestion;
        // yfk is the deduction stored on the receipt; balanceAfter is what we then owe G01,
        // negative when the supplier owes us.
        double yfk, balanceAfter;
    };
    // D = 100 with our prepayment of 30 ticked: paying 50 deducts 30 and owes 20; paying 120 deducts
    // nothing and leaves 20 more credit (balance -30 - 20).
    const Case cases[] = {{"50", false, 30, 20}, {"120", true, 0, -50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paid);
        // Puts G01 back to its starting point: earlier receipts go, the credit on FK1 is unused
        // again and the account stands at -30. Without this the second round would start from the
        // 20 left by the first.
        sql("delete from PJ_RK where Dj_zt = 1; update PJ_RK set yfk_je = 0 where id = 'FK1'; "
            "update ProvideBasic set Provide_Money = -30 where Provide_id = 'G01'");
        form->SelectGhs(QStringLiteral("G01"));
        chooseHeader();
        quickEntry(QStringLiteral("6901"));
        // The expected figures hold only if choosing the supplier has ticked the deduction, so the
        // round stops here otherwise.
        ASSERT_TRUE(form->CheckBox_yfk->isChecked());
        Retype(form->AdvEdit_sfje, QString::fromLatin1(c.paid));
        // The question is queued for the overpaid round only; a step that no window uses up would
        // make ui.done() fail.
        if (c.negativeQuestion)
            ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("欠款金额为负数，系统将自动保存成预付款，是否确定继续?"))
                .answer(QMessageBox::Yes);
        saveAs("RadioButton2");
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        EXPECT_DOUBLE_EQ(number("select yfk_je from PJ_RK where Dj_zt = 1"), c.yfk);
        EXPECT_DOUBLE_EQ(number("select Provide_Money from ProvideBasic where Provide_id = 'G01'"), c.balanceAfter);
        // At 50 paid the receipt row gives 100 - 50 - 30 = 20, so FK1 must have come to zero, its
        // credit used up. At 120 paid the receipt gives -20 and FK1 still -30, together -50.
        EXPECT_NEAR(ledgerBalance("G01"), c.balanceAfter, 1e-9);
    }
}

// Tries to post one and the same line three times: refused for its price, stopped by a database
// error, and at last accepted. The first two must leave the line on the form and the tables as
// they were.
TEST_F(ReceiptScreen, TheThreeAnswersOfThePostingAsTheScreenReadsThem)
{
    struct Case {
        const char* name;
        // SQL that sets up the obstacle; empty when the posting is to go through.
        const char* setup;
        const char* message; // empty: posted
    };
    const Case cases[] = {
        {"a price far from the last one is refused with information (1)",
         "update Sys_Setup set PurchasePrice_TS = 10", "服务器返回信息：商品[婴儿奶粉]本次进价150.00"},
        {"a database error is an error (-1)",
         "create trigger no_ledger before insert on PJ_RK begin select raise(abort, '磁盘已满'); end", "服务器返回错误！"},
        {"otherwise posted", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears both obstacles before the next one is put up, so each round meets only its own.
        // The "if exists" is for the rounds in which no trigger was created.
        sql("update Sys_Setup set PurchasePrice_TS = 0; drop trigger if exists no_ledger");
        if (*c.setup) sql(c.setup);
        chooseHeader();
        // A posting that fails keeps its line, so only the first round enters one and the later
        // rounds post that same line again.
        if (form->CDS_RK.IsEmpty()) {
            quickEntry(QStringLiteral("6901"));
            // 150 against a last price of 100 is too far off with PurchasePrice_TS at 10, but
            // passes in the other rounds, where the setting is 0.
            changeQuantity("1", "150");
        }
        answerSaveChoice(ui, "RadioButton2");
        if (*c.message) ui.expectMessageContaining(QString(), QString::fromUtf8(c.message));
        QTest::keyClick(form.get(), Qt::Key_F5);
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        if (*c.message) {
            EXPECT_EQ(form->CDS_RK.RecordCount(), 1); // kept for correction
            EXPECT_EQ(scalar("select count(*) from PJ_RK where Dj_zt = 1"), "0");
            // 20 is the stock before any posting. In the error round this shows that nothing was
            // left half booked when the ledger insert failed.
            EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P1'"), 20);
        } else {
            EXPECT_TRUE(form->CDS_RK.IsEmpty());
            EXPECT_EQ(scalar("select count(*) from PJ_RK where Dj_zt = 1"), "1");
        }
    }
}

// Carries the order number CG1 along a chain: from the order to the form, from the form to the
// temporary rows, and from those to the final posting, which must mark the order as done too.
TEST_F(ReceiptScreen, AnOrderReceivedThroughATemporaryReceiptIsClosedWithIt)
{
    // An open purchase order from 乐乐: 4 tins at 90 (rate 0.9 is not a purchase price rate) and 10 packs at 4.
    sql("insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, T_P_Unit, T_P_Tm, W_Name, Provide_id, Provide_Name, "
        "Date_Time, Personnel_Name, Settlement, dj_bz, yfje) values "
        "('CG1', 22, 0, 'P1', 4, 90, 0.9, '罐', '6901', '主仓库', 'G02', '乐乐玩具', '2026-11-10 09:00', '张三', '现金', '到货', 50),"
        "('CG1', 22, 0, 'P2', 10, 4, 1, '包', '6902', '主仓库', 'G02', '乐乐玩具', '2026-11-10 09:00', '张三', '现金', '到货', 50)");
    // Opens the single sheet in the list behind a menu entry: search, make sure exactly one is
    // found, and take it over.
    auto choose = [this](const char* menu) {
        ui.onDialog(QStringLiteral("F_Temp_dj"), [](QDialog* d) {
            // The list is a child inside the dialog window, so it is looked up with findChild
            // rather than by casting the dialog itself.
            auto* list = d->findChild<TF_Temp_dj*>();
            list->BitBtn1->click();
            ASSERT_EQ(list->CDS_Ddcx.RecordCount(), 1);
            list->SpeedButton16->click();
        });
        menuItem(QString::fromUtf8(menu))->trigger();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    };
    chooseHeader();
    ui.onDialog(QStringLiteral("F_p_DD"), [](QDialog* d) {
        auto* list = d->findChild<TF_p_DD*>();
        ASSERT_NE(list, nullptr);
        // A very early date keeps the order of November 2026 in the search, whatever day the test
        // is run.
        list->DateTimePicker3->setDate(QDate(2000, 1, 1));
        list->BitBtn2->click();
        ASSERT_EQ(list->CDS_Ddcx.RecordCount(), 1);
        list->SpeedButton19->click();
    });
    menuItem(QStringLiteral("打开采购订单"))->trigger();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->GhsID, QStringLiteral("G02"));
    EXPECT_EQ(form->CGDD_ID, QStringLiteral("CG1"));
    // 4 x 90 + 10 x 4 = 400. Had the rate of 0.9 been applied to the first line, the total would
    // be 364.
    EXPECT_EQ(form->AdvEdit_yfje->text(), QStringLiteral("400.00")); // dj x sl on the purchase side
    saveAs("RadioButton1");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // zt 2 marks the rows of the temporary receipt, 22 those of the order. A sheet has one row per
    // line, hence the limit.
    const std::string temp = scalar("select id from TempSheet where zt = 2 limit 1");
    EXPECT_EQ(scalar("select DD_ID from TempSheet where zt = 2 limit 1"), "CG1");

    choose("打开临时保存单");
    EXPECT_EQ(form->Temp_ID.toStdString(), temp);
    // The reopened form does not show the order number, so the link to CG1 now rests on the DD_ID
    // stored in the temporary rows.
    EXPECT_TRUE(form->CGDD_ID.isEmpty());
    saveAs("RadioButton2");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // Covers the rows of both sheets at once: one row left at 0 would add a second value to the
    // result.
    EXPECT_EQ(scalar("select group_concat(distinct SaveZT) from TempSheet"), "1");
    // The opening stock of 20 plus the 4 tins of the order, received once although the goods went
    // through two sheets.
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P1'"), 24);
}

// Posts the same two products three times and counts the labels that follow: printed, declined,
// and refused because there are too many. The receipt itself must be saved in all three rounds.
TEST_F(ReceiptScreen, TheLabelsOfTheGoodsReceivedFollowTheSavedLines)
{
    // The shipped price label chosen; label jobs recorded: product, code and retail price of each label.
    const QString label = QStringLiteral("标准价签.dkr");
    QDir().mkpath(LabelTemplateFolder());
    // QFile::copy does not overwrite, so this also requires that the label folder does not hold
    // the file yet.
    ASSERT_TRUE(QFile::copy(QStringLiteral(DK_FIXTURES "/../../BarCode/") + label, QDir(LabelTemplateFolder()).filePath(label)));
    TIniFile(QStringLiteral("SysSetup.ini")).WriteString(QStringLiteral("TM_Report"), QStringLiteral("AdvComboBox1"), label);
    Tm_lx = 0;
    std::vector<QStringList> labels;
    SetReportSinkForTests([&labels](const TReportJob& job, const TReportTemplate&) {
        // Other print jobs arrive at the same sink; only label templates are counted.
        if (!job.templateFile.endsWith(QStringLiteral(".dkr")) || !job.templateFile.contains(QStringLiteral("价签"))) return;
        TClientDataSet* rows = job.data.Source(QStringLiteral("DataSet1"));
        // Each row of the data set stands for one label, so a quantity of 2 appears as two equal
        // rows.
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const QStringList values = {rows->FieldByName(LabelVariables()[0]).AsString(), rows->FieldByName(LabelVariables()[2]).AsString(),
                                        rows->FieldByName(LabelVariables()[3]).AsString()};
            labels.push_back(values);
        }
    });
    struct Case {
        const char* name;
        const char* casesOfMilk; // quantity of the line in the auxiliary unit
        QMessageBox::StandardButton answer;
        const char* refusal;     // the label run's message, when it refuses
        // Labels expected in the sink, 0 when the clerk declines or the run is refused.
        size_t labels;
    };
    const Case cases[] = {
        {"two cases and three packs", "2", QMessageBox::Yes, nullptr, 5},
        {"the clerk declines", "2", QMessageBox::No, nullptr, 0},
        {"more than a run holds", "998", QMessageBox::Yes, "一次最多打印1000个条码，当前共1001个", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is shared by all rounds, and the later ones expect it to be empty.
        labels.clear();
        chooseHeader();
        form->CheckBox2->setChecked(false);
        // This box brings up the question about labels after posting. It is off when the form
        // opens, so it is set in every round.
        form->CheckBox4->setChecked(true);
        quickEntry(QStringLiteral("6901"));
        ui.onDialog(QStringLiteral("F_sl"), [&c](QDialog* d) {
            auto* dialog = static_cast<TF_sl*>(d);
            // Labels count pieces in the unit of the line, not the packs inside a case: 2 cases
            // and 3 packs make 5 labels, and 998 + 3 = 1001 is one above the limit.
            dialog->ColumnComboBox1->setCurrentIndex(1);
            Retype(dialog->AdvEdit3, QString::fromLatin1(c.casesOfMilk));
            dialog->Button1->click();
        });
        QTest::keyClick(form.get(), Qt::Key_F9);
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        quickEntry(QStringLiteral("6902"));
        changeQuantity("3");
        answerSaveChoice(ui, "RadioButton2");
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要打印条码？打印条码的数量为进货的数量。")).answer(c.answer);
        // The refusal can only come after the question was answered with yes, so it is queued
        // behind it.
        if (c.refusal) ui.expectMessageContaining(QString(), QString::fromUtf8(c.refusal));
        QTest::keyClick(form.get(), Qt::Key_F5);
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        EXPECT_TRUE(form->CDS_RK.IsEmpty()); // saved whatever the labels did
        ASSERT_EQ(labels.size(), c.labels);
        if (c.labels) {
            // The case prints its own barcode and its own retail price.
            EXPECT_EQ(labels[0], (QStringList{"P1", "6901-6", "1200.00"}));
            // The two cases take places 0 and 1, which makes index 2 the first label of the second
            // line.
            EXPECT_EQ(labels[2], (QStringList{"P2", "6902", "9.90"}));
        }
    }
    // One receipt for each round, including those that printed nothing.
    EXPECT_EQ(scalar("select count(*) from PJ_RK where Dj_zt = 1"), "3");
}

// Picks the same product in two rounds and expects two separate lines, each at the price the
// picker proposed and not at one written into the test beforehand.
TEST_F(ReceiptScreen, F8AddsTheGoodsChosenInThePurchasePickerWithoutMerging)
{
    form->SelectGhs(QStringLiteral("G02"));
    double offered = 0; // the price the picker proposes
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ui.onDialog(QStringLiteral("F_SelectSP"), [](QDialog* p) {
            auto* picker = static_cast<TF_SelectSP*>(p);
            EXPECT_TRUE(picker->windowTitle().endsWith(QStringLiteral("(供货商：乐乐玩具)")));
            EXPECT_EQ(picker->DW_ID, QStringLiteral("G02"));
            TypeText(picker->AdvEdit1, QStringLiteral("6902")); // one product: taken through the quantity dialog
            QTest::keyClick(picker->AdvEdit1, Qt::Key_Return);
            QTest::keyClick(picker, Qt::Key_F5);
        });
        // This dialog opens while the picker is still on screen, so its step is queued second and
        // served inside the first.
        ui.onDialog(QStringLiteral("F_sl"), [&offered](QDialog* q) {
            // Kept outside the handler, because the dialog is gone by the time the lines are
            // compared with it.
            offered = static_cast<TF_sl*>(q)->AdvEdit2->text().toDouble();
            Retype(static_cast<TF_sl*>(q)->AdvEdit3, QStringLiteral("5"));
            QTest::keyClick(q, Qt::Key_F5);
        });
        QTest::keyClick(form.get(), Qt::Key_F8); // no warehouse needed
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
    // The count is what proves that nothing was merged: one line of 10 would give the same total
    // of 45 as two lines of 5.
    ASSERT_EQ(form->CDS_RK.RecordCount(), 2);
    for (form->CDS_RK.First(); !form->CDS_RK.Eof(); form->CDS_RK.Next()) {
        EXPECT_EQ(form->CDS_RK.FieldByName("P_ID").AsString(), QStringLiteral("P2"));
        EXPECT_DOUBLE_EQ(form->CDS_RK.FieldByName("dj").AsFloat(), offered); // as the picker delivered it
        EXPECT_DOUBLE_EQ(form->CDS_RK.FieldByName("zje").AsFloat(), 5 * offered);
    }
    EXPECT_DOUBLE_EQ(offered, 4.5); // the last purchase price
    EXPECT_EQ(form->AdvEdit_yfje->text(), DocumentMoneyText(engine::Money::fromDouble(10 * offered)));
}

// Clicks the button cells of a line that is not the current one, to show that the click and not
// the cursor decides which line is changed or deleted.
TEST_F(ReceiptScreen, TheButtonsOfALineChangeOrDeleteThatLine)
{
    quickEntry(QStringLiteral("6901"));
    quickEntry(QStringLiteral("6902"));
    TDBGridEh* grid = form->DBGridEh1;
    auto click = [&](const char* column, int row) {
        // A missing column or row gives an invalid index and with it an invalid rectangle, which
        // the next assertion catches before a click goes astray.
        const QRect cell = grid->visualRect(grid->Model()->index(row, grid->ColumnOfField(QString::fromLatin1(column))));
        ASSERT_TRUE(cell.isValid());
        // The rectangle is in viewport coordinates, so the click has to go to the viewport and not
        // to the grid itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    ui.onDialog(QStringLiteral("F_sl"), [](QDialog* d) {
        auto* dialog = static_cast<TF_sl*>(d);
        EXPECT_EQ(dialog->Label2->text(), QStringLiteral("P2")); // the clicked line, not the current one
        Retype(dialog->AdvEdit3, QStringLiteral("4"));
        dialog->Button1->click();
    });
    // Puts the cursor on P1 before the button of row 1 is clicked; otherwise P2 could show up
    // merely because it was entered last.
    form->CDS_RK.First();
    click("Btn_Change", 1);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    form->CDS_RK.Last();
    // 4 packs at 4.5 make 18.
    EXPECT_DOUBLE_EQ(form->CDS_RK.FieldByName("zje").AsFloat(), 18);
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品信息?")).answer(QMessageBox::Yes);
    // Now the other way round: the cursor is on the last line and the first one is clicked, so P1
    // must go and P2 stay with its 18.
    click("Btn_Delete", 0);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    ASSERT_EQ(form->CDS_RK.RecordCount(), 1);
    EXPECT_EQ(form->CDS_RK.FieldByName("P_ID").AsString(), QStringLiteral("P2"));
    EXPECT_EQ(form->AdvEdit_yfje->text(), QStringLiteral("18.00"));
}

// Each pair gives a field and the one that Enter must lead to. From the paid amount on they form a
// chain; the first pair stands apart.
TEST_F(ReceiptScreen, EnterMovesThroughTheHeaderAndTheAmountsInTheClerksOrder)
{
    const std::pair<QWidget*, QWidget*> steps[] = {{form->AdvComboBox_ck, form->AdvEdit_fp},
                                                   {form->AdvEdit_sfje, form->AdvEdit_yhje},
                                                   {form->AdvEdit_yhje, form->AdvComboBox_jbr},
                                                   {form->AdvComboBox_jbr, form->AdvComboBox_fkfs},
                                                   {form->AdvComboBox_fkfs, form->AdvEdit_bz}};
    for (const auto& [from, to] : steps) {
        SCOPED_TRACE(from->objectName().toStdString());
        // Focus is set anew for each pair, so one wrong jump does not spoil the steps after it.
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), to);
    }
}

// Takes away one right at a time and expects the notice in place of the list.
TEST_F(ReceiptScreen, TheContinuationsAskTheirRights)
{
    U_Name = QStringLiteral("clerk");
    struct Case {
        const char* menu;
        // Counted from 1, while the string is indexed from 0: position 9 is character 8.
        int position; // of U_Purchase
    };
    const Case cases[] = {{"打开临时保存单", 9}, {"打开采购订单", 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        // All rights are granted first and one is then removed, so a refusal can only come from
        // that position.
        Qx[2] = QString(30, QLatin1Char('1'));
        Qx[2][c.position - 1] = QLatin1Char('0');
        ui.onDialog(QStringLiteral("F_Popedom"), [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
        menuItem(QString::fromUtf8(c.menu))->trigger();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString(); // the notice, and no list
    }
}

// Checks the save dialog of a user who may not post: the temporary save is preselected and the
// final one is disabled.
TEST_F(ReceiptScreen, WithoutTheFinalSaveRightOnlyTheTemporarySaveIsOffered)
{
    chooseHeader();
    quickEntry(QStringLiteral("6902"));
    // Switched only after the line is entered, so the limited rights bear on the saving alone.
    U_Name = QStringLiteral("clerk");
    // The single 0 stands at position 8, the right to save finally; the other rights shown are
    // granted.
    Qx[2] = QStringLiteral("1111111011111111111111111");
    ui.onDialog(QStringLiteral("F_Hint"), [](QDialog* d) {
        EXPECT_TRUE(Control<QRadioButton>(d, QStringLiteral("RadioButton1"))->isChecked());
        EXPECT_FALSE(Control<QRadioButton>(d, QStringLiteral("RadioButton2"))->isEnabled());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // Escape in the save dialog saves nothing and leaves the line on the form.
    EXPECT_EQ(form->CDS_RK.RecordCount(), 1);
}

} // namespace
