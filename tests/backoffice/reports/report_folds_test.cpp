// The plain parts of the reports without a window: the fold of grouped sale / receipt and return rows
// into one row per key, the common filter of the summary statements run on a seeded ledger, the period
// keys of the daily and monthly reports, and the chart's point list.
#include "support/shop_sql.h"
#include "support/test_server.h"

#include "backoffice/core/chart_colours.h"
#include "backoffice/reports/period_report.h"
#include "backoffice/reports/report_chart.h"
#include "backoffice/reports/summary_report.h"
#include "common/data/client_data_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// One row of a summary statement's result.
struct SummaryGroupRow {
    const char* key;
    const char* name;
    // Cases use 4 for a sale and 5 for its return, 2 for a receipt and 3 for a purchase return,
    // the same numbers the seeded ledger below puts in StockChange.Zt.
    int kind;
    // Return rows carry sl and je as negative numbers while dj keeps its sign, so adding a sale
    // and its return gives the net figure: 200 and -60 make a zje of 140. In the sales cases cb
    // follows the same sign; the purchase cases leave it 0.
    double sl, dj, je, cb;
    // Stands last with a default so that the case tables can leave it out of their braces.
    const char* unit = "罐";
};

// Builds the input of FoldSummary by hand, so the fold can be tested without a database. The data
// set must be fresh, because the columns are defined here. With no rows it still ends up open and
// with its full set of columns, which the test of the purchase lists' fields relies on.
void FillSummaryGroups(TClientDataSet& grouped, const std::vector<SummaryGroupRow>& rows)
{
    using engine::FieldType;
    // The column gg is defined but left unfilled by the loop below; the fold gets the full set of
    // columns whatever the case.
    for (const char* f : {"k", "mc", "dw", "gg", "splx"}) grouped.AddFieldDef(QString::fromLatin1(f), FieldType::String, 50);
    grouped.AddFieldDef(QStringLiteral("zt"), FieldType::Integer);
    for (const char* f : {"sl", "dj", "je", "cb"}) grouped.AddFieldDef(QString::fromLatin1(f), FieldType::Float);
    // The columns have to be defined before this call, and the rows can be appended only after it.
    grouped.CreateDataSet();
    for (const SummaryGroupRow& r : rows) {
        grouped.Append();
        // The case texts are UTF-8 literals with Chinese characters, hence fromUtf8 here and not
        // the fromLatin1 that does for the column names.
        grouped.FieldByName(QStringLiteral("k")).SetAsString(QString::fromUtf8(r.key));
        grouped.FieldByName(QStringLiteral("mc")).SetAsString(QString::fromUtf8(r.name));
        grouped.FieldByName(QStringLiteral("dw")).SetAsString(QString::fromUtf8(r.unit));
        grouped.FieldByName(QStringLiteral("splx")).SetAsString(QStringLiteral("奶粉"));
        grouped.FieldByName(QStringLiteral("zt")).SetAsInteger(r.kind);
        grouped.FieldByName(QStringLiteral("sl")).SetAsFloat(r.sl);
        grouped.FieldByName(QStringLiteral("dj")).SetAsFloat(r.dj);
        grouped.FieldByName(QStringLiteral("je")).SetAsFloat(r.je);
        grouped.FieldByName(QStringLiteral("cb")).SetAsFloat(r.cb);
        grouped.Post();
    }
}

// The cases store this value, and each test body turns it into SalesSummarySide() or
// PurchaseSummarySide() when it runs.
enum class ReportSide { Sales, Purchase };

struct SummaryFoldCase {
    const char* name;
    ReportSide report;
    // Index into the side's tabs, so the cases depend on their order: on the sales side 0 lists
    // products, 1 classes, 2 customers and 3 staff; on the purchase side 0 lists products, 1
    // classes and 2 suppliers. It must be a valid index for the chosen side, as the test does not
    // check it.
    int tab;
    std::vector<SummaryGroupRow> groups;
    int rows;                                   // rows of the list
    std::map<std::string, std::string> first;  // field -> value of the first row, as AsString gives it
};

