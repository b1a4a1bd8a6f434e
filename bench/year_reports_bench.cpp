// The business history, the profit statement, the purchase reports and the stock overview over a
// year, on a shop's ledger of a few years: 10,000 products in ten classes, 2,000,000 StockChange rows
// (400,000 documents of five lines) posted day by day over the two years up to today (60 % sales,
// 20 % receipts, the rest over the other kinds), the sales and purchase ledgers of those documents,
// and 20,000 rows each of expense and income records, top-ups, counted-service payments and cost
// changes. Goal: each report of a year under 1 s, the business history's first page too.
//  - The business history of the last 365 days: its first page shown (查询 until the grid has painted
//    the first page), its totals (the summing statement through the proxy) and the whole 查询.
//  - The profit statement: opened (the all-time column) and 查询 (the month and the day).
//  - The sales summary's four tabs and the purchase summary's three and the stock overview's movement
//    tab for the last 365 days; the product monthly purchase analysis of this year; the overview's
//    stock tab.
//  - The purchase price analysis of the last 365 days (200,000 receipt lines): its first page shown
//    (查询 until the grid has painted it), its footers, the whole 查询, and the first page shown after
//    a title click has the server sort the list by amount.
// Each path is the screen's own, through the real server and proxy, the grid repainted. Its baseline
// in the same run is the statements the path sends, prepared once on a connection leased from the
// account set's pool, warmed by one untimed pass, each stepped to its end with every column read as
// its type holds it. The plan SQLite chose for each statement is printed once.
//
//   bash scripts/bench.sh year_reports
#include "backoffice/analysis/f_p_jhyfx.h"
#include "backoffice/analysis/f_p_jjfx.h"
#include "backoffice/analysis/month_analysis.h"
#include "backoffice/core/chart_colours.h"
#include "backoffice/core/dm.h"
#include "backoffice/finance/finance_sql.h"
#include "backoffice/finance/history/f_zhcx.h"
#include "backoffice/finance/profit/f_money_jyqk.h"
#include "backoffice/reports/f_p_cghz.h"
#include "backoffice/reports/f_s_xshz.h"
#include "backoffice/reports/ledger_totals.h"
#include "backoffice/stock/f_kc_stock.h"
#include "backoffice/stock/stock_sql.h"
#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/stock/stock_bd.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "support/bench_back_office.h"
#include "support/raw_statement_bench.h"
#include "support/screen_bench_main.h"
#include "support/summary_tab_statements.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int kYearProducts = 10000;
constexpr int kYearDocuments = 400000; // of five lines each
constexpr int kYearDays = 730;
constexpr int kYearRecords = 20000;

std::string YearCount(int n) { return std::to_string(n); }

// The kind of document d: 60 % sales, 20 % receipts, the others spread over kinds 1 to 14.
const std::string kYearKind = "case when d % 10 < 6 then 4 when d % 10 < 8 then 2 else 1 + (d * 7) % 14 end";
// Document d's day: the documents follow each other day by day over the two years up to today.
std::string YearDay(const std::string& d)
{
    return "date('now', '-' || (" + YearCount(kYearDays - 1) + " - (" + d + ") * " + YearCount(kYearDays) + " / " + YearCount(kYearDocuments) +
           ") || ' days')";
}
std::string YearTime(const std::string& d) { return "printf(' %02d:%02d:00', 8 + (" + d + ") % 12, (" + d + ") % 60)"; }
std::string YearDocuments() { return "with recursive n(d) as (select 0 union all select d + 1 from n where d < " + YearCount(kYearDocuments - 1) + ") "; }

