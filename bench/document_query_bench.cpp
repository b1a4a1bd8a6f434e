// The sales query and the reverse checkout at a shop's sizes.
//  - The sales and returns query's tabs for one month, end to end as the clerk presses 查询: the
//    statement built from the filters, sent through the program's proxy, answered by the server,
//    decoded into the tab's data set and shown in its grid. The documents tab over 500,000 PJ_CK rows;
//    the summary, flow and class tabs over 2,000,000 StockChange rows (1,000 days of trade, so a
//    month holds about 60,000 lines). Goal: each under 1 s. Baseline in the same run: the same
//    statement prepared once and stepped to its end through the SQLite C API on the same file.
//  - The reverse checkout of a 200-line sale on that ledger (Update_Fjz_Ckd through the server's
//    dispatcher, committed with a full flush). Goal: under 100 ms. Baseline: the raw statements the
//    undo needs at least, prepared once: 200 stock updates, 200 ledger rows deleted, 200 temporary
//    lines written and the ledger row deleted, committed.
//  - The 200-line sale's posting with its batch draws recorded beside the same posting without them
//    (the draw table renamed away), to show what recording costs.
//
//   BUILD_TYPE=Release: cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_document_query_bench
//   build-rel/bench_document_query_bench --benchmark_repetitions=5
#include "backoffice/core/dm.h"
#include "backoffice/sales/f_s_xs_th.h"
#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/settings/program_folder.h"
#include "engine/packet/packet_codec.h"
#include "server/rpc/dispatcher.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "support/raw_statement_bench.h"
#include "support/sale_packets.h"
#include "support/screen_bench_main.h"
#include "support/bench_back_office.h"
#include "support/warm_baseline.h"
#include "support/test_server.h"
#include "support/totals_switch.h"

#include <QDateEdit>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using testing_support::SaleHeaderSpec;
using testing_support::SaleLineSpec;

constexpr int kProducts = 2000;
constexpr long long kLedgerRows = 2000000;
constexpr long long kDocuments = 500000;
constexpr int kDays = 1000;
const QDate kMonthFrom(2026, 6, 1), kMonthTo(2026, 6, 30); // inside the 1,000 days from 2024-01-01

// 2,000 products in 20 classes with their stock; 2,000,000 ledger rows: sales, one in ten a return,
// one in twenty a receipt whose batch still holds stock; 500,000 sales and returns in PJ_CK.
void fill(server::store::AccountSet& set)
{
    set.exclusive([](server::store::Database& db) {
        db.exec("pragma synchronous=off");
        db.exec("begin");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20) insert into Part_Class (Child_Num, "
                "NoteName, Father_Num) select printf('%08d', i + 1), '类别' || i, '00000001' from n");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kProducts) +
                ") insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Useful_Life, P_Tm) select "
                "printf('P%05d', i), '商品' || i, 'sp' || i, '个', printf('%08d', i % 20 + 2), 365, '69' || i from n");
        db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '主仓库', 10000000, 10 from PartBasic");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kLedgerRows) +
                ") insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Chain_ID, Personnel_Name, Dj, dzl, Sl, Unit_SL, T_SL, Cb, "
                "KC_sl, T_P_Unit, Useful_Life, Date_Time, jrrq, U_Name, DW_ID, DW_Name) select printf('CK%08d', i / 4), "
                "case when i % 20 = 0 then 2 when i % 10 = 5 then 5 else 4 end, '销售单', printf('P%05d', i % " +
                std::to_string(kProducts) + " + 1), '主仓库', '01', '张三', 12.5, 1, case when i % 10 = 5 then -1 else 1 end, "
                "case when i % 10 = 5 then -1 else 1 end, case when i % 20 = 0 then 1 else 0 end, 10, 100, '个', "
                "case when i % 20 = 0 then date('2027-01-01', '+' || (i % 300) || ' days') else '' end, "
                "date('2024-01-01', '+' || (i % " + std::to_string(kDays) + ") || ' days') || ' 10:00', '2024-01-01 10:00:00', "
                "'admin', '0001', '零售客户' from n");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kDocuments) +
                ") insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, Chain_ID, Personnel_Name, YS_je, SS_je, XS_CB) "
                "select printf('CK%08d', i), case when i % 10 = 5 then 2 else 1 end, date('2024-01-01', '+' || (i % " +
                std::to_string(kDays) + ") || ' days') || ' 10:00', '0001', '零售客户', '主仓库', '01', '张三', 50, 50, 40 from n");
        db.exec("commit");
        db.exec("analyze");
        db.exec("pragma synchronous=full");
    });
}

