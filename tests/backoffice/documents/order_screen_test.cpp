// The sales order and the purchase order as a clerk uses them against the real server: the save
// checks, the barcode box, an order saved, changed under its number, delivered once as a sale or a
// goods receipt and then refused, the stale list of two operators, and the order picker of the sale
// and the receipt.
#include "backoffice/documents/order_fixture.h"

#include "backoffice/documents/modal_screen.h"
#include "backoffice/masterdata/pickers/f_select_spck.h"
#include "backoffice/core/rights.h"
#include "backoffice/documents/cell_button.h"
#include "backoffice/masterdata/pickers/f_sl.h"
#include "backoffice/masterdata/products/f_select_price.h"
#include "backoffice/purchasing/f_p_purchase.h"
#include "backoffice/sales/f_s_xs.h"
#include "support/case_names.h"

namespace {

using backoffice_testing::FocusName;
using backoffice_testing::Retype;

// One side of the shared order tests: the label used in the test's name, and whether the sales or
// the purchase order is under test.
struct TSide {
    const char* what;
    bool sales;
};

const TSide kSides[] = {{"sales order", true}, {"purchase order", false}};

// Runs each test once per side. The expectations that differ, such as partner, prices and
// messages, are chosen inside the tests from the sales flag.
class OrderSides : public backoffice_testing::OrderScreenSession, public ::testing::WithParamInterface<TSide> {
public:
    void SetUp() override
    {
        // Must precede the base SetUp, which creates the form: MakeForm reads this flag to decide
        // between the two screens.
        salesSide = GetParam().sales;
        OrderScreenSession::SetUp();
    }
};

TEST_P(OrderSides, SaveChecksRunInTheirOrderAndADepositOfZeroNeedsNoPaymentMethod)
{
    const bool sales = GetParam().sales;
    struct Step {
        std::function<void(OrderSides&)> before;
        QString message;
        const char* focus;
    };
    // The steps build on each other: each one repairs what the step before left missing and breaks
    // the next thing to be checked, so reordering them changes which message appears. The last
    // step leaves the payment method unselected, which shows that an unreadable deposit is
    // reported ahead of a missing payment method.
    const std::vector<Step> steps = {
        {[](OrderSides&) {}, QStringLiteral("请选择商品信息！"), "DBGridEh1"},
        {[](OrderSides& t) {
             t.chooseOrderHeader();
             t.quickEntry(QStringLiteral("6902"));
             t.form->SelectPartner(QStringLiteral("NOBODY"));
         },
         sales ? QStringLiteral("请选择客户！") : QStringLiteral("请选择供货商！"), sales ? "AdvEdit_khmc" : "AdvEdit_ghsmc"},
        {[sales](OrderSides& t) {
             t.form->SelectPartner(sales ? QStringLiteral("K02") : QStringLiteral("G01"));
             t.form->AdvComboBox_ck->setCurrentIndex(-1);
         },
         QStringLiteral("请选择仓库！"), "AdvComboBox_ck"},
        {[](OrderSides& t) {
             t.form->AdvComboBox_ck->setCurrentIndex(0);
             t.form->AdvComboBox_jbr->setCurrentIndex(-1);
         },
         QStringLiteral("请选择经办人！"), "AdvComboBox_jbr"},
        {[](OrderSides& t) {
             t.form->AdvComboBox_jbr->setCurrentIndex(0);
             t.form->AdvComboBox_fkfs->setCurrentIndex(-1);
             Retype(t.form->DepositBox, QStringLiteral("0.01"));
         },
         QStringLiteral("请选择付款方式！"), "AdvComboBox_fkfs"},
        {[](OrderSides& t) { Retype(t.form->DepositBox, QStringLiteral("一百")); }, QStringLiteral("预付订金输入不正确，请输入金额！"),
         sales ? "AdvEdit_yfje" : "AdvEdit_yddj"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message.toStdString());
        s.before(*this);
        // Expectations are queued before the key press, because the message comes up while the key
        // is still being handled.
        ui.expectMessage(QStringLiteral("系统信息"), s.message);
        QTest::keyClick(form.get(), Qt::Key_F5);
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
        // After a refusal the cursor stands in the field the clerk has to correct.
        EXPECT_EQ(FocusName(form.get()), QString::fromLatin1(s.focus));
    }
    EXPECT_EQ(scalar("select count(*) from TempSheet"), "0");
    EXPECT_EQ(form->Lines.RecordCount(), 1); // a refused save keeps the sheet

    // A deposit of 0 needs no payment method.
    Retype(form->DepositBox, QStringLiteral("0"));
    // The payment method is still unselected from the steps above, so only the deposit of 0 lets
    // this save through.
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The empty part between the two slashes is the payment method, stored blank: 44//0.0 for a
    // sale, 22//0.0 for a purchase.
    EXPECT_EQ(scalar("select zt || '/' || Settlement || '/' || yfje from TempSheet"), (sales ? "44" : "22") + std::string("//0.0"));
    EXPECT_TRUE(form->Lines.IsEmpty());
}

// Follows one order through its whole life on either side: saved, changed, delivered, refused a
// second time and deleted. Each stage relies on the rows and the list left by the one before.
TEST_P(OrderSides, AnOrderIsSavedChangedUnderItsNumberAndDeliveredOnce)
{
    const bool sales = GetParam().sales;
    form->SelectPartner(sales ? QStringLiteral("K02") : QStringLiteral("G01"));
    chooseOrderHeader();
    form->DateTimePicker_jhrq->setDate(QDate(2026, 12, 24));
    quickEntry(QStringLiteral("6901"));
    quickEntry(QStringLiteral("6902"));
    Retype(form->DepositBox, QStringLiteral("100"));
    TypeText(form->AdvEdit_bz, QStringLiteral("圣诞前送到"));
    // The sales total is the two retail prices, 210 + 9.90. On the purchase side the second
    // product adds nothing.
    const QString amount = sales ? QStringLiteral("219.90") : QStringLiteral("95.00"); // the purchase side: 95 + 0
    EXPECT_EQ(form->AdvEdit_dhje->text(), amount);
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    const std::string number = scalar("select id from TempSheet limit 1");
    // The text reads as row count, highest state, then product and quantity of each row: two rows,
    // state 0 for open, one piece each.
    EXPECT_EQ(orderRows(number), "2/0/P1x1.0,P2x1.0");
    // The distinct values collapse to a single entry only if both rows carry the same header, so
    // this also checks that each line was stored with it.
    EXPECT_EQ(scalar("select group_concat(distinct zt || '|' || Provide_id || '|' || W_Name || '|' || Personnel_Name || '|' || JhRQ || '|' || "
                     "yfje || '|' || dj_bz) from TempSheet"),
              (sales ? "44|K02" : "22|G01") + std::string("|主仓库|张三|2026-12-24|100.0|圣诞前送到"));
    // Printed without preview under its new number with the stored lines; the sheet is new again.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].base, sales ? QStringLiteral("xsdd") : QStringLiteral("cgdd"));
    EXPECT_FALSE(printed[0].preview);
    EXPECT_EQ(printed[0].lines.size(), 2);
    EXPECT_TRUE(form->Lines.IsEmpty());
    EXPECT_EQ(form->DepositBox->text(), QStringLiteral("0"));
    // The sales order keeps the chosen delivery date for the next sheet, while the purchase order
    // goes back to today.
    EXPECT_EQ(form->DateTimePicker_jhrq->date(), sales ? QDate(2026, 12, 24) : QDate::currentDate());
    // The three counts are joined as text, so 000 means no row in any of these tables: saving an
    // order alone moves no stock.
    EXPECT_EQ(scalar("select count(*) from StockChange") + scalar("select count(*) from PJ_CK") + scalar("select count(*) from PJ_RK"), "000");

    queryAll();
    ASSERT_EQ(form->CDS_Ddcx.RecordCount(), 1);
    EXPECT_EQ(form->Label_id->text().toStdString(), number);
    EXPECT_EQ(form->CDS_Ddcx_mx.RecordCount(), 2);
    // The list shows the summed quantity of the order, here 1 + 1.
    EXPECT_DOUBLE_EQ(form->CDS_Ddcx.FieldByName("zsl").AsFloat(), 2);

    // 修改: the order comes back into the entry tab; saved, it keeps its number and its rows are replaced.
    form->SpeedButton15->click();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    // The remembered number is what makes the next save replace this order's rows instead of
    // creating a second order.
    EXPECT_EQ(form->Old_id.toStdString(), number);
    ASSERT_EQ(form->Lines.RecordCount(), 2);
    EXPECT_EQ(form->DepositBox->text(), QStringLiteral("100.00"));
    // F10 deletes the current line, so the cursor is put on P1 first; the rows checked after the
    // save must then hold P2 alone.
    form->Lines.First();
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品信息?")).answer(QMessageBox::Yes);
    QTest::keyClick(form.get(), Qt::Key_F10);
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // Still one number in the table, so the changed order replaced the stored one and was not
    // added beside it.
    EXPECT_EQ(scalar("select count(distinct id) from TempSheet"), "1");
    EXPECT_EQ(orderRows(number), "1/0/P2x1.0");
    // Forgotten after the save; otherwise the next new sheet would overwrite this order.
    EXPECT_TRUE(form->Old_id.isEmpty());

    // 订单出库 / 订单入库: the document screen, filled from the order, posts it and closes with OK.
    queryAll();
    EXPECT_EQ(stateShown(), sales ? QStringLiteral("未销售") : QStringLiteral("未入库")) << "the state in words, not a bare 0";
    const QString screen = sales ? QStringLiteral("F_S_XS") : QStringLiteral("F_P_Purchase");
    // The handler is queued now and runs while the click below is still blocked in the dialog. The
    // save choice is queued after it because it appears only once F5 is pressed inside.
    ui.onDialog(screen, [&](QDialog* d) {
        auto* document = d->findChild<TDocumentScreen*>();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->OrderNumber.toStdString(), number);
        EXPECT_EQ(document->PartnerID, sales ? QStringLiteral("K02") : QStringLiteral("G01"));
        EXPECT_EQ(document->AdvEdit_bz->text(), QStringLiteral("圣诞前送到"));
        EXPECT_EQ(document->Lines.RecordCount(), 1);
        QTest::keyClick(document, Qt::Key_F5);
    });
    answerSaveChoice(ui, "RadioButton2");
    form->SpeedButton19->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // Delivery marks the order's row with state 1 and keeps it, which is what later attempts are
    // refused on.
    EXPECT_EQ(orderRows(number), "1/1/P2x1.0");
    EXPECT_EQ(scalar(sales ? "select count(*) from PJ_CK where Dj_zt = 1 and C_id = 'K02'" : "select count(*) from PJ_RK where Dj_zt = 1"), "1");
    EXPECT_TRUE(form->CDS_Ddcx.IsEmpty()); // a delivered order leaves the open list

