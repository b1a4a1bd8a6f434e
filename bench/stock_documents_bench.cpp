// The stock documents on an account set whose ledger holds 2,000,000 rows (500,000 of them the lines of
// 100,000 losses and overflows of 2026, a tenth receipts whose batches hold stock, the rest sales), each beside the
// least work that does the same job:
//  - Save_KcDb of 200 lines as the server's dispatcher runs it for a request body (two ledger rows a
//    line, stock, costs, batches, committed with a full flush); baseline: 400 ledger rows inserted and
//    committed through the SQLite C API. Goal: under 100 ms.
//    The transfers are dated before the open days of the stock totals: their rows wait as late rows for
//    the next close of the days, whose cost BM_CloseOf20TransfersLateRows measures (8,000 rows).
//  - Update_Stock_Yk moving a warehouse of 10,000 products into another (20,000 ledger rows in one
//    transaction); baseline: 20,000 ledger rows inserted and committed. Goal: under 3 s.
//  - The loss and overflow list of a year (the screen's statement over all the operator's warehouses)
//    through the program's proxy into the screen's data set; baseline: the same statement stepped
//    through the SQLite C API, every cell read. Goal: under 1 s.
#include "backoffice/inventory/stock_query_sql.h"
#include "common/data/client_data_set.h"
#include "common/net/ds_connection.h"
#include "common/net/server_methods_client.h"
#include "engine/packet/packet_codec.h"
#include "engine/posting/stock_document_packets.h"
#include "server/rpc/dispatcher.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "server/store/schema.h"
#include "support/sale_packets.h"
#include "support/test_server.h"
#include "support/totals_switch.h"
#include "support/warm_baseline.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStockProducts = 10000;
constexpr int kTransferProducts = 2000;
constexpr long long kStockLedgerRows = 2000000;

void FillStockLedger(server::store::AccountSet& set)
{
    set.exclusive([](server::store::Database& db) {
        db.exec("pragma synchronous=off");
        db.exec("begin");
        db.exec("insert into WareBasic (W_Name, Chain_ID) values ('分仓库', '01'), ('A仓', '01'), ('B仓', '01')");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kStockProducts) +
                ") insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice) select printf('P%05d', i), '商品' || i, '个', 20 from n");
        db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '主仓库', 10000000, 10 from PartBasic where "
                "P_ID <= 'P02000'");
        db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, 'A仓', 100, 10 from PartBasic");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kStockLedgerRows) +
                ") insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, Unit_SL, T_SL, Cb, KC_sl, T_P_Unit, "
                "Useful_Life, Date_Time, jrrq, U_Name, Personnel_Name, InvoiceNO) select "
                "case when i % 4 = 0 then printf('BS2026%08d', i / 20) when i % 10 = 1 then printf('RK2025%08d', i / 5) "
                "else printf('CK2025%08d', i / 5) end, "
                "case when i % 4 = 0 then 9 + (i / 20) % 2 when i % 10 = 1 then 2 else 4 end, "
                "case when i % 4 = 0 and (i / 20) % 2 = 1 then '报溢单' when i % 4 = 0 then '报损单' when i % 10 = 1 then '进货单' "
                "else '销售单' end, "
                "printf('P%05d', case when i % 10 = 1 then i % 2000 else i % " + std::to_string(kStockProducts) + " end + 1), "
                "case when i % 4 = 0 and (i / 20) % 10 = 3 then 'A仓' else '主仓库' end, 12.5, 1, case when i % 4 = 0 and (i / 20) % 2 = 0 then -1 else 1 end, 1, "
                "case when i % 10 = 1 then 1 else 0 end, 10, 100, '个', "
                "case when i % 10 = 1 then date('2027-01-01', '+' || (i % 300) || ' days') else '' end, "
                "case when i % 4 = 0 then date('2026-01-01', '+' || ((i / 20) % 365) || ' days') "
                "else date('2025-01-01', '+' || (i % 700) || ' days') end, '2026-01-01 10:00:00', 'admin', '张三', '' from n");
        db.exec("commit");
        db.exec("analyze");
        db.exec("pragma synchronous=full");
    });
}

