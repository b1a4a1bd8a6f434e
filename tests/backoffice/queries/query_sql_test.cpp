// The statements of the sales and the receipt queries as plain functions of the filters, run on a
// seeded account set: every filter alone and together, quotes in typed text, "所有仓库" with and
// without warehouses, the class list, dates on the day part; the summary counting the main unit; the
// class fold of sales and receipts with their returns; a return positive in its lines, negative in the flow.
#include "support/shop_sql.h"
#include "support/test_server.h"

#include "backoffice/purchasing/receipt_query_sql.h"
#include "backoffice/queries/class_totals.h"
#include "backoffice/sales/sales_query_sql.h"
#include "common/data/client_data_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Held at file scope so the fixture's static functions and the lambda in SetUpTestSuite reach them
// without a capture. The shop is built from the server, so the server is made first and dropped
// last.
std::unique_ptr<testing_support::TestServer> server;
std::unique_ptr<testing_support::ShopSql> shop;

// The starting point of the server tests: the whole of December 2026 and both warehouses, every
// other filter left at its default. Each call returns a fresh copy, so a case can change it
// freely.
TQueryFilters December()
{
    TQueryFilters f;
    f.from = QDate(2026, 12, 1);
    f.to = QDate(2026, 12, 31);
    // The warehouse list goes in as ready SQL text, each name already in its quotes, unlike the
    // typed filters below, which are given raw.
    f.warehouseList = QStringLiteral("'主仓库','二仓'");
    return f;
}

