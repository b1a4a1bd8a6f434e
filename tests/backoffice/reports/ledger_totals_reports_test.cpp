// Every report that reads the day and month totals gives the same figures as its ledger statements:
// a seeded random ledger of a few months (every kind, two branches, three warehouses, till and other
// documents, lines without a handler), and periods, branches, warehouses, kinds and filters from a
// table of cases and a seeded random generator; each report folded as its screen folds it, once from
// the totals and once from the ledgers.
#include "support/test_server.h"

#include "backoffice/analysis/month_analysis.h"
#include "backoffice/analysis/sales_analysis.h"
#include "backoffice/finance/business_report/business_report_sql.h"
#include "backoffice/reports/ledger_totals.h"
#include "backoffice/reports/period_report.h"
#include "backoffice/reports/summary_report.h"
#include "backoffice/stock/stock_sql.h"
#include "backoffice/tracking/tracking_sql.h"
#include "common/data/client_data_set.h"
#include "server/store/account_sets.h"
#include "server/store/result_packet.h"
#include "server/store/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The position in this list carries meaning: the seed puts index 2 in branch 02 and the first two
// in branch 01, and the cases choose a warehouse by index.
const QStringList kTotalsWarehouses = {QStringLiteral("主仓库"), QStringLiteral("分仓库"), QStringLiteral("三号仓")};
const QStringList kTotalsStaff = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六")};
const QStringList kTotalsOperators = {QStringLiteral("admin"), QStringLiteral("收银1"), QStringLiteral("收银2")};
// The last name is blank on purpose, for ledger lines without a customer; only the first four get
// a customer record.
const QStringList kTotalsCustomers = {QStringLiteral("好孩子"), QStringLiteral("贝贝"), QStringLiteral("母婴连锁"), QStringLiteral("零售客户"),
                                      QStringLiteral("")};
constexpr int kTotalsProducts = 24;

// Adds the quotes but escapes nothing, so it fits only names without a quote, such as those in the
// lists above.
std::string TotalsText(const QString& s) { return "'" + s.toStdString() + "'"; }

