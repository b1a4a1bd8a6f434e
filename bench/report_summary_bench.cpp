// The summary reports and the daily sales report at a shop's sizes, on the ledger stock_summary_bench
// seeds: 10,000 products, 2,000,000 StockChange rows over the last two years (kinds as there: 60 %
// sales, 20 % receipts, the rest spread over the other kinds), here with main-unit quantities, costs,
// handlers, partners and operators filled in, plus 400,000 PJ_CK rows over the same days.
//  - Each tab of the sales and the purchase summary end to end as the manager presses 查询: the
//    statement built from the filters, answered by the server through the proxy, folded into the list,
//    sorted, its chart filled and drawn (the screen shows its charts: "图表显示"), the detail of the
//    current row loaded, the window repainted.
//    For the previous calendar month (goal: under 1 s) and for the last 365 days (goal: within 1.5 times
//    the raw statements). Baseline in the same run: the tab's summary and detail statements prepared
//    once and stepped to their end through the SQLite C API on the same file.
//  - The daily report of the previous month (goal: under 500 ms) and over "所有" (2000-01-01 to today,
//    about 9,500 days; goal: within 1.5 times its raw statements), beside its two statements raw.
//  - Beside every raw baseline, the same statements as they read the ledger without the day and month
//    totals (the triggers keep those while the ledger is filled).
//  - A bar chart of 1,000 bars filled and painted (goal: under 500 ms), beside painting 1,000 plain
//    rectangles into an image of the same size.
// The plan SQLite chose for each statement is printed once, so that the run shows which index serves it.
//
//   BUILD_TYPE=Release: cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_report_summary_bench
//   taskset -c 4-7 build-rel/bench_report_summary_bench --benchmark_repetitions=5
#include "backoffice/core/chart_colours.h"
#include "backoffice/core/dm.h"
#include "backoffice/reports/f_p_cghz.h"
#include "backoffice/reports/f_s_xshz.h"
#include "backoffice/reports/f_s_xsrb.h"
#include "backoffice/reports/ledger_totals.h"
#include "backoffice/reports/report_chart.h"
#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "server/store/schema.h"
#include "support/screen_bench_main.h"
#include "support/summary_tab_statements.h"
#include "support/bench_back_office.h"
#include "support/raw_statement_bench.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace server::store {
void addStockIndexMigrations(std::vector<Migration>& out); // server/store/schema/stock_index_migrations.cpp
}

namespace {

constexpr int kProducts = 10000;
constexpr int kMovements = 2000000;
constexpr int kDays = 730;
constexpr int kLedgerRows = 400000;

void fillShop(server::store::Database& db)
{
    db.exec("pragma cache_size = -1500000"); // the ledger and its indexes built in memory, written once
    db.exec("insert into WareBasic (W_Name) values ('分仓')");
    db.exec("with recursive n(i) as (select 2 union all select i + 1 from n where i < 11) insert into Part_Class (Child_Num, "
            "NoteName, Father_Num) select printf('%08d', i), '类别' || i, '00000001' from n");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kProducts) + ")"
            " insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Tm, P_Type, P_Brand)"
            " select printf('%05d', i), '商品' || i, 'SP' || i, '个', printf('%08d', 2 + i % 10), '69' || printf('%011d', i),"
            " '规格' || (i % 7), '型号' || (i % 13) from n");
    // The rows of stock_summary_bench, with what the reports read besides: quantity in the main unit,
    // cost, handler, partner name and operator.
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kMovements - 1) + ")"
            " insert into StockChange (id, Zt, P_ID, W_Name, Date_Time, Sl, Unit_SL, Dj, dzl, Cb, DW_ID, DW_Name, Personnel_Name,"
            " U_Name, T_P_Unit)"
            " select 'D' || (i / 5), kind, printf('%05d', 1 + (i * 7919) % " + std::to_string(kProducts) + "),"
            "  case when i % 4 = 0 then '分仓' else '主仓库' end,"
            "  date('now', '-' || ((i * 104729) % " + std::to_string(kDays) + ") || ' days') || ' 10:00:00',"
            "  q, q, 10 + i % 40, 1, 6 + i % 30, printf('%04d', i % 300), '客户' || (i % 300), '员工' || (i % 12),"
            "  case when i % 3 = 0 then 'admin' else '收银' || (i % 5) end, '个'"
            " from (select i, case when i % 10 < 6 then 4 when i % 10 < 8 then 2 else 1 + (i * 7) % 16 end as kind,"
            "  case when (case when i % 10 < 6 then 4 when i % 10 < 8 then 2 else 1 + (i * 7) % 16 end) in (3, 5)"
            "  then -(1 + i % 5) else 1 + i % 5 end as q from n)");
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kLedgerRows - 1) + ")"
            " insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, U_Name, YS_je, SS_je, YH_je, FK_Xj, FK_Xyk)"
            " select 'D' || i, case when i % 10 = 5 then 2 else 1 end,"
            "  date('now', '-' || ((i * 104729) % " + std::to_string(kDays) + ") || ' days') || ' 10:00:00', printf('%04d', i % 300),"
            "  '客户' || (i % 300), '主仓库', case when i % 3 = 0 then 'admin' else '收银' || (i % 5) end, 50, 48, 2, 30, 18 from n");
    std::vector<server::store::Migration> indexes;
    server::store::addStockIndexMigrations(indexes);
    for (const auto& m : indexes) db.exec(m.sql);
}