    // Listed with the delivered ones, it is neither delivered nor changed again; it can still be deleted.
    form->CheckBox3->click();
    ASSERT_EQ(form->CDS_Ddcx.RecordCount(), 1);
    EXPECT_EQ(form->CDS_Ddcx.FieldByName("SaveZT").AsInteger(), 1);
    EXPECT_EQ(stateShown(), sales ? QStringLiteral("已销售") : QStringLiteral("已入库"));
    // Each message is queued directly before the click that raises it, in the order the three
    // buttons are pressed.
    ui.expectMessage(QStringLiteral("系统信息"), sales ? QStringLiteral("该订单已经销售，不能再销售了！") : QStringLiteral("该订单已经入库，不能再入库了！"));
    form->SpeedButton19->click();
    ui.expectMessage(QStringLiteral("系统信息"), sales ? QStringLiteral("该订单已经销售，不能再修改了！") : QStringLiteral("该订单已经入库，不能再修改了！"));
    form->SpeedButton15->click();
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该订单信息?")).answer(QMessageBox::Yes);
    form->SpeedButton16->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(scalar("select count(*) from TempSheet where id = '" + number + "'"), "0");
    EXPECT_TRUE(form->CDS_Ddcx.IsEmpty());
}

// Two operators work from the same list: the one who comes second is refused by the server, both
// when changing the order and when delivering it. A line of quantity 0 comes back with 修改 and stays
// behind on the delivery.
TEST_P(OrderSides, AStaleListIsRefusedByTheServerAndZeroLinesStayBehindOnDelivery)
{
    const bool sales = GetParam().sales;
    storeOrder("DD1");
    queryAll();
    ASSERT_EQ(form->CDS_Ddcx.RecordCount(), 1);
    EXPECT_EQ(form->CDS_Ddcx_mx.RecordCount(), 2); // the list shows the line of quantity 0

    const QString screen = sales ? QStringLiteral("F_S_XS") : QStringLiteral("F_P_Purchase");
    // The first delivery is abandoned on purpose. Only P1 with quantity 2 reaches the document,
    // and leaving it with a line entered raises the question queued below.
    ui.onDialog(screen, [](QDialog* d) {
        auto* document = d->findChild<TDocumentScreen*>();
        ASSERT_EQ(document->Lines.RecordCount(), 1);
        EXPECT_EQ(document->Lines.FieldByName("P_ID").AsString(), QStringLiteral("P1"));
        document->Button2->click();
    });
    ui.expectMessage(QStringLiteral("系统提示"), sales ? QStringLiteral("有商品正在销售是否确认要退出?") : QStringLiteral("有商品正在入库是否确认要退出?"))
        .answer(QMessageBox::Yes);
    form->SpeedButton19->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // Leaving the document without posting keeps the order open and listed.
    EXPECT_EQ(form->CDS_Ddcx.RecordCount(), 1);

    shot(sales ? "TF_S_DD_list" : "TF_p_DD_list");
    form->SpeedButton15->click();
    ASSERT_EQ(form->Lines.RecordCount(), 2);
    shot(sales ? "TF_S_DD_entry" : "TF_p_DD_entry");
    form->Lines.Last();
    EXPECT_DOUBLE_EQ(form->Lines.FieldByName("sl").AsFloat(), 0);
    // The order date is taken over from the stored order, unlike the delivery date checked next.
    EXPECT_EQ(form->DateTimePicker_djrq->date(), QDate(2026, 11, 10));
    EXPECT_EQ(form->DateTimePicker_jhrq->date(), QDate::currentDate()); // not the order's

    // Meanwhile another operator delivers the order.
    sql("update TempSheet set SaveZT = 1 where id = 'DD1'");
    // Written directly to the database, so the screen still holds the order as open and its own
    // check lets the save go out; the refusal has to come from the server.
    const QString changeRefused = sales ? QStringLiteral("该订单已经销售，不能再修改了！") : QStringLiteral("该订单已经入库，不能再修改了！");
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误！") + changeRefused);
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(form->Lines.RecordCount(), 2); // the sheet stays for another try
    // State 1 comes from the other operator. Both lines and their quantities are untouched, so the
    // refused save replaced nothing.
    EXPECT_EQ(orderRows("DD1"), "2/1/P1x2.0,P2x0.0");

    // The stale list still offers the order; the posting is refused and nothing is posted.
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    ui.onDialog(screen, [](QDialog* d) {
        auto* document = d->findChild<TDocumentScreen*>();
        QTest::keyClick(document, Qt::Key_F5);
        // A refused posting leaves the document open, so it has to be left by hand, which again
        // raises the exit question. The queue therefore runs: save choice, refusal, exit question.
        EXPECT_TRUE(d->isVisible());
        document->Button2->click();
    });
    answerSaveChoice(ui, "RadioButton2");
    if (sales) ui.expectMessageContaining(QString(), QStringLiteral("销售订单[DD1]已经出库，不能重复出库！"));
    else ui.expectMessageContaining(QString(), QStringLiteral("服务器返回信息：采购订单[DD1]已经入库，不能重复入库！"));
    ui.expectMessage(QStringLiteral("系统提示"), sales ? QStringLiteral("有商品正在销售是否确认要退出?") : QStringLiteral("有商品正在入库是否确认要退出?"))
        .answer(QMessageBox::Yes);
    form->SpeedButton19->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The three counts are added up, so 0 means that no sale, receipt or stock change was written.
    EXPECT_EQ(scalar("select (select count(*) from PJ_CK) + (select count(*) from PJ_RK) + (select count(*) from StockChange)"), "0");
}