// A few months of every kind of movement and sales-ledger row, from a fixed seed.
void SeedTotalsShop(server::store::Database& db)
{
    // The draws come straight from the generator with a remainder, since the standard
    // distributions may give other numbers with another library. One more or one fewer pick shifts
    // every value after it.
    std::mt19937 random(61);
    // Gives 0 to n - 1; n must be above zero.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Classes and customer types are both nested, 00000004 under 00000003 in the classes, so the
    // reports meet a child as well as its parent.
    db.exec("insert into WareBasic (W_Name, Chain_ID) values ('分仓库', '01'), ('三号仓', '02');"
            "insert into Chain (Chain_ID, Chain_Name) values ('02', '二店');"
            "insert into Part_Class (Child_Num, NoteName, Father_Num) values ('00000002', '奶粉', '00000001'), "
            "('00000003', '纸品', '00000001'), ('00000004', '婴儿纸尿裤', '00000003');"
            "insert into Customer_Type (id, Child_Num, NoteName, Father_Num) values (2, '00000002', '批发', '00000001'), "
            "(3, '00000003', '大客户', '00000002');");
    std::string parts = "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Tm, P_Type) values ";
    // Spreads the products over the three classes by remainder: P1 falls in 00000003, P2 in
    // 00000004 and P3 in 00000002. The detail lists further down ask for just these products.
    for (int p = 1; p <= kTotalsProducts; ++p)
        parts += std::string(p > 1 ? "," : "") + "('P" + std::to_string(p) + "', '商品" + std::to_string(p) + "', 'SP" + std::to_string(p) +
                 "', '个', '0000000" + std::to_string(2 + p % 3) + "', '69" + std::to_string(p) + "', '规格" + std::to_string(p % 4) + "')";
    db.exec(parts);
    std::string customers = "insert into CustomerBasic (C_ID, C_Name, C_Type) values ";
    // Stops at four, before the blank name. The types run 1, 2, 3, 1, so two customers share the
    // first type.
    for (int c = 0; c < 4; ++c)
        customers += std::string(c ? "," : "") + "('K" + std::to_string(c) + "', " + TotalsText(kTotalsCustomers[c]) + ", '0000000" +
                     std::to_string(1 + c % 3) + "')";
    db.exec(customers);
    std::string staff = "insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_Tc, Personnel_Tc_Je) values ";
    for (int s = 0; s < kTotalsStaff.size(); ++s)
        staff += std::string(s ? "," : "") + "('0" + std::to_string(s) + "', " + TotalsText(kTotalsStaff[s]) + ", " + std::to_string(s + 1) +
                 ", 5)";
    // Only two of the four employees get a commission tier, one of each Tc_zt, so the commission
    // table has people with and without one.
    db.exec(staff + ";insert into Personnel_Tc (Personnel_id, Personnel_Name, Tc_SX, Tc_XX, Tc_zt, Tc_JE, Tc_bz) values "
                    "('01', '李四', 0, 999999, 0, 3, '全部'), ('03', '赵六', 0, 999999, 1, 50, '全部')");
    // Days are drawn as this date plus 0 to 119, which ends exactly on 2026-02-28: four whole
    // months, with a change of year in the middle.
    const QDate first(2025, 11, 1);
    const double prices[] = {9.9, 12.5, 20, 45.8, 199};
    // The 1 stands twice so that about half of the lines carry no discount.
    const double rates[] = {1, 1, 0.9, 0.85};
    std::string ledger = "insert into StockChange (id, Zt, P_ID, W_Name, Chain_ID, Date_Time, Sl, Unit_SL, Dj, dzl, Cb, DW_ID, DW_Name, "
                         "Personnel_Name, U_Name, tcje) values ";
    for (int i = 0; i < 3000; ++i) {
        // Every third line takes any kind from 1 to 16. The rest are sales, with one return in
        // about five, so the sales reports have plenty to add up.
        const int kind = i % 3 == 0 ? 1 + pick(16) : (pick(5) == 0 ? 5 : 4);
        // These kinds are stored with a negative quantity, the sales return 5 among them.
        const bool outgoing = kind == 3 || kind == 5 || kind == 7 || kind == 9;
        const int quantity = (1 + pick(6)) * (outgoing ? -1 : 1);
        // About a quarter of the lines are in a larger unit: a quantity of 2 then counts as 12 in
        // the main unit. A report that mixed up the two columns would show it.
        const int unitFactor = pick(4) == 0 ? 6 : 1;
        const int ware = pick(3);
        const int customer = pick(kTotalsCustomers.size());
        const QString day = first.addDays(pick(120)).toString(QStringLiteral("yyyy-MM-dd"));
        // A sixth of the lines have a null handler and about another sixth an empty one, so both
        // forms of a missing handler reach the staff reports.
        const std::string handler = pick(6) == 0 ? "null" : pick(5) == 0 ? "''" : TotalsText(kTotalsStaff[pick(kTotalsStaff.size())]);
        char figures[160];
        // Two decimals keep the figures as short plain SQL numbers, which fit the buffer with room
        // to spare. The cost runs from 1.50 to 11.25.
        std::snprintf(figures, sizeof figures, "%d, %d, %.2f, %.2f, %.2f", quantity, quantity * unitFactor, prices[pick(5)], rates[pick(4)],
                      1.5 + pick(40) * 0.25);
        // Three lines in a row share the number i / 3, but the prefix and the day are drawn for
        // each line. About a quarter get the prefix LS, the others D.
        ledger += std::string(i ? "," : "") + "('" + (pick(4) == 0 ? "LS" : "D") + std::to_string(i / 3) + "', " + std::to_string(kind) +
                  ", 'P" + std::to_string(1 + pick(kTotalsProducts)) + "', " + TotalsText(kTotalsWarehouses[ware]) + ", '0" +
                  std::to_string(ware == 2 ? 2 : 1) + "', '" + day.toStdString() + " " + std::to_string(10 + pick(10)) + ":30:00', " +
                  figures + ", " + (customer < 4 ? "'K" + std::to_string(customer) + "'" : std::string("''")) + ", " +
                  TotalsText(kTotalsCustomers[customer]) + ", " + handler + ", " + TotalsText(kTotalsOperators[pick(3)]) + ", " +
                  std::to_string(pick(3)) + ")";
    }
    db.exec(ledger);
    std::string sales = "insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, Chain_ID, W_Name, U_Name, Personnel_Name, YS_je, SS_je, "
                        "YH_je, yfk_je, XS_CB, FK_Xj, FK_Czk, FK_Xyk, FK_Djq, FK_jf, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2) values ";
    for (int i = 0; i < 600; ++i) {
        const int kind = 1 + pick(3);
        // Returns get negative due, paid and cost figures; discount and payment parts stay
        // positive. The parts need not add up to the amount paid, as the tests compare two
        // readings of the same rows and not the sense of a row.
        const int sign = kind == 2 ? -1 : 1;
        const int ware = pick(3);
        char money[200];
        std::snprintf(money, sizeof money, "%d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d", sign * (50 + pick(200)),
                      sign * pick(200), pick(5), pick(3), sign * pick(120), pick(50), pick(30), pick(40), pick(10), pick(5), pick(20),
                      pick(20), pick(5), pick(5));
        sales += std::string(i ? "," : "") + "('S" + std::to_string(i) + "', " + std::to_string(kind) + ", '" +
                 first.addDays(pick(120)).toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " 12:00:00', 'K" + std::to_string(pick(4)) +
                 "', '客户', '0" + std::to_string(ware == 2 ? 2 : 1) + "', " + TotalsText(kTotalsWarehouses[ware]) + ", " +
                 TotalsText(kTotalsOperators[pick(3)]) + ", " + TotalsText(kTotalsStaff[pick(kTotalsStaff.size())]) + ", " + money + ")";
    }
    db.exec(sales);
}

