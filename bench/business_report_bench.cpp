// The shift takings and the daily and monthly business report at a shop's sizes: 10,000 products, a stock
// ledger of 2,000,000 rows over the last 365 days in posting order (times spread over the day; 60 % sales, 20 % receipts, the
// rest over the other kinds, losses stored negative), 400,000 sales-ledger rows, 20,000 top-ups and 5,000
// counted-service payments over the same days.
//  - Shift takings (goal: under 100 ms): "查询" of the shift dialog for today 08:00:00 to 20:00:00, every
//    operator: both statements answered by the server through the proxy, the variables set and the
//    preview painted. Baseline in the same run: the two statements prepared once and stepped to their end.
//  - The monthly report of the previous month (goal: under 1 s) and of the last twelve months (goal:
//    within 1.5 times its raw statement): "查询" of the monthly tab end to end and the detail panel of its
//    last row. Baseline: the summary and the detail statements prepared once and stepped to their end.
//  - The daily report of the last 365 days (goal: under 1 s), beside its statements raw.
//  - Beside every raw baseline, the same statements as they read the ledgers without the day totals.
// The plan SQLite chose for each statement is printed once.
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_business_report_bench
//   taskset -c 2-7 build-rel/bin/bench_business_report_bench --benchmark_repetitions=5
#include "backoffice/core/dm.h"
#include "backoffice/finance/business_report/f_yybb.h"
#include "backoffice/finance/shift/f_jb.h"
#include "backoffice/reports/ledger_totals.h"
#include "common/core/public_globals.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "support/bench_back_office.h"
#include "support/raw_statement_bench.h"
#include "support/screen_bench_main.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <set>

namespace {

constexpr int kProducts = 10000;
constexpr int kMovements = 2000000;
constexpr int kLedgerRows = 400000;
constexpr int kDays = 365;

void FillBusinessShop(server::store::Database& db)
{
    db.exec("pragma cache_size = -1500000");
    db.exec("insert into WareBasic (W_Name) values ('分仓')");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kProducts) +
            ") insert into PartBasic (P_ID, P_Name, P_Unit) select printf('%05d', i), '商品' || i, '个' from n");
    // Rows are posted in date order, as a shop's ledger grows: a day's rows lie together.
    auto day = [](int rows) {
        return "date('now', '-' || (" + std::to_string(kDays - 1) + " - (i * " + std::to_string(kDays) + ") / " + std::to_string(rows) +
               ") || ' days')";
    };
    const std::string time = "printf(' %02d:%02d:%02d', (i / 7) % 24, (i / 3) % 60, i % 60)";
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kMovements - 1) + ")"
            " insert into StockChange (id, Zt, P_ID, W_Name, Date_Time, Sl, Unit_SL, Dj, dzl, Cb, U_Name, Chain_ID)"
            " select 'D' || (i / 5), kind, printf('%05d', 1 + (i * 7919) % " + std::to_string(kProducts) + "),"
            "  case when i % 4 = 0 then '分仓' else '主仓库' end, " + day(kMovements) + " || " + time + ","
            "  q, q, 10 + i % 40, 1, 6 + i % 30, case when i % 3 = 0 then 'admin' else '收银' || (i % 5) end, '01'"
            " from (select i, case when i % 10 < 6 then 4 when i % 10 < 8 then 2 else 1 + (i * 7) % 14 end as kind,"
            "  case when (case when i % 10 < 6 then 4 when i % 10 < 8 then 2 else 1 + (i * 7) % 14 end) in (3, 5, 7, 9, 11, 14)"
            "  then -(1 + i % 5) else 1 + i % 5 end as q from n)");
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kLedgerRows - 1) + ")"
            " insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, U_Name, Chain_ID, YS_je, SS_je, YH_je, xs_cb, FK_Xj, FK_Xyk,"
            " FK_Czk, FK_Wx) select 'D' || i, case when i % 10 = 5 then 2 when i % 10 = 7 then 3 else 1 end, " + day(kLedgerRows) + " || " + time + ","
            "  printf('%04d', i % 300), '客户' || (i % 300), case when i % 4 = 0 then '分仓' else '主仓库' end,"
            "  case when i % 3 = 0 then 'admin' else '收银' || (i % 5) end, '01', 50, 48, 2, 30, 20, 10, 8, 10 from n");
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < 19999)"
            " insert into M_Money (M_ID, M_DataTime, M_M_Money, U_Name, Chain_ID) select printf('H%06d', i), " + day(20000) + " || " + time +
            ", 100, 'admin', '01' from n");
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < 4999)"
            " insert into M_Jckjf (id, Date_Time, M_ID, Ysje, Ssje, CzkFk, Chain_ID) select 'J' || i, " + day(5000) + " || " + time +
            ", printf('H%06d', i), 60, 60, i % 2, '01' from n");
    db.exec("analyze");
}

struct BusinessShop {
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TF_jb> shift;
    std::unique_ptr<TF_yybb> report;

    BusinessShop()
    {
        server.app().accounts().find("shop")->write(FillBusinessShop);
        testing_support::CopyTheFillIntoTheFile(*server.app().accounts().find("shop"));
        GetGUID();
        dm = std::make_unique<TDM>();
        testing_support::ConnectBackOfficeAsAdmin(server);
        Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓")};
        shift = std::make_unique<TF_jb>();
        const QDate today = QDate::currentDate();
        shift->AdvDateTimePicker1->setDateTime(QDateTime(today, QTime(8, 0)));
        shift->AdvDateTimePicker2->setDateTime(QDateTime(today, QTime(20, 0)));
        shift->resize(1000, 760);
        shift->show();
        report = std::make_unique<TF_yybb>();
        report->resize(1300, 800);
        report->show();
        report->PageControl1->setCurrentIndex(1);
    }
    std::string path() { return server.app().accounts().find("shop")->path(); }
};

