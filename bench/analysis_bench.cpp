// The month analysis, the customer ranking and the staff commission at a shop's sizes: 10,000
// products, 50,000 customers under five types, 200 employees (every commission mode, tiers for the
// tier modes), 2,000,000 StockChange rows over the last two years (kinds as in the summary reports'
// benchmark: 60 % sales, 20 % receipts, the rest spread over the other kinds; a fifth of the sales at
// the till) and 400,000 PJ_CK rows over the same days.
//  - The sales month analysis of the current year as the manager presses 查询: the statement answered
//    by the server through the proxy, pivoted into the list, the grid repainted (goal: within 1.5 times
//    the raw statement).
//  - The customer ranking of the last 365 days (goal: under 2 s).
//  - The commission tab for the previous calendar month (goal: under 500 ms) and for the last 365
//    days (goal: within 1.5 times its raw statements).
// Baseline in the same run: the statements each screen sends, prepared once and stepped to their end
// through the SQLite C API on the same file. The plan SQLite chose is printed once per statement.
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_analysis_bench
//   taskset -c 4-7 build-rel/bench_analysis_bench --benchmark_repetitions=5
#include "backoffice/analysis/f_s_khxfnl.h"
#include "backoffice/analysis/f_s_xsyfx.h"
#include "backoffice/analysis/f_s_ygxsfx.h"
#include "backoffice/analysis/month_analysis.h"
#include "backoffice/analysis/sales_analysis.h"
#include "backoffice/core/chart_colours.h"
#include "backoffice/core/dm.h"
#include "backoffice/reports/ledger_totals.h"
#include "backoffice/tracking/tracking_services.h"
#include "common/core/public_globals.h"
#include "server/store/account_sets.h"
#include "server/store/schema.h"
#include "support/bench_back_office.h"
#include "support/raw_statement_bench.h"
#include "support/screen_bench_main.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <QDateEdit>
#include <QTabWidget>

#include <memory>

namespace server::store {
// Declared here by hand, so the signature and namespace must stay the same as those of the
// definition, or the program no longer links.
void addStockIndexMigrations(std::vector<Migration>& out); // server/store/schema/stock_index_migrations.cpp
}