// The rows of a data set, figures to four decimals, sorted: the reports leave the order of rows
// with equal keys to the server.
QStringList TotalsRows(const TClientDataSet& set)
{
    QStringList rows;
    // A set that was never opened counts as having no rows.
    if (!set.Active()) return rows;
    for (int r = 0; r < set.RecordCount(); ++r) {
        QStringList values;
        for (int f = 0; f < set.FieldCount(); ++f) {
            const engine::FieldType type = set.Fields()[static_cast<std::size_t>(f)].type;
            if (type == engine::FieldType::Float || type == engine::FieldType::Money) {
                const double v = set.FloatAt(r, f);
                // Sums added up in a different order can differ in the last digits. Four decimals
                // hide that, and a value such as -0.00001 is made 0 first, because it would print
                // as -0.0000 and differ from 0.0000.
                values << QString::number(std::abs(v) < 0.00005 ? 0.0 : v, 'f', 4);
            } else {
                values << set.StringAt(r, f);
            }
        }
        rows << values.join(QLatin1Char('|'));
    }
    // Because of the sort these tests say nothing about the order of a report's rows.
    rows.sort();
    return rows;
}

// The cases fill this by position, so a new field goes at the end or every case must be changed.
struct TotalsCase {
    const char* name;
    QDate from, to;
    int warehouse;     // -1: the operator's warehouses (all three), -2: the first two, else one
    int branch;        // 0 all, 1 or 2
    int kindChoice;    // 0 both, 1 the main kind, 2 returns
    bool withOperator; // the daily report's operator
    // Filters turns the first four into fixed values; withType is used by the customer ranking
    // alone.
    bool withPartner, withClerk, withClass, withText, withType;
};