class SummaryFold : public ::testing::TestWithParam<SummaryFoldCase> {};

// Runs the fold alone on hand-made groups, then compares the number of rows and the named fields
// of the first row. Fields a case does not name are not compared, so a case lists just what it is
// about.
TEST_P(SummaryFold, FoldsBothKindsIntoOneRowPerKey)
{
    const SummaryFoldCase& c = GetParam();
    const TSummarySide& side = c.report == ReportSide::Sales ? SalesSummarySide() : PurchaseSummarySide();
    const TSummaryTab& tab = side.tabs[static_cast<std::size_t>(c.tab)];
    TClientDataSet grouped, list;
    FillSummaryGroups(grouped, c.groups);
    FoldSummary(side, tab, grouped, list);
    // An assertion that stops the test, since reading fields of a first row makes no sense when
    // the count is already wrong.
    ASSERT_EQ(list.RecordCount(), c.rows);
    // The fold may leave any row current, so the cursor is put on the first row before its fields
    // are read.
    list.First();
    for (const auto& [field, value] : c.first)
        EXPECT_EQ(list.FieldByName(QString::fromStdString(field)).AsString().toStdString(), value) << field;
}

// The first case in numbers: 10 sold and 3 returned give xssl 10, thsl 3 and zsl 7; zje is 200 -
// 60 = 140, cb is 120 - 36 = 84 and lr is 140 - 84 = 56. Returned quantities and amounts are shown
// positive in thsl and thje but count negative in the totals. The price dj comes from the sale or
// receipt in whichever order the rows arrive, and from the return only if there is nothing else.
// Keys are compared exactly: an empty key is a row of its own, and a1 and A1 stay two rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryFold,
    ::testing::Values(
        SummaryFoldCase{"SoldTenReturnedThree", ReportSide::Sales, 0,
                 {{"P1", "奶粉", 4, 10, 20, 200, 120}, {"P1", "奶粉", 5, -3, 20, -60, -36}}, 1,
                 {{"spid", "P1"}, {"spmc", "奶粉"}, {"dw", "罐"}, {"xssl", "10"}, {"thsl", "3"}, {"zsl", "7"}, {"dj", "20"},
                  {"zje", "140"}, {"cb", "84"}, {"lr", "56"}}},
        SummaryFoldCase{"ReturnsOnlyAreNegative", ReportSide::Sales, 0, {{"P1", "奶粉", 5, -2, 15, -30, -20}}, 1,
                 {{"xssl", "0"}, {"thsl", "2"}, {"zsl", "-2"}, {"dj", "15"}, {"zje", "-30"}, {"cb", "-20"}, {"lr", "-10"}}},
        SummaryFoldCase{"PriceOfTheSalesWhenTheReturnComesFirst", ReportSide::Sales, 0,
                 {{"P1", "奶粉", 5, -1, 18, -18, -10}, {"P1", "奶粉", 4, 4, 20, 80, 40}}, 1,
                 {{"dj", "20"}, {"xssl", "4"}, {"thsl", "1"}, {"zje", "62"}}},
        SummaryFoldCase{"PriceOfTheSalesWhenTheSaleComesFirst", ReportSide::Sales, 0,
                 {{"P1", "奶粉", 4, 4, 20, 80, 40}, {"P1", "奶粉", 5, -1, 18, -18, -10}}, 1,
                 {{"dj", "20"}, {"xssl", "4"}, {"thsl", "1"}, {"zje", "62"}}},
        SummaryFoldCase{"ClassOfBothKinds", ReportSide::Sales, 1,
                 {{"00000002", "奶粉", 4, 5, 0, 50, 30}, {"00000002", "奶粉", 5, -1, 0, -10, -6}}, 1,
                 {{"lxid", "00000002"}, {"splx", "奶粉"}, {"xssl", "5"}, {"xsje", "50"}, {"thsl", "1"}, {"thje", "10"},
                  {"zsl", "4"}, {"zje", "40"}, {"cb", "24"}, {"lr", "16"}}},
        SummaryFoldCase{"CustomersKeyedByIdNotName", ReportSide::Sales, 2,
                 {{"", "无卡会员", 4, 1, 0, 10, 5}, {"K01", "无卡会员", 4, 2, 0, 20, 10}}, 2, {{"khid", ""}, {"khmc", "无卡会员"}}},
        SummaryFoldCase{"StaffReturnsOnly", ReportSide::Sales, 3, {{"无经办人", "无经办人", 5, -2, 0, -40, -20}}, 1,
                 {{"ygmc", "无经办人"}, {"ygid", ""}, {"xssl", "0"}, {"xsje", "0"}, {"thsl", "2"}, {"thje", "40"}, {"zsl", "-2"},
                  {"zje", "-40"}, {"lr", "-20"}}},
        SummaryFoldCase{"ReceivedTwentyReturnedFourAtFive", ReportSide::Purchase, 0,
                 {{"P1", "奶粉", 2, 20, 5, 100, 0}, {"P1", "奶粉", 3, -4, 5, -20, 0}}, 1,
                 {{"jhsl", "20"}, {"thsl", "4"}, {"zsl", "16"}, {"dj", "5"}, {"zje", "80"}}},
        SummaryFoldCase{"PurchaseReturnFirstKeepsTheReceiptPrice", ReportSide::Purchase, 0,
                 {{"P1", "奶粉", 3, -4, 6, -24, 0}, {"P1", "奶粉", 2, 20, 5, 100, 0}}, 1, {{"dj", "5"}, {"zje", "76"}}},
        SummaryFoldCase{"QuantityZeroKeepsPriceZero", ReportSide::Purchase, 0, {{"P4", "奶瓶", 2, 0, 0, 0, 0}}, 1,
                 {{"jhsl", "0"}, {"dj", "0"}, {"zje", "0"}}},
        SummaryFoldCase{"SupplierReturnsOnly", ReportSide::Purchase, 2, {{"G01", "优贝", 3, -4, 0, -18, 0}}, 1,
                 {{"ghsid", "G01"}, {"ghsmc", "优贝"}, {"jhsl", "0"}, {"jhje", "0"}, {"thsl", "4"}, {"thje", "18"}, {"zsl", "-4"},
                  {"zje", "-18"}}},
        SummaryFoldCase{"KeysDifferingInCaseStayApart", ReportSide::Purchase, 1,
                 {{"a1", "甲", 2, 1, 0, 1, 0}, {"A1", "甲", 2, 1, 0, 1, 0}}, 2, {{"lxid", "a1"}}}),
    [](const ::testing::TestParamInfo<SummaryFoldCase>& info) { return std::string(info.param.name); });