namespace {

constexpr int kAnalysisProducts = 10000;
constexpr int kAnalysisCustomers = 50000;
// A multiple of 5, so that each of the five commission modes gets 40 employees.
constexpr int kAnalysisEmployees = 200;
constexpr int kAnalysisMovements = 2000000;
// The fills pick a day as (i * 104729) % 730. The two numbers share no factor, so the rows reach
// every day of the range evenly; a new value here should keep that property.
constexpr int kAnalysisDays = 730;
// One PJ_CK row for every five StockChange rows: 2,000,000 / 5 = 400,000. The ids of both tables
// are built on this ratio, so change the two counts together.
constexpr int kAnalysisSales = 400000;

std::string AnalysisCount(int n) { return std::to_string(n); }

// Fills the empty shop with generated rows. Apart from the dates, which count back from the
// current day, each value is computed from the row number, so every run gets the same data. The
// customers, products and employees named in the movements are within the ranges inserted before
// them.
void FillAnalysisShop(server::store::Database& db)
{
    // A negative cache size is in KiB, so this allows about 1.5 GB of pages for this connection
    // while the rows go in.
    db.exec("pragma cache_size = -1500000");
    // Five types numbered 2 to 6, all under the father '00000001'. The customers below choose
    // theirs with 2 + i % 5, which gives exactly these numbers, 10,000 customers to each type.
    db.exec("with recursive n(i) as (select 2 union all select i + 1 from n where i < 6) insert into Customer_Type (id, Child_Num, "
            "NoteName, Father_Num) select i, printf('%08d', i), '客户类型' || i, '00000001' from n");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + AnalysisCount(kAnalysisProducts) + ")"
            " insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Tm, P_Type)"
            " select printf('%05d', i), '商品' || i, 'SP' || i, '个', '00000001', '69' || printf('%011d', i), '规格' || (i % 7) from n");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + AnalysisCount(kAnalysisCustomers) + ")"
            " insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Stop) select printf('K%05d', i), '客户' || i, 'KH' || i,"
            " printf('%08d', 2 + i % 5), 0 from n");
    // Every mode in turn; the tier modes with three tiers that do not touch.
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + AnalysisCount(kAnalysisEmployees) + ")"
            " insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_Tc, Personnel_Tc_Je, Personnel_Stop)"
            " select printf('%04d', i), '员工' || i, i % 5, 5, case when i % 50 = 0 then 1 else 0 end from n");
    // Pairs each employee of the modes 2 and 4 with the three tiers, which makes 80 * 3 = 240
    // rows. Tc_zt tells the two modes apart: 0 for mode 2 and 1 for mode 4.
    db.exec("insert into Personnel_Tc (Personnel_id, Personnel_Name, Tc_SX, Tc_XX, Tc_zt, Tc_JE, Tc_bz)"
            " select Personnel_id, Personnel_Name, t.sx, t.xx, case when Personnel_Tc = 2 then 0 else 1 end, t.je, '等级'"
            " from PersonnelBasic, (select 0 as sx, 9999.99 as xx, 1 as je union all select 10000, 99999.99, 2"
            " union all select 100000, 99999999, 3) as t where Personnel_Tc in (2, 4)");
    // Five consecutive rows share a number: rows 0 to 4 become one line of LS0 and four of D0. The
    // LS rows have i % 10 equal to 0 or 5 and so are of kind 4. The multiplier 7919 shares no
    // factor with 10,000, so neighbouring rows hit distant products (row 1 goes to '07920') and
    // each product gets 200 rows. The kind is worked out twice because a select list cannot refer
    // to its own alias; kinds 3 and 5 get negative quantities.
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + AnalysisCount(kAnalysisMovements - 1) + ")"
            " insert into StockChange (id, Zt, P_ID, W_Name, Date_Time, Sl, Unit_SL, Dj, dzl, Cb, DW_ID, DW_Name, Personnel_Name,"
            " U_Name, T_P_Unit, tcje)"
            " select case when i % 5 = 0 then 'LS' else 'D' end || (i / 5), kind, printf('%05d', 1 + (i * 7919) % " +
            AnalysisCount(kAnalysisProducts) + "), '主仓库',"
            "  date('now', '-' || ((i * 104729) % " + AnalysisCount(kAnalysisDays) + ") || ' days') || ' 10:00:00',"
            "  q, q, 10 + i % 40, 1, 6 + i % 30, printf('K%05d', 1 + (i * 31) % " + AnalysisCount(kAnalysisCustomers) + "),"
            "  '客户' || (1 + (i * 31) % " + AnalysisCount(kAnalysisCustomers) + "), '员工' || (1 + i % " + AnalysisCount(kAnalysisEmployees) +
            "), 'admin', '个', case when kind in (4, 5) then q * 0.5 else 0 end"
            " from (select i, case when i % 10 < 6 then 4 when i % 10 < 8 then 2 else 1 + (i * 7) % 16 end as kind,"
            "  case when (case when i % 10 < 6 then 4 when i % 10 < 8 then 2 else 1 + (i * 7) % 16 end) in (3, 5)"
            "  then -(1 + i % 5) else 1 + i % 5 end as q from n)");
    // The ids D0 to D399999 are the same numbers the D lines of StockChange carry. Each row is
    // settled, since 50 due less 48 paid less 2 discount leaves 0, and every tenth row is of Dj_zt
    // 2. Each customer gets 8 rows.
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + AnalysisCount(kAnalysisSales - 1) + ")"
            " insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, U_Name, Personnel_Name, YS_je, SS_je, YH_je, XS_CB)"
            " select 'D' || i, case when i % 10 = 5 then 2 else 1 end,"
            "  date('now', '-' || ((i * 104729) % " + AnalysisCount(kAnalysisDays) + ") || ' days') || ' 10:00:00', printf('K%05d', 1 + i % " +
            AnalysisCount(kAnalysisCustomers) + "), '客户' || (1 + i % " + AnalysisCount(kAnalysisCustomers) + "), '主仓库', 'admin',"
            "  '员工' || (1 + i % " + AnalysisCount(kAnalysisEmployees) + "), 50, 48, 2, 30 from n");
    std::vector<server::store::Migration> indexes;
    server::store::addStockIndexMigrations(indexes);
    for (const auto& m : indexes) db.exec(m.sql);
    // Comes last, so that the statistics SQLite's planner works from describe the filled tables
    // and not empty ones.
    db.exec("analyze");
}