void FillYearShop(server::store::Database& db)
{
    db.exec("pragma cache_size = -1500000");
    db.exec("insert into WareBasic (W_Name) values ('分仓')");
    db.exec("with recursive n(i) as (select 2 union all select i + 1 from n where i < 11) insert into Part_Class (Child_Num, NoteName, "
            "Father_Num) select printf('%08d', i), '类别' || i, '00000001' from n");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + YearCount(kYearProducts) + ")"
            " insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Tm, P_Type, P_Brand, P_RetailPrice)"
            " select printf('%05d', i), '商品' || i, 'SP' || i, '个', printf('%08d', 2 + i % 10), '69' || printf('%011d', i),"
            " '规格' || (i % 7), '型号' || (i % 13), 20 + i % 50 from n");
    db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB, xssl) select P_ID, w.n, 5 + cast(P_ID as integer) % 50, 10 + cast(P_ID as integer) % 90, cast(P_ID as integer) % 7"
            " from PartBasic, (select '主仓库' as n union all select '分仓') w");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 50) insert into ProvideBasic (Provide_id, "
            "Provide_Name, Provide_NameShort, Provide_Stop) select printf('G%03d', i), '供货商' || i, 'GHS' || i, 0 from n");
    db.exec(YearDocuments() +
            "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Date_Time, Sl, Unit_SL, Dj, dzl, Cb, DW_ID, DW_Name, Personnel_Name, U_Name,"
            " Settlement, Chain_ID, T_P_Unit) select case when kind in (2, 3) then 'RK' when kind in (4, 5) then 'CK' else 'BS' end || d,"
            " kind, '单据', printf('%05d', 1 + (i * 7919) % " + YearCount(kYearProducts) + "), case when d % 4 = 0 then '分仓' else '主仓库' end, " +
            YearDay("d") + " || " + YearTime("d") + ", case when kind in (3, 4, 7, 9, 11, 14) then -(1 + i % 5) else 1 + i % 5 end,"
            " 1 + i % 5, 10 + i % 40, case when i % 7 = 0 then 0.9 else 1 end, 6 + i % 30,"
            " case when kind in (2, 3) then printf('G%03d', 1 + d % 50) else printf('K%04d', d % 300) end,"
            " case when kind in (2, 3) then '供货商' || (1 + d % 50) else '客户' || (d % 300) end, '员工' || (d % 12), 'admin', '现金', '01', '个'"
            " from (select d, d * 5 + l.k as i, " + kYearKind + " as kind from n, (select 0 as k union all select 1 union all select 2"
            " union all select 3 union all select 4) l)");
    db.exec(YearDocuments() +
            "insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, U_Name, Settlement, SS, YS_je, SS_je, YH_je, yfk_je, XS_CB, FK_Xj, FK_Czk)"
            " select 'CK' || d, case when kind = 5 then 2 else 1 end, " + YearDay("d") + " || " + YearTime("d") + ", printf('K%04d', d % 300),"
            " '客户' || (d % 300), case when d % 4 = 0 then '分仓' else '主仓库' end, 'admin', '现金', 48, 50, 48, 2, 0, 30, 40, 8"
            " from (select d, " + kYearKind + " as kind from n) where kind in (4, 5)");
    db.exec(YearDocuments() +
            "insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, Settlement, SF, YF_je, SF_je, YH_je, yfk_je) select 'RK' || d,"
            " case when kind = 3 then 2 else 1 end, " + YearDay("d") + " || " + YearTime("d") + ", printf('G%03d', 1 + d % 50),"
            " '供货商' || (1 + d % 50), '现金', 400, 500, 400, 0, 0 from (select d, " + kYearKind + " as kind from n) where kind in (2, 3)");
    const std::string records = "with recursive n(d) as (select 0 union all select d + 1 from n where d < " + YearCount(kYearRecords - 1) + ") ";
    const std::string recordDay = "date('now', '-' || ((d * 104729) % " + YearCount(kYearDays) + ") || ' days')";
    db.exec(records + "insert into Fy_Sr_jl (mc, je, rq, Settlement, zt, jrrq) select '房租', 80, " + recordDay + ", '现金', d % 2, '' from n");
    db.exec(records + "insert into M_Money (M_ID, M_DataTime, M_M_Money, Settlement) select 'M' || (d % 500), " + recordDay +
            " || ' 11:00:00', 100, '现金' from n");
    db.exec(records + "insert into M_Jckjf (id, Date_Time, M_ID, Ssje, Settlement, CzkFk) select 'JC' || d, " + recordDay +
            " || ' 12:00:00', 'M1', 60, '现金', d % 2 from n");
    db.exec(records + "insert into CB_Change (P_ID, W_Name, Date_Time, y_cb, h_cb, sl) select printf('%05d', 1 + d % 10000), '主仓库', " +
            recordDay + " || ' 13:00:00', 10, 8 + d % 5, 3 from n");
    db.exec("analyze");
}