// The grouped input does have a cb column, so this shows that the fold leaves it out for the
// purchase side and does not just copy what it is given. With no input rows the list must still be
// created with its fields, or HasField would have nothing to tell.
TEST(SummaryFoldFields, ThePurchaseListsHaveNoCosts)
{
    for (const TSummaryTab& tab : PurchaseSummarySide().tabs) {
        // Fresh data sets for each tab, because FillSummaryGroups defines the columns anew and the
        // tabs have different lists.
        TClientDataSet grouped, list;
        FillSummaryGroups(grouped, {});
        FoldSummary(PurchaseSummarySide(), tab, grouped, list);
        EXPECT_FALSE(list.HasField(QStringLiteral("cb"))) << tab.caption;
        EXPECT_FALSE(list.HasField(QStringLiteral("lr"))) << tab.caption;
        EXPECT_TRUE(list.IsEmpty());
    }
}

// --- the common filter on a seeded ledger ------------------------------------------------------------

std::unique_ptr<testing_support::TestServer> filterServer;
// Works on filterServer and is declared after it, so even at program exit it is destroyed first.
std::unique_ptr<testing_support::ShopSql> filterShop;

// The server and its ledger are created once for the whole suite and shared by its tests. That
// holds as long as the tests only read: a test that wrote to the ledger would change the expected
// ids of those that run after it.
class SummaryFilterLedger : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        filterServer = std::make_unique<testing_support::TestServer>();
        filterShop = std::make_unique<testing_support::ShopSql>(*filterServer);
        // P2 has a quote in its name, doubled for SQL, to test the escaping of search texts.
        // P_Specifications holds the class number that Part_Class lists as Child_Num.
        filterShop->exec(
            "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Tm) values "
            "('P1', '奶粉', 'nf', '罐', '00000002', '690001'), ('P2', 'O''Brien湿巾', 'sj', '包', '00000003', '690002'), "
            "('P3', '奶瓶', 'np', '个', '00000004', '690003')");
        filterShop->exec("insert into Part_Class (Father_Num, Child_Num, NoteName) values ('00000001', '00000002', '奶粉类'), "
                         "('00000001', '00000003', '洗护类'), ('00000001', '00000004', '喂养类')");
        // The dates sit on the edges of December 2026: CK1 at its first minute and XT1 at its last
        // must be let through, CK0 one minute before it must not. CK3 has neither handler nor
        // customer, so it also shows that lines with these blank are kept when no such filter is
        // set. The cases expect ids in the order of Auto_ID, which is the order of insertion, so a
        // new line belongs at the end.
        filterShop->exec(
            "insert into StockChange (id, Zt, P_ID, W_Name, Personnel_Name, DW_Name, Sl, Unit_SL, Dj, dzl, Date_Time) values "
            "('CK1', 4, 'P1', '主仓库', '张三', '王芳', 1, 1, 10, 1, '2026-12-01 00:00'), "
            "('XT1', 5, 'P1', '主仓库', '张三', '王芳', -1, -1, 10, 1, '2026-12-31 23:59'), "
            "('CK2', 4, 'P2', '二仓', '李四', 'O''Neil', 1, 1, 10, 1, '2026-12-05 10:00'), "
            "('CK3', 4, 'P3', '主仓库', '', '', 1, 1, 10, 1, '2026-12-06 10:00'), "
            "('CK0', 4, 'P1', '主仓库', '张三', '王芳', 1, 1, 10, 1, '2026-11-30 23:59'), "
            "('RK1', 2, 'P1', '主仓库', '张三', '优贝', 1, 1, 10, 1, '2026-12-02 10:00'), "
            "('CT1', 3, 'P2', '二仓', '李四', '优贝', -1, -1, 10, 1, '2026-12-03 10:00')");
    }
    static void TearDownTestSuite()
    {
        // The reverse of the set-up: the shop goes before the server it was built on.
        filterShop.reset();
        filterServer.reset();
    }
};