struct StockLedgerShop {
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    TDSConnection connection;
    std::unique_ptr<TServerMethods1Client> proxy;
    StockLedgerShop()
    {
        FillStockLedger(*server.app().accounts().find("shop"));
        testing_support::CopyTheFillIntoTheFile(*server.app().accounts().find("shop"));
        testing_support::loginOperator(server.port(), "admin", "drovik-BENCH");
        connection.HostName = "127.0.0.1";
        connection.Port = QString::number(server.port());
        connection.DSAuthenticationUser = "drovik-BENCH";
        connection.DSAuthenticationPassword = "qarmun";
        connection.Open();
        proxy = std::make_unique<TServerMethods1Client>(connection);
    }
    std::string path() { return server.app().accounts().find("shop")->path(); }
};

StockLedgerShop& stockLedgerShop()
{
    static StockLedgerShop shop;
    return shop;
}

std::string DispatchBody(const std::string& clientDatabase, std::initializer_list<engine::Packet> packets, bool withNumber)
{
    engine::WireMessage request;
    nlohmann::json params = nlohmann::json::array({clientDatabase, ""});
    if (withNumber) params.push_back("");
    for (const engine::Packet& p : packets) params.push_back(engine::variantToWire(engine::Variant::ofPacket(p), request.attachments));
    request.body = {{"params", params}};
    return engine::serializeWire(request);
}

engine::Packet TransferHeader(const std::string& key)
{
    engine::Packet p;
    p.fields = engine::posting::transferHeaderFields();
    p.rows.push_back({std::string(), std::string(), std::string("2026-12-15 10:30"), std::string("主仓库"), std::string("张三"),
                      std::string(), std::string(), std::string("admin"), std::string("01"), std::string("01"), std::string(), 0.0,
                      0.0, 0.0, 0.0, false, engine::Value{}, engine::Value{}, std::string(), std::string("分仓库"), key});
    return p;
}

// The request body of the next transfer of 200 lines, one unit a line from one batch: two ledger rows a
// line, as the goal counts them.
std::string NextTransferBody()
{
    static int transfer = 0;
    std::vector<testing_support::SaleLineSpec> lines;
    for (int i = 0; i < 200; ++i) lines.push_back({testing_support::productCode((transfer * 13 + i * 7) % kTransferProducts + 1), 10, 1, 1});
    const std::string body = DispatchBody("shop", {testing_support::saleLinePacket(lines),
                                                   TransferHeader("bench-db-" + std::to_string(transfer))}, true);
    ++transfer;
    return body;
}

bool PostTransfer(benchmark::State& state, const std::string& body)
{
    auto out = stockLedgerShop().server.app().dispatcher().call("Save_KcDb", body, "drovik-BENCH");
    if (out.resultForLog != "0") state.SkipWithError(out.body.body.dump().c_str());
    return out.resultForLog == "0";
}

void BM_Transfer200LinesOn2MLedgerRows(benchmark::State& state)
{
    auto& shop = stockLedgerShop();
    const testing_support::LedgerTotalsKept totals(*shop.server.app().accounts().find("shop"), state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string body = NextTransferBody();
        state.ResumeTiming();
        PostTransfer(state, body);
    }
}
BENCHMARK(BM_Transfer200LinesOn2MLedgerRows)->Apply(testing_support::totalsKeptOrNot)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