// A baseline's statements prepared once on a connection leased from the account set's pool that the
// programs' queries use, warmed by one untimed pass; the plan of each printed when they are prepared.
class YearBaseline {
public:
    YearBaseline(server::store::AccountSet& set, const std::string& what, const std::vector<std::string>& statements) : lease_(set.connectForScans())
    {
        for (std::size_t i = 0; i < statements.size(); ++i) {
            testing_support::PrintQueryPlan(*lease_, what + " #" + std::to_string(i + 1), statements[i]);
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(lease_->handle(), statements[i].c_str(), -1, &st, nullptr) != SQLITE_OK)
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(lease_->handle()));
            statements_.push_back(st);
        }
        pass();
    }
    ~YearBaseline()
    {
        for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
    }
    long long pass()
    {
        long long rows = 0;
        for (sqlite3_stmt* st : statements_) {
            sqlite3_reset(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++rows;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
                    case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
                    case SQLITE_NULL: break;
                    default: benchmark::DoNotOptimize(sqlite3_column_text(st, c)); break;
                    }
                }
            }
        }
        return rows;
    }

private:
    server::store::AccountSet::Lease lease_;
    std::vector<sqlite3_stmt*> statements_;
};

// The first paint of a grid's rows after arm(): when a person sees the first page.
class FirstPaintClock : public QObject {
public:
    void arm() { painted_.reset(); }
    std::optional<std::chrono::steady_clock::time_point> painted() const { return painted_; }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) painted_ = std::chrono::steady_clock::now();
        return QObject::eventFilter(watched, event);
    }

private:
    std::optional<std::chrono::steady_clock::time_point> painted_;
};

struct YearShop {
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFzhcx> history;
    std::unique_ptr<TF_P_cghz> purchase;
    std::unique_ptr<TF_s_xshz> sales;
    std::unique_ptr<TF_p_jhyfx> months;
    std::unique_ptr<TF_p_jjfx> prices;
    std::unique_ptr<TF_KC_Stock> stock;
    FirstPaintClock firstPaint;
    FirstPaintClock pricesFirstPaint;
    std::map<std::string, std::unique_ptr<YearBaseline>> baselines; // each prepared and warmed once

    YearShop()
    {
        server.app().accounts().find("shop")->write(FillYearShop);
        testing_support::CopyTheFillIntoTheFile(set());
        Set_Ys();
        GetGUID();
        dm = std::make_unique<TDM>();
        testing_support::ConnectBackOfficeAsAdmin(server);
        Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓")};
        history = std::make_unique<TFzhcx>();
        history->DBGridEh1->viewport()->installEventFilter(&firstPaint);
        purchase = std::make_unique<TF_P_cghz>();
        purchase->RadioButton2->setChecked(true);
        sales = std::make_unique<TF_s_xshz>();
        sales->RadioButton2->setChecked(true);
        months = std::make_unique<TF_p_jhyfx>();
        prices = std::make_unique<TF_p_jjfx>();
        prices->DBGridEh3->viewport()->installEventFilter(&pricesFirstPaint);
        stock = std::make_unique<TF_KC_Stock>();
        for (QWidget* w : std::initializer_list<QWidget*>{history.get(), purchase.get(), sales.get(), months.get(), prices.get(), stock.get()}) {
            w->resize(1300, 800);
            w->show();
        }
        for (TQueryScreen* s : std::initializer_list<TQueryScreen*>{history.get(), purchase.get(), sales.get(), prices.get(), stock.get()}) {
            s->DateTimePicker1->setDate(QDate::currentDate().addDays(-364));
            s->DateTimePicker2->setDate(QDate::currentDate());
        }
        QApplication::processEvents(); // the windows shown, so that they paint
    }
    server::store::AccountSet& set() { return *server.app().accounts().find("shop"); }
};