// The server, the filled shop and the three screens that the benchmarks share. Members are
// destroyed in reverse order of declaration, so the screens go first, then the data module, and
// the server last; keep the server at the top and the screens at the bottom.
struct AnalysisShop {
    // At this size a statement over the whole ledger can run long; the raised limit of 30 minutes
    // is there so that it is measured and not cut off.
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TF_s_xsyfx> months;
    std::unique_ptr<TF_s_khxfnl> ranking;
    std::unique_ptr<TF_s_ygxsfx> staff;

    AnalysisShop()
    {
        server.app().accounts().find("shop")->write(FillAnalysisShop);
        testing_support::CopyTheFillIntoTheFile(*server.app().accounts().find("shop"));
        Set_Ys();
        GetGUID();
        dm = std::make_unique<TDM>();
        testing_support::ConnectBackOfficeAsAdmin(server);
        Ware_Name = QStringList{QStringLiteral("主仓库")};
        months = std::make_unique<TF_s_xsyfx>();
        ranking = std::make_unique<TF_s_khxfnl>();
        staff = std::make_unique<TF_s_ygxsfx>();
        // The screens are shown at one fixed size, so the repaint that the timed loops include
        // covers the same area in every run.
        for (QWidget* w : {static_cast<QWidget*>(months.get()), static_cast<QWidget*>(ranking.get()), static_cast<QWidget*>(staff.get())}) {
            w->resize(1300, 800);
            w->show();
        }
    }
    std::string path() { return server.app().accounts().find("shop")->path(); }
};

AnalysisShop* g_analysisShop = nullptr; // freed before the application ends

// Built by the first benchmark that asks for it and then kept for the rest. The benchmarks call
// this before their timed loop, so the long fill is not part of any measurement.
AnalysisShop& analysisShop()
{
    if (!g_analysisShop) g_analysisShop = new AnalysisShop;
    return *g_analysisShop;
}

// The statements the screen sends without the day and month totals, as it sent them before.
template <class F>
std::vector<QString> LedgerStatementsOf(F statements)
{
    // The switch is global and is read while the statement text is put together, so only the
    // building has to happen between the two calls. The texts are stepped later, with the totals
    // switched on again. The second call sets true whatever the value was before.
    SetReadsLedgerTotals(false);
    std::vector<QString> out = statements();
    SetReadsLedgerTotals(true);
    return out;
}

void StepAnalysisStatements(benchmark::State& state, const std::vector<QString>& statements, const std::string& what)
{
    std::vector<std::string> sql;
    for (const QString& s : statements) sql.push_back(s.toStdString());
    testing_support::RunRawStatements(state, *analysisShop().server.app().accounts().find("shop"), sql, what);
}

void BM_MonthAnalysisOfTheYear(benchmark::State& state)
{
    AnalysisShop& shop = analysisShop();
    for (auto _ : state) {
        // Query alone would leave the repaint pending; processing the events inside the loop makes
        // it part of the measured time.
        shop.months->Query();
        QApplication::processEvents();
    }
    // The size of the result is reported with the time, so that a query that found nothing is not
    // taken for a fast one.
    state.counters["products"] = shop.months->ClientDataSet1.RecordCount();
}

void BM_MonthAnalysisOfTheYearRawStatement(benchmark::State& state)
{
    AnalysisShop& shop = analysisShop();
    // The filters come from the same screen that the timed query uses, so both measurements answer
    // the same question.
    StepAnalysisStatements(state, {MonthAnalysisSql(SalesMonthKinds(), TrackingToday().year(), shop.months->Filters())}, "month analysis");
}
void BM_MonthAnalysisOfTheYearLedgerStatement(benchmark::State& state)
{
    AnalysisShop& shop = analysisShop();
    StepAnalysisStatements(state, LedgerStatementsOf([&] {
                               return std::vector<QString>{MonthAnalysisSql(SalesMonthKinds(), TrackingToday().year(), shop.months->Filters())};
                           }),
                           "month analysis (ledger)");
}
BENCHMARK(BM_MonthAnalysisOfTheYearLedgerStatement)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
// Real time, because the screen waits for the server's answer and the processor time of the
// calling thread would leave that wait out. One iteration per repetition gives five separate
// timings of a single query.
BENCHMARK(BM_MonthAnalysisOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_MonthAnalysisOfTheYearRawStatement)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// Both end days count, hence 364 and not 365: from 1 January to 31 December 2023 is 364 days apart
// and covers 365 days.
void SetAnalysisYear(TQueryScreen& screen)
{
    screen.DateTimePicker1->setDate(QDate::currentDate().addDays(-364));
    screen.DateTimePicker2->setDate(QDate::currentDate());
}