std::vector<TotalsCase> TotalsCases()
{
    // The named cases hold the borders: a single day, a full month, part months at both ends, a
    // period far wider than the ledger, a month's last day, and the whole ledger with every filter
    // set.
    std::vector<TotalsCase> cases = {
        {"one day", QDate(2025, 11, 20), QDate(2025, 11, 20), -1, 0, 0, false, false, false, false, false, false},
        {"a whole month", QDate(2025, 12, 1), QDate(2025, 12, 31), 0, 0, 0, false, false, false, false, false, false},
        {"months with days at both ends", QDate(2025, 11, 17), QDate(2026, 2, 3), -1, 1, 0, false, false, false, false, false, false},
        {"everything", QDate(2025, 1, 1), QDate(2026, 12, 31), -2, 0, 1, true, false, false, false, false, false},
        {"the last day of a month", QDate(2026, 1, 31), QDate(2026, 1, 31), 2, 2, 2, false, false, false, false, false, false},
        {"filters the totals do not carry", QDate(2025, 11, 1), QDate(2026, 2, 28), -1, 0, 0, true, true, true, true, true, true},
    };
    std::mt19937 random(2026);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int i = 0; i < 16; ++i) {
        // Starts run from 2025-10-20 to 2026-03-08, so some periods begin before the first row and
        // some after the last, where both readings must agree on nothing.
        const QDate from = QDate(2025, 10, 20).addDays(pick(140));
        // The warehouse comes out as -2 to 2. Values in braces are worked out from left to right,
        // so the draws keep their order. Warehouse and branch are drawn apart and may contradict
        // each other, which leaves an empty report.
        cases.push_back({"random", from, from.addDays(pick(100)), pick(5) - 2, pick(3), pick(3), pick(2) == 0, pick(3) == 0, pick(3) == 0,
                         pick(3) == 0, pick(4) == 0, pick(3) == 0});
    }
    return cases;
}

// Compares reports from one seeded shop, read in two ways. A process-wide switch chooses the
// reading, so each comparison and the teardown set it back to the totals.
class LedgerTotalsReports : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<testing_support::TestServer>();
        // The whole seed goes in as a single write.
        server->app().accounts().find("shop")->write(SeedTotalsShop);
    }
    static void TearDownTestSuite() { server.reset(); }
    void TearDown() override { SetReadsLedgerTotals(true); }

    // Moves the border between closed days, taken from the totals, and open days, read from the
    // ledger. The totals are rebuilt in the same write, so no reader sees a new border with old
    // totals. The change stays in the suite's shared server until it is set again.
    static void OpenStockDaysFrom(const std::string& day)
    {
        server->app().accounts().find("shop")->write([&](server::store::Database& db) {
            db.exec("update StockTotalsOpenDays set First_Day = '" + day + "'");
            server::store::rebuildDailyTotals(db);
        });
    }

    // Runs the statement on a connection of the shop and hands the result over as a packet, so the
    // folds work on a client data set as the screens do.
    static void Load(const QString& sql, TClientDataSet& out)
    {
        auto lease = server->app().accounts().find("shop")->connect();
        out.setData(server::store::queryToPacket(*lease, sql.toStdString()));
    }

    TQueryFilters Filters(const TotalsCase& c) const
    {
        TQueryFilters f;
        f.from = c.from;
        f.to = c.to;
        QStringList list;
        // The list is always filled, also when one warehouse is chosen, and each name is put in
        // quotes. The value -2 keeps the two warehouses of branch 01.
        for (const QString& w : c.warehouse == -2 ? kTotalsWarehouses.mid(0, 2) : kTotalsWarehouses) list << QStringLiteral("'%1'").arg(w);
        f.warehouseList = list.join(QLatin1Char(','));
        if (c.warehouse >= 0) f.warehouse = kTotalsWarehouses[c.warehouse];
        if (c.branch) f.chainId = QStringLiteral("0%1").arg(c.branch);
        if (c.withPartner) f.partner = kTotalsCustomers[1];
        if (c.withClerk) f.clerk = kTotalsStaff[1];
        // Names the child class as well as its parent, since the filter takes codes and not a
        // branch of the tree.
        if (c.withClass) f.selectId = QStringLiteral(",'00000004','00000003'");
        if (c.withText) f.text = QStringLiteral("P1");
        return f;
    }

    // The report's rows from the totals and from the ledgers.
    void ExpectSameFromBoth(const TotalsCase& c, const std::string& report, const std::function<QStringList()>& rows)
    {
        // The callback runs once under each setting. It has to build its SQL inside the call; a
        // statement built beforehand would be the same for both readings and the comparison would
        // pass without testing anything.
        SetReadsLedgerTotals(true);
        const QStringList fromTotals = rows();
        SetReadsLedgerTotals(false);
        const QStringList fromLedgers = rows();
        SetReadsLedgerTotals(true);
        EXPECT_EQ(fromTotals, fromLedgers) << c.name << " " << c.from.toString(Qt::ISODate).toStdString() << ".."
                                           << c.to.toString(Qt::ISODate).toStdString() << ": " << report;
        ++compared;
        // Counted from the ledger reading, so the share of filled reports does not depend on the
        // totals being right.
        if (!fromLedgers.isEmpty()) ++withRows;
    }

    void CompareEveryReportForEveryCase();
    void CompareTheFollowUpLists();

    static std::unique_ptr<testing_support::TestServer> server;
    // Googletest makes a new fixture object for each test, so both counts start at zero each time.
    int compared = 0, withRows = 0;
};