struct SummaryFilterCase {
    const char* name;
    ReportSide report;
    // 0 takes both kinds of the side, 1 the sales alone and 2 the returns alone.
    int kindChoice;
    // Changes the December filter that filters() has prepared; an empty lambda keeps it as it is.
    std::function<void(TQueryFilters&)> set;
    const char* ids; // the lines the conditions let through, by Auto_ID
};

// Takes WithParamInterface and not TestWithParam, because the ledger fixture already derives from
// ::testing::Test and a second such base would make its members ambiguous.
class SummaryFilter : public SummaryFilterLedger, public ::testing::WithParamInterface<SummaryFilterCase> {
public:
    // December 2026 over both warehouses, then the case's own filter.
    TQueryFilters filters() const
    {
        TQueryFilters f;
        f.from = QDate(2026, 12, 1);
        f.to = QDate(2026, 12, 31);
        // The names come already quoted and separated by commas, ready for an SQL list.
        f.warehouseList = QStringLiteral("'主仓库','二仓'");
        // Called last, so that a case can override the dates and the warehouse list set above.
        GetParam().set(f);
        return f;
    }
};

// Puts the conditions on a bare select of the ledger lines, without any grouping, so that a wrong
// condition shows up as a missing or extra document id.
TEST_P(SummaryFilter, LetsThroughTheLinesItNames)
{
    const SummaryFilterCase& c = GetParam();
    const TQueryFilters f = filters();
    const TSummarySide& side = c.report == ReportSide::Sales ? SalesSummarySide() : PurchaseSummarySide();
    const QString sql = QStringLiteral("select StockChange.id") + StockLineTables() + SummaryConditions(side, f, c.kindChoice) +
                        QStringLiteral(" order by StockChange.Auto_ID");
    // group_concat gives NULL when no line is left; coalesce turns that into the empty text which
    // the cases expecting nothing compare with.
    EXPECT_EQ(filterShop->text("select coalesce(group_concat(id, ','), '') from (" + sql.toStdString() + ")"), c.ids);
}

