// The month analyses of sales and purchases and the purchase price analysis, driven as a manager
// drives them against the real server: the year laid out by product and month in main units, the
// filters, the months shown up to the current one, the two-level titles in the grid and the export,
// and the charts of one row in the price-trend window.
#include "backoffice/tracking/tracking_fixture.h"

#include "backoffice/analysis/f_p_jhyfx.h"
#include "backoffice/analysis/f_p_jjfx.h"
#include "backoffice/analysis/f_p_jjfx_tb.h"
#include "backoffice/analysis/f_s_xsyfx.h"
#include "backoffice/core/chart_colours.h"
#include "common/grid/save_excel.h"
#include "common/grid/title_bands.h"
#include "support/case_names.h"

#include <QChart>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>

namespace {

using backoffice_testing::Retype;
using backoffice_testing::TrackedFooter;
using backoffice_testing::TrackedRows;
using backoffice_testing::TrackedWorkbook;

// The title and points of each price-trend window shown, closed as by Esc; each watch() expects one.
struct TShownCharts {
    // Entry k here and entry k of points come from the same window, in the order the windows
    // opened.
    QStringList titles;
    std::vector<TChartPoints> points;
    void watch(TScriptedUiHandler& ui)
    {
        // The handler keeps a pointer to this object, so the object must outlive the windows it
        // waits for. The cast relies on the dialog name alone to tell the class.
        ui.onDialog(QStringLiteral("F_p_jjfx_tb"), [this](QDialog* d) {
            auto* window = static_cast<TF_p_jjfx_tb*>(d);
            titles << window->Chart3->chart()->title();
            // Title and points are copied before reject, so the tests can check them after the
            // window has closed.
            points.push_back(window->Points());
            EXPECT_EQ(window->windowTitle(), QStringLiteral("价格走势图"));
            d->reject();
        });
    }
};

// The labels alone, in plotting order, so that a whole axis is compared in one expectation.
QStringList PointLabels(const TChartPoints& points)
{
    QStringList labels;
    for (const TChartPoint& p : points) labels << p.label;
    return labels;
}

std::vector<double> PointValues(const TChartPoints& points)
{
    std::vector<double> values;
    for (const TChartPoint& p : points) values.push_back(p.value);
    return values;
}

// The sales and the purchase screen share this fixture and its ledger; each must pick its own
// kinds of line out of it. The base depends on TForm, so its members are reached through this->.
template <class TForm>
class MonthAnalysisSession : public backoffice_testing::TrackingSession<TForm> {
public:
    void SetUp() override
    {
        Set_Ys();
        // The base set-up comes before the stock lines, which go in through its helper. In those
        // lines the kind follows the id: 1 opening stock, 2 receipt, 3 purchase return, 4 sale, 5
        // sales return; returns carry negative quantities.
        backoffice_testing::TrackingSession<TForm>::SetUp();
        // 奶粉 sold by the case of six and by the tin in March, two tins returned in April; 湿巾 sold and
        // returned in full in March; a sale of last year, one from a warehouse not the operator's. On
        // the purchase side an opening stock entry, receipts in cases and tins, a purchase return.
        this->stock("('CK1', 4, 'P1', '主仓库', 'K01', '好孩子母婴', 1, 6, '箱', 1200, 1, 600, '2026-03-05 10:00'), "
                    "('CK1', 4, 'P1', '主仓库', 'K01', '好孩子母婴', 2, 2, '罐', 210, 1, 100, '2026-03-05 10:00'), "
                    "('TH1', 5, 'P1', '主仓库', 'K01', '好孩子母婴', -2, -2, '罐', 210, 1, 100, '2026-04-02 10:00'), "
                    "('CK2', 4, 'P2', '主仓库', 'K02', '贝贝小屋', 3, 3, '包', 10, 0.9, 4.5, '2026-03-10 10:00'), "
                    "('TH2', 5, 'P2', '主仓库', 'K02', '贝贝小屋', -3, -3, '包', 10, 0.9, 4.5, '2026-03-12 10:00'), "
                    "('CK3', 4, 'P1', '主仓库', 'K01', '好孩子母婴', 1, 1, '罐', 210, 1, 100, '2025-12-31 23:00'), "
                    "('CK4', 4, 'P1', '二仓', 'K01', '好孩子母婴', 1, 1, '罐', 210, 1, 100, '2026-03-05 10:00'), "
                    "('QC1', 1, 'P2', '主仓库', '', '', 20, 20, '包', 4.5, 1, 4.5, '2026-01-02 09:00'), "
                    "('RK1', 2, 'P1', '主仓库', 'G01', '优贝母婴用品', 10, 10, '罐', 100, 1, 100, '2026-03-01 10:00'), "
                    "('CT1', 3, 'P1', '主仓库', 'G01', '优贝母婴用品', -4, -4, '罐', 100, 1, 100, '2026-03-20 10:00'), "
                    "('RK2', 2, 'P1', '主仓库', 'G02', '乐乐玩具', 1, 6, '箱', 590, 1, 98, '2026-11-03 10:00')");
    }
    // One string for each product, its fields joined by a bar: the product, the year's quantity
    // and amount, then the pairs of months 1, 3, 4 and 11, the months in which this year's lines
    // fall.
    QStringList rows() { return TrackedRows(this->form->ClientDataSet1, {"spid", "spmc", "dw", "zsl", "zje", "sl1", "je1", "sl3", "je3", "sl4", "je4", "sl11", "je11"}); }
};

using SalesMonthAnalysis = MonthAnalysisSession<TF_s_xsyfx>;
using PurchaseMonthAnalysis = MonthAnalysisSession<TF_p_jhyfx>;

TEST_F(SalesMonthAnalysis, LaysTheYearOutByProductAndMonthInMainUnitsNetOfReturns)
{
    EXPECT_FALSE(form->ClientDataSet1.Active() && !form->ClientDataSet1.IsEmpty()) << "nothing is queried at first";
    form->QueryButton->click();
    // P1 in March: one case of six and two tins make 8 tins, 1200 + 2 * 210 = 1620. April takes
    // back 2 tins, -420, so the year has 6 and 1200. CK3 of last year and CK4 from the other
    // warehouse are left out. P2 nets 3 - 3 = 0 and still keeps its row.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("P1|婴儿奶粉|罐|6|1200|0|0|8|1620|-2|-420|0|0"),
                                   QStringLiteral("P2|婴儿湿巾|包|0|0|0|0|0|0|0|0|0|0")}));
    // The footer adds up the column over both products: 1620 + 0.
    EXPECT_DOUBLE_EQ(TrackedFooter(form->DBGridEh2, "je3"), 1620);
    shot(QStringLiteral("sales_month_analysis"));

    // A customer name typed but not chosen filters by that exact name.
    Retype(form->PartnerBox, QStringLiteral("贝贝"));
    form->QueryButton->click();
    // The typed text is the beginning of 贝贝小屋, which has lines in March, and still finds nothing.
    EXPECT_TRUE(rows().isEmpty());
    Retype(form->PartnerBox, QStringLiteral("好孩子母婴"));
    form->QueryButton->click();
    // P1 keeps its full figures, as its counted lines are all sales to or returns from this
    // customer.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("P1|婴儿奶粉|罐|6|1200|0|0|8|1620|-2|-420|0|0")});

    // The product text: the rows of the other product disappear.
    form->PartnerBox->clear();
    Retype(form->TextBox, QStringLiteral("湿巾"));
    // Return in the text box runs the query, without a click on the button. The customer was
    // cleared first, since P2 was not sold to the one typed before.
    QTest::keyClick(form->TextBox, Qt::Key_Return);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("P2|婴儿湿巾|包|0|0|0|0|0|0|0|0|0|0")});

    // An operator without warehouses sees nothing.
    Ware_Name.clear();
    // A second screen is built after the list was emptied, so its construction and its query both
    // meet an operator without warehouses.
    TF_s_xsyfx without;
    without.QueryButton->click();
    EXPECT_TRUE(TrackedRows(without.ClientDataSet1, {"spid"}).isEmpty());
}