// Shares one seeded account set among its tests. They only read it, so they can run in any order;
// a test that wrote rows would change the expected texts of the others.
class QuerySql : public ::testing::Test {
public:
    // Googletest runs this once per suite. DocumentFilters inherits it and is a suite of its own,
    // so it gets a new server with the same seed.
    static void SetUpTestSuite()
    {
        server = std::make_unique<testing_support::TestServer>();
        shop = std::make_unique<testing_support::ShopSql>(*server);
        auto sql = [](const char* text) { shop->exec(text); };
        // P3 gets no class below, which is what gives the class queries their row with a blank
        // name.
        sql("insert into Part_Class (Child_Num, NoteName, Father_Num) values ('00000002', '奶粉类', '00000001'), "
            "('00000003', '洗护类', '00000001')");
        // Only P1 has a second unit, with 6 tins to the case. The doubled quote in the SQL stores
        // the name O'Brien湿巾 with one quote.
        sql("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_A_Unit, Unit_Connec, P_Specifications, P_Tm) values "
            "('P1', '奶粉', 'nf', '罐', '箱', 6, '00000002', '690001'), ('P2', 'O''Brien湿巾', 'sj', '包', '', 0, '00000003', '690002'), "
            "('P3', '奶瓶', 'np', '个', '', 0, '', '690003')");
        // Times sit on the edges: CK0 falls one minute before December, CK1 on its first minute,
        // CK3 late on its last day. Dj_zt 1 is a sale, 2 a return with negative money, 3 a payment
        // voucher. YS_je is the sum of the lines, for CK1 2 x 200 + 1100 + 10 x 9.9 x 0.9 =
        // 1589.1.
        sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, Chain_ID, Personnel_Name, InvoiceNO, bz, YS_je, SS_je, "
            "YH_je, yfk_je, XS_CB, th_zt) values "
            "('CK0', 1, '2026-11-30 23:59', 'C1', '王芳', '主仓库', '01', '张三', '', '', 10, 10, 0, 0, 5, 0), "
            "('CK1', 1, '2026-12-01 00:00', 'C1', '王芳', '主仓库', '01', '张三', 'FP1', '', 1589.1, 1000, 9.1, 0, 745, 0), "
            "('XT1', 2, '2026-12-05 09:00', 'C1', '王芳', '主仓库', '01', '张三', '', '', -200, -200, 0, 0, -100, 0), "
            "('CK2', 1, '2026-12-05 23:59', 'C2', 'O''Neil', '二仓', '02', '李四', '', '加急', 44.55, 0, 0, 0, 22.5, 1), "
            "('SK1', 3, '2026-12-06 10:00', 'C1', '王芳', '主仓库', '01', '张三', '', '', 0, 100, 0, 0, 0, 0), "
            "('CK3', 1, '2026-12-31 18:00', 'C1', '王芳', '主仓库', '01', '张三', '', '', 99, 99, 0, 0, 45, 0)");
        // CK1 sells 奶粉 in both units: 2 tins and a case of 6; XT1 takes a tin back.
        sql("insert into StockChange (id, Zt, P_ID, W_Name, Chain_ID, Personnel_Name, DW_Name, Sl, Unit_SL, T_P_Unit, Dj, dzl, Cb, "
            "Date_Time) values "
            "('CK0', 4, 'P1', '主仓库', '01', '张三', '王芳', 1, 1, '罐', 10, 1, 5, '2026-11-30 23:59'), "
            "('CK1', 4, 'P1', '主仓库', '01', '张三', '王芳', 2, 2, '罐', 200, 1, 100, '2026-12-01 00:00'), "
            "('CK1', 4, 'P1', '主仓库', '01', '张三', '王芳', 1, 6, '箱', 1100, 1, 600, '2026-12-01 00:00'), "
            "('CK1', 4, 'P2', '主仓库', '01', '张三', '王芳', 10, 10, '包', 9.9, 0.9, 4.5, '2026-12-01 00:00'), "
            "('XT1', 5, 'P1', '主仓库', '01', '张三', '王芳', -1, -1, '罐', 200, 1, 100, '2026-12-05 09:00'), "
            "('CK2', 4, 'P2', '二仓', '02', '李四', 'O''Neil', 5, 5, '包', 9.9, 0.9, 4.5, '2026-12-05 23:59'), "
            "('CK3', 4, 'P3', '主仓库', '01', '张三', '王芳', 3, 3, '个', 33, 1, 15, '2026-12-31 18:00'), "
            "('RK1', 2, 'P1', '主仓库', '01', '张三', '贝贝母婴', 10, 10, '罐', 100, 1, 100, '2026-12-02 10:00'), "
            "('RK1', 2, 'P3', '主仓库', '01', '张三', '贝贝母婴', 0, 0, '个', 15, 1, 15, '2026-12-02 10:00'), "
            "('CT1', 3, 'P1', '主仓库', '01', '张三', '贝贝母婴', -4, -4, '罐', 110, 1, 100, '2026-12-03 10:00'), "
            "('RK2', 2, 'P2', '二仓', '02', '李四', 'O''Hara', 20, 20, '包', 4, 1, 4, '2026-12-04 10:00')");
        // The same three kinds on the purchase side: CT1 is the return, -4 x 110 = -440, and FK1
        // the voucher that no document list may show.
        sql("insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, W_Name, Chain_ID, Personnel_Name, InvoiceNO, bz, "
            "YF_je, SF_je, YH_je, yfk_je, TH_Zt) values "
            "('RK1', 1, '2026-12-02 10:00', 'G1', '贝贝母婴', '主仓库', '01', '张三', 'FP9', '', 1000, 600, 0, 0, 1), "
            "('CT1', 2, '2026-12-03 10:00', 'G1', '贝贝母婴', '主仓库', '01', '张三', '', '', -440, 0, 0, 0, 0), "
            "('RK2', 1, '2026-12-04 10:00', 'G2', 'O''Hara', '二仓', '02', '李四', '', '', 80, 80, 0, 0, 0), "
            "('FK1', 3, '2026-12-04 11:00', 'G1', '贝贝母婴', '主仓库', '01', '张三', '', '', 0, 100, 0, 0, 0)");
    }
    static void TearDownTestSuite()
    {
        shop.reset();
        server.reset();
    }

    // Turns a statement into one comparable text, with the rows in the order the statement
    // delivers them. No rows give an empty text through coalesce. Joining with || makes the whole
    // value null if one column is null, and group_concat skips nulls, so a column that can be null
    // needs its own coalesce or its row vanishes.
    static std::string rows(const QString& sql, const std::string& columns)
    {
        return shop->text("select coalesce(group_concat(" + columns + ", ','), '') from (" + sql.toStdString() + ")");
    }
};

