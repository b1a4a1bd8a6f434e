// The three product pickers against a real server: their price rules on both paths, the modal chain
// through the quantity and expiry dialogs, the search box, the filters, saving and leaving.
#include "backoffice/masterdata/pickers/picker_fixture.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/masterdata/products/f_select_price.h"
#include "backoffice/masterdata/pickers/document_lines.h"
#include "common/stock/f_select_yxq.h"
#include "common/stock/f_yxq.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace backoffice_testing;

namespace {

class Pickers : public PickerSession {};

// One row of the price table. OpenPicker reads tag only for the stock picker and khmrsj only for
// the sales picker; the other kinds leave them at 0. atCost goes into the global setting before
// the picker is built.
struct PriceCase {
    const char* what;
    TPickerKind kind;
    int tag;          // stock side
    int khmrsj;       // sales side
    bool atCost;      // Setup_Kcdb_Cbj
    QStringList take; // one product: the single path; several: ticked together
    QString label;    // the price label of the quantity dialog (single path)
    QString result;   // the selection: id|unit|barcode|dj|sl|dzl|zje|expiry, ...
};

// Builds the picker of the case and fills its list. A new TPickerKind needs its own branch here,
// since picker would otherwise stay null when Query() is called on it.
std::unique_ptr<TProductPicker> OpenPicker(const PriceCase& c)
{
    std::unique_ptr<TProductPicker> picker;
    switch (c.kind) {
    case TPickerKind::Purchase: picker = std::make_unique<TF_SelectSP>(); break;
    case TPickerKind::Stock: {
        // The fields are set through the concrete type, before the pointer is moved into the one
        // for the common base.
        auto p = std::make_unique<TF_SelectSP1>();
        p->kcmc = QStringLiteral("主仓库");
        p->Tag = c.tag;
        picker = std::move(p);
        break;
    }
    case TPickerKind::Sales: {
        auto p = std::make_unique<TF_SelectSPck>();
        p->kcmc = QStringLiteral("主仓库");
        p->dw_id = QStringLiteral("0100");
        p->khmrsj = c.khmrsj;
        // The discount ends up in dzl and lowers the amount but not the price: 120 at 0.9 keeps dj
        // 120 and gives zje 108.
        p->xszk = engine::Money::fromDouble(0.9);
        picker = std::move(p);
        break;
    }
    }
    // Runs last because the list and its prices depend on the warehouse, partner and price kind
    // set above.
    picker->Query();
    return picker;
}

// Runs each case on a fresh picker and compares the complete selection. The single and the several
// path must agree on the price of the same product, which is why most kinds appear in both forms.
TEST_F(Pickers, PriceRulesByPickerDocumentKindPriceKindAndPath)
{
    using K = TPickerKind;
    // With tag 0 the stock picker takes the latest purchase price (78), with 1 the retail price
    // (120), with 3 retail or stock cost depending on atCost (120 or 79), and with 4 the stock
    // cost (79). For sales, khmrsj 0 means retail, 2 the second trade price and 4 the last price
    // this customer paid, so 10001 costs 99 and its amount is 99 * 0.9 = 89.1.
    const PriceCase cases[] = {
        {"purchase, single", K::Purchase, 0, 0, false, {"10001"}, "进价：", "10001|罐|690001|78|1|1|78|"},
        {"purchase, several", K::Purchase, 0, 0, false, {"10001", "10003"}, "", "10001|罐|690001|78|1|1|78|,10003|包|690003|6|1|1|6|"},
        {"purchase return, single", K::Stock, 0, 0, false, {"10001"}, "进价：", "10001|罐|690001|78|1|1|78|"},
        {"purchase return, several", K::Stock, 0, 0, false, {"10001", "10003"}, "", "10001|罐|690001|78|1|1|78|,10003|包|690003|6|1|1|6|"},
        {"loss, single", K::Stock, 1, 0, false, {"10001"}, "报损单价：", "10001|罐|690001|120|1|1|120|"},
        {"loss, several", K::Stock, 1, 0, false, {"10001", "10003"}, "", "10001|罐|690001|120|1|1|120|,10003|包|690003|10|1|1|10|"},
        {"transfer at retail, single", K::Stock, 3, 0, false, {"10001"}, "调拨单价：", "10001|罐|690001|120|1|1|120|"},
        {"transfer at cost, single", K::Stock, 3, 0, true, {"10001"}, "调拨单价：", "10001|罐|690001|79|1|1|79|"},
        {"transfer at cost, several", K::Stock, 3, 0, true, {"10001", "10003"}, "", "10001|罐|690001|79|1|1|79|,10003|包|690003|5|1|1|5|"},
        {"stocktake, several", K::Stock, 4, 0, false, {"10001", "10003"}, "", "10001|罐|690001|79|1|1|79|,10003|包|690003|5|1|1|5|"},
        {"sale at retail, single", K::Sales, 0, 0, false, {"10001"}, "销售价格：", "10001|罐|690001|120|1|0.9|108|"},
        {"sale at wholesale 2, single", K::Sales, 0, 2, false, {"10001"}, "销售价格：", "10001|罐|690001|95|1|0.9|85.5|"},
        {"sale at wholesale 2, several", K::Sales, 0, 2, false, {"10001", "10003"}, "",
         "10001|罐|690001|95|1|0.9|85.5|,10003|包|690003|9|1|0.9|8.1|"},
        {"sale at the latest price, single", K::Sales, 0, 4, false, {"10001"}, "销售价格：", "10001|罐|690001|99|1|0.9|89.1|"},
        {"sale at the latest price, several", K::Sales, 0, 4, false, {"10001", "10004"}, "",
         "10001|罐|690001|99|1|0.9|89.1|,10004|次||30|1|0.9|27|"}, // never sold to this customer: the retail price
    };
    for (const PriceCase& c : cases) {
        // Names the case in failure output, as all cases share the same assertions.
        SCOPED_TRACE(c.what);
        Setup_Kcdb_Cbj = c.atCost;
        auto picker = OpenPicker(c);
        TScriptedUiHandler ui;
        // With nothing ticked, Select_Spxx takes the current row and asks for the quantity. The
        // sales picker has its own dialog name, but both dialogs are handled as TQuantityDialog.
        // F5 accepts the proposed quantity of 1.
        if (c.take.size() == 1) {
            ASSERT_TRUE(picker->ActiveList().Locate(QStringLiteral("P_ID"), c.take.front()));
            ui.onDialog(c.kind == K::Sales ? "F_Temp_Sl" : "F_sl", [&](QDialog* dlg) {
                auto* d = static_cast<TQuantityDialog*>(dlg);
                EXPECT_EQ(d->Label_Price->text(), c.label);
                QTest::keyClick(d, Qt::Key_F5);
            });
        } else {
            // Two or more ticks skip the quantity dialog, so none is scripted here and each line
            // gets quantity 1.
            for (const QString& id : c.take) tick(*picker, id);
        }
        picker->Select_Spxx();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(lines(picker->CDS_Select), c.result);
        // Taking products must clear the ticks, or the next selection would take them again.
        EXPECT_EQ(picker->TickedCount(picker->ActiveList()), 0);
    }
}

// Switching the unit in the quantity dialog replaces the price and barcode together. The box price
// 460 is a price of its own, not 6 * 78 = 468, so the test would notice a price computed from the
// unit ratio.
TEST_F(Pickers, TheAuxiliaryUnitTakesItsPriceAndBarcode)
{
    TF_SelectSP picker;
    ASSERT_TRUE(picker.CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10001")));
    TScriptedUiHandler ui;
    ui.onDialog("F_sl", [](QDialog* dlg) {
        auto* d = static_cast<TQuantityDialog*>(dlg);
        // Entry 1 is the auxiliary unit 箱; the main unit 罐 is what the dialog starts with.
        d->ColumnComboBox1->setCurrentIndex(1);
        EXPECT_EQ(d->AdvEdit2->text(), QStringLiteral("460.00"));
        // The amount follows the typed quantity before the dialog is confirmed: 2 * 460 = 920.
        Retype(d->AdvEdit3, QStringLiteral("2"));
        EXPECT_EQ(d->AdvEdit4->text(), QStringLiteral("920.00"));
        d->Button1->click();
    });
    picker.Select_Spxx();
    EXPECT_EQ(lines(picker.CDS_Select), QStringLiteral("10001|箱|690011|460|2|1|920|"));
}

// The handlers are registered before ShowModal, which blocks until the picker closes. Return in
// the search box leads to the quantity dialog and then to the expiry dialog, because 10002 has a
// shelf life.
TEST_F(Pickers, SearchQuantityAndExpiryDialogsInOneChainAsAPersonDrivesThem)
{
    TF_SelectSP picker;
    picker.DW_ID = QStringLiteral("0001");
    TScriptedUiHandler ui;
    QString expiry;
    ui.onDialog("F_SelectSP", [&](QDialog* p) {
        auto* d = static_cast<TF_SelectSP*>(p);
        QTest::keyClick(d, Qt::Key_F2);
        EXPECT_EQ(FocusName(d), QStringLiteral("AdvEdit1"));
        TypeText(d->AdvEdit1, QStringLiteral("nfb"));   // the short code finds one product: taken at once
        QTest::keyClick(d->AdvEdit1, Qt::Key_Return);
        // After the chain the focus is back in the search box, ready for the next product.
        EXPECT_EQ(FocusName(d), QStringLiteral("AdvEdit1"));
        // F5 saves the selection and closes the picker with Accepted.
        QTest::keyClick(d, Qt::Key_F5);
    });
    ui.onDialog("F_sl", [](QDialog* q) {
        auto* d = static_cast<TQuantityDialog*>(q);
        EXPECT_EQ(d->Label4->text(), QStringLiteral("奶粉B"));
        Retype(d->AdvEdit3, QStringLiteral("3"));
        QTest::keyClick(d, Qt::Key_F5);
    });
    ui.onDialog("F_Yxq", [&](QDialog* y) {
        // A fixed date keeps the result independent of the day the test runs. The dialog adds the
        // shelf life of 365 days to it: 2026-05-01 becomes 2027-05-01.
        Control<QDateEdit>(y, "AdvDateTimePicker1")->setDate(QDate(2026, 5, 1));
        // Read while the dialog still exists, and compared after the modal call has returned.
        expiry = static_cast<TF_Yxq*>(y)->ExpiryText();
        QTest::keyClick(y, Qt::Key_F5);
    });
    EXPECT_EQ(ShowModal(picker), QDialog::Accepted);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(expiry, QStringLiteral("2027-05-01"));
    EXPECT_EQ(lines(picker.CDS_Select), QStringLiteral("10002|罐|690002|110|3|1|330|2027-05-01"));

    // The opener copies each line into its document.
    TClientDataSet document;
    // The document needs its columns before Update_CDS_All can copy lines into it.
    CreateDocumentLines(document);
    Update_CDS_All(picker.CDS_Select, document);
    EXPECT_EQ(document.RecordCount(), 1);
    EXPECT_EQ(document.FieldByName(QStringLiteral("Useful_Life")).AsString(), QStringLiteral("2027-05-01"));
    EXPECT_DOUBLE_EQ(document.FieldByName(QStringLiteral("zje")).AsFloat(), 330);
}

// Covers the three outcomes of a search by where the focus goes: several hits move it to the list,
// no hit leaves it in the box, and the arrow keys move the list without taking it.
TEST_F(Pickers, TheSearchBoxKeepsTheFocusWhileTheArrowsMoveTheList)
{
    TF_SelectSP picker;
    TScriptedUiHandler ui;
    ui.onDialog("F_SelectSP", [&](QDialog* p) {
        auto* d = static_cast<TF_SelectSP*>(p);
        d->AdvEdit1->setFocus();
        TypeText(d->AdvEdit1, QStringLiteral("奶粉"));           // two products: the focus goes to the list
        QTest::keyClick(d->AdvEdit1, Qt::Key_Return);
        EXPECT_EQ(FocusName(d), QStringLiteral("DBGridEh1"));
        d->AdvEdit1->setFocus();
        // Starts from a known record, so that Down must land on 2 and Up on 1.
        d->CDS_Spxx.First();
        QTest::keyClick(d->AdvEdit1, Qt::Key_Down);
        EXPECT_EQ(d->CDS_Spxx.RecNo(), 2);
        QTest::keyClick(d->AdvEdit1, Qt::Key_Up);
        EXPECT_EQ(d->CDS_Spxx.RecNo(), 1);
        EXPECT_EQ(FocusName(d), QStringLiteral("AdvEdit1"));
        Retype(d->AdvEdit1, QStringLiteral("没有的东西"));        // nothing found: the text stays selected
        QTest::keyClick(d->AdvEdit1, Qt::Key_Return);
        EXPECT_EQ(FocusName(d), QStringLiteral("AdvEdit1"));
        EXPECT_EQ(d->AdvEdit1->selectedText(), QStringLiteral("没有的东西"));
        // Nothing has been selected, so Escape closes the picker without a question; no message is
        // scripted for it.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowModal(picker), QDialog::Rejected);
    EXPECT_TRUE(ui.done());
}

// A sale takes the expiry of goods already in stock instead of asking for a date. 10002 has the
// single batch QC1, so its line gets 2027-01-01, while 10001 has no shelf life and keeps an empty
// expiry.
TEST_F(Pickers, OutgoingGoodsWithShelfLifeComeFromABatchOfTheWarehouse)
{
    TF_SelectSPck picker;
    picker.kcmc = QStringLiteral("主仓库");
    picker.Query();
    // Ticked in reverse on purpose: the selection follows the order of the list, not the order of
    // ticking.
    tick(picker, QStringLiteral("10002"));
    tick(picker, QStringLiteral("10001"));
    TScriptedUiHandler ui; // the only batch is taken without asking
    picker.Select_Spxx();
    EXPECT_EQ(lines(picker.CDS_Select), QStringLiteral("10001|罐|690001|120|1|1|120|,10002|罐|690002|150|1|1|150|2027-01-01"));
}

// The expiry dialog comes up for 10002 only, as 10003 has a shelf life of 0. Cancelling drops that
// one product and the loop goes on to the next.
TEST_F(Pickers, CancellingTheExpiryOfOneTickedProductSkipsOnlyThatProduct)
{
    TF_SelectSP picker;
    tick(picker, QStringLiteral("10002"));
    tick(picker, QStringLiteral("10003"));
    TScriptedUiHandler ui;
    ui.onDialog("F_Yxq"); // Esc
    picker.Select_Spxx();
    EXPECT_EQ(lines(picker.CDS_Select), QStringLiteral("10003|包|690003|6|1|1|6|"));
    EXPECT_TRUE(ui.done());
}

// The path for several products starts at two ticks. With a single one the current row counts,
// even when the tick is on another row.
TEST_F(Pickers, OneTickedRowStillTakesTheCurrentRowThroughTheDialog)
{
    TF_SelectSP picker;
    tick(picker, QStringLiteral("10003"));
    // Must follow tick(), which makes 10003 the current row.
    ASSERT_TRUE(picker.CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10001")));
    TScriptedUiHandler ui;
    ui.onDialog("F_sl", [](QDialog* d) { static_cast<TQuantityDialog*>(d)->Button1->click(); });
    picker.Select_Spxx();
    EXPECT_EQ(lines(picker.CDS_Select), QStringLiteral("10001|罐|690001|78|1|1|78|"));
}

// The filters add up: each step keeps those set before it until they are changed. The check box
// and the tree reload the list by themselves, whereas new search text takes effect with the next
// reload.
TEST_F(Pickers, FiltersByClassSearchTextAndZeroStock)
{
    TF_SelectSPck picker;
    picker.kcmc = QStringLiteral("主仓库");
    // Sorted, so the checks do not depend on the order of the list. Walking the list leaves the
    // cursor at its end.
    auto ids = [&] {
        QStringList list;
        for (picker.CDS_Spxx.First(); !picker.CDS_Spxx.Eof(); picker.CDS_Spxx.Next())
            list << picker.CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString();
        list.sort();
        return list.join(QLatin1Char(','));
    };
    ASSERT_TRUE(LoadTree_Splx(picker.RzTreeView1)); // as the main window's tree is copied in
    picker.Query();
    EXPECT_EQ(ids(), QStringLiteral("10001,10002,10003,10004")); // stock of the warehouse and the non-stock items
    // Drops 10003 with its stock of 0. 10004 has no stock at all but stays, because it is not a
    // stock item.
    picker.CheckBox1->click();                                    // 隐藏0库存商品
    EXPECT_EQ(ids(), QStringLiteral("10001,10002,10004"));
    // 10001 and 10002 belong to the child class 00000003. 10003 sits directly in the chosen class,
    // yet stays hidden by the zero stock filter.
    picker.RzTreeView1->setCurrentItem(FindNodeByCode(picker.RzTreeView1, QStringLiteral("00000002")));
    EXPECT_EQ(ids(), QStringLiteral("10001,10002"));              // the class and the classes below it
    picker.AdvEdit1->setText(QStringLiteral("B1"));               // the model is searched by the sales picker
    picker.Query();
    EXPECT_EQ(ids(), QStringLiteral("10002"));
    // The quotes count as part of the text looked for, so no product matches. Read as SQL they
    // would make the condition true and fill the list.
    picker.AdvEdit1->setText(QStringLiteral("x' or '1'='1"));
    picker.Query();
    EXPECT_EQ(ids(), QString());
    picker.AdvEdit1->clear();
    // Changing the node reloads the list with the cleared text. The zero stock filter is still on,
    // so 10003 remains absent.
    picker.RzTreeView1->setCurrentItem(picker.RzTreeView1->topLevelItem(0)); // the root: no class filter
    EXPECT_EQ(ids(), QStringLiteral("10001,10002,10004"));
}

// The second page is made current before Query() and has its own data set, CDS_Partner. Customer
// 0100 has the two sales CK1 and CK2, and supplier 0001 the one receipt RK1, whose time must
// appear in rq.
TEST_F(Pickers, ThePartnerPageListsWhatThePartnerDealtIn)
{
    TF_SelectSPck sales;
    sales.dw_id = QStringLiteral("0100");
    sales.RzPageControl1->setCurrentIndex(1);
    sales.Query();
    EXPECT_EQ(sales.CDS_Partner.RecordCount(), 2);
    TF_SelectSP purchase;
    purchase.DW_ID = QStringLiteral("0001");
    purchase.RzPageControl1->setCurrentIndex(1);
    purchase.Query();
    ASSERT_EQ(purchase.CDS_Partner.RecordCount(), 1);
    EXPECT_EQ(purchase.CDS_Partner.FieldByName(QStringLiteral("rq")).AsString(), QStringLiteral("2026-02-01 10:00:00"));
}

// Walks through the refusals in one modal run. The expected messages are listed in the order the
// clicks raise them: the save notice, the question answered No, the question answered Yes.
TEST_F(Pickers, SavingNeedsASelectionAndLeavingWithOneAsksFirst)
{
    TF_SelectSP picker;
    TScriptedUiHandler ui;
    ui.onDialog("F_SelectSP", [&](QDialog* p) {
        auto* d = static_cast<TF_SelectSP*>(p);
        d->SpeedButton3->click();
        EXPECT_TRUE(d->isVisible());
        // Two ticks let SpeedButton2 fill the selection without a quantity dialog.
        tick(*d, QStringLiteral("10001"));
        tick(*d, QStringLiteral("10003"));
        d->SpeedButton2->click();
        QTest::keyClick(d, Qt::Key_Escape); // No
        EXPECT_TRUE(d->isVisible());
        d->SpeedButton4->click();           // Yes
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("还没有选择商品，请先选择商品再保存！"));
    // Checks that No is the preset button, so a stray Return does not throw the selection away.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("已经选择了商品，是否要退出?")).withDefault(QMessageBox::No).answer(QMessageBox::No);
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("已经选择了商品，是否要退出?")).answer(QMessageBox::Yes);
    // Leaving reports Rejected even though lines were selected, so the opener does not take them
    // over.
    EXPECT_EQ(ShowModal(picker), QDialog::Rejected);
    EXPECT_TRUE(ui.done());
}

// Follows one selected line through a price choice, typed values and deletion. No discount is set
// here, so the amount is simply price times quantity.
TEST_F(Pickers, ThePriceListAndTheSelectionGridKeepTheAmount)
{
    TF_SelectSPck picker;
    picker.kcmc = QStringLiteral("主仓库");
    picker.dw_id = QStringLiteral("0100");
    picker.Query();
    tick(picker, QStringLiteral("10001"));
    tick(picker, QStringLiteral("10003"));
    picker.Select_Spxx();
    // ChoosePrice and DeleteSelectionRow work on the current line, here 10001.
    picker.CDS_Select.First();
    TScriptedUiHandler ui;
    ui.onDialog("F_SelectPrice", [](QDialog* d) {
        auto* grid = Control<QTableWidget>(d, "StringGrid1");
        // The sixth row is the last price paid by this customer, 99 from CK1, which is why dw_id
        // was set.
        EXPECT_EQ(grid->rowCount(), 6);
        EXPECT_EQ(grid->item(5, 0)->text(), QStringLiteral("最近售价"));
        EXPECT_EQ(grid->item(5, 1)->text(), QStringLiteral("99.00"));
        grid->setCurrentCell(2, 0);
        // The signal is emitted directly, so no cell geometry is needed; the double click picks
        // the row and ends the dialog.
        emit grid->cellDoubleClicked(2, 0); // 批发价格2
    });
    picker.ChoosePrice();
    EXPECT_DOUBLE_EQ(picker.CDS_Select.FieldByName(QStringLiteral("dj")).AsFloat(), 95);
    // Quantity typed into the grid: the amount follows, on prices held to four decimals.
    picker.CDS_Select.Edit();
    picker.CDS_Select.FieldByName(QStringLiteral("sl")).SetAsFloat(3);
    picker.CDS_Select.FieldByName(QStringLiteral("dj")).SetAsFloat(95.123456);
    // Post rounds the price first and computes the amount from the rounded value: 3 * 95.1235 =
    // 285.3705, where the typed 95.123456 would give 285.370368.
    picker.CDS_Select.Post();
    EXPECT_DOUBLE_EQ(picker.CDS_Select.FieldByName(QStringLiteral("dj")).AsFloat(), 95.1235);
    EXPECT_DOUBLE_EQ(picker.CDS_Select.FieldByName(QStringLiteral("zje")).AsFloat(), 285.3705);
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品信息?")).answer(QMessageBox::Yes);
    picker.DeleteSelectionRow();
    EXPECT_EQ(picker.CDS_Select.RecordCount(), 1);
}

// Reaches the price list through the button inside the cell editor instead of calling ChoosePrice
// directly.
TEST_F(Pickers, TheButtonOfThePriceCellOpensThePriceList)
{
    TF_SelectSP picker;
    tick(picker, QStringLiteral("10001"));
    tick(picker, QStringLiteral("10003"));
    picker.Select_Spxx();
    picker.show();
    picker.CDS_Select.First();
    TDBGridEh* grid = picker.DBGridEh3;
    const QModelIndex cell = grid->Model()->index(0, grid->ColumnOfField(QStringLiteral("dj")));
    grid->setCurrentIndex(cell);
    // The button belongs to the editor of the price cell, so it can be found only after editing
    // has begun.
    grid->edit(cell);
    auto* button = grid->findChild<QAction*>(QStringLiteral("PriceListButton"));
    ASSERT_NE(button, nullptr);
    TScriptedUiHandler ui;
    bool shown = false;
    ui.onDialog("F_SelectPrice", [&](QDialog* d) {
        shown = true;
        auto* prices = Control<QTableWidget>(d, "StringGrid1");
        EXPECT_EQ(prices->item(3, 0)->text(), QStringLiteral("计划进价3"));
        // Row 3 holds the third planned purchase price, 82, which replaces the 78 taken at
        // selection.
        prices->setCurrentCell(3, 0);
        Control<QPushButton>(d, "Button1")->click();
    });
    button->trigger();
    // Waits for the handler's flag, so the test also holds when the list opens later from the
    // event loop.
    EXPECT_TRUE(WaitUntil([&] { return shown; }));
    EXPECT_TRUE(ui.done());
    picker.CDS_Select.First();
    EXPECT_DOUBLE_EQ(picker.CDS_Select.FieldByName(QStringLiteral("dj")).AsFloat(), 82);
    EXPECT_DOUBLE_EQ(picker.CDS_Select.FieldByName(QStringLiteral("zje")).AsFloat(), 82);
}

// AddProduct must answer with the rights notice F_Popedom for this user. The handler only closes
// it, and ui.done() confirms that it was shown.
TEST_F(Pickers, APickerWithoutTheRightToAddShowsTheRightsNotice)
{
    Qx[1] = QStringLiteral("10");
    U_Name = QStringLiteral("clerk");
    TF_SelectSP picker;
    TScriptedUiHandler ui;
    ui.onDialog("F_Popedom", [](QDialog* d) { d->accept(); });
    picker.AddProduct();
    EXPECT_TRUE(ui.done());
}

} // namespace

// Scrolled to its last columns the list keeps the tick and the code in sight, and a click on the tick
// there ticks that row; the selection's 删除 button removes its own line after asking.
TEST_F(Pickers, TheFrozenTickAndCodeAndTheSelectionsDeleteButton)
{
    TF_SelectSP picker;
    // Narrow enough that the columns do not all fit and the horizontal scroll bar has a range.
    picker.resize(1000, 650);
    picker.show();
    // Cell rectangles and mouse positions are reliable only once the window is on screen and laid
    // out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    TDBGridEh* list = picker.DBGridEh1;
    const int tickColumn = list->ColumnOfField(QStringLiteral("P_SelectZt"));
    EXPECT_EQ(list->FrozenColumns(), (QList<int>{tickColumn, list->ColumnOfField(QStringLiteral("P_ID"))}));
    // Moves the list's own tick column out of sight, so the click below has to work through the
    // frozen view.
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    ASSERT_TRUE(picker.CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("10003")));
    const int row = picker.CDS_Spxx.CurrentRow();
    QTableView* frozen = list->FrozenView();
    const QRect tickCell = frozen->visualRect(list->Model()->index(row, tickColumn));
    ASSERT_TRUE(tickCell.isValid());
    // The check box lies at the left of the cell, as the style draws it.
    QStyleOptionViewItem option;
    option.initFrom(frozen);
    option.rect = tickCell;
    // Without this flag the style reserves no room for a check box and the rectangle below would
    // be of no use.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = frozen->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, frozen);
    // Aims at the box itself, since a click elsewhere in the cell does not toggle it. The position
    // is relative to the viewport, as visualRect returns it.
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, box.center());
    picker.CDS_Spxx.MoveTo(row);
    EXPECT_TRUE(picker.CDS_Spxx.FieldByName(QStringLiteral("P_SelectZt")).AsBoolean());

    // The clicked row and this one make two ticks, so Select_Spxx adds both without a dialog.
    tick(picker, QStringLiteral("10001"));
    picker.Select_Spxx();
    ASSERT_EQ(picker.CDS_Select.RecordCount(), 2);
    TDBGridEh* selection = picker.DBGridEh3;
    const int buttons = selection->ColumnOfField(QStringLiteral("Btn_Delete"));
    ASSERT_GE(buttons, 0);
    ASSERT_TRUE(picker.CDS_Select.Locate(QStringLiteral("P_ID"), QStringLiteral("10003")));
    const QModelIndex cell = selection->Model()->index(picker.CDS_Select.CurrentRow(), buttons);
    // Makes 10001 current while the button of 10003 is clicked. A delete that went by the current
    // line would remove the wrong one and fail the last check.
    picker.CDS_Select.First();
    // The button column may lie outside the visible part, where a click would not reach it.
    static_cast<QAbstractItemView*>(selection)->scrollTo(cell);
    QApplication::processEvents();
    TScriptedUiHandler ui;
    // Scripted before the click, because the question appears while the click is being handled.
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品信息?")).answer(QMessageBox::Yes);
    QTest::mouseClick(selection->viewport(), Qt::LeftButton, {}, selection->visualRect(cell).center());
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(picker.CDS_Select.RecordCount(), 1);
    EXPECT_FALSE(picker.CDS_Select.Locate(QStringLiteral("P_ID"), QStringLiteral("10003")));
}