TEST_F(PurchaseMonthAnalysis, CountsOpeningStockAndNetsPurchaseReturnsInTheirMonths)
{
    form->QueryButton->click();
    // P1 in March: 10 tins received less 4 returned make 6, 1000 - 400 = 600. The case in November
    // counts as 6 tins at 590, so the year has 12 and 1190. P2 has its opening stock, 20 * 4.5 =
    // 90, in January. The sales in the same ledger add nothing.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("P1|婴儿奶粉|罐|12|1190|0|0|6|600|0|0|6|590"),
                                   QStringLiteral("P2|婴儿湿巾|包|20|90|20|90|0|0|0|0|0|0")}));
    EXPECT_EQ(form->PartnerBox->toolTip(), QStringLiteral("可以输入供货商编号、名称、简码查询"));
    Retype(form->PartnerBox, QStringLiteral("乐乐玩具"));
    form->QueryButton->click();
    // This supplier delivered just the case in November, so the March figures drop out and the
    // year equals that month.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("P1|婴儿奶粉|罐|6|590|0|0|0|0|0|0|6|590")});
}

struct VisibleMonthsCase {
    const char* what;
    QDate today;
    int shown; // months whose columns show
};

// Takes over the sales fixture with its ledger, so each case has rows to query and chart.
class MonthColumns : public SalesMonthAnalysis, public ::testing::WithParamInterface<VisibleMonthsCase> {};

