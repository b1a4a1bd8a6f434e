// The finance screens' reads at a shop's sizes: 2,000,000 StockChange rows (400,000 documents of five
// lines, each of one kind, day, partner and clerk) and 500,000 PJ_CK rows over the two years up to
// 2026-12-31 (kinds spread as a shop has them: sales, receipts, returns, losses, overflows, transfers,
// splits and bundles), 100,000 PJ_RK rows, and 20,000 rows each of expense and
// income records, account movements, top-ups, counted-service payments and cost changes.
//  - The account summary as "查询" loads it (goal: under 300 ms for a month or a day, under 1 s for all
//    time): the statement from the filters, answered by the server through the proxy into the data set.
//  - The profit statement's column (goal: under 100 ms for a day, under 1 s for a month, under 1.5 s
//    for all time): the leaves' statement through the proxy and the totals added up.
//  - The business history of a month and of a year (goal: under 1 s), as "查询" loads the list's first
//    page and its footers on the screen; beside it the whole list's one statement it used to read.
// Baseline in the same run: each statement alone, prepared once on a warm pooled connection of the
// account set and stepped to its end with every column read. The plan of each statement is printed once.
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_finance_bench
//   taskset -c 2-7 build-rel/bin/bench_finance_bench --benchmark_repetitions=5
#include "backoffice/core/dm.h"
#include "backoffice/finance/finance_sql.h"
#include "backoffice/finance/history/f_zhcx.h"
#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "support/bench_back_office.h"
#include "support/raw_statement_bench.h"
#include "support/screen_bench_main.h"
#include "support/test_server.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>

#include <benchmark/benchmark.h>

#include <memory>
#include <set>

namespace {

constexpr int kMovements = 2000000;
constexpr int kSales = 500000;
constexpr int kPurchases = 100000;
constexpr int kRecords = 20000;
constexpr int kDays = 730;

// A date of the two years up to 2026-12-31, spread by i.
std::string financeDay(const char* i) { return std::string("date('2026-12-31', '-' || ((") + i + " * 104729) % " + std::to_string(kDays) + ") || ' days')"; }

void fillFinanceShop(server::store::Database& db)
{
    db.exec("pragma cache_size = -1500000");
    db.exec("insert into Settlement (Settlement, S_Money) values ('银行', 5000), ('支付宝', 0)");
    // Five lines a document (d = i / 5), each document of one kind, day, partner and clerk, as a posting writes it.
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kMovements - 1) + ")"
            " insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Date_Time, Sl, Unit_SL, Dj, dzl, Cb, DW_Name, Personnel_Name, U_Name,"
            " Settlement, Chain_ID) select case when kind in (2, 3) then 'RK' when kind in (4, 5) then 'CK' else 'BS' end || d,"
            " kind, '单据', printf('%05d', 1 + (i * 7919) % 10000), '主仓库', " + financeDay("d") + " || ' 10:00:00',"
            " case when kind in (3, 4, 7, 9, 11, 14) then -(1 + i % 5) else 1 + i % 5 end, 1 + i % 5, 10 + i % 40, 1, 6 + i % 30,"
            " '客户' || (d % 300), '员工' || (d % 12), 'admin', '现金', '01'"
            " from (select i, d, case when d % 10 < 6 then 4 when d % 10 < 8 then 2 else 1 + (d / 10) % 14 end as kind"
            " from (select i, i / 5 as d from n))");
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kSales - 1) + ")"
            " insert into PJ_CK (id, Dj_zt, Date_Time, C_Name, Settlement, YS_je, SS_je, YH_je, SS, XS_CB, FK_Czk, FK_JF, sm)"
            " select 'CK' || i, case when i % 10 = 5 then 2 when i % 10 = 7 then 3 else 1 end, " + financeDay("i") + " || ' 10:00:00',"
            " '客户' || (i % 300), case i % 3 when 0 then '现金' when 1 then '银行' else '支付宝' end, 50, 48, 2, 48, 30,"
            " case when i % 4 = 0 then 10 else 0 end, 0, '销售' from n");
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kPurchases - 1) + ")"
            " insert into PJ_RK (id, Dj_zt, Date_Time, Provide_Name, Settlement, YF_je, SF_je, SF, sm) select 'RK' || i, 1, " +
            financeDay("i") + " || ' 09:00:00', '供货商' || (i % 50), case i % 2 when 0 then '现金' else '银行' end, 500, 400, 400, '进货' from n");
    const std::string records = "with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kRecords - 1) + ") ";
    db.exec(records + "insert into Fy_Sr_jl (mc, je, rq, Settlement, zt, jrrq) select '房租', 80, " + financeDay("i") +
            ", '现金', i % 2, '2026-01-01 00:00:00' from n");
    db.exec(records + "insert into Xj_Yh_jl (mc, je, rq, sm, T_ID, jrrq) select '银行', 100, " + financeDay("i") +
            ", '银行入款', 'CR' || i, '' from n");
    db.exec(records + "insert into M_Money (M_ID, M_DataTime, M_M_Money, Settlement) select 'M' || (i % 500), " + financeDay("i") +
            " || ' 11:00:00', 100, '现金' from n");
    db.exec(records + "insert into M_Jckjf (id, Date_Time, M_ID, Ssje, Settlement, CzkFk) select 'JC' || i, " + financeDay("i") +
            " || ' 12:00:00', 'M1', 60, '现金', i % 2 from n");
    db.exec(records + "insert into CB_Change (P_ID, W_Name, Date_Time, y_cb, h_cb, sl) select 'P1', '主仓库', " + financeDay("i") +
            " || ' 13:00:00', 10, 8 + i % 5, 3 from n");
    db.exec("analyze");
}