TEST_P(OrderSides, AsAPickerTheOrderIsHandedToTheDocumentScreenAndCannotBeChanged)
{
    const bool sales = GetParam().sales;
    // Drops the order screen made by SetUp, so the only one in this test is the picker that the
    // document screen opens.
    form.reset();
    storeOrder("DD2");
    std::unique_ptr<TDocumentScreen> document;
    if (sales) document = std::make_unique<TF_S_XS>();
    else document = std::make_unique<TF_P_Purchase>();
    document->show();
    QAction* item = nullptr;
    // The menu entry is found by its caption, which differs between the two sides; the assertion
    // below stops the test if none matches.
    for (QAction* a : document->PopupMenu2->actions())
        if (a->text() == (sales ? QStringLiteral("打开销售订单") : QStringLiteral("打开采购订单"))) item = a;
    ASSERT_NE(item, nullptr);

    ui.onDialog(sales ? QStringLiteral("F_s_DD") : QStringLiteral("F_p_DD"), [](QDialog* d) {
        auto* picker = d->findChild<TOrderScreen*>();
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->IsPicker());
        // With the entry tab hidden, a picker offers only the query tab.
        EXPECT_FALSE(picker->PageControl1->isTabVisible(picker->PageControl1->indexOf(picker->TabSheet1)));
        EXPECT_TRUE(picker->CDS_Ddcx.IsEmpty()); // nothing listed until asked
        picker->DateTimePicker3->setDate(QDate(2000, 1, 1));
        picker->BitBtn2->click();
        ASSERT_EQ(picker->CDS_Ddcx.RecordCount(), 1);
        // Changing is refused first while the picker stays open; the delivery button after it
        // hands the current order to the waiting document.
        picker->SpeedButton15->click(); // 修改 is refused in this mode
        picker->SpeedButton19->click();
    });
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该模式下不能修改订单！"));
    item->trigger();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_EQ(document->OrderNumber, QStringLiteral("DD2"));
    EXPECT_EQ(document->PartnerID, sales ? QStringLiteral("K02") : QStringLiteral("G02"));
    // The stored order has two lines, but the one of quantity 0 is not taken over.
    ASSERT_EQ(document->Lines.RecordCount(), 1);
    EXPECT_EQ(document->AdvEdit_bz->text(), QStringLiteral("订单备注"));
}