TEST_P(MonthColumns, ShowTheMonthsUpToTheCurrentOneAndTheChartStillHasTwelvePoints)
{
    const VisibleMonthsCase& c = GetParam();
    // The day is set before the screen is built, because the columns are checked below before any
    // query. The fixture's own form was built earlier and would not show the effect.
    SetTrackingTodayForTests([&c] { return c.today; });
    TF_s_xsyfx screen;
    // Quantity and amount of a month show or hide together: with 6 months shown, sl6 and je6 are
    // visible, sl7 and je7 are not.
    for (int m = 1; m <= 12; ++m)
        for (const QString& field : {QStringLiteral("sl%1").arg(m), QStringLiteral("je%1").arg(m)})
            EXPECT_EQ(screen.DBGridEh2->ColumnVisible(screen.DBGridEh2->ColumnOfField(field)), m <= c.shown) << field.toStdString();
    screen.QueryButton->click();
    ASSERT_FALSE(screen.ClientDataSet1.IsEmpty());
    TShownCharts charts;
    charts.watch(ui);
    screen.ShowMonthChart(false);
    // Stops the test when no window came, so the next line does not index an empty vector.
    ASSERT_EQ(charts.points.size(), 1u);
    // Hidden columns still give points: in January one month shows, yet the chart has twelve.
    EXPECT_EQ(charts.points[0].size(), 12u);
}

// The days lie on the edges: the last day of June still counts June, the first of December and of
// January already count their month. CaseName is needed because a test name cannot hold the spaces
// of these texts.
INSTANTIATE_TEST_SUITE_P(Cases, MonthColumns,
                         ::testing::Values(VisibleMonthsCase{"in June", QDate(2026, 6, 30), 6},
                                           VisibleMonthsCase{"in December", QDate(2026, 12, 1), 12},
                                           VisibleMonthsCase{"in January", QDate(2026, 1, 1), 1}),
                         [](const ::testing::TestParamInfo<VisibleMonthsCase>& info) { return testing_support::CaseName(info.param.what); });