// The product list sums the lines before it names their products: it must sum exactly the lines the
// conditions let through, the product text and class included.
TEST_P(SummaryFilter, TheProductListSumsTheSameLines)
{
    const SummaryFilterCase& c = GetParam();
    const TQueryFilters f = filters();
    const TSummarySide& side = c.report == ReportSide::Sales ? SalesSummarySide() : PurchaseSummarySide();
    // Looked up by its key and not by position, so this test does not depend on the order of the
    // tabs.
    const auto tab = std::find_if(side.tabs.begin(), side.tabs.end(), [](const TSummaryTab& t) { return t.key == TSummaryKey::Product; });
    ASSERT_NE(tab, side.tabs.end());
    // The reference: the same conditions on the plain lines, summed by product in the comparison
    // below.
    const std::string lines = (QStringLiteral("select StockChange.P_ID, StockChange.Unit_SL") + StockLineTables() +
                               SummaryConditions(side, f, c.kindChoice)).toStdString();
    const std::string list = SummarySql(side, *tab, f, c.kindChoice).toStdString();
    // The list may hold separate rows for the sales and the returns of one product, so both are
    // summed again by key before comparing. P1 in the December sales has 1 and -1, which makes 0;
    // it must still appear on both sides, so a product that nets to nothing cannot drop out
    // unnoticed.
    EXPECT_EQ(filterShop->text("select coalesce(group_concat(k || ':' || sl, ','), '') from (select k, sum(sl) as sl from (" + list +
                               ") group by k order by k)"),
              filterShop->text("select coalesce(group_concat(P_ID || ':' || sl, ','), '') from (select P_ID, sum(Unit_SL) as sl from (" +
                               lines + ") group by P_ID order by P_ID)"));
}

