// Load_StockBD end to end through the real server and proxy: 10,000 products, 20,000 stock rows and
// 2,000,000 stock movements over the last two years (about 83,000 a month), for one month's period,
// read as the movement summary's screen reads it, from the day totals (filled as the rebuild fills
// them, the ledger's last day open):
//   LastMonth: the previous calendar month (the movements after it are the current month's).
//   YearAgo:   the month a year back (about a million movements lie between it and today).
//   YearAgoFromTheLedger: the same from the ledger's rows, as the screen reads it only with the totals
//              switched off (the tests' comparison of the two).
// Baseline in the same run (Raw...): the statements the summary has the server run, recorded as it runs
// once, prepared once on a warm pooled connection and stepped to their end with every column read.
#include "backoffice/reports/ledger_totals.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/stock/stock_bd.h"
#include "common/ui/ui_test_handler.h"
#include "server/store/database.h"
#include "server/store/schema.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>

#include <chrono>

namespace server::store {
void addStockIndexMigrations(std::vector<Migration>& out); // server/store/schema/stock_index_migrations.cpp
}

namespace {

constexpr int kProducts = 10000;
constexpr int kMovements = 2000000;
constexpr int kDays = 730;

const char* const kFigureFields[] = {"qcsl", "qcje", "cgsl", "cgje", "xtsl", "xtje", "bysl", "byje", "drsl", "drje",
                                     "cfrksl", "cfrkje", "kbrksl", "kbrkje", "rkzsl", "rkzje", "xssl", "xsje", "ctsl", "ctje",
                                     "bssl", "bsje", "dcsl", "dcje", "cfcksl", "cfckje", "kbcksl", "kbckje", "ckzsl", "ckzje",
                                     "qmsl", "qmje"};

void fillLedger(server::store::Database& db);

void fillShop(server::store::Database& db)
{
    server::store::withTotalsRefilledAfter(db, fillLedger);
    // The ledger's later indexes (create ... if not exists: nothing when the account set has them).
    std::vector<server::store::Migration> indexes;
    server::store::addStockIndexMigrations(indexes);
    for (const auto& m : indexes) db.exec(m.sql);
}

void fillLedger(server::store::Database& db)
{
    db.exec("insert into WareBasic (W_Name) values ('分仓')");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kProducts) + ")"
            " insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Tm, P_Type, P_Brand)"
            " select printf('%05d', i), '商品' || i, 'SP' || i, '个', printf('%08d', 2 + i % 10), '69' || printf('%011d', i),"
            " '规格' || (i % 7), '型号' || (i % 13) from n");
    db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '主仓库', 100 + rowid % 50, 10 + rowid % 90 from PartBasic");
    db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '分仓', 20 + rowid % 30, 10 + rowid % 90 from PartBasic");
    // Kinds: 60% sales, 20% receipts, the rest spread over the other kinds; every row a day of the
    // last two years, a product and a warehouse picked by multiplicative hashing.
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kMovements - 1) + ")"
            " insert into StockChange (id, Zt, P_ID, W_Name, Date_Time, Sl, Dj, dzl, DW_ID)"
            " select 'D' || (i / 5),"
            "  case when i % 10 < 6 then 4 when i % 10 < 8 then 2 else 1 + (i * 7) % 16 end,"
            "  printf('%05d', 1 + (i * 7919) % " + std::to_string(kProducts) + "),"
            "  case when i % 4 = 0 then '分仓' else '主仓库' end,"
            "  date('now', '-' || ((i * 104729) % " + std::to_string(kDays) + ") || ' days') || ' 10:00:00',"
            "  1 + i % 5, 10 + i % 40, 1, printf('%04d', i % 300) from n");
}

struct Fixture {
    // Seeding two million rows is one long statement: on a loaded machine it can outlast the per-call limit.
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};

    Fixture()
    {
        server.app().accounts().find("shop")->write(fillShop);
        testing_support::CopyTheFillIntoTheFile(*server.app().accounts().find("shop"));
        SetUiTestMode(true);
        GetGUID();
        Client_Database = "shop";
        if (!Load_Server("127.0.0.1", QString::number(server.port()))) throw std::runtime_error("no connection");
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void defineSummary(TClientDataSet& cds)
{
    cds.AddFieldDef("spid", engine::FieldType::String, 50);
    cds.AddFieldDef("spmc", engine::FieldType::String, 200);
    cds.AddFieldDef("dw", engine::FieldType::String, 20);
    for (const char* f : kFigureFields) cds.AddFieldDef(f, engine::FieldType::Float);
    cds.CreateDataSet();
}

enum class TSource { Totals, Ledger };

TStockBD periodOf(int monthsBack, TSource source = TSource::Totals)
{
    const QDate first = QDate::currentDate().addMonths(-monthsBack);
    TStockBD period;
    period.rq1 = QDate(first.year(), first.month(), 1).toString("yyyy-MM-dd");
    period.rq2 = QDate(first.year(), first.month(), first.daysInMonth()).toString("yyyy-MM-dd");
    if (source == TSource::Totals) period.totalsOfDays = StockTotalsOfDays;
    return period;
}

void runMonth(benchmark::State& state, int monthsBack, TSource source = TSource::Totals)
{
    fixture();
    const TStockBD period = periodOf(monthsBack, source);
    TClientDataSet cds;
    defineSummary(cds);
    for (auto _ : state) {
        Load_StockBD(cds, period);
        if (cds.RecordCount() != kProducts) state.SkipWithError("the summary lacks products");
    }
    state.counters["products"] = cds.RecordCount();
}

void BM_Load_StockBD_LastMonth(benchmark::State& state) { runMonth(state, 1); }
BENCHMARK(BM_Load_StockBD_LastMonth)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Load_StockBD_YearAgo(benchmark::State& state) { runMonth(state, 12); }
BENCHMARK(BM_Load_StockBD_YearAgo)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Load_StockBD_YearAgoFromTheLedger(benchmark::State& state) { runMonth(state, 12, TSource::Ledger); }
BENCHMARK(BM_Load_StockBD_YearAgoFromTheLedger)->Unit(benchmark::kMillisecond)->Iterations(5);

void runRawMonth(benchmark::State& state, int monthsBack)
{
    auto& set = *fixture().server.app().accounts().find("shop");
    const TStockBD period = periodOf(monthsBack);
    TClientDataSet cds;
    defineSummary(cds);
    const std::vector<std::string> statements = testing_support::StatementsThePathRuns(set, [&] { Load_StockBD(cds, period); });
    testing_support::WarmReadBaseline raw(set, statements);
    raw.run(state);
    state.counters["statements"] = static_cast<double>(statements.size());
}

void BM_Raw_StockBD_LastMonth(benchmark::State& state) { runRawMonth(state, 1); }
BENCHMARK(BM_Raw_StockBD_LastMonth)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Raw_StockBD_YearAgo(benchmark::State& state) { runRawMonth(state, 12); }
BENCHMARK(BM_Raw_StockBD_YearAgo)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the proxy's data sets are QObjects; no window is shown
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