TEST_F(SalesMonthAnalysis, ChartsTheCurrentRowsMonthsByAmountOrByQuantity)
{
    TShownCharts charts;
    form->ShowMonthChart(false); // no window is expected: the handler fails on one
    EXPECT_TRUE(ui.dialogs().isEmpty()) << "the chart items do nothing while the table is empty";

    form->QueryButton->click();
    // The chart is drawn for the current row, so the cursor is put on P1. Handling the pending
    // events then lets the grid settle before a cell's position is asked.
    form->ClientDataSet1.First();
    QApplication::processEvents();
    // Registered before the double click, because the window opens during it and has to be closed
    // from within.
    charts.watch(ui);
    const QModelIndex cell = form->DBGridEh2->Model()->index(0, 1);
    // A single click goes before the double click, as with a real mouse.
    QTest::mouseClick(form->DBGridEh2->viewport(), Qt::LeftButton, Qt::NoModifier, form->DBGridEh2->visualRect(cell).center());
    QTest::mouseDClick(form->DBGridEh2->viewport(), Qt::LeftButton, Qt::NoModifier, form->DBGridEh2->visualRect(cell).center());
    // The menu item is found by its text; the assertion below keeps a renamed item from being
    // triggered through a null pointer.
    QAction* byQuantity = nullptr;
    for (QAction* a : form->ChartMenu->actions())
        if (a->text() == QStringLiteral("按数量显示")) byQuantity = a;
    ASSERT_NE(byQuantity, nullptr);
    charts.watch(ui);
    byQuantity->trigger();
    // Window 0 came from the double click and shows amounts, window 1 from the menu item and shows
    // quantities.
    ASSERT_EQ(charts.points.size(), 2u);
    EXPECT_EQ(charts.titles[0], QStringLiteral("商品月分析图(商品名称：婴儿奶粉)"));
    EXPECT_EQ(PointLabels(charts.points[0]), (QStringList{"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月",
                                                          "十一月", "十二月"}));
    // Returns pull a month below zero: April is plotted at -420, not cut off at 0. The months
    // without lines stay in as zeros.
    EXPECT_EQ(PointValues(charts.points[0]), (std::vector<double>{0, 0, 1620, -420, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PointValues(charts.points[1]), (std::vector<double>{0, 0, 8, -2, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The colours repeat after nine points: index 8 still takes ys[8], index 9 begins again at
    // ys[0].
    EXPECT_EQ(charts.points[0][8].colour, ys[8]);
    EXPECT_EQ(charts.points[0][9].colour, ys[0]);
}

TEST_F(SalesMonthAnalysis, ExportsTheTwoLevelTitles)
{
    form->QueryButton->click();
    EXPECT_EQ(TitleBandOf(form->DBGridEh2, form->DBGridEh2->ColumnOfField(QStringLiteral("je3"))), QStringLiteral("三月份"));
    testing_support::TempFolder folder;
    // The name is given without an ending; the export adds .xlsx, and the file is read back under
    // that name below.
    const QString file = QString::fromStdString((folder.path() / "月分析").string());
    // Stands in for the save dialog. It holds file by reference and is set for the whole program,
    // so it is taken out again before the assertions that could leave the test early.
    SetSaveExcelDialog([&](QWidget*) { return file; });
    ui.expectMessageContaining(QString(), QStringLiteral("导出完成"));
    QTest::keyClick(form->DBGridEh2, Qt::Key_F2);
    SetSaveExcelDialog({});
    // Done means the message of the finished export has appeared; without it there may be no file
    // to read.
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    QStringList merged;
    const QStringList lines = TrackedWorkbook(file + QStringLiteral(".xlsx"), &merged);
    ASSERT_GE(lines.size(), 4);
    // A band's title stands in its first cell and the others are empty: three empty cells follow
    // 商品信息, which covers four columns, and one follows 本年总额, which covers two.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("商品信息||||本年总额||一月份||二月份||三月份"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("商品编码|商品名称|单位|规格|数量|金额|数量|金额"))) << lines[1].toStdString();
    // The fourth field is the empty specification. January and February are written as 0, not left
    // blank.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("P1|婴儿奶粉|罐||6|1200|0|0|0|0|8|1620|-2|-420"))) << lines[2].toStdString();
    // The merged ranges match the bands: four product columns A to D, then the two of the year's
    // total, E and F.
    EXPECT_TRUE(merged.contains(QStringLiteral("A1:D1"))) << merged.join(' ').toStdString();
    EXPECT_TRUE(merged.contains(QStringLiteral("E1:F1")));
}

// --- the purchase price analysis -----------------------------------------------------------------

class PurchasePriceAnalysis : public backoffice_testing::TrackingSession<TF_p_jjfx> {
public:
    void SetUp() override
    {
        Set_Ys();
        TrackingSession::SetUp();
        // 奶粉 received four times, not in date order, with 湿巾 between; a purchase return and a
        // receipt before the range are not in the list.
        stock("('RK3', 2, 'P1', '主仓库', 'G01', '优贝母婴用品', 2, 2, '罐', 105, 1, 105, '2026-12-05 10:00'), "
              "('RK1', 2, 'P1', '主仓库', 'G01', '优贝母婴用品', 10, 10, '罐', 100, 1, 100, '2026-12-01 10:00'), "
              "('RK2', 2, 'P2', '主仓库', 'G02', '乐乐玩具', 6, 6, '包', 4.5, 1, 4.5, '2026-12-02 10:00'), "
              "('RK4', 2, 'P1', '主仓库', 'G02', '乐乐玩具', 1, 1, '罐', 98, 1, 98, '2026-12-03 10:00'), "
              "('RK5', 2, 'P1', '主仓库', 'G02', '乐乐玩具', 1, 1, '罐', 97, 1, 97, '2026-12-03 15:00'), "
              "('CT1', 3, 'P1', '主仓库', 'G01', '优贝母婴用品', -1, -1, '罐', 105, 1, 105, '2026-12-06 10:00'), "
              "('RK0', 2, 'P1', '主仓库', 'G01', '优贝母婴用品', 1, 1, '罐', 90, 1, 90, '2026-11-30 10:00')");
        // The range starts one day after RK0 and ends after CT1, so RK0 is dropped for its date
        // and CT1 for being a return.
        form->DateTimePicker1->setDate(QDate(2026, 12, 1));
        form->DateTimePicker2->setDate(QDate(2026, 12, 16));
    }
};

TEST_F(PurchasePriceAnalysis, TheTrendPlotsThePricesOfTheProductsReceiptsInDateOrder)
{
    TShownCharts charts;
    // Pressed before the first query, when the list has no current row to take a product from.
    form->TrendButton->click();
    EXPECT_TRUE(ui.dialogs().isEmpty()) << "an empty list draws nothing";

    form->QueryButton->click();
    QStringList ids = TrackedRows(form->CDS_DJ, {"id"});
    // Sorted because this check is about which lines are listed, not about their order.
    ids.sort();
    EXPECT_EQ(ids.join(','), QStringLiteral("RK1,RK2,RK3,RK4,RK5")) << "receipts of the range only";
    // Quantity times price of the five receipts, RK1, RK3, RK2, RK4 and RK5, 1432 in total.
    EXPECT_DOUBLE_EQ(TrackedFooter(form->DBGridEh3, "zje"), 1000 + 210 + 27 + 98 + 97);
    // Sorted by price, the list's order is another; the trend keeps the dates' order.
    form->DBGridEh3->ClickTitle(form->DBGridEh3->ColumnOfField(QStringLiteral("dj")));
    // The trend takes the product of the current row, so any line of P1 would give the same four
    // points.
    ASSERT_TRUE(form->CDS_DJ.Locate(QStringLiteral("id"), QStringLiteral("RK4")));
    charts.watch(ui);
    form->TrendButton->click();
    ASSERT_EQ(charts.points.size(), 1u);
    EXPECT_EQ(charts.titles[0], QStringLiteral("进价走势图(商品名称：婴儿奶粉)"));
    // The label holds the day without the time, so 3 December appears twice: RK4 of 10:00 at 98
    // goes before RK5 of 15:00 at 97.
    EXPECT_EQ(PointLabels(charts.points[0]), (QStringList{"2026-12-01", "2026-12-03", "2026-12-03", "2026-12-05"}));
    EXPECT_EQ(PointValues(charts.points[0]), (std::vector<double>{100, 98, 97, 105})) << "the price of each line, not its amount";
    EXPECT_EQ(charts.points[0][0].colour, ys[0]);
    EXPECT_EQ(charts.points[0][3].colour, ys[3]);

    ASSERT_TRUE(form->CDS_DJ.Locate(QStringLiteral("id"), QStringLiteral("RK2")));
    QApplication::processEvents();
    // The row is asked of the list, because the sort by price has moved RK2 away from the place it
    // was received in.
    const QModelIndex cell = form->DBGridEh3->Model()->index(form->CDS_DJ.CurrentRow(), 4);
    charts.watch(ui);
    QTest::mouseClick(form->DBGridEh3->viewport(), Qt::LeftButton, Qt::NoModifier, form->DBGridEh3->visualRect(cell).center());
    QTest::mouseDClick(form->DBGridEh3->viewport(), Qt::LeftButton, Qt::NoModifier, form->DBGridEh3->visualRect(cell).center());
    ASSERT_EQ(charts.points.size(), 2u);
    EXPECT_EQ(PointValues(charts.points[1]), std::vector<double>{4.5}) << "a product received once gives one point";
}

TEST_F(PurchasePriceAnalysis, FiltersByProductTextAndAnEndBeforeTheStartGivesNothing)
{
    Retype(form->TextBox, QStringLiteral("6902"));
    QTest::keyClick(form->TextBox, Qt::Key_Return);
    // RK2 is the one receipt of P2 in the range, and the text finds it through the product.
    EXPECT_EQ(TrackedRows(form->CDS_DJ, {"id"}).join(','), QStringLiteral("RK2"));
    form->TextBox->clear();
    // The start stays at 1 December, so the range runs backwards; the query must end in an empty
    // list without a message.
    form->DateTimePicker2->setDate(QDate(2026, 11, 1));
    form->QueryButton->click();
    EXPECT_TRUE(form->CDS_DJ.IsEmpty());
    shot(QStringLiteral("purchase_price_analysis"));
}

TEST(PriceTrendWindow, IsAFixedWindowOfItsSizeWithALineOfTheAddedPoints)
{
    Set_Ys();
    TF_p_jjfx_tb window;
    // Building the window sets the global pointer of the same name to it.
    EXPECT_EQ(F_p_jjfx_tb, &window);
    EXPECT_EQ(window.size(), QSize(935, 537));
    window.SetTitle(QStringLiteral("进价走势图(商品名称：奶粉)"));
    window.AddPoint(QStringLiteral("2026-12-01"), 100, ys[0]);
    window.AddPoint(QStringLiteral("2026-12-03"), 98, ys[1]);
    EXPECT_EQ(window.Chart3->Points().size(), 2u);
    window.show();
    QApplication::processEvents();
    // The picture is saved just when DK_SHOTS names a folder; an ordinary run writes nothing.
    const QString shots = qEnvironmentVariable("DK_SHOTS");
    if (!shots.isEmpty()) window.grab().save(QDir(shots).filePath(QStringLiteral("price_trend.png")));
}

} // namespace