std::unique_ptr<testing_support::TestServer> LedgerTotalsReports::server;

void LedgerTotalsReports::CompareEveryReportForEveryCase()
{
    for (const TotalsCase& c : TotalsCases()) {
        const TQueryFilters f = Filters(c);
        for (const TSummarySide* side : {&SalesSummarySide(), &PurchaseSummarySide()})
            for (const TSummaryTab& tab : side->tabs)
                ExpectSameFromBoth(c, std::string(side->frame.caption) + " " + tab.caption, [&] {
                    // The sets live inside the callback, so the second reading cannot find rows
                    // left by the first.
                    TClientDataSet grouped, list;
                    Load(SummarySql(*side, tab, f, c.kindChoice), grouped);
                    FoldSummary(*side, tab, grouped, list);
                    return TotalsRows(list);
                });
        for (TPeriodKind kind : {TPeriodKind::Day, TPeriodKind::Month})
            ExpectSameFromBoth(c, kind == TPeriodKind::Day ? "销售日报" : "销售月报", [&] {
                // An empty name stands for all operators.
                const QString operatorName = c.withOperator ? kTotalsOperators[1] : QString();
                TClientDataSet stock, ledger, out;
                Load(PeriodStockSql(kind, c.from, c.to, operatorName), stock);
                Load(PeriodLedgerSql(kind, c.from, c.to, operatorName), ledger);
                // Stock figures and money come from two statements and meet on the keys of the
                // period, so an error in either reading shows up in the joined row.
                LayPeriodRows(out, PeriodKeys(kind, c.from, c.to), stock, ledger);
                return TotalsRows(out);
            });
        for (const TMonthAnalysisKinds* kinds : {&SalesMonthKinds(), &PurchaseMonthKinds()})
            ExpectSameFromBoth(c, "商品月分析", [&] {
                TClientDataSet grouped, pivot;
                // Only the year of the start goes in beside the filters: a case from December 2025
                // into February 2026 asks for 2025.
                Load(MonthAnalysisSql(*kinds, c.from.year(), f), grouped);
                FillMonthPivot(grouped, pivot);
                return TotalsRows(pivot);
            });
        const QString types = c.withType ? QStringLiteral("'00000002','00000003'") : QString();
        for (bool byType : {false, true})
            ExpectSameFromBoth(c, byType ? "按客户类型排行" : "按客户排行", [&] {
                TClientDataSet grouped, list;
                Load(CustomerRankingSql(f, types, byType), grouped);
                // The rankings and the staff summary use the sales side's fold and differ only in
                // the tab they pass.
                FoldSummary(SalesSummarySide(), byType ? CustomerTypeRankingTab() : CustomerRankingTab(), grouped, list);
                return TotalsRows(list);
            });
        ExpectSameFromBoth(c, "员工销售汇总", [&] {
            TClientDataSet grouped, list;
            Load(StaffSummarySql(f), grouped);
            FoldSummary(SalesSummarySide(), StaffSummaryTab(), grouped, list);
            return TotalsRows(list);
        });
        ExpectSameFromBoth(c, "员工销售提成", [&] {
            // Employees and tiers depend on the clerk alone, sales and per-line commission on all
            // the filters. The table is compared after all four are combined.
            TClientDataSet employees, sales, perLine, tiers, table;
            Load(CommissionEmployeesSql(f.clerk), employees);
            Load(CommissionSalesSql(f), sales);
            Load(CommissionPerLineSql(f), perLine);
            Load(CommissionTiersSql(f.clerk), tiers);
            FillCommissionTable(employees, sales, perLine, tiers, table);
            return TotalsRows(table);
        });
        for (bool monthly : {false, true}) {
            // Takes over only period, warehouse and branch, so partner, clerk, class and text of a
            // case have no effect on this report.
            TBusinessFilter b;
            b.monthly = monthly;
            b.from = c.from;
            b.to = c.to;
            b.warehouse = f.warehouse;
            b.warehouseList = f.warehouseList;
            b.chainId = f.chainId;
            ExpectSameFromBoth(c, monthly ? "营业月报表" : "营业日报表", [&] {
                TClientDataSet summary, detail;
                Load(BusinessSummarySql(b), summary);
                QStringList rows = TotalsRows(summary);
                // The detail of the first and the last row.
                for (int r : {0, summary.RecordCount() - 1}) {
                    if (r < 0) continue;
                    // The rq text of the summary row is the key of its detail. With a single row
                    // both rounds read the same detail, which does no harm.
                    Load(BusinessDetailSql(b, summary.StringAt(r, summary.FieldIndex(QStringLiteral("rq")))), detail);
                    rows << TotalsRows(detail);
                }
                return rows;
            });
        }
    }
}

