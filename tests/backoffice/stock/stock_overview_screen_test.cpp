// The stock overview and the distribution screen against the real server, driven as a manager drives
// them: the five tabs for one warehouse and for all, the cost columns by the operator's right, the
// seeded ledgers' figures as the screens show them, the average-cost adjustment, the pie chart and an
// exported workbook read back.
#include "backoffice/stock/stock_screen_fixture.h"

#include "backoffice/core/chart_colours.h"
#include "backoffice/core/rights.h"
#include "backoffice/stock/f_kc_kcfbqk.h"
#include "backoffice/stock/f_kc_stock.h"
#include "backoffice/stock/f_kc_yxq.h"
#include "backoffice/stock/stock_screens.h"
#include "backoffice/stock/ware_table.h"
#include "common/excel/excel_workbook.h"
#include "common/grid/save_excel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

using backoffice_testing::StockScreenSession;
using testing_support::StockLedgerCase;

// The tests share two products in two warehouses, with P1 in both and P2 in 主仓库 alone. That makes
// each filter visible: a warehouse, a class or a text leaves a different set of rows.
class StockOverview : public StockScreenSession<TF_KC_Stock> {
public:
    void SetUp() override
    {
        StockScreenSession<TF_KC_Stock>::SetUp();
        // P1 moves into a class of its own below 00000001, while P2 is counted under 00000001
        // itself, so the class filter can tell the two apart.
        sql("insert into Part_Class (Father_Num, Child_Num, NoteName) values ('00000001', '00000002', '奶粉类')");
        sql("update PartBasic set P_Specifications = '00000002' where P_ID = 'P1'");
        // The expected totals follow from these rows. P1 costs 20 x 100 + 10 x 130 = 3300 and P2
        // costs 50 x 4.5 = 225, so 主仓库 holds 2000 + 225 = 2225.
        stock("P1", "主仓库", 20, 100);
        stock("P1", "分仓库", 10, 130);
        stock("P2", "主仓库", 50, 4.5);
    }
    // The page is changed first because the one query button works for the page in front.
    void showTab(int tab)
    {
        form->RzPageControl1->setCurrentIndex(tab);
        form->QueryButton->click();
    }
    // Titles are read in the order of the grid, so a test notices a column that has moved. A bar
    // in a title separates the heading over a group from the column's own name.
    QStringList titles(TDBGridEh* grid)
    {
        QStringList out;
        for (int c : grid->ColumnsInGridOrder(true)) out << grid->ColumnTitle(c);
        return out;
    }
};