void BM_CustomerRankingOfTheYear(benchmark::State& state)
{
    AnalysisShop& shop = analysisShop();
    // Dates and tab are set before the loop, so that only the query and its repaint are timed.
    SetAnalysisYear(*shop.ranking);
    shop.ranking->RzPageControl1->setCurrentIndex(0);
    for (auto _ : state) {
        shop.ranking->Query();
        QApplication::processEvents();
    }
    state.counters["customers"] = shop.ranking->ClientDataSet3.RecordCount();
}

void BM_CustomerRankingOfTheYearRawStatement(benchmark::State& state)
{
    AnalysisShop& shop = analysisShop();
    // Set again here because a benchmark can be run alone, and it must come before Filters() is
    // read in the next statement.
    SetAnalysisYear(*shop.ranking);
    StepAnalysisStatements(state, {CustomerRankingSql(shop.ranking->Filters(), QString(), false)}, "customer ranking");
}
void BM_CustomerRankingOfTheYearLedgerStatement(benchmark::State& state)
{
    AnalysisShop& shop = analysisShop();
    SetAnalysisYear(*shop.ranking);
    StepAnalysisStatements(state, LedgerStatementsOf([&] { return std::vector<QString>{CustomerRankingSql(shop.ranking->Filters(), QString(), false)}; }),
                           "customer ranking (ledger)");
}
BENCHMARK(BM_CustomerRankingOfTheYearLedgerStatement)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_CustomerRankingOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_CustomerRankingOfTheYearRawStatement)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// 0: the previous calendar month; 1: the last 365 days.
void SetCommissionRange(TQueryScreen& screen, int range)
{
    // addMonths shortens the day where needed, so 31 March gives the end of February and never
    // skips a month; in January it gives December of the year before. Only its year and month are
    // used, to build the first and last day.
    const QDate today = QDate::currentDate(), last = today.addMonths(-1);
    if (range == 1) return SetAnalysisYear(screen);
    screen.DateTimePicker1->setDate(QDate(last.year(), last.month(), 1));
    screen.DateTimePicker2->setDate(QDate(last.year(), last.month(), last.daysInMonth()));
}

void BM_CommissionTab(benchmark::State& state)
{
    AnalysisShop& shop = analysisShop();
    // The staff screen is shared and keeps its dates between runs, so each run sets the range that
    // its argument names.
    SetCommissionRange(*shop.staff, static_cast<int>(state.range(0)));
    shop.staff->RzPageControl1->setCurrentIndex(2);
    for (auto _ : state) {
        shop.staff->Query();
        QApplication::processEvents();
    }
    state.counters["employees"] = shop.staff->ClientDataSet1.RecordCount();
}

void BM_CommissionTabRawStatements(benchmark::State& state)
{
    AnalysisShop& shop = analysisShop();
    SetCommissionRange(*shop.staff, static_cast<int>(state.range(0)));
    const TQueryFilters f = shop.staff->Filters();
    // The four statements are handed over as one list, so the result stands for the tab's whole
    // set of reads and can be compared with one Query call.
    StepAnalysisStatements(state,
                           {CommissionEmployeesSql(QString()), CommissionSalesSql(f), CommissionPerLineSql(f), CommissionTiersSql(QString())},
                           "commission range " + std::to_string(state.range(0)));
}
void BM_CommissionTabLedgerStatements(benchmark::State& state)
{
    AnalysisShop& shop = analysisShop();
    SetCommissionRange(*shop.staff, static_cast<int>(state.range(0)));
    // Read before the totals are switched off, so that only the statement builders run in that
    // state.
    const TQueryFilters f = shop.staff->Filters();
    StepAnalysisStatements(state, LedgerStatementsOf([&] {
                               return std::vector<QString>{CommissionEmployeesSql(QString()), CommissionSalesSql(f), CommissionPerLineSql(f),
                                                           CommissionTiersSql(QString())};
                           }),
                           "commission range " + std::to_string(state.range(0)) + " (ledger)");
}
BENCHMARK(BM_CommissionTabLedgerStatements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_CommissionTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_CommissionTabRawStatements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    // The shop holds widgets, which must be gone before the application object is, so it is freed
    // in this callback and not left to the end of the process. If no benchmark asked for it, the
    // pointer is null and the delete does nothing.
    return testing_support::RunScreenBenchmarks(argc, argv, [] { delete g_analysisShop; });
}