// The lists of every product's sales have no period: the warehouse choices of the slow movers, and each
// product's last sale and first sale after its last receipt; and a product's ledger, whose sales come
// from the closed days' sale lines.
void LedgerTotalsReports::CompareTheFollowUpLists()
{
    // These statements take no period, so the first case only supplies the label of a failure
    // message and the base for the warehouse choices.
    const TotalsCase all = TotalsCases().front();
    auto rowsOf = [this](const QString& sql) {
        TClientDataSet rows;
        Load(sql, rows);
        return TotalsRows(rows);
    };
    ExpectSameFromBoth(all, "最后销售日期", [&] { return rowsOf(LastSalesSql()); });
    ExpectSameFromBoth(all, "进货后首次销售", [&] { return rowsOf(FirstSalesAfterReceiptSql()); });
    // All three, the two of branch 01, a single one there, and the one in branch 02.
    for (int warehouse : {-1, -2, 0, 2}) {
        TotalsCase c = all;
        c.warehouse = warehouse;
        ExpectSameFromBoth(c, "滞销商品查询 " + std::to_string(warehouse), [&] { return rowsOf(SlowMoversSql(Filters(c))); });
    }
    // A product's ledger over periods that end before, across and after the first open day.
    for (const TotalsCase& c : TotalsCases())
        for (const char* product : {"P1", "P2", "P3"}) {
            TLedgerFilter f;
            f.from = c.from;
            f.to = c.to;
            // Only the list of allowed warehouses is passed on; the case's single warehouse and
            // its branch stay out.
            f.place.warehouseList = Filters(c).warehouseList;
            f.product = QString::fromLatin1(product);
            ExpectSameFromBoth(c, std::string("商品明细账 ") + product, [&] { return rowsOf(ProductLedgerSql(f)); });
        }
    // The summaries' lines of a product and of a class, of every kind choice, on both sides. Most cases
    // filter a partner, clerk or warehouse those lines lack, so they count apart.
    const int comparedBefore = compared, withRowsBefore = withRows;
    for (const TotalsCase& c : TotalsCases())
        for (const TSummarySide* side : {&SalesSummarySide(), &PurchaseSummarySide()})
            for (const TSummaryTab& tab : side->tabs) {
                // Only these two keys have detail lines to check here; tabs with other keys are
                // passed over.
                if (tab.key != TSummaryKey::Product && tab.key != TSummaryKey::Class) continue;
                const bool product = tab.key == TSummaryKey::Product;
                for (const char* key : product ? std::vector<const char*>{"P1", "P2", "P3"} : std::vector<const char*>{"00000002", "00000004"})
                    ExpectSameFromBoth(c, std::string("汇总明细 ") + key, [&] {
                        return rowsOf(SummaryDetailSql(*side, tab, QString::fromLatin1(key), Filters(c), c.kindChoice));
                    });
            }
    // More than a quarter of these comparisons must have rows. The counts are then put back, or
    // the many empty ones would pull the caller's three-quarter check down.
    EXPECT_GT(withRows - withRowsBefore, (compared - comparedBefore) / 4);
    compared = comparedBefore;
    withRows = withRowsBefore;
}