struct ReportShop {
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TF_s_xshz> sales;
    std::unique_ptr<TF_P_cghz> purchase;
    std::unique_ptr<TF_s_xsrb> daily;

    ReportShop()
    {
        server.app().accounts().find("shop")->write(fillShop);
        testing_support::CopyTheFillIntoTheFile(*server.app().accounts().find("shop"));
        Set_Ys();
        GetGUID();
        dm = std::make_unique<TDM>();
        testing_support::ConnectBackOfficeAsAdmin(server);
        Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓")};
        sales = std::make_unique<TF_s_xshz>();
        purchase = std::make_unique<TF_P_cghz>();
        sales->RadioButton2->setChecked(true);
        purchase->RadioButton2->setChecked(true);
        daily = std::make_unique<TF_s_xsrb>();
        for (QWidget* w : {static_cast<QWidget*>(sales.get()), static_cast<QWidget*>(purchase.get()), static_cast<QWidget*>(daily.get())}) {
            w->resize(1300, 800);
            w->show();
        }
    }
    std::string path() { return server.app().accounts().find("shop")->path(); }
};

ReportShop* g_reportShop = nullptr; // freed before the application ends (RunScreenBenchmarks' beforeQuit)

ReportShop& reportShop()
{
    if (!g_reportShop) g_reportShop = new ReportShop;
    return *g_reportShop;
}

// 0: the previous calendar month; 1: the last 365 days; 2: 2000-01-01 to today.
void SetReportRange(TQueryScreen& screen, int range)
{
    const QDate today = QDate::currentDate();
    const QDate last = today.addMonths(-1);
    QDate from = QDate(last.year(), last.month(), 1), to = QDate(last.year(), last.month(), last.daysInMonth());
    if (range == 1) from = today.addDays(-364), to = today;
    if (range == 2) from = QDate(2000, 1, 1), to = today;
    screen.DateTimePicker1->setDate(from);
    screen.DateTimePicker2->setDate(to);
}

TSummaryReportScreen& SummaryScreen(ReportShop& shop, int report)
{
    return report == 0 ? static_cast<TSummaryReportScreen&>(*shop.sales) : static_cast<TSummaryReportScreen&>(*shop.purchase);
}

// The statements stepped to their end, every column read; the plan of each printed once.
void StepReportStatements(benchmark::State& state, const std::vector<std::string>& statements, const std::string& what)
{
    testing_support::RunRawStatements(state, *reportShop().server.app().accounts().find("shop"), statements, what);
}

// args: report (0 sales, 1 purchase), tab, range (0 month, 1 year)
void BM_SummaryTab(benchmark::State& state)
{
    ReportShop& shop = reportShop();
    TSummaryReportScreen& screen = SummaryScreen(shop, static_cast<int>(state.range(0)));
    const int tab = static_cast<int>(state.range(1));
    SetReportRange(screen, static_cast<int>(state.range(2)));
    screen.RzPageControl1->setCurrentIndex(tab);
    for (auto _ : state) {
        screen.Query();
        QApplication::processEvents(); // the grid and the chart repainted
    }
    state.counters["rows"] = screen.View(tab).list.RecordCount();
    state.counters["lines"] = screen.View(tab).detail.RecordCount();
}