TEST_F(StockOverview, ShowsStockCostAndValueForAllWarehousesAndForOne)
{
    form->resize(1100, 650);
    form->QueryButton->click();
    EXPECT_EQ(column(form->CDS_Kc, "P_ID"), (QStringList{"P1", "P2"}));
    EXPECT_EQ(valueAt(form->CDS_Kc, "P_ID", "P1", "zsl"), "30");
    EXPECT_EQ(valueAt(form->CDS_Kc, "P_ID", "P1", "cb"), "110") << "(20 x 100 + 10 x 130) / 30";
    EXPECT_EQ(valueAt(form->CDS_Kc, "P_ID", "P1", "zje"), "3300");
    // The retail value is 30 cans at 210, while the cost above uses the average of 110.
    EXPECT_EQ(valueAt(form->CDS_Kc, "P_ID", "P1", "xsze"), "6300");
    EXPECT_EQ(valueAt(form->CDS_Kc, "P_ID", "P1", "NoteName"), "奶粉类");
    EXPECT_EQ(valueAt(form->CDS_Kc, "P_ID", "P1", "Unit_SL"), "5箱0罐") << "30 cans of six a case";
    form->grab().save(QStringLiteral("/tmp/stock-shots/overview-stock.png"));

    choose(form->AdvComboBox1, QStringLiteral("分仓库")); // a change of the box queries
    EXPECT_EQ(column(form->CDS_Kc, "P_ID"), (QStringList{"P1"}));
    // With one warehouse chosen the cost is that warehouse's own 130, no longer the average over
    // both.
    EXPECT_EQ(valueAt(form->CDS_Kc, "P_ID", "P1", "cb"), "130");

    // The text filter and the class filter.
    choose(form->AdvComboBox1, QStringLiteral("所有仓库"));
    TypeText(form->TextBox, QStringLiteral("湿巾"));
    QTest::keyClick(form->TextBox, Qt::Key_Return);
    EXPECT_EQ(column(form->CDS_Kc, "P_ID"), (QStringList{"P2"}));
    // The text has to go before the class is tried: 湿巾 finds P2 and the class holds P1, so both
    // together would find nothing.
    form->TextBox->clear();
    // The class filter is a list of quoted codes with a comma in front. Setting it directly skips
    // the class dialog and starts no query, so the button is pressed next.
    form->SelectID = QStringLiteral(",'00000002'");
    form->QueryButton->click();
    EXPECT_EQ(column(form->CDS_Kc, "P_ID"), (QStringList{"P1"}));
    form->SelectID.clear();

    // Per warehouse side by side: P2 has nothing in 分仓库 and shows 0 there.
    showTab(1);
    // Three product columns come first, then five for each warehouse, then three totals. With two
    // warehouses the totals therefore start at 3 + 2 x 5 = 13.
    EXPECT_EQ(titles(form->DBGridEh2).mid(0, 8),
              (QStringList{"商品信息|商品编码", "商品信息|商品名称", "商品信息|单位", "主仓库|数量", "主仓库|成本价", "主仓库|成本总额",
                           "主仓库|销售价", "主仓库|销售总值"}));
    EXPECT_EQ(titles(form->DBGridEh2).mid(13), (QStringList{"合计|总数量", "合计|成本总额", "合计|销售总值"}));
    EXPECT_EQ(form->DBGridEh2->FrozenCols(), 3);
    // The number in the field name is the warehouse's place in the list, so F_2 is 分仓库: 10 pieces
    // at 130 are 1300.
    EXPECT_EQ(valueAt(form->CDS_Fb, "P_ID", "P1", "F_2_sl"), "10");
    EXPECT_EQ(valueAt(form->CDS_Fb, "P_ID", "P1", "F_2_cbzj"), "1300");
    EXPECT_EQ(valueAt(form->CDS_Fb, "P_ID", "P2", "F_2_sl"), "0");
    EXPECT_EQ(valueAt(form->CDS_Fb, "P_ID", "P1", "sl"), "30");
    EXPECT_EQ(valueAt(form->CDS_Fb, "P_ID", "P1", "xszj"), "6300");
    form->grab().save(QStringLiteral("/tmp/stock-shots/overview-distribution.png"));
    // One warehouse leaves 3 + 5 + 3 = 11 columns. P2, shown with 0 while both warehouses stood
    // side by side, now drops out because it has no stock row in this one.
    choose(form->AdvComboBox2, QStringLiteral("分仓库"));
    EXPECT_EQ(titles(form->DBGridEh2).mid(3, 1), (QStringList{"分仓库|数量"}));
    EXPECT_EQ(titles(form->DBGridEh2).size(), 3 + 5 + 3);
    EXPECT_EQ(column(form->CDS_Fb, "P_ID"), (QStringList{"P1"}));

    // Totals per warehouse and per class.
    showTab(3);
    EXPECT_EQ(column(form->CDS_Ck, "w_name"), (QStringList{"主仓库", "分仓库"}));
    // Both products count here: 20 x 100 + 50 x 4.5 = 2225.
    EXPECT_EQ(valueAt(form->CDS_Ck, "w_name", "主仓库", "zcb"), "2225");
    choose(form->AdvComboBox4, QStringLiteral("分仓库"));
    EXPECT_EQ(column(form->CDS_Ck, "w_name"), (QStringList{"分仓库"}));
    showTab(4);
    EXPECT_EQ(valueAt(form->CDS_Lx, "P_Specifications", "00000002", "zsl"), "30");
    EXPECT_EQ(valueAt(form->CDS_Lx, "P_Specifications", "00000001", "zcb"), "225");

    // 调整均价 is for the first tab only.
    EXPECT_FALSE(form->CostButton->isEnabled());
    // Changing the page is enough to switch the button; no query is needed.
    form->RzPageControl1->setCurrentIndex(0);
    EXPECT_TRUE(form->CostButton->isEnabled());
}