struct Shop {
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TF_S_XS_TH> screen;

    Shop()
    {
        fill(*server.app().accounts().find("shop"));
        testing_support::loginOperator(server.port(), "admin", "drovik-BENCH");
        GetGUID();
        dm = std::make_unique<TDM>();
        testing_support::ConnectBackOfficeAsAdmin(server);
        Ware_Name = QStringList{QStringLiteral("主仓库")};
        screen = std::make_unique<TF_S_XS_TH>();
        screen->resize(1200, 700);
        screen->show();
        screen->DateTimePicker1->setDate(kMonthFrom);
        screen->DateTimePicker2->setDate(kMonthTo);
    }
};

Shop* g_shop = nullptr; // freed before the application ends (RunScreenBenchmarks' beforeQuit)

Shop& shop()
{
    if (!g_shop) g_shop = new Shop;
    return *g_shop;
}

QString TabSql(TF_S_XS_TH& screen, int tab)
{
    const TQueryFilters f = screen.Filters();
    const TDocumentQuerySide& side = screen.Side();
    switch (tab) {
    case 0: return side.documentsSql(f, false);
    case 1: return side.summarySql(f);
    case 2: return side.flowSql(f);
    default: return side.classSql(f);
    }
}

void BM_SalesQueryTab(benchmark::State& state)
{
    Shop& s = shop();
    const int tab = static_cast<int>(state.range(0));
    s.screen->RzPageControl1->setCurrentIndex(tab);
    TDBGridEh* grid = s.screen->MainGrid(tab);
    for (auto _ : state) {
        s.screen->Query();
        QApplication::processEvents(); // the grid repainted with its new rows
        benchmark::DoNotOptimize(grid);
    }
    state.counters["rows"] = grid->DataSet()->RecordCount();
}
BENCHMARK(BM_SalesQueryTab)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->UseRealTime();

// The raw baseline: the tab's statement prepared once and stepped to its end, every column read; the
// plan SQLite chose for it printed once, so that the run shows which index serves the date range.
void BM_SalesQueryTabRawStatement(benchmark::State& state)
{
    Shop& s = shop();
    const int tab = static_cast<int>(state.range(0));
    testing_support::RunRawStatement(state, *s.server.app().accounts().find("shop"), TabSql(*s.screen, tab).toStdString(),
                                     "tab " + std::to_string(tab));
}
BENCHMARK(BM_SalesQueryTabRawStatement)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

// ---------------------------------------------------------------------------------------------

std::vector<SaleLineSpec> linesOf(int count, int offset)
{
    std::vector<SaleLineSpec> lines;
    for (int i = 0; i < count; ++i) lines.push_back({testing_support::productCode((offset + i * 7) % kProducts + 1), 12.5, 1, 1});
    return lines;
}

std::string postBody(int sale)
{
    SaleHeaderSpec h;
    h.due = 200 * 12.5;
    h.paid = h.due;
    h.docKey = "bench-undo-" + std::to_string(sale);
    engine::WireMessage request;
    request.body = {{"params",
                     {"shop", "", "",
                      engine::variantToWire(engine::Variant::ofPacket(testing_support::saleLinePacket(linesOf(200, sale * 13))),
                                            request.attachments),
                      engine::variantToWire(engine::Variant::ofPacket(testing_support::saleHeaderPacket(h)), request.attachments)}}};
    return engine::serializeWire(request);
}

std::string undoBody(const std::string& id)
{
    engine::Packet p;
    using engine::FieldType;
    p.fields = {{"id", FieldType::String, 20},     {"Dj_zt", FieldType::Integer, 0}, {"W_Name", FieldType::String, 50},
                {"u_name", FieldType::String, 20}, {"YF_je", FieldType::Money, 0},   {"bz", FieldType::String, 200}};
    p.rows.push_back({id, std::int64_t{1}, std::string("主仓库"), std::string("admin"), 2500.0, std::string("反结账")});
    return nlohmann::json{{"params", {"shop", "", engine::packetToJson(p)}}}.dump();
}