// An order's prices are the clerk's whatever the price right of its documents: the price cell has its
// "…" price list, the line dialog keeps the price open; the space bar in the partner box types a blank.
TEST_P(OrderSides, ThePriceCellOffersItsPriceListAndNoPriceRightLocksTheOrdersPrices)
{
    const bool sales = GetParam().sales;
    const int module = sales ? qxSale : qxPurchase;
    U_Name = QStringLiteral("李娜");
    // Grants 40 rights and then withdraws the one at index 1, giving 1011 and so on, so a locked
    // price could only come from that single right.
    Qx[module] = QString(40, QLatin1Char('1'));
    Qx[module][1] = QLatin1Char('0'); // 销售时修改销售价 / 进货时修改进货价
    // Built again under the changed user and rights, since the form from SetUp was created before
    // they were set.
    form = MakeForm();
    form->show();
    chooseOrderHeader();
    quickEntry(QStringLiteral("6901"));
    ASSERT_EQ(form->Lines.RecordCount(), 1);
    TDBGridEh* grid = form->DBGridEh1;
    const int priceColumn = grid->ColumnOfField(QStringLiteral("dj"));
    EXPECT_TRUE(grid->Model()->flags(grid->Model()->index(0, priceColumn)) & Qt::ItemIsEditable);

    ui.onDialog(QStringLiteral("F_SelectPrice"), [](QDialog* d) {
        auto* list = static_cast<TF_SelectPrice*>(d);
        list->StringGrid1->selectRow(1);
        list->Button1->click();
    });
    const QRect cell = grid->visualRect(grid->Model()->index(0, priceColumn));
    // The button is drawn inside the cell and is no widget of its own, so its place is worked out
    // from the cell's rectangle and the click goes to the viewport, whose coordinates that
    // rectangle uses.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, TCellButton::ButtonRect(cell).center());
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // On the sales side the barcode entered the line at the retail price of 210, so 180 shows that
    // the choice from the list was written back.
    EXPECT_DOUBLE_EQ(form->Lines.FieldByName("dj").AsFloat(), sales ? 180 : 95) << "批发价格1 / 计划进价1";

    // Noted inside the dialog and checked after it has closed, because the box can be asked only
    // while the dialog exists.
    bool priceOpen = false;
    ui.onDialog(QStringLiteral("F_sl"), [&priceOpen](QDialog* d) {
        priceOpen = static_cast<TF_sl*>(d)->AdvEdit2->isEnabled();
        static_cast<TF_sl*>(d)->Button2->click();
    });
    QTest::keyClick(form.get(), Qt::Key_F9);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_TRUE(priceOpen);

    form->PartnerBox->setFocus();
    QTest::keyClick(form->PartnerBox, Qt::Key_Space);
    // No customer or supplier picker may have opened: in this box the space bar belongs to the
    // text being typed.
    EXPECT_FALSE(ui.dialogs().contains(QStringLiteral("F_SelectKh")));
    EXPECT_FALSE(ui.dialogs().contains(QStringLiteral("F_SelectGhs")));
    // Rights and user name are globals, so they are put back for the tests that follow.
    Qx[module].clear();
    U_Name = QStringLiteral("admin");
}