BusinessShop* g_businessShop = nullptr;

BusinessShop& businessShop()
{
    if (!g_businessShop) g_businessShop = new BusinessShop;
    return *g_businessShop;
}

// The statements stepped to their end with every column read; each plan printed once.
void StepBusinessStatements(benchmark::State& state, const std::vector<std::string>& statements, const std::string& what)
{
    testing_support::RunRawStatements(state, *businessShop().server.app().accounts().find("shop"), statements, what);
}

void BM_ShiftTakings(benchmark::State& state)
{
    BusinessShop& shop = businessShop();
    for (auto _ : state) {
        if (!shop.shift->Query()) state.SkipWithError("the shift query failed");
        QApplication::processEvents(); // the preview painted
    }
    state.counters["kinds"] = shop.shift->CDS_Kind.RecordCount();
}
BENCHMARK(BM_ShiftTakings)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_ShiftTakingsRawStatements(benchmark::State& state)
{
    const TShiftPeriod period = businessShop().shift->Period();
    StepBusinessStatements(state, {ShiftTotalsSql(period).toStdString(), ShiftKindsSql(period).toStdString()}, "shift takings");
}
BENCHMARK(BM_ShiftTakingsRawStatements)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// 0: the previous month; 1: the last twelve months.
void SetMonthlyRange(TF_yybb& report, int range)
{
    const QDate today = QDate::currentDate();
    report.Monthly.from->setDate(range == 0 ? today.addMonths(-1) : today.addMonths(-11));
    report.Monthly.to->setDate(range == 0 ? today.addMonths(-1) : today);
}

void BM_MonthlyReport(benchmark::State& state)
{
    BusinessShop& shop = businessShop();
    SetMonthlyRange(*shop.report, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!shop.report->Query(shop.report->Monthly)) state.SkipWithError("the summary query failed");
        shop.report->CDS_Yb.Last();
        if (!shop.report->ShowDetail(shop.report->Monthly)) state.SkipWithError("the detail query failed");
        QApplication::processEvents();
    }
    state.counters["rows"] = shop.report->CDS_Yb.RecordCount();
}
BENCHMARK(BM_MonthlyReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

// The daily report of the last 365 days: "查询" of the daily tab end to end and the detail of its last row.
void BM_DailyReportOfTheYear(benchmark::State& state)
{
    BusinessShop& shop = businessShop();
    shop.report->Daily.from->setDate(QDate::currentDate().addDays(-364));
    shop.report->Daily.to->setDate(QDate::currentDate());
    for (auto _ : state) {
        if (!shop.report->Query(shop.report->Daily)) state.SkipWithError("the summary query failed");
        shop.report->CDS_Rb.Last();
        if (!shop.report->ShowDetail(shop.report->Daily)) state.SkipWithError("the detail query failed");
        QApplication::processEvents();
    }
    state.counters["rows"] = shop.report->CDS_Rb.RecordCount();
}
BENCHMARK(BM_DailyReportOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void DailyReportOfTheYearStatements(benchmark::State& state, bool ledger)
{
    BusinessShop& shop = businessShop();
    shop.report->Daily.from->setDate(QDate::currentDate().addDays(-364));
    shop.report->Daily.to->setDate(QDate::currentDate());
    const TBusinessFilter f = shop.report->Filter(shop.report->Daily);
    SetReadsLedgerTotals(!ledger);
    const std::vector<std::string> statements{BusinessSummarySql(f).toStdString(),
                                              BusinessDetailSql(f, f.to.toString(QStringLiteral("yyyy-MM-dd"))).toStdString()};
    SetReadsLedgerTotals(true);
    StepBusinessStatements(state, statements, std::string("daily report of the year") + (ledger ? " (ledger)" : ""));
}
void BM_DailyReportOfTheYearRawStatements(benchmark::State& state) { DailyReportOfTheYearStatements(state, false); }
void BM_DailyReportOfTheYearLedgerStatements(benchmark::State& state) { DailyReportOfTheYearStatements(state, true); }
BENCHMARK(BM_DailyReportOfTheYearRawStatements)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_DailyReportOfTheYearLedgerStatements)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// With `ledger` the statements the report sends without the day totals.
void MonthlyReportRawStatements(benchmark::State& state, bool ledger)
{
    BusinessShop& shop = businessShop();
    SetMonthlyRange(*shop.report, static_cast<int>(state.range(0)));
    const TBusinessFilter f = shop.report->Filter(shop.report->Monthly);
    const QString lastMonth = f.to.toString(QStringLiteral("yyyy-MM"));
    SetReadsLedgerTotals(!ledger);
    const std::vector<std::string> statements{BusinessSummarySql(f).toStdString(), BusinessDetailSql(f, lastMonth).toStdString()};
    SetReadsLedgerTotals(true);
    StepBusinessStatements(state, statements, "monthly report range " + std::to_string(state.range(0)) + (ledger ? " (ledger)" : ""));
}
void BM_MonthlyReportRawStatements(benchmark::State& state) { MonthlyReportRawStatements(state, false); }
void BM_MonthlyReportLedgerStatements(benchmark::State& state) { MonthlyReportRawStatements(state, true); }
BENCHMARK(BM_MonthlyReportRawStatements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_MonthlyReportLedgerStatements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunScreenBenchmarks(argc, argv, [] { delete g_businessShop; });
}