// Some cases rest on details of the ledger. The text NP finds np, so case does not matter. The
// text 0002 is part of the barcode 690002 but also of P1's class number 00000002; CK2 alone is
// expected, so the class number is not searched. The class list starts with a comma, and the
// conditions have to cope with it. An empty warehouse list lets nothing through, where a blank
// customer means no filter at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryFilter,
    ::testing::Values(
        SummaryFilterCase{"BothDayEndsAndBothSalesKinds", ReportSide::Sales, 0, [](TQueryFilters&) {}, "CK1,XT1,CK2,CK3"},
        SummaryFilterCase{"SalesOnly", ReportSide::Sales, 1, [](TQueryFilters&) {}, "CK1,CK2,CK3"},
        SummaryFilterCase{"ReturnsOnly", ReportSide::Sales, 2, [](TQueryFilters&) {}, "XT1"},
        SummaryFilterCase{"ReceiptsAndPurchaseReturns", ReportSide::Purchase, 0, [](TQueryFilters&) {}, "RK1,CT1"},
        SummaryFilterCase{"PurchaseReturnsOnly", ReportSide::Purchase, 2, [](TQueryFilters&) {}, "CT1"},
        SummaryFilterCase{"OneDayWhateverTheTime", ReportSide::Sales, 0, [](TQueryFilters& f) { f.from = f.to = QDate(2026, 12, 31); }, "XT1"},
        SummaryFilterCase{"CustomerWithAQuote", ReportSide::Sales, 0, [](TQueryFilters& f) { f.partner = QStringLiteral("O'Neil"); }, "CK2"},
        SummaryFilterCase{"BlankCustomerIsNoFilter", ReportSide::Sales, 0, [](TQueryFilters& f) { f.partner = QStringLiteral("  "); },
                   "CK1,XT1,CK2,CK3"},
        SummaryFilterCase{"TextInTheShortName", ReportSide::Sales, 0, [](TQueryFilters& f) { f.text = QStringLiteral("NP"); }, "CK3"},
        SummaryFilterCase{"TextInTheBarcode", ReportSide::Sales, 0, [](TQueryFilters& f) { f.text = QStringLiteral("0002"); }, "CK2"},
        SummaryFilterCase{"TextWithAQuote", ReportSide::Sales, 0, [](TQueryFilters& f) { f.text = QStringLiteral("O'Brien"); }, "CK2"},
        SummaryFilterCase{"TheDocumentNumberIsNotSearched", ReportSide::Sales, 0, [](TQueryFilters& f) { f.text = QStringLiteral("XT1"); }, ""},
        SummaryFilterCase{"ClassList", ReportSide::Sales, 0,
                   [](TQueryFilters& f) { f.selectId = QStringLiteral(",'00000003','00000004'"); }, "CK2,CK3"},
        SummaryFilterCase{"OneWarehouse", ReportSide::Sales, 0, [](TQueryFilters& f) { f.warehouse = QStringLiteral("二仓"); }, "CK2"},
        SummaryFilterCase{"AllWarehousesAreTheOperatorsOwn", ReportSide::Sales, 0,
                   [](TQueryFilters& f) { f.warehouseList = QStringLiteral("'主仓库'"); }, "CK1,XT1,CK3"},
        SummaryFilterCase{"AllWarehousesWithoutAnySeesNothing", ReportSide::Sales, 0, [](TQueryFilters& f) { f.warehouseList.clear(); }, ""},
        SummaryFilterCase{"Handler", ReportSide::Purchase, 0, [](TQueryFilters& f) { f.clerk = QStringLiteral("李四"); }, "CT1"},
        SummaryFilterCase{"BranchIsNoFilterHere", ReportSide::Sales, 0, [](TQueryFilters& f) { f.chainId = QStringLiteral("02"); },
                   "CK1,XT1,CK2,CK3"}),
    [](const ::testing::TestParamInfo<SummaryFilterCase>& info) { return std::string(info.param.name); });

// --- the periods of the daily and monthly reports -----------------------------------------------------

struct ReportPeriodCase {
    const char* name;
    TPeriodKind kind;
    // Both ends belong to the range.
    QDate from, to;
    // Days are written as yyyy-MM-dd and months as yyyy-MM, in ascending order.
    QStringList keys;
};

// The instantiation puts its name in front of the suite's, so these cases run apart from the plain
// PeriodRange test further down.
class PeriodRange : public ::testing::TestWithParam<ReportPeriodCase> {};

TEST_P(PeriodRange, LaysEveryDayOrMonthOfTheRange)
{
    const ReportPeriodCase& c = GetParam();
    EXPECT_EQ(PeriodKeys(c.kind, c.from, c.to), c.keys);
}