INSTANTIATE_TEST_SUITE_P(BothOrders, OrderSides, ::testing::ValuesIn(kSides), testing_support::NamedBy<&TSide::what>());

// The barcode box of the orders: the main and the auxiliary barcode, blanks around the code, the
// customer's price kind left out, the purchase prices.
struct TBarcodeCase {
    const char* what;
    bool sales;
    const char* customer; // empty: the default customer
    const char* typed;
    const char* unit;     // empty: no line, the message instead
    const char* barcode;
    double price;
    const char* message;
};

// The customer K01 pays 210 here although adding goods through the picker gives the same customer
// 180: the barcode box goes by the retail price. The code 690 is the start of 6901 and 6902, and
// still must match neither.
const TBarcodeCase kBarcodes[] = {
    {"sales main barcode at the retail price", true, "", "6901", "罐", "6901", 210, ""},
    {"sales auxiliary barcode at the auxiliary retail price", true, "", "6901-6", "箱", "6901-6", 1200, ""},
    {"sales barcode typed with blanks around it", true, "", "  6902  ", "包", "6902", 9.9, ""},
    {"sales wholesale customer still pays retail on the barcode", true, "K01", "6901", "罐", "6901", 210, ""},
    {"purchase main barcode at the first plan price", false, "", "6901", "罐", "6901", 95, ""},
    {"purchase auxiliary barcode at the auxiliary purchase price", false, "", "6901-6", "箱", "6901-6", 590, ""},
    {"a barcode no product has", true, "", "4711", "", "", 0, "商品不存在，请重新输入！"},
    {"a part of a barcode is no barcode", false, "", "690", "", "", 0, "商品不存在，请重新输入！"},
};