// One text box and one class box serve several pages, so their contents have to be put away and
// brought back on each change of page. The test leaves different values on two pages and returns
// to both.
TEST_F(StockOverview, EachTabKeepsItsOwnProductTextAndClass)
{
    TypeText(form->TextBox, QStringLiteral("湿巾"));
    QTest::keyClick(form->TextBox, Qt::Key_Return);
    EXPECT_EQ(column(form->CDS_Kc, "P_ID"), (QStringList{"P2"}));

    // The movement tab starts without the first tab's text; its own class does not reach the others.
    form->RzPageControl1->setCurrentIndex(2);
    EXPECT_EQ(form->TextBox->text(), QString());
    // The codes that filter and the name that is displayed are two separate values. They are set
    // together here and have to come back together at the end.
    form->SelectID = QStringLiteral(",'00000002'");
    form->ClassBox->setText(QStringLiteral("奶粉类"));
    // The totals per warehouse have neither a product text nor a class.
    form->RzPageControl1->setCurrentIndex(3);
    EXPECT_FALSE(form->TextBox->isEnabled());
    EXPECT_FALSE(form->ClassBox->isEnabled());
    EXPECT_FALSE(form->ClassButton->isEnabled());
    // The class totals have a class, still "所有类型", and list every class.
    showTab(4);
    EXPECT_TRUE(form->ClassBox->isEnabled());
    EXPECT_EQ(form->ClassBox->text(), QStringLiteral("所有类型"));
    // Two rows mean that neither the text of the first page nor the class of the movement page
    // narrowed this one.
    EXPECT_EQ(form->CDS_Lx.RecordCount(), 2);

    form->RzPageControl1->setCurrentIndex(0);
    EXPECT_EQ(form->TextBox->text(), QStringLiteral("湿巾"));
    EXPECT_EQ(form->ClassBox->text(), QStringLiteral("所有类型"));
    // The query shows that the restored text really filters and is not merely displayed.
    form->QueryButton->click();
    EXPECT_EQ(column(form->CDS_Kc, "P_ID"), (QStringList{"P2"}));
    form->RzPageControl1->setCurrentIndex(2);
    EXPECT_EQ(form->ClassBox->text(), QStringLiteral("奶粉类"));
    EXPECT_EQ(form->SelectID, QStringLiteral(",'00000002'"));
}

TEST_F(StockOverview, AZeroStockProductDisappearsWhenZerosAreHidden)
{
    // P2 gets a second row, and the update then sets both of its rows to 0. The product still has
    // stock rows, so it stays listed until zeros are hidden.
    stock("P2", "分仓库", 0, 0);
    sql("update Stock set Part_SL = 0 where P_ID = 'P2'");
    form->QueryButton->click();
    EXPECT_EQ(column(form->CDS_Kc, "P_ID"), (QStringList{"P1", "P2"}));
    // The click both sets the box and queries again, without the query button.
    form->CheckBox1->click();
    EXPECT_EQ(column(form->CDS_Kc, "P_ID"), (QStringList{"P1"}));
}

TEST_F(StockOverview, AnOperatorWithoutWarehousesFindsNothing)
{
    // The warehouse list is global, so it is emptied first and the form from SetUp is replaced by
    // one built with the empty list.
    Ware_Name.clear();
    form.reset();
    form = std::make_unique<TF_KC_Stock>();
    form->QueryButton->click();
    EXPECT_TRUE(form->CDS_Kc.IsEmpty());
    form->RzPageControl1->setCurrentIndex(1);
    form->QueryButton->click();
    EXPECT_TRUE(form->CDS_Fb.IsEmpty()) << "tab 2 does nothing without a warehouse";
}