// One filter change with the documents expected on both sides; an empty text means that the list
// must be empty.
struct FilterCase {
    const char* name;
    std::function<void(TQueryFilters&)> set;
    const char* salesDocuments;   // ids, newest first
    const char* receiptDocuments;
};

// Takes the seeded server from QuerySql and the case from the parameter interface.
class DocumentFilters : public QuerySql, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(DocumentFilters, ListTheDocumentsTheFiltersAllow)
{
    TQueryFilters f = December();
    GetParam().set(f);
    EXPECT_EQ(rows(SalesDocumentsSql(f), "id"), GetParam().salesDocuments);
    // With false the list keeps purchase returns beside the receipts, which is why CT1 appears in
    // the cases.
    EXPECT_EQ(rows(ReceiptDocumentsSql(f, false), "id"), GetParam().receiptDocuments);
}

// Each case starts from December and changes what its name says. OneDay still finds CK2 at 23:59,
// since the time of day must not cut off the last day. The text with a quote must be searched for
// literally and find nothing. The names become test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentFilters,
    ::testing::Values(
        FilterCase{"NoFilterTakesBothDayEndsAndNoVoucher", [](TQueryFilters&) {}, "CK3,CK2,XT1,CK1", "RK2,CT1,RK1"},
        FilterCase{"PartnerByExactName", [](TQueryFilters& f) { f.partner = QStringLiteral("王芳"); f.text.clear(); }, "CK3,XT1,CK1", ""},
        FilterCase{"PartnerWithAQuote", [](TQueryFilters& f) { f.partner = QStringLiteral("O'Neil"); }, "CK2", ""},
        FilterCase{"SupplierWithAQuote", [](TQueryFilters& f) { f.partner = QStringLiteral("O'Hara"); }, "", "RK2"},
        FilterCase{"BlankPartnerIsNoFilter", [](TQueryFilters& f) { f.partner = QStringLiteral("   "); }, "CK3,CK2,XT1,CK1", "RK2,CT1,RK1"},
        FilterCase{"TextInTheInvoice", [](TQueryFilters& f) { f.text = QStringLiteral("FP"); }, "CK1", "RK1"},
        FilterCase{"TextInTheNote", [](TQueryFilters& f) { f.text = QStringLiteral("加急"); }, "CK2", ""},
        FilterCase{"TextInTheNumberWithoutCase", [](TQueryFilters& f) { f.text = QStringLiteral("xt"); }, "XT1", ""},
        FilterCase{"TextWithAQuoteFindsNothing", [](TQueryFilters& f) { f.text = QStringLiteral("'; drop table PJ_CK; --"); }, "", ""},
        FilterCase{"Branch", [](TQueryFilters& f) { f.chainId = QStringLiteral("02"); }, "CK2", "RK2"},
        FilterCase{"Clerk", [](TQueryFilters& f) { f.clerk = QStringLiteral("张三"); }, "CK3,XT1,CK1", "CT1,RK1"},
        FilterCase{"Warehouse", [](TQueryFilters& f) { f.warehouse = QStringLiteral("二仓"); }, "CK2", "RK2"},
        FilterCase{"AllWarehousesAreTheOperatorsOwn", [](TQueryFilters& f) { f.warehouseList = QStringLiteral("'主仓库'"); },
                   "CK3,XT1,CK1", "CT1,RK1"},
        FilterCase{"AnOperatorWithoutWarehousesSeesNothing", [](TQueryFilters& f) { f.warehouseList = QStringLiteral("'无'"); }, "", ""},
        FilterCase{"OneDay", [](TQueryFilters& f) { f.from = f.to = QDate(2026, 12, 5); }, "CK2,XT1", ""},
        FilterCase{"AllTogether",
                   [](TQueryFilters& f) {
                       f.partner = QStringLiteral("王芳");
                       // The text does the narrowing here: the other filters leave CK3, XT1 and
                       // CK1, and of these only XT1 has an X. The receipt list is empty because no
                       // supplier bears the customer's name.
                       f.text = QStringLiteral("X");
                       f.chainId = QStringLiteral("01");
                       f.clerk = QStringLiteral("张三");
                       f.warehouse = QStringLiteral("主仓库");
                   },
                   "XT1", ""}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(QuerySql, TheReceiptPickerListsReceiptsOnly)
{
    // The flag true drops the return CT1, which the unfiltered list of the same month shows
    // between these two.
    EXPECT_EQ(rows(ReceiptDocumentsSql(December(), true), "id"), "RK2,RK1");
}

TEST_F(QuerySql, TheOpenDebtAndTheProfitOfASale)
{
    TQueryFilters f = December();
    f.text = QStringLiteral("CK1");
    // The debt is 1589.1 due - 1000 paid - 9.1 discount = 580, and the profit 1589.1 - 9.1 - 745
    // cost = 835. Both come from the document's own row, not from its lines.
    EXPECT_EQ(rows(SalesDocumentsSql(f), "qk || ':' || lr"), "580.0:835.0");
}

// The summary counts a product sold by the tin and by the case in tins, the unit its row shows.
TEST_F(QuerySql, TheSalesSummaryCountsTheMainUnitAndNetsTheReturns)
{
    // P1 is 2 + 6 - 1 = 7 tins, 400 + 1100 - 200 = 1300 in money and 200 + 600 - 100 = 700 in
    // cost. P2 adds CK1 and CK2: 15 x 9.9 x 0.9 = 133.65. Counting Sl instead of Unit_SL would
    // give P1 only 2.
    EXPECT_EQ(rows(SalesSummarySql(December()), "P_ID || ' ' || P_Unit || ' ' || xssl || ' ' || xsje || ' ' || xscb || ' ' || lr"),
              "P1 罐 7.0 1300.0 700.0 600.0,P2 包 15.0 133.65 67.5 66.15,P3 个 3.0 99.0 45.0 54.0");
}

TEST_F(QuerySql, TheLineFiltersOfSummaryAndFlow)
{
    struct Case {
        const char* name;
        std::function<void(TQueryFilters&)> set;
        const char* products;
    };
    // Class codes come quoted, each after a comma. The texts reach barcode, short name in either
    // case, name and document number, so a change to the search must keep all four.
    const Case cases[] = {
        {"class with its codes", [](TQueryFilters& f) { f.selectId = QStringLiteral(",'00000002'"); }, "P1"},
        {"two classes", [](TQueryFilters& f) { f.selectId = QStringLiteral(",'00000002','00000003'"); }, "P1,P2"},
        {"barcode", [](TQueryFilters& f) { f.text = QStringLiteral("690003"); }, "P3"},
        {"short name", [](TQueryFilters& f) { f.text = QStringLiteral("SJ"); }, "P2"},
        {"name with a quote", [](TQueryFilters& f) { f.text = QStringLiteral("O'Brien"); }, "P2"},
        {"document number", [](TQueryFilters& f) { f.text = QStringLiteral("XT1"); }, "P1"},
        {"customer of the line", [](TQueryFilters& f) { f.partner = QStringLiteral("O'Neil"); }, "P2"},
        {"branch, clerk and warehouse", [](TQueryFilters& f) {
             f.chainId = QStringLiteral("02");
             f.clerk = QStringLiteral("李四");
             f.warehouse = QStringLiteral("二仓");
         }, "P2"},
        {"no warehouses", [](TQueryFilters& f) { f.warehouseList = QStringLiteral("'无'"); }, ""},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, which in a loop would otherwise not tell
        // which filter broke.
        SCOPED_TRACE(c.name);
        TQueryFilters f = December();
        c.set(f);
        EXPECT_EQ(rows(SalesSummarySql(f), "P_ID"), c.products);
        // The flow has a row per line, so its products are made distinct and sorted before they
        // are held against the summary's. A single arg call does not scan the inserted statement
        // again, so percent signs in it stay as they are.
        EXPECT_EQ(rows(QStringLiteral("select distinct P_ID from (%1) order by P_ID").arg(SalesFlowSql(f)), "P_ID"), c.products);
    }
}

// A return shows positive in its lines and negative in the flow.
TEST_F(QuerySql, AReturnIsPositiveInItsLinesAndNegativeInTheFlow)
{
    // The flag true turns the signs: XT1 is stored as -1 tin and shows 1 and 200.
    EXPECT_EQ(rows(DocumentLinesSql(QStringLiteral("XT1"), true), "sl || ':' || zje"), "1.0:200.0");
    // Lines keep the unit they were sold in, so the case shows as 1 and not as 6 tins.
    EXPECT_EQ(rows(DocumentLinesSql(QStringLiteral("CK1"), false), "T_P_Unit || ' ' || sl"), "罐 2.0,箱 1.0,包 10.0");
    TQueryFilters f = December();
    f.text = QStringLiteral("XT1");
    EXPECT_EQ(rows(SalesFlowSql(f), "sl || ':' || zje"), "-1.0:-200.0");
    f.text = QStringLiteral("CT1");
    // The purchase side keeps the same rule: -4 x 110 = -440 in the flow, 4 and 440 in the lines.
    EXPECT_EQ(rows(ReceiptFlowSql(f), "sl || ':' || zje"), "-4.0:-440.0");
    EXPECT_EQ(rows(DocumentLinesSql(QStringLiteral("CT1"), true), "sl || ':' || zje"), "4.0:440.0");
}

// The flow lists the newest line first.
TEST_F(QuerySql, TheFlowIsNewestLineFirst)
{
    // CK1 stands three times, once for each of its lines.
    EXPECT_EQ(rows(SalesFlowSql(December()), "id"), "CK3,CK2,XT1,CK1,CK1,CK1");
}

// The average purchase price over receipts and returns; a product whose quantities come to nothing has 0.
TEST_F(QuerySql, TheReceiptSummaryAveragesThePriceAndNeverFailsOnNothing)
{
    // The average weighs returns by their size: P1 has (1000 + 440) / (10 + 4) = 102.857..., not
    // 560 / 6. Quantity and money are net, 10 - 4 = 6 and 1000 - 440 = 560. P3 has nothing to
    // divide by and shows 0.
    EXPECT_EQ(rows(ReceiptSummarySql(December()), "P_ID || ' ' || rksl || ' ' || rkje || ' ' || zje"),
              "P1 6.0 102.857142857143 560.0,P2 20.0 4.0 80.0,P3 0.0 0 0.0");
}

TEST_F(QuerySql, TheClassQueriesGroupByClassAndKind)
{
    // The appended order fixes the rows for the comparison. A sales return keeps its minus here,
    // while the purchase return below comes out positive as 4 and 440; the class fold has to cope
    // with both.
    EXPECT_EQ(rows(SalesClassSql(December()) + QStringLiteral(" order by 1, 2"), "coalesce(splx, '') || ' ' || zt || ' ' || sl || ' ' || je"),
              " 4 3.0 99.0,奶粉类 4 8.0 1500.0,奶粉类 5 -1.0 -200.0,洗护类 4 15.0 133.65");
    EXPECT_EQ(rows(ReceiptClassSql(December()) + QStringLiteral(" order by 1, 2"), "coalesce(splx, '') || ' ' || zt || ' ' || sl || ' ' || je"),
              " 2 0.0 0.0,奶粉类 2 10.0 1000.0,奶粉类 3 4.0 440.0,洗护类 2 20.0 80.0");
}

// --- the class fold, without a server ----------------------------------------------------------------

struct GroupedRow {
    const char* splx;
    int zt;
    double sl, je;
};

// Reads the fold's result in its own row order and so moves the cursor of the set it is given.
// Only the names of the quantity and amount fields differ between sales and receipts; the other
// four are fixed.
std::string Folded(TClientDataSet& out, const TClassTotalsFields& f)
{
    std::string text;
    for (out.First(); !out.Eof(); out.Next()) {
        if (!text.empty()) text += ",";
        text += out.FieldByName(QStringLiteral("splx")).AsString().toStdString();
        for (const char* field : {f.quantity, f.amount, "thsl", "thje", "zsl", "zje"})
            text += " " + out.FieldByName(QString::fromLatin1(field)).AsString().toStdString();
    }
    return text;
}

struct FoldCase {
    const char* name;
    const TClassTotalsFields* fields;
    std::vector<GroupedRow> rows;
    const char* expected; // splx quantity amount thsl thje zsl zje, per class in first-seen order
};

// Does not derive from QuerySql, so these cases start no server.
class ClassFold : public ::testing::TestWithParam<FoldCase> {};

TEST_P(ClassFold, FoldsKindsIntoOneRowPerClass)
{
    const FoldCase& c = GetParam();
    TClientDataSet grouped;
    grouped.AddFieldDef(QStringLiteral("splx"), engine::FieldType::String, 50);
    grouped.AddFieldDef(QStringLiteral("zt"), engine::FieldType::Integer);
    grouped.AddFieldDef(QStringLiteral("sl"), engine::FieldType::Float);
    grouped.AddFieldDef(QStringLiteral("je"), engine::FieldType::Float);
    // The fields must be defined before the set is created, and the set created before a row can
    // be appended.
    grouped.CreateDataSet();
    for (const GroupedRow& r : c.rows) {
        grouped.Append();
        grouped.FieldByName(QStringLiteral("splx")).SetAsString(QString::fromUtf8(r.splx));
        grouped.FieldByName(QStringLiteral("zt")).SetAsInteger(r.zt);
        grouped.FieldByName(QStringLiteral("sl")).SetAsFloat(r.sl);
        grouped.FieldByName(QStringLiteral("je")).SetAsFloat(r.je);
        grouped.Post();
    }
    TClientDataSet out;
    MergeClassTotals(grouped, out, *c.fields);
    EXPECT_EQ(Folded(out, *c.fields), c.expected);
}

// In SaleThenReturn the return of -1 and -200 becomes 1 and 200, and the net is 8 - 1 = 7 and 1500
// - 200 = 1300. The purchase return arrives as 4 and is still taken off, 10 - 4 = 6. The order of
// the kinds must not matter, and a class with returns alone has 0 in its main columns and a
// negative net.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassFold,
    ::testing::Values(
        FoldCase{"SaleThenReturn", &kSalesClassTotals, {{"奶粉类", 4, 8, 1500}, {"奶粉类", 5, -1, -200}},
                 "奶粉类 8 1500 1 200 7 1300"},
        FoldCase{"ReturnFirstThenSale", &kSalesClassTotals, {{"奶粉类", 5, -1, -200}, {"奶粉类", 4, 8, 1500}},
                 "奶粉类 8 1500 1 200 7 1300"},
        FoldCase{"OnlyAReturn", &kSalesClassTotals, {{"洗护类", 5, -2, -19.8}}, "洗护类 0 0 2 19.8 -2 -19.8"},
        FoldCase{"TwoClasses", &kSalesClassTotals, {{"奶粉类", 4, 8, 1500}, {"洗护类", 4, 15, 133.65}},
                 "奶粉类 8 1500 0 0 8 1500,洗护类 15 133.65 0 0 15 133.65"},
        FoldCase{"ReceiptAndPurchaseReturn", &kReceiptClassTotals, {{"奶粉类", 2, 10, 1000}, {"奶粉类", 3, 4, 440}},
                 "奶粉类 10 1000 4 440 6 560"},
        FoldCase{"OnlyAPurchaseReturn", &kReceiptClassTotals, {{"奶粉类", 3, 4, 440}}, "奶粉类 0 0 4 440 -4 -440"}),
    [](const ::testing::TestParamInfo<FoldCase>& info) { return std::string(info.param.name); });

} // namespace