class OrderBarcodes : public backoffice_testing::OrderScreenSession, public ::testing::WithParamInterface<TBarcodeCase> {
public:
    void SetUp() override
    {
        salesSide = GetParam().sales;
        OrderScreenSession::SetUp();
    }
};

TEST_P(OrderBarcodes, TheBarcodeBoxAddsOneLineOfTheMatchedUnit)
{
    const TBarcodeCase& c = GetParam();
    // Tests the first character, so an empty text leaves the customer the form started with.
    if (*c.customer) form->SelectPartner(QString::fromUtf8(c.customer));
    chooseOrderHeader();
    if (*c.message) ui.expectMessage(QStringLiteral("系统信息"), QString::fromUtf8(c.message));
    quickEntry(QString::fromUtf8(c.typed));
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // Checked for found and unknown codes alike: the box is empty and focused again, ready for the
    // next scan.
    EXPECT_TRUE(form->AdvEdit_tm->text().isEmpty());
    EXPECT_TRUE(form->AdvEdit_tm->hasFocus());
    if (!*c.unit) {
        EXPECT_TRUE(form->Lines.IsEmpty());
        return;
    }
    ASSERT_EQ(form->Lines.RecordCount(), 1);
    const auto f = [this](const char* name) { return form->Lines.FieldByName(QString::fromLatin1(name)); };
    EXPECT_EQ(f("T_P_Unit").AsString(), QString::fromUtf8(c.unit));
    EXPECT_EQ(f("T_P_Tm").AsString(), QString::fromUtf8(c.barcode));
    EXPECT_DOUBLE_EQ(f("dj").AsFloat(), c.price);
    EXPECT_DOUBLE_EQ(f("sl").AsFloat(), 1);
    EXPECT_DOUBLE_EQ(f("dzl").AsFloat(), 1);
    // The line amount is price times quantity; with one piece it equals the price, for example
    // 1200 for the box of the auxiliary barcode.
    EXPECT_DOUBLE_EQ(f("zje").AsFloat(), c.price);
}