TEST_F(StockOverview, ChangesTheAverageCostOfTheChosenWarehouseAndKeepsTheRow)
{
    // With all warehouses the dialog does not open.
    form->QueryButton->click();
    // The average cost belongs to one product in one warehouse, so F7 needs a chosen warehouse and
    // otherwise answers with this message.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请先选择仓库名称！"));
    QTest::keyClick(form.get(), Qt::Key_F7);
    // The test stops here if the message did not come, because a step left waiting would get in
    // the way of the dialog below.
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();

    choose(form->AdvComboBox1, QStringLiteral("主仓库"));
    // Both products have stock in 主仓库, P1 first, so record 2 is P2 with its cost of 4.5.
    form->CDS_Kc.SetRecNo(2); // 婴儿湿巾
    ui.onDialog(QStringLiteral("F_ChangeCB"), [](QDialog* d) {
        EXPECT_EQ(Control<QLabel>(d, QStringLiteral("Label_cb"))->text(), QStringLiteral("4.5元"));
        EXPECT_EQ(Control<QLabel>(d, QStringLiteral("Label_ck"))->text(), QStringLiteral("主仓库"));
        auto* box = Control<QLineEdit>(d, QStringLiteral("AdvEdit1"));
        box->clear();
        TypeText(box, QStringLiteral("4.8"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(form.get(), Qt::Key_F7);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The list has been read again, as the new cost shows, and a fresh result would otherwise
    // start at its first row.
    EXPECT_EQ(form->CDS_Kc.RecNo(), 2) << "the same row stays current";
    EXPECT_EQ(form->CDS_Kc.FieldByName(QStringLiteral("cb")).AsString(), QStringLiteral("4.8"));
    // The change leaves a record with the old cost, the new cost and the quantity it applied to,
    // 50 pieces.
    EXPECT_EQ(scalar("select P_ID || ' ' || W_Name || ' ' || y_cb || '>' || h_cb || ' x' || sl from CB_Change"), "P2 主仓库 4.5>4.8 x50.0");

    // A refusal of the server is shown with its reason and the list is not queried again.
    sql("delete from Stock where P_ID = 'P1' and W_Name = '主仓库'");
    form->CDS_Kc.SetRecNo(1);
    ui.onDialog(QStringLiteral("F_ChangeCB"), [](QDialog* d) { Control<QPushButton>(d, QStringLiteral("Button1"))->click(); });
    ui.expectMessage(QString(), QStringLiteral("服务器返回错误：商品[P1]在仓库[主仓库]中没有库存记录，不能调整均价！"));
    QTest::keyClick(form.get(), Qt::Key_F7);
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // A new query would have lost P1, whose row in 主仓库 is gone. Seeing it still listed proves that
    // the old result was kept.
    EXPECT_EQ(column(form->CDS_Kc, "P_ID"), (QStringList{"P1", "P2"}));
}

// --- the cost columns by the right -----------------------------------------------------------------

struct CostRightCase {
    std::string what;
    QString stockRights;
    bool costsShown;
};

// Each case builds the screen under a different rights string, for an operator who is not admin.
class StockCostColumns : public StockScreenSession<TF_KC_Stock>, public ::testing::WithParamInterface<CostRightCase> {
public:
    // The rights are set before the form is made, so whatever it decides while being built already
    // sees them. Setting them in the test body would come too late for that.
    std::unique_ptr<TF_KC_Stock> MakeForm() override
    {
        U_Name = QStringLiteral("李娜");
        Qx[qxStock] = GetParam().stockRights;
        Qx[qxOther] = QStringLiteral("111111111111");
        return StockScreenSession<TF_KC_Stock>::MakeForm();
    }
    // The rights are global and outlive the form, so they are emptied for the tests that follow.
    void TearDown() override
    {
        Qx[qxStock].clear();
        Qx[qxOther].clear();
        StockScreenSession<TF_KC_Stock>::TearDown();
    }
    // A column that does not exist counts as not shown. A check for true therefore proves that the
    // column is both there and visible.
    static bool shows(TDBGridEh* grid, const char* field)
    {
        const int c = grid->ColumnOfField(QString::fromLatin1(field));
        return c >= 0 && grid->ColumnVisible(c);
    }
};

TEST_P(StockCostColumns, FollowPositionFourteenOnEveryTabAndTheDistributionScreen)
{
    const bool costs = GetParam().costsShown;
    stock("P1", "主仓库", 20, 100);
    // No query has run yet on these grids, so the cost columns have to be hidden from the start
    // and not only once rows arrive.
    EXPECT_EQ(shows(form->DBGridEh1, "cb"), costs);
    EXPECT_EQ(shows(form->DBGridEh1, "zje"), costs);
    EXPECT_TRUE(shows(form->DBGridEh1, "zsl"));
    EXPECT_EQ(shows(form->DBGridEh4, "zcb"), costs);
    EXPECT_EQ(shows(form->DBGridEh5, "zcb"), costs);
    form->RzPageControl1->setCurrentIndex(1);
    // The columns of this page depend on the warehouses, so they are checked after a query has
    // laid them out.
    form->QueryButton->click();
    EXPECT_EQ(shows(form->DBGridEh2, "F_1_cb"), costs);
    EXPECT_EQ(shows(form->DBGridEh2, "cbzj"), costs);
    // The retail value stays visible in all three cases; the right covers cost figures only.
    EXPECT_TRUE(shows(form->DBGridEh2, "F_1_xszj"));

    TF_kc_kcfbqk distribution;
    EXPECT_EQ(shows(distribution.DBGridEh1, "zcb"), costs);
    distribution.RzPageControl1->setCurrentIndex(1);
    distribution.Button2->click();
    EXPECT_EQ(shows(distribution.DBGridEh2, "F_1_cbzj"), costs);
    // Without the right one of three entries is left in the chart box.
    EXPECT_EQ(distribution.AdvComboBox3->count(), costs ? 3 : 1) << "no chart of values the operator may not see";
}

// The last string has thirteen characters. A missing position is treated as a refusal, so a short
// string hides the costs and does not read past its end.
INSTANTIATE_TEST_SUITE_P(Rights, StockCostColumns,
                         ::testing::Values(CostRightCase{"position fourteen denied", QStringLiteral("11111111111110111111"), false},
                                           CostRightCase{"position fourteen granted", QStringLiteral("11111111111111111111"), true},
                                           CostRightCase{"a string too short for position fourteen", QStringLiteral("1111111111111"), false}),
                         testing_support::NamedBy<&CostRightCase::what>());

// --- the seeded ledgers through the screens ---------------------------------------------------------

class StockLedgerFigures : public StockScreenSession<TF_KC_Stock>, public ::testing::WithParamInterface<StockLedgerCase> {};

// Each case brings both the rows to seed and the figures to expect. The same ledger is then read
// through three queries: current stock, movement summary and expiry.
TEST_P(StockLedgerFigures, AreTheRulesFiguresOnTheScreens)
{
    const StockLedgerCase& c = GetParam();
    seedCase(c);
    form->QueryButton->click();
    // A case without stock rows has no P1 line to read, so the empty list is the expectation
    // itself.
    if (c.stock.empty()) {
        EXPECT_TRUE(form->CDS_Kc.IsEmpty()) << "a product without stock rows is not listed";
    } else {
        EXPECT_DOUBLE_EQ(valueAt(form->CDS_Kc, "P_ID", "P1", "zsl").toDouble(), c.quantity);
        EXPECT_DOUBLE_EQ(valueAt(form->CDS_Kc, "P_ID", "P1", "cb").toDouble(), c.averageCost);
        EXPECT_DOUBLE_EQ(valueAt(form->CDS_Kc, "P_ID", "P1", "zje").toDouble(), c.valueAtCost);
        EXPECT_DOUBLE_EQ(valueAt(form->CDS_Kc, "P_ID", "P1", "xsze").toDouble(), c.valueAtRetail);
    }
    // The movement summary opens the day after: its opening stock is the stock at the end of that day.
    form->RzPageControl1->setCurrentIndex(2);
    // Opening stock is what was there before the first day of the period. Starting on the past day
    // itself would leave that day's own movements out of it.
    form->DateTimePicker1->setDate(QDate::fromString(QString::fromLatin1(testing_support::kStockLedgerPastDay), Qt::ISODate).addDays(1));
    form->DateTimePicker2->setDate(QDate::currentDate());
    form->QueryButton->click();
    EXPECT_DOUBLE_EQ(valueAt(form->CDS_Bd, "spid", "P1", "qcsl").toDouble(), c.stockAtPastDay);

    // The expiry query from a day before every batch expires lists exactly the batches in stock.
    TF_KC_Yxq expiry;
    // The day is fixed, so the number of batches found does not change with the date on which the
    // test runs.
    expiry.Today = QDate(2026, 3, 10);
    expiry.AdvEdit1->setValue(3650);
    expiry.QueryButton->click();
    EXPECT_EQ(expiry.CDS_Yxq.RecordCount(), c.batchRows);
}

INSTANTIATE_TEST_SUITE_P(Ledgers, StockLedgerFigures, ::testing::ValuesIn(testing_support::StockLedgerCases()),
                         testing_support::NamedBy<&StockLedgerCase::what>());

// --- the distribution screen ------------------------------------------------------------------------

class StockDistribution : public StockScreenSession<TF_kc_kcfbqk> {};

TEST_F(StockDistribution, DrawsOneSliceAWarehouseAndExportsTheTable)
{
    // The colour table is filled before the chart is drawn; the slices are compared with its first
    // two entries below.
    Set_Ys();
    stock("P1", "主仓库", 20, 100);
    stock("P1", "分仓库", 10, 130);
    form->resize(1000, 600);
    form->Button1->click();
    EXPECT_EQ(column(form->CDS_Ck, "w_name"), (QStringList{"主仓库", "分仓库"}));
    // The second radio button turns from the table to the chart, so the series is asked for after
    // the click.
    form->RadioButton2->click();
    QPieSeries* pie = form->PieSeries();
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    EXPECT_EQ(pie->slices()[0]->label(), QStringLiteral("主仓库"));
    EXPECT_DOUBLE_EQ(pie->slices()[0]->value(), 20);
    EXPECT_EQ(pie->slices()[0]->color(), ys[0]);
    EXPECT_EQ(pie->slices()[1]->color(), ys[1]);
    form->AdvComboBox3->setCurrentIndex(1); // by cost value: the chart is drawn again
    // The series is fetched again because redrawing may have replaced it, and the old pointer must
    // not be used. The second slice is 分仓库 with 10 x 130 = 1300.
    pie = form->PieSeries();
    EXPECT_DOUBLE_EQ(pie->slices()[1]->value(), 1300);
    const QImage shot = form->grab().toImage();
    shot.save(QStringLiteral("/tmp/stock-shots/distribution-pie.png"));
    // The chart is drawn: the first slice's colour is somewhere in the picture.
    bool coloured = false;
    // Every third pixel in both directions is enough to hit a filled slice, and both loops stop at
    // the first match.
    for (int y = 0; y < shot.height() && !coloured; y += 3)
        for (int x = 0; x < shot.width() && !coloured; x += 3) coloured = shot.pixelColor(x, y) == ys[0];
    EXPECT_TRUE(coloured);

    // Back to the table before the export, which is expected to write its rows.
    form->RadioButton1->click();
    testing_support::TempFolder folder;
    const QString file = QString::fromStdString((folder.path() / "fb").string());
    // The file dialog is replaced by a function that returns a name without an ending; the export
    // adds .xlsx itself. The function is global and refers to a local variable, so it is taken out
    // again below, before that variable goes away.
    SetSaveExcelDialog([&](QWidget*) { return file; });
    ui.expectMessageContaining(QString(), QStringLiteral("导出完成"));
    form->ExportButton->click();
    SetSaveExcelDialog({});
    EXPECT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    ExcelWorkbook book;
    // The test stops if the workbook cannot be opened, since the cells below could not be read.
    ASSERT_TRUE(book.open(file + QStringLiteral(".xlsx"))) << book.errorString().toStdString();
    QStringList rows;
    for (int r = 1; r <= book.lastRow(); ++r) rows << QStringList{book.cell(r, 1), book.cell(r, 2), book.cell(r, 3), book.cell(r, 4)}.join('|');
    // The heading comes first, then one row a warehouse, then the footer with the sums 20 + 10 =
    // 30, 2000 + 1300 = 3300 and 4200 + 2100 = 6300.
    EXPECT_EQ(rows, (QStringList{"仓库名称|库存数量|库存总成本|库存销售总值", "主仓库|20|2000|4200", "分仓库|10|1300|2100",
                                 "记录数：|30|3300|6300"}));
}

TEST(StockWareTable, PivotsStockRowsIntoOneRowAProductWithItsWarehousesFigures)
{
    engine::Packet rows;
    // The values in each row below follow the order of these fields, so a new field needs a value
    // at the same place in all three rows.
    rows.fields = {{"P_ID", engine::FieldType::String, 50}, {"P_Name", engine::FieldType::String, 50}, {"P_Unit", engine::FieldType::String, 50},
                   {"part_cb", engine::FieldType::Float, 0}, {"part_sl", engine::FieldType::Float, 0},
                   {"P_RetailPrice", engine::FieldType::Float, 0}, {"w_name", engine::FieldType::String, 50}};
    rows.rows = {{std::string("P1"), std::string("奶粉"), std::string("罐"), 100.0, 20.0, 210.0, std::string("主仓库")},
                 {std::string("p1"), std::string("奶粉"), std::string("罐"), 130.0, 10.0, 210.0, std::string("分仓库")},
                 {std::string("P2"), std::string("湿巾"), std::string("包"), 4.5, 50.0, 9.9, std::string("万达仓库")}};
    const engine::Packet table = PivotWareStock(rows, {QStringLiteral("主仓库"), QStringLiteral("分仓库")});
    // The three rows come down to one: p1 joins P1, and P2 has stock in 万达仓库 alone, so nothing of
    // it remains.
    ASSERT_EQ(table.rows.size(), 1u) << "a warehouse outside the list is left out; codes compare without case";
    const engine::Row& p1 = table.rows[0];
    auto at = [&](const char* field) { return std::get<double>(p1[std::size_t(table.fieldIndex(field))]); };
    // F_1 and F_2 follow the order of the names passed in, and the fields without a number are the
    // totals. Retail is 20 x 210 = 4200 for the first warehouse and 30 x 210 = 6300 overall.
    EXPECT_DOUBLE_EQ(at("F_1_sl"), 20);
    EXPECT_DOUBLE_EQ(at("F_2_cb"), 130);
    EXPECT_DOUBLE_EQ(at("F_2_cbzj"), 1300);
    EXPECT_DOUBLE_EQ(at("F_1_xszj"), 4200);
    EXPECT_DOUBLE_EQ(at("sl"), 30);
    EXPECT_DOUBLE_EQ(at("cbzj"), 3300);
    EXPECT_DOUBLE_EQ(at("xszj"), 6300);
    // Without costs each warehouse keeps three of its five columns and the totals keep two of
    // three: 2 x 3 + 2 = 8.
    EXPECT_EQ(WareColumns({QStringLiteral("主仓库"), QStringLiteral("分仓库")}, -1, false).size(), 2u * 3 + 2);
}

} // namespace