YearShop* g_yearShop = nullptr; // freed before the application ends

YearShop& yearShop()
{
    if (!g_yearShop) g_yearShop = new YearShop;
    return *g_yearShop;
}

// Each baseline kept for all its repetitions, so that it is prepared and warmed once.
void RunYearBaseline(benchmark::State& state, const std::string& what, const std::function<std::vector<QString>()>& statements)
{
    std::unique_ptr<YearBaseline>& baseline = yearShop().baselines[what];
    if (!baseline) {
        std::vector<std::string> texts;
        for (const QString& s : statements()) texts.push_back(s.toStdString());
        baseline = std::make_unique<YearBaseline>(yearShop().set(), what, texts);
    }
    long long rows = 0;
    for (auto _ : state) rows = baseline->pass();
    state.counters["rows"] = static_cast<double>(rows);
}

THistoryFilters YearHistoryFilters()
{
    THistoryFilters f;
    f.from = QDate::currentDate().addDays(-364);
    f.to = QDate::currentDate();
    f.warehouseList = QStringLiteral("'主仓库','分仓'");
    return f;
}

// --- the business history --------------------------------------------------------------------------

// From the clerk's action (a press of 查询, a title click) until the grid has painted its first page.
void MeasureFirstPageShown(benchmark::State& state, FirstPaintClock& clock, const std::function<void()>& action)
{
    for (auto _ : state) {
        clock.arm();
        const auto start = std::chrono::steady_clock::now();
        action();
        if (!clock.painted()) QApplication::processEvents(); // a grid that paints at the next turn of the loop
        if (!clock.painted()) {
            state.SkipWithError("the first page was not painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*clock.painted() - start).count());
    }
}

void BM_YearHistoryFirstPageShown(benchmark::State& state)
{
    YearShop& shop = yearShop();
    MeasureFirstPageShown(state, shop.firstPaint, [&shop] { shop.history->Query(); });
    state.counters["rows"] = shop.history->CDS_Zhcx.RecordCount();
}
BENCHMARK(BM_YearHistoryFirstPageShown)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseManualTime();

void BM_YearHistoryFirstPageRaw(benchmark::State& state)
{
    RunYearBaseline(state, "history first page", [] { return std::vector<QString>{BusinessHistoryPageSql(YearHistoryFilters(), {}, yearShop().history->PageGroups)}; });
}
BENCHMARK(BM_YearHistoryFirstPageRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_YearHistoryTotals(benchmark::State& state)
{
    yearShop();
    TClientDataSet totals;
    for (auto _ : state) Select_SQL(BusinessHistoryTotalsSql(YearHistoryFilters()), totals);
    state.counters["rows"] = totals.FieldByName(QStringLiteral("sl")).AsInteger();
}
BENCHMARK(BM_YearHistoryTotals)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_YearHistoryTotalsRaw(benchmark::State& state)
{
    RunYearBaseline(state, "history totals", [] { return std::vector<QString>{BusinessHistoryTotalsSql(YearHistoryFilters())}; });
}
BENCHMARK(BM_YearHistoryTotalsRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_YearHistoryQuery(benchmark::State& state)
{
    YearShop& shop = yearShop();
    for (auto _ : state) {
        shop.history->Query();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_YearHistoryQuery)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_YearHistoryQueryRaw(benchmark::State& state)
{
    RunYearBaseline(state, "history query", [] {
        return std::vector<QString>{BusinessHistoryPageSql(YearHistoryFilters(), {}, yearShop().history->PageGroups),
                                    BusinessHistoryTotalsSql(YearHistoryFilters())};
    });
}
BENCHMARK(BM_YearHistoryQueryRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// --- the profit statement ----------------------------------------------------------------------------

void BM_YearProfitOpened(benchmark::State& state)
{
    yearShop();
    for (auto _ : state) {
        TF_Money_Jyqk statement;
        statement.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_YearProfitOpened)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_YearProfitOpenedRaw(benchmark::State& state)
{
    RunYearBaseline(state, "profit all time", [] { return std::vector<QString>{ProfitLeafSumsSql(TProfitColumn::AllTime, QDate::currentDate())}; });
}
BENCHMARK(BM_YearProfitOpenedRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_YearProfitQuery(benchmark::State& state)
{
    yearShop();
    TF_Money_Jyqk statement;
    statement.show();
    for (auto _ : state) {
        statement.Query();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_YearProfitQuery)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_YearProfitQueryRaw(benchmark::State& state)
{
    RunYearBaseline(state, "profit month and day", [] {
        return std::vector<QString>{ProfitLeafSumsSql(TProfitColumn::Month, QDate::currentDate()), ProfitLeafSumsSql(TProfitColumn::Day, QDate::currentDate())};
    });
}
BENCHMARK(BM_YearProfitQueryRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// --- the purchase reports ----------------------------------------------------------------------------

TSummaryReportScreen& YearSummary(int report)
{
    return report == 0 ? static_cast<TSummaryReportScreen&>(*yearShop().sales) : static_cast<TSummaryReportScreen&>(*yearShop().purchase);
}

// args: report (0 the sales summary, 1 the purchase summary), tab (product, class, customer or
// supplier, staff)
void BM_YearSummary(benchmark::State& state)
{
    TSummaryReportScreen& screen = YearSummary(static_cast<int>(state.range(0)));
    const int tab = static_cast<int>(state.range(1));
    screen.RzPageControl1->setCurrentIndex(tab);
    for (auto _ : state) {
        screen.Query();
        QApplication::processEvents();
    }
    state.counters["rows"] = screen.View(tab).list.RecordCount();
    state.counters["lines"] = screen.View(tab).detail.RecordCount();
}

// The tab's summary statement and the detail statement of the row the query ends on.
void BM_YearSummaryRaw(benchmark::State& state)
{
    const int report = static_cast<int>(state.range(0)), tab = static_cast<int>(state.range(1));
    RunYearBaseline(state, "summary " + std::to_string(report) + " tab " + std::to_string(tab), [report, tab] {
        return testing_support::SummaryTabStatements(YearSummary(report), tab);
    });
}

void YearSummaryArgs(benchmark::internal::Benchmark* b)
{
    for (int tab = 0; tab < 4; ++tab) b->Args({0, tab});
    for (int tab = 0; tab < 3; ++tab) b->Args({1, tab});
}
BENCHMARK(BM_YearSummary)->Apply(YearSummaryArgs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_YearSummaryRaw)->Apply(YearSummaryArgs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_YearPurchaseMonths(benchmark::State& state)
{
    YearShop& shop = yearShop();
    for (auto _ : state) {
        shop.months->Query();
        QApplication::processEvents();
    }
    state.counters["rows"] = shop.months->ClientDataSet1.RecordCount();
}
BENCHMARK(BM_YearPurchaseMonths)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_YearPurchaseMonthsRaw(benchmark::State& state)
{
    RunYearBaseline(state, "purchase months", [] {
        return std::vector<QString>{MonthAnalysisSql(PurchaseMonthKinds(), QDate::currentDate().year(), yearShop().months->Filters())};
    });
}
BENCHMARK(BM_YearPurchaseMonthsRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

TQueryFilters YearPriceFilters() { return yearShop().prices->Filters(); }

void BM_YearPurchasePricesFirstPageShown(benchmark::State& state)
{
    YearShop& shop = yearShop();
    MeasureFirstPageShown(state, shop.pricesFirstPaint, [&shop] { shop.prices->Query(); });
    state.counters["rows"] = shop.prices->CDS_DJ.RecordCount();
}
BENCHMARK(BM_YearPurchasePricesFirstPageShown)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseManualTime();

void BM_YearPurchasePricesFirstPageRaw(benchmark::State& state)
{
    RunYearBaseline(state, "purchase prices first page",
                    [] { return std::vector<QString>{PurchasePricePageSql(YearPriceFilters(), {}, 0, yearShop().prices->PageRows)}; });
}
BENCHMARK(BM_YearPurchasePricesFirstPageRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_YearPurchasePricesTotals(benchmark::State& state)
{
    yearShop();
    TClientDataSet totals;
    for (auto _ : state) Select_SQL(PurchasePriceTotalsSql(YearPriceFilters()), totals);
    state.counters["rows"] = totals.FieldByName(QStringLiteral("Lines")).AsInteger();
}
BENCHMARK(BM_YearPurchasePricesTotals)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_YearPurchasePricesTotalsRaw(benchmark::State& state)
{
    RunYearBaseline(state, "purchase prices totals", [] { return std::vector<QString>{PurchasePriceTotalsSql(YearPriceFilters())}; });
}
BENCHMARK(BM_YearPurchasePricesTotalsRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_YearPurchasePrices(benchmark::State& state)
{
    YearShop& shop = yearShop();
    for (auto _ : state) {
        shop.prices->Query();
        QApplication::processEvents();
    }
    state.counters["rows"] = shop.prices->CDS_DJ.RecordCount();
}
BENCHMARK(BM_YearPurchasePrices)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_YearPurchasePricesRaw(benchmark::State& state)
{
    RunYearBaseline(state, "purchase prices", [] {
        return std::vector<QString>{PurchasePricePageSql(YearPriceFilters(), {}, 0, yearShop().prices->PageRows),
                                    PurchasePriceTotalsSql(YearPriceFilters())};
    });
}
BENCHMARK(BM_YearPurchasePricesRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// A click on the title of 总金额, ascending and descending by turns, until the first page is painted.
void BM_YearPurchasePricesSortedFirstPageShown(benchmark::State& state)
{
    YearShop& shop = yearShop();
    shop.prices->Query();
    const int column = shop.prices->DBGridEh3->ColumnOfField(QStringLiteral("zje"));
    MeasureFirstPageShown(state, shop.pricesFirstPaint, [&shop, column] { shop.prices->DBGridEh3->ClickTitle(column); });
    state.counters["rows"] = shop.prices->CDS_DJ.RecordCount();
}
BENCHMARK(BM_YearPurchasePricesSortedFirstPageShown)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseManualTime();

void BM_YearPurchasePricesSortedFirstPageRaw(benchmark::State& state)
{
    RunYearBaseline(state, "purchase prices by amount", [] {
        return std::vector<QString>{PurchasePricePageSql(YearPriceFilters(), {QStringLiteral("zje"), false}, 0, yearShop().prices->PageRows)};
    });
}
BENCHMARK(BM_YearPurchasePricesSortedFirstPageRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// --- the stock overview -------------------------------------------------------------------------------

// arg: tab (0 the stock, 2 the movements of the year)
void BM_YearStockOverview(benchmark::State& state)
{
    YearShop& shop = yearShop();
    const int tab = static_cast<int>(state.range(0));
    shop.stock->RzPageControl1->setCurrentIndex(tab);
    for (auto _ : state) {
        shop.stock->Query();
        QApplication::processEvents();
    }
    state.counters["rows"] = (tab == 0 ? shop.stock->CDS_Kc : shop.stock->CDS_Bd).RecordCount();
}
BENCHMARK(BM_YearStockOverview)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_YearStockOverviewRaw(benchmark::State& state)
{
    const int tab = static_cast<int>(state.range(0));
    RunYearBaseline(state, "stock overview tab " + std::to_string(tab), [tab] {
        if (tab == 0) return std::vector<QString>{StockOverviewSql({{QString(), QStringLiteral("'主仓库','分仓'")}, QString(), QString(), false})};
        TStockBD period;
        period.rq1 = QDate::currentDate().addDays(-364).toString(QStringLiteral("yyyy-MM-dd"));
        period.rq2 = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        if (ReadsLedgerTotals()) period.totalsOfDays = StockTotalsOfDays;
        std::vector<QString> out;
        for (const QString& s : StockBDStatements(period)) out.push_back(s);
        return out;
    });
}
BENCHMARK(BM_YearStockOverviewRaw)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunScreenBenchmarks(argc, argv, [] {
        delete g_yearShop;
        g_yearShop = nullptr;
    });
}