INSTANTIATE_TEST_SUITE_P(Barcodes, OrderBarcodes, ::testing::ValuesIn(kBarcodes), testing_support::NamedBy<&TBarcodeCase::what>());

class SalesOrderScreen : public backoffice_testing::OrderScreenSession {};

// Adding goods with F8 follows the customer's price kind, in contrast to the barcode box: kind 1
// gives P1 at 180 where retail is 210.
TEST_F(SalesOrderScreen, AddingGoodsPricesAWholesaleCustomerByTheirPriceKind)
{
    form->SelectPartner(QStringLiteral("K01"));
    chooseOrderHeader();
    ui.onDialog(QStringLiteral("F_SelectSPck"), [](QDialog* d) {
        auto* picker = static_cast<TF_SelectSPck*>(d);
        EXPECT_EQ(picker->khmrsj, 1);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("选择商品 当前仓库(主仓库) 客户：好孩子母婴"));
        picker->Query();
        ASSERT_TRUE(picker->CDS_Spxx.Locate(QStringLiteral("P_ID"), QStringLiteral("P1")));
        picker->Select_Spxx();
        picker->SpeedButton3->click();
    });
    // The quantity dialog opens from within the picker, so its handler is queued second; it
    // accepts the quantity offered.
    ui.onDialog(QStringLiteral("F_Temp_Sl"), [](QDialog* d) { static_cast<TQuantityDialog*>(d)->Button1->click(); });
    QTest::keyClick(form.get(), Qt::Key_F8);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    ASSERT_EQ(form->Lines.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(form->Lines.FieldByName("dj").AsFloat(), 180); // 批发价格1
}

TEST_F(SalesOrderScreen, WithoutAWarehouseNeitherTheBarcodeBoxNorAddingGoodsAddsAnything)
{
    // Both ways of adding goods are tried without a warehouse, and each has to raise its own
    // message, so the expectation is queued twice.
    form->AdvComboBox_ck->setCurrentIndex(-1);
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择仓库！"));
    quickEntry(QStringLiteral("6901"));
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择仓库！"));
    QTest::keyClick(form.get(), Qt::Key_F8);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    EXPECT_TRUE(form->Lines.IsEmpty());
    EXPECT_EQ(FocusName(form.get()), QStringLiteral("AdvComboBox_ck"));
}