TEST_F(LedgerTotalsReports, EveryReportGivesTheLedgersFiguresForEveryPeriodBranchAndWarehouse)
{
    // The stock totals as the seed's write left them (its last day open), then with weeks across a
    // month's end open, read from the ledger beside them.
    CompareEveryReportForEveryCase();
    // Days before this date now come from the totals and later ones from the ledger, so many
    // periods need both parts, and January is split between them.
    OpenStockDaysFrom("2026-01-20");
    CompareEveryReportForEveryCase();
    // The cases reach rows: a comparison of empty lists alone would prove nothing.
    EXPECT_GT(withRows, compared * 3 / 4) << withRows << " of " << compared;
}

TEST_F(LedgerTotalsReports, TheFollowUpListsGiveTheLedgersDatesAndQuantities)
{
    // As the seed's write left the open days, with weeks open, then with late rows: sales and receipts
    // posted for closed days (a sale just after a receipt, on the receipt's day), and a return of the
    // first open day, which closes no day.
    CompareTheFollowUpLists();
    // The border moves into December, so the closed days hold both sales and receipts, and the
    // rows added below can fall before it.
    OpenStockDaysFrom("2025-12-20");
    CompareTheFollowUpLists();
    server->app().accounts().find("shop")->write([](server::store::Database& db) {
        // LATE1 to LATE3 fall on days already closed. LATE3 sells P2 half an hour after LATE2
        // received it in the same warehouse, so comparing days alone would not show which came
        // first. LATE4 lies exactly on the border day, which is still open.
        db.exec("insert into StockChange (id, Zt, P_ID, W_Name, Chain_ID, Date_Time, Sl, Unit_SL, Dj, dzl, Cb) values "
                "('LATE1', 4, 'P1', '主仓库', '01', '2025-12-10 08:00:00', 1, 1, 10, 1, 5), "
                "('LATE2', 2, 'P2', '分仓库', '01', '2025-12-11 23:00:00', 3, 3, 8, 1, 8), "
                "('LATE3', 4, 'P2', '分仓库', '01', '2025-12-11 23:30:00', 1, 6, 10, 1, 5), "
                "('LATE4', 5, 'P3', '三号仓', '02', '2025-12-20 09:00:00', -1, -1, 10, 1, 5)");
    });
    // The mark must have moved away from the largest 64-bit integer, which shows that the rows
    // were taken as late. Without that the last comparison would not test the late rows, so the
    // test stops here.
    ASSERT_NE(server->app().accounts().find("shop")->connect()->scalar("select Late_Row from StockTotalsOpenDays"),
              "9223372036854775807");
    CompareTheFollowUpLists();
    EXPECT_GT(withRows, compared * 3 / 4) << withRows << " of " << compared;
}

} // namespace