// The months are counted by calendar month, not by days passed. From 31 January to 1 March 2024
// there are three keys; stepping a month at a time from the 31st itself would go to 29 February
// and then 29 March, past the end, and lose March. A range that ends before it starts gives an
// empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodRange,
    ::testing::Values(
        ReportPeriodCase{"OneDay", TPeriodKind::Day, QDate(2024, 2, 29), QDate(2024, 2, 29), {QStringLiteral("2024-02-29")}},
        ReportPeriodCase{"DaysAcrossAMonthEnd", TPeriodKind::Day, QDate(2024, 2, 28), QDate(2024, 3, 1),
                   {QStringLiteral("2024-02-28"), QStringLiteral("2024-02-29"), QStringLiteral("2024-03-01")}},
        ReportPeriodCase{"EndBeforeStartGivesNone", TPeriodKind::Day, QDate(2024, 3, 2), QDate(2024, 3, 1), {}},
        ReportPeriodCase{"MonthsFromTheLastToTheFirstDay", TPeriodKind::Month, QDate(2024, 1, 31), QDate(2024, 3, 1),
                   {QStringLiteral("2024-01"), QStringLiteral("2024-02"), QStringLiteral("2024-03")}},
        ReportPeriodCase{"MonthsAcrossAYear", TPeriodKind::Month, QDate(2023, 12, 15), QDate(2024, 1, 2),
                   {QStringLiteral("2023-12"), QStringLiteral("2024-01")}},
        ReportPeriodCase{"OneMonth", TPeriodKind::Month, QDate(2024, 2, 10), QDate(2024, 2, 10), {QStringLiteral("2024-02")}}),
    [](const ::testing::TestParamInfo<ReportPeriodCase>& info) { return std::string(info.param.name); });

// PeriodLastDay takes both forms of key: a month gives its last day, here the 29th of a leap
// February, and a day gives itself.
TEST(PeriodRange, AMonthCoversItsWholeDays)
{
    EXPECT_EQ(PeriodFirstDay(QStringLiteral("2024-02")), QDate(2024, 2, 1));
    EXPECT_EQ(PeriodLastDay(QStringLiteral("2024-02")), QDate(2024, 2, 29));
    EXPECT_EQ(PeriodLastDay(QStringLiteral("2024-02-10")), QDate(2024, 2, 10));
}

// --- the chart's points ----------------------------------------------------------------------------

TEST(ReportChartPoints, ElevenRowsGiveElevenPointsWhoseColoursRepeatAtTheTenth)
{
    // Fills the colour table ys, which the expected colours are read from, before any points are
    // made.
    Set_Ys();
    TClientDataSet list;
    list.AddFieldDef(QStringLiteral("spmc"), engine::FieldType::String, 20);
    list.AddFieldDef(QStringLiteral("zje"), engine::FieldType::Money);
    list.CreateDataSet();
    for (int i = 0; i < 11; ++i) {
        list.Append();
        list.FieldByName(QStringLiteral("spmc")).SetAsString(QStringLiteral("商品%1").arg(i));
        // The amounts run from -5 in the first row to 5 in the last, so the points must keep the
        // sign and pass through zero.
        list.FieldByName(QStringLiteral("zje")).SetAsMoney(engine::Money::fromUnits(i - 5));
        list.Post();
    }
    // Appending has left the last row current; the walk is to start from the first.
    list.First();
    const TChartPoints points = ChartPointsOf(list, QStringLiteral("spmc"), QStringLiteral("zje"));
    // Stops the test on a wrong count, since the lines below index up to points[10].
    ASSERT_EQ(points.size(), 11u);
    EXPECT_EQ(points[0].label, QStringLiteral("商品0"));
    EXPECT_EQ(points[0].value, -5);
    EXPECT_EQ(points[10].value, 5);
    // The colours repeat after nine: row 9 takes ys[0] again and row 10 takes ys[1].
    for (int i = 0; i < 9; ++i) EXPECT_EQ(points[static_cast<std::size_t>(i)].colour, ys[i]);
    EXPECT_EQ(points[9].colour, ys[0]);
    EXPECT_EQ(points[10].colour, ys[1]);
    // Were the table left unfilled with equal colours, the comparisons above would pass without
    // proving anything.
    EXPECT_NE(ys[0], ys[1]);
    // Rows count from 0, so 10 is the eleventh; a caller that needs its old row has to go back to
    // it itself.
    EXPECT_EQ(list.CurrentRow(), 10) << "the walk leaves the last row current";
}

} // namespace