TEST_F(SalesOrderScreen, EmptyingAChangedOrderSavesANewOneAndLeavesTheOldAsItWas)
{
    storeOrder("DD3");
    queryAll();
    form->SpeedButton15->click();
    ASSERT_EQ(form->Old_id, QStringLiteral("DD3"));
    // The stored order has two lines, and each deletion asks its own question. Removing the last
    // one must also drop the remembered number.
    for (int i = 0; i < 2; ++i) {
        ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该商品信息?")).answer(QMessageBox::Yes);
        QTest::keyClick(form.get(), Qt::Key_F10);
    }
    EXPECT_TRUE(form->Old_id.isEmpty());
    quickEntry(QStringLiteral("6902"));
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // With the number forgotten, the save gets a new one: two orders now exist, and DD3 keeps both
    // of its rows.
    EXPECT_EQ(scalar("select count(distinct id) from TempSheet"), "2");
    EXPECT_EQ(orderRows("DD3"), "2/0/P1x2.0,P2x0.0");
}

TEST_F(SalesOrderScreen, AnOrderDeletedElsewhereIsNotBroughtBackEmptyForChange)
{
    storeOrder("DD7");
    queryAll();
    chooseOrderHeader();
    // The row disappears behind the screen's back while the list still shows it, so only a fresh
    // look at the server can notice.
    sql("delete from TempSheet where id = 'DD7'");
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("该订单已经不存在，请重新查询！"));
    form->SpeedButton15->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // No number may be remembered for an order that is gone. The clerk stays on the query tab,
    // where the vanished order is no longer listed.
    EXPECT_TRUE(form->Old_id.isEmpty());
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    EXPECT_TRUE(form->CDS_Ddcx.IsEmpty());
}

TEST_F(SalesOrderScreen, ViewingAnOrderPreviewsItsStoredLinesAndTheEntryTabPrintsAnEmptyNumber)
{
    storeOrder("DD4");
    queryAll();
    form->SpeedButton14->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].base, QStringLiteral("xsdd"));
    EXPECT_TRUE(printed[0].preview);
    // A preview of a stored order shows its lines as stored, including the one of quantity 0 that
    // a delivery would leave out.
    EXPECT_EQ(printed[0].lines, QStringList({QStringLiteral("P1×2"), QStringLiteral("P2×0")}));

    form->PageControl1->setCurrentWidget(form->TabSheet1);
    chooseOrderHeader();
    quickEntry(QStringLiteral("6902"));
    // Previews the sheet while it is still unsaved, so the lines come from the entry tab and not
    // from the order listed before.
    form->SpeedButton5->click();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(printed[1].preview);
    EXPECT_EQ(printed[1].lines, QStringList({QStringLiteral("P2×1")}));
}

class PurchaseOrderScreen : public backoffice_testing::OrderScreenSession {
public:
    void SetUp() override
    {
        salesSide = false;
        OrderScreenSession::SetUp();
    }
};

TEST_F(PurchaseOrderScreen, DeletingAnOrderRemovesOnlyItsPurchaseOrderRows)
{
    storeOrder("DD5");
    // A sales order row under the same number: deleting by number alone would take it along, so
    // the kind of order has to be part of the condition.
    sql("insert into TempSheet (id, zt, SaveZT, P_ID, sl) values ('DD5', 44, 0, 'P2', 1)");
    queryAll();
    ui.expectMessage(QStringLiteral("系统提示"), QStringLiteral("是否要删除该订单信息?")).answer(QMessageBox::Yes);
    form->SpeedButton16->click();
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // Only the sales row is left; had the purchase rows stayed, their 22 would appear in the list
    // as well.
    EXPECT_EQ(scalar("select group_concat(zt) from TempSheet"), "44");
}

TEST_F(PurchaseOrderScreen, DeliveringNeedsBothTheImportAndTheReceiptRight)
{
    storeOrder("DD6");
    U_Name = QStringLiteral("李娜");
    // Each string withdraws one right, at index 13 in the first and at index 0 in the second,
    // counted from 0. Either gap alone must lead to the refusal dialog instead of the receipt.
    for (const char* rights : {"1111111111111011", "0111111111111111"}) {
        SCOPED_TRACE(rights);
        Qx[2] = QString::fromLatin1(rights);
        // Listed again on each pass, so that an order is current when the delivery button is
        // clicked.
        queryAll();
        ui.onDialog(QStringLiteral("F_Popedom"));
        form->SpeedButton19->click();
        ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    }
}

} // namespace