std::string postSale(Shop& s, int sale)
{
    auto out = s.server.app().dispatcher().call("Save_PfXs", postBody(sale), "drovik-BENCH");
    return out.body.body["result"][1].get<std::string>();
}

void BM_ReverseCheckout200LineSale(benchmark::State& state)
{
    Shop& s = shop();
    static int sale = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string id = postSale(s, sale++);
        const std::string body = undoBody(id);
        state.ResumeTiming();
        auto out = s.server.app().dispatcher().call("Update_Fjz_Ckd", body, "drovik-BENCH");
        if (out.resultForLog != "0") state.SkipWithError(out.body.body.dump().c_str());
    }
}
BENCHMARK(BM_ReverseCheckout200LineSale)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

// The raw baseline of an undo: the least statements that take 200 lines back, committed.
void BM_Raw200LineUndoCommitted(benchmark::State& state)
{
    Shop& s = shop();
    // The statements alone: without the work of the ledgers' totals.
    const testing_support::LedgerTotalsKept noTotals(*s.server.app().accounts().find("shop"), false);
    enum { kStock, kLine, kDrop, kTemp, kLedger };
    testing_support::RawWriter writer(
        *s.server.app().accounts().find("shop"),
        {"update Stock set Part_SL = Part_SL + 1 where P_ID = ? and W_Name = '主仓库'",
         "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Cb, Date_Time) values (?, 4, ?, '主仓库', 1, 1, 12.5, 1, 10, "
         "'2026-12-15')",
         "delete from StockChange where id = ?",
         "insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, W_Name) values (?, 4, 0, ?, 1, 12.5, 1, '主仓库')",
         "delete from PJ_CK where id = ?"});
    static int sale = 0;
    auto product = [](int i) { return testing_support::productCode((sale * 13 + i * 7) % kProducts + 1); };
    auto post = [&](const std::string& id) {
        writer.write([&](testing_support::RawStatementSet& st) {
            for (int i = 0; i < 200; ++i) st[kLine].run(id, product(i));
        });
    };
    auto undo = [&](const std::string& id) {
        writer.write([&](testing_support::RawStatementSet& st) {
            for (int i = 0; i < 200; ++i) {
                const std::string p = product(i);
                st[kStock].run(p);
                st[kTemp].run(id, p);
            }
            st[kDrop].run(id);
            st[kLedger].run(id);
        });
    };
    const std::string warm = "RAWUNDO" + std::to_string(sale++);
    post(warm);
    undo(warm);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string id = "RAWUNDO" + std::to_string(sale++);
        post(id);
        state.ResumeTiming();
        undo(id);
    }
}
BENCHMARK(BM_Raw200LineUndoCommitted)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

// The 200-line posting with and without recording its batch draws.
void BM_PostSale200Lines(benchmark::State& state)
{
    Shop& s = shop();
    const bool record = state.range(0) != 0;
    s.server.app().accounts().find("shop")->write([record](server::store::Database& db) {
        const bool present = db.scalar("select count(*) from sqlite_master where name = 'StockBatchDraw'") == "1";
        if (record && !present) db.exec("alter table StockBatchDraw_off rename to StockBatchDraw");
        if (!record && present) db.exec("alter table StockBatchDraw rename to StockBatchDraw_off");
    });
    static int sale = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string body = postBody(sale++);
        state.ResumeTiming();
        auto out = s.server.app().dispatcher().call("Save_PfXs", body, "drovik-BENCH");
        if (out.resultForLog != "0") state.SkipWithError(out.body.body.dump().c_str());
    }
    s.server.app().accounts().find("shop")->write([](server::store::Database& db) {
        if (db.scalar("select count(*) from sqlite_master where name = 'StockBatchDraw'") == "0")
            db.exec("alter table StockBatchDraw_off rename to StockBatchDraw");
    });
}
BENCHMARK(BM_PostSale200Lines)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunScreenBenchmarks(argc, argv, [] { delete g_shop; });
}