// The tab's summary statement and the detail statement of the row the query ends on; with `ledger`
// the summary statement the report sends without the day totals.
void SummaryTabRawStatements(benchmark::State& state, bool ledger)
{
    ReportShop& shop = reportShop();
    TSummaryReportScreen& screen = SummaryScreen(shop, static_cast<int>(state.range(0)));
    const int tab = static_cast<int>(state.range(1));
    SetReportRange(screen, static_cast<int>(state.range(2)));
    const std::vector<QString> statements = testing_support::SummaryTabStatements(screen, tab, ledger);
    StepReportStatements(state, {statements[0].toStdString(), statements[1].toStdString()},
                         std::string(screen.Side().frame.formName) + " tab " + std::to_string(tab) + " range " +
                             std::to_string(state.range(2)) + (ledger ? " (ledger)" : ""));
}
void BM_SummaryTabRawStatements(benchmark::State& state) { SummaryTabRawStatements(state, false); }
void BM_SummaryTabLedgerStatements(benchmark::State& state) { SummaryTabRawStatements(state, true); }

void SummaryArgs(benchmark::internal::Benchmark* b)
{
    for (int range : {0, 1}) {
        for (int tab = 0; tab < 4; ++tab) b->Args({0, tab, range});
        for (int tab = 0; tab < 3; ++tab) b->Args({1, tab, range});
    }
}
BENCHMARK(BM_SummaryTab)->Apply(SummaryArgs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_SummaryTabRawStatements)->Apply(SummaryArgs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_SummaryTabLedgerStatements)->Apply(SummaryArgs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// arg: range (0 the previous month, 2 "所有")
void BM_DailyReport(benchmark::State& state)
{
    ReportShop& shop = reportShop();
    SetReportRange(*shop.daily, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        shop.daily->Query();
        QApplication::processEvents();
    }
    state.counters["rows"] = shop.daily->ClientDataSet1.RecordCount();
}

void DailyReportRawStatements(benchmark::State& state, bool ledger)
{
    ReportShop& shop = reportShop();
    SetReportRange(*shop.daily, static_cast<int>(state.range(0)));
    const QDate from = shop.daily->DateTimePicker1->date(), to = shop.daily->DateTimePicker2->date();
    SetReadsLedgerTotals(!ledger);
    const std::vector<std::string> statements{PeriodStockSql(TPeriodKind::Day, from, to, QString()).toStdString(),
                                              PeriodLedgerSql(TPeriodKind::Day, from, to, QString()).toStdString()};
    SetReadsLedgerTotals(true);
    StepReportStatements(state, statements, "daily report range " + std::to_string(state.range(0)) + (ledger ? " (ledger)" : ""));
}
void BM_DailyReportRawStatements(benchmark::State& state) { DailyReportRawStatements(state, false); }
void BM_DailyReportLedgerStatements(benchmark::State& state) { DailyReportRawStatements(state, true); }
BENCHMARK(BM_DailyReport)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_DailyReportRawStatements)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_DailyReportLedgerStatements)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

TChartPoints ThousandBars()
{
    TChartPoints points;
    for (int i = 0; i < 1000; ++i) points.push_back({QStringLiteral("商品%1").arg(i), (i % 37 - 10) * 12.5, SeriesColour(i)});
    return points;
}

void BM_ChartOf1000Bars(benchmark::State& state)
{
    Set_Ys();
    TReportChart chart(nullptr, QStringLiteral("商品汇总图表"), TReportChart::Bars);
    chart.resize(1300, 700);
    chart.show();
    const TChartPoints points = ThousandBars();
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart.Draw(points);
        QApplication::processEvents();
        QPainter painter(&image);
        chart.render(&painter); // the scene laid out and painted
    }
}
BENCHMARK(BM_ChartOf1000Bars)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

// The least painting of 1,000 bars: filled rectangles into an image of the chart's size.
void BM_Paint1000PlainRectangles(benchmark::State& state)
{
    const TChartPoints points = ThousandBars();
    QImage image(1300, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (std::size_t i = 0; i < points.size(); ++i)
            painter.fillRect(QRectF(i * 1.2, 350, 1, -points[i].value), points[i].colour);
    }
}
BENCHMARK(BM_Paint1000PlainRectangles)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunScreenBenchmarks(argc, argv, [] { delete g_reportShop; });
}