struct FinanceShop {
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFzhcx> history;

    FinanceShop()
    {
        server.app().accounts().find("shop")->write(fillFinanceShop);
        GetGUID();
        dm = std::make_unique<TDM>();
        testing_support::ConnectBackOfficeAsAdmin(server);
        Ware_Name = QStringList{QStringLiteral("主仓库")};
        history = std::make_unique<TFzhcx>();
        history->resize(1300, 800);
        history->show();
    }
    std::string path() { return server.app().accounts().find("shop")->path(); }
};

FinanceShop* g_financeShop = nullptr;

FinanceShop& financeShop()
{
    if (!g_financeShop) g_financeShop = new FinanceShop;
    return *g_financeShop;
}

// 0: the month 2026-11, 1: the day 2026-11-15, 2: all time (2000-01-01 to 2026-12-31), 3: the year 2026.
std::pair<QDate, QDate> financeRange(int range)
{
    switch (range) {
    case 0: return {QDate(2026, 11, 1), QDate(2026, 11, 30)};
    case 1: return {QDate(2026, 11, 15), QDate(2026, 11, 15)};
    case 2: return {QDate(2000, 1, 1), QDate(2026, 12, 31)};
    default: return {QDate(2026, 1, 1), QDate(2026, 12, 31)};
    }
}

TProfitColumn profitColumnOf(int range)
{
    return range == 0 ? TProfitColumn::Month : range == 1 ? TProfitColumn::Day : TProfitColumn::AllTime;
}

void RunFinanceRaw(benchmark::State& state, const std::string& what, const QString& sql)
{
    testing_support::RunRawStatement(state, *financeShop().server.app().accounts().find("shop"), sql.toStdString(), what);
}

// arg: range (0 month, 1 day, 2 all time)
void BM_AccountSummary(benchmark::State& state)
{
    financeShop();
    const auto [from, to] = financeRange(static_cast<int>(state.range(0)));
    TClientDataSet cds;
    for (auto _ : state) Select_SQL(AccountSummarySql(from, to, QString()), cds);
    state.counters["rows"] = cds.RecordCount();
}

void BM_AccountSummaryRawStatement(benchmark::State& state)
{
    const auto [from, to] = financeRange(static_cast<int>(state.range(0)));
    RunFinanceRaw(state, "account summary range " + std::to_string(state.range(0)), AccountSummarySql(from, to, QString()));
}
BENCHMARK(BM_AccountSummary)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_AccountSummaryRawStatement)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// arg: column (0 month, 1 day, 2 all time)
void BM_ProfitColumn(benchmark::State& state)
{
    financeShop();
    const TProfitColumn column = profitColumnOf(static_cast<int>(state.range(0)));
    TClientDataSet cds;
    engine::finance::ProfitAmounts amounts{};
    for (auto _ : state) {
        Select_SQL(ProfitLeafSumsSql(column, QDate(2026, 11, 15)), cds);
        engine::finance::ProfitAmounts leaves;
        for (int i = 0; i < engine::finance::kProfitLineCount; ++i) leaves[static_cast<std::size_t>(i)] = cds.Field(i).AsMoney();
        amounts = engine::finance::completeProfit(leaves);
    }
    benchmark::DoNotOptimize(amounts);
}

void BM_ProfitColumnRawStatement(benchmark::State& state)
{
    RunFinanceRaw(state, "profit column " + std::to_string(state.range(0)),
                  ProfitLeafSumsSql(profitColumnOf(static_cast<int>(state.range(0))), QDate(2026, 11, 15)));
}
BENCHMARK(BM_ProfitColumn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_ProfitColumnRawStatement)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// arg: range (0 month, 3 year)
void BM_BusinessHistory(benchmark::State& state)
{
    FinanceShop& shop = financeShop();
    const auto [from, to] = financeRange(static_cast<int>(state.range(0)));
    shop.history->DateTimePicker1->setDate(from);
    shop.history->DateTimePicker2->setDate(to);
    for (auto _ : state) {
        shop.history->Query();
        QApplication::processEvents();
    }
    state.counters["rows"] = shop.history->CDS_Zhcx.RecordCount();
}

// The filters "查询" sends for the range, with the shop's one warehouse.
THistoryFilters historyFiltersOf(int range)
{
    const auto [from, to] = financeRange(range);
    THistoryFilters f;
    f.from = from;
    f.to = to;
    f.warehouseList = QStringLiteral("'主仓库'");
    return f;
}

// The whole list's statement, as the screen read it before it paged.
void BM_BusinessHistoryRawStatement(benchmark::State& state)
{
    RunFinanceRaw(state, "business history range " + std::to_string(state.range(0)), BusinessHistorySql(historyFiltersOf(static_cast<int>(state.range(0)))));
}

// The two statements "查询" runs: the first page and the footers.
void BM_BusinessHistoryQueryRaw(benchmark::State& state)
{
    const THistoryFilters f = historyFiltersOf(static_cast<int>(state.range(0)));
    const std::vector<std::string> statements{BusinessHistoryPageSql(f, {}, financeShop().history->PageGroups).toStdString(),
                                              BusinessHistoryTotalsSql(f).toStdString()};
    testing_support::RunRawStatements(state, *financeShop().server.app().accounts().find("shop"), statements,
                                      "business history query range " + std::to_string(state.range(0)));
}
BENCHMARK(BM_BusinessHistory)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_BusinessHistoryQueryRaw)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_BusinessHistoryRawStatement)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunScreenBenchmarks(argc, argv, [] {
        delete g_financeShop;
        g_financeShop = nullptr;
    });
}