// What the transfers' totals cost later: the transfers are dated before the open days, so their rows
// wait as late rows, and the next close of the days adds them to the totals (here 20 transfers' 8,000
// rows in one write).
void BM_CloseOf20TransfersLateRows(benchmark::State& state)
{
    auto& set = *stockLedgerShop().server.app().accounts().find("shop");
    for (auto _ : state) {
        state.PauseTiming();
        set.write([](server::store::Database& db) { server::store::closeLateLedgerRows(db); });
        for (int i = 0; i < 20; ++i)
            if (!PostTransfer(state, NextTransferBody())) return;
        state.ResumeTiming();
        set.write([](server::store::Database& db) { server::store::closeLateLedgerRows(db); });
    }
}
BENCHMARK(BM_CloseOf20TransfersLateRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// Inserts `rows` ledger rows in one write of the account set's writer, committed with a full flush, by
// one statement prepared once; one such write before the timing warms the connection.
void RawLedgerRowsCommitted(benchmark::State& state, int rows, const std::string& prefix)
{
    // The statements alone: without the work of the ledgers' totals.
    const testing_support::LedgerTotalsKept noTotals(*stockLedgerShop().server.app().accounts().find("shop"), false);
    testing_support::RawWriter writer(*stockLedgerShop().server.app().accounts().find("shop"),
                                      {"insert into StockChange (id, Zt, P_ID, W_Name, Dj, dzl, Sl, Unit_SL, Cb, Date_Time) values "
                                       "(?, 7, ?, '主仓库', 10, 1, -1, -1, 10, '2026-12-15')"});
    static int round = 0;
    auto insert = [&] {
        const std::string id = prefix + std::to_string(round++);
        writer.write([&](testing_support::RawStatementSet& st) {
            for (int i = 0; i < rows; ++i) st[0].run(id, testing_support::productCode(i % kStockProducts + 1));
        });
    };
    insert();
    for (auto _ : state) insert();
}

void BM_Raw400LedgerRowsCommitted(benchmark::State& state) { RawLedgerRowsCommitted(state, 400, "RAWDB"); }
BENCHMARK(BM_Raw400LedgerRowsCommitted)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

void BM_Relocate10000Products(benchmark::State& state)
{
    auto& shop = stockLedgerShop();
    const testing_support::LedgerTotalsKept totals(*shop.server.app().accounts().find("shop"), state.range(0) != 0);
    static int move = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back and forth between the two warehouses: each move finds the whole stock in its source.
        const bool there = move % 2 == 0;
        engine::Packet p;
        p.fields = engine::posting::relocationFields();
        p.rows.push_back({std::string(there ? "A仓" : "B仓"), std::string(there ? "B仓" : "A仓"), std::string("张三"), std::string(),
                          std::string("admin"), engine::Money(), engine::Money(), "bench-yk-" + std::to_string(move)});
        const std::string body = DispatchBody("shop", {p}, false);
        ++move;
        state.ResumeTiming();
        auto out = shop.server.app().dispatcher().call("Update_Stock_Yk", body, "drovik-BENCH");
        if (out.resultForLog != "0") state.SkipWithError(out.body.body.dump().c_str());
    }
}
BENCHMARK(BM_Relocate10000Products)->Apply(testing_support::totalsKeptOrNot)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_Raw20000LedgerRowsCommitted(benchmark::State& state) { RawLedgerRowsCommitted(state, 2 * kStockProducts, "RAWYK"); }
BENCHMARK(BM_Raw20000LedgerRowsCommitted)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

QString YearLossOverflowSql()
{
    TQueryFilters f;
    f.from = QDate(2026, 1, 1);
    f.to = QDate(2026, 12, 31);
    f.warehouseList = QStringLiteral("'主仓库','分仓库','A仓','B仓'");
    return LossOverflowDocumentsSql(f, 0);
}

void BM_LossOverflowYearListToDataSet(benchmark::State& state)
{
    auto& shop = stockLedgerShop();
    const QString sql = YearLossOverflowSql();
    std::size_t documents = 0;
    for (auto _ : state) {
        QString message;
        OleVariant data;
        if (shop.proxy->GetSearchData("shop", message, sql, data) != 0 || !data.isPacket()) state.SkipWithError("query failed");
        TClientDataSet list;
        list.setData(*data.packet);
        documents = static_cast<std::size_t>(list.RecordCount());
    }
    state.counters["documents"] = static_cast<double>(documents);
}
BENCHMARK(BM_LossOverflowYearListToDataSet)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

void BM_RawLossOverflowYearStatement(benchmark::State& state)
{
    testing_support::WarmReadBaseline raw(*stockLedgerShop().server.app().accounts().find("shop"), {YearLossOverflowSql().toStdString()});
    raw.run(state);
}
BENCHMARK(BM_RawLossOverflowYearStatement)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
