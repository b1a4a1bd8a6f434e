// Posting sales on the server.
//  - A 200-line sale on an account set whose stock ledger holds 2,000,000 rows, called in the server
//    process (packets parsed, posted, committed with a full flush), beside the raw baseline of writing
//    200 ledger rows and committing them through the SQLite C API on the same database.
//  - Throughput: N clients, each on its own keep-alive connection through the program's proxy, posting
//    five-line sales for a fixed time (DK_BENCH_SECONDS, default 10), beside EchoString round trips of
//    the same clients as the transport's baseline. Reports sales per second and the p99 latency, and
//    counts afterwards that every sale is posted once and stock equals the sum of its moves.
#include "common/net/ds_connection.h"
#include "common/net/server_methods_client.h"
#include "engine/packet/packet_codec.h"
#include "server/rpc/dispatcher.h"
#include "server/store/database.h"
#include "large_ledger.h"
#include "support/load_runner.h"
#include "support/sale_packets.h"
#include "support/test_server.h"
#include "support/totals_switch.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

using testing_support::SaleHeaderSpec;
using testing_support::SaleLineSpec;
using Clock = std::chrono::steady_clock;

using large_ledger::largeLedger;
using large_ledger::linesOf;

// Save_PfXs as the server's dispatcher runs it for a request body, in the server process.
void BM_PostSale200LinesOn2MLedgerRows(benchmark::State& state)
{
    auto& f = largeLedger();
    const testing_support::LedgerTotalsKept totals(*f.server.app().accounts().find("shop"), state.range(0) != 0);
    static int sale = 0; // every repetition posts new sales, never a repeat of a key
    for (auto _ : state) {
        state.PauseTiming();
        SaleHeaderSpec h;
        h.due = 200 * 12.5;
        h.paid = h.due;
        h.docKey = "bench-200-" + std::to_string(sale);
        engine::WireMessage request;
        request.body = {
            {"params",
             {"shop", "", "",
              engine::variantToWire(engine::Variant::ofPacket(testing_support::saleLinePacket(linesOf(200, sale * 13))),
                                    request.attachments),
              engine::variantToWire(engine::Variant::ofPacket(testing_support::saleHeaderPacket(h)),
                                    request.attachments)}}};
        const std::string body = engine::serializeWire(request);
        ++sale;
        state.ResumeTiming();
        auto out = f.server.app().dispatcher().call("Save_PfXs", body, "drovik-BENCH");
        if (out.resultForLog != "0") state.SkipWithError(out.body.body.dump().c_str());
    }
}
BENCHMARK(BM_PostSale200LinesOn2MLedgerRows)->Apply(testing_support::totalsKeptOrNot)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

// The raw baseline: 200 ledger rows inserted and committed with a full flush, nothing else.
void BM_Raw200LedgerRowsCommitted(benchmark::State& state) { large_ledger::rawLedgerRowsCommitted(state, 200); }
BENCHMARK(BM_Raw200LedgerRowsCommitted)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

// ---------------------------------------------------------------------------------------------


struct ThroughputShop {
    // The shipped synchronous mode (full): every sale is answered once its commit is on the disk.
    testing_support::TestServer server{[](server::ServerOptions& o) { o.synchronous.reset(); }};
    ThroughputShop()
    {
        server.app().accounts().find("shop")->write([](server::store::Database& db) {
            db.exec("insert into PartBasic (P_ID, P_Name, P_Unit) values ('T1', '奶瓶', '个'), ('T2', '奶嘴', '个'), "
                    "('T3', '湿巾', '包'), ('T4', '尿裤', '包'), ('T5', '围兜', '条')");
            db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '主仓库', 1000000, 5 from PartBasic "
                    "where P_ID like 'T%'");
        });
    }
};

ThroughputShop& throughputShop()
{
    static ThroughputShop shop;
    return shop;
}

// Every client posts five-line sales, each with its own document key.
void BM_HttpFiveLineSales(benchmark::State& state)
{
    auto& shop = throughputShop();
    const int clients = static_cast<int>(state.range(0));
    static std::atomic<int> round{0};
    for (auto _ : state) {
        const int r = round++;
        auto db = shop.server.app().accounts().find("shop")->connect();
        const long long salesBefore = std::stoll(db->scalar("select count(*) from PJ_CK"));
        const std::vector<SaleLineSpec> lines = {{"T1", 25, 1}, {"T2", 8, 2}, {"T3", 9.9, 3}, {"T4", 89, 1}, {"T5", 15, 1}};
        const engine::Variant linePacket = engine::Variant::ofPacket(testing_support::saleLinePacket(lines));
        testing_support::LoadResult load = testing_support::runLoad(shop.server.port(), clients, testing_support::benchSeconds(), [&](TServerMethods1Client& proxy, int c, int n) {
            SaleHeaderSpec h;
            h.due = h.paid = 25 + 16 + 29.7 + 89 + 15;
            h.docKey = "r" + std::to_string(r) + "c" + std::to_string(c) + "n" + std::to_string(n);
            const engine::Variant header = engine::Variant::ofPacket(testing_support::saleHeaderPacket(h));
            // A call whose answer is lost is sent again with the same key, as the screen does when the
            // clerk saves again.
            for (int attempt = 0; attempt < 3; ++attempt) {
                try {
                    QString message, number;
                    return proxy.Save_PfXs("shop", message, number, linePacket, header) == 0;
                } catch (const std::exception&) {
                    if (attempt == 2) throw;
                }
            }
            return false;
        });
        const long long posted = std::stoll(db->scalar("select count(*) from PJ_CK")) - salesBefore;
        const long long keys = std::stoll(db->scalar("select count(*) from PostedDocumentKey where Doc_Key like 'Save_PfXs/%/r" +
                                                     std::to_string(r) + "c%'"));
        const double stockGap = std::stod(db->scalar(
            "select coalesce(sum(abs(s.Part_SL - (1000000 - coalesce((select sum(Unit_SL) from StockChange c where "
            "c.P_ID = s.P_ID and c.W_Name = s.W_Name), 0)))), 0) from Stock s where P_ID like 'T%'"));
        state.counters["sales_per_s"] = static_cast<double>(load.calls - load.failures) / testing_support::benchSeconds();
        state.counters["p99_ms"] = testing_support::percentile(load.latencies, 0.99);
        state.counters["p50_ms"] = testing_support::percentile(load.latencies, 0.50);
        state.counters["failed"] = static_cast<double>(load.failures);
        // Every sale the clients saw posted is there once, and nothing else is: one row per key.
        state.counters["lost_or_doubled"] =
            static_cast<double>(std::llabs(posted - (load.calls - load.failures)) + std::llabs(posted - keys));
        state.counters["stock_gap"] = stockGap;
    }
}
BENCHMARK(BM_HttpFiveLineSales)->Arg(10)->Arg(50)->Iterations(1)->Repetitions(5)->Unit(benchmark::kSecond)->UseRealTime();

// The transport's baseline: the same clients calling EchoString.
void BM_HttpEchoBaseline(benchmark::State& state)
{
    auto& shop = throughputShop();
    const int clients = static_cast<int>(state.range(0));
    for (auto _ : state) {
        testing_support::LoadResult load = testing_support::runLoad(shop.server.port(), clients, testing_support::benchSeconds(), [](TServerMethods1Client& proxy, int, int) {
            return proxy.EchoString("母婴") == "母婴";
        });
        state.counters["calls_per_s"] = static_cast<double>(load.calls - load.failures) / testing_support::benchSeconds();
        state.counters["p99_ms"] = testing_support::percentile(load.latencies, 0.99);
        state.counters["failed"] = static_cast<double>(load.failures);
    }
}
BENCHMARK(BM_HttpEchoBaseline)->Arg(10)->Iterations(1)->Repetitions(5)->Unit(benchmark::kSecond)->UseRealTime();

// The server's own share of one five-line sale: Save_PfXs through the dispatcher, without the network.
void BM_FiveLineSaleInProcess(benchmark::State& state)
{
    auto& shop = throughputShop();
    const testing_support::LedgerTotalsKept totals(*shop.server.app().accounts().find("shop"), state.range(0) != 0);
    testing_support::loginOperator(shop.server.port(), "admin", "drovik-INPROC");
    const std::vector<SaleLineSpec> lines = {{"T1", 25, 1}, {"T2", 8, 2}, {"T3", 9.9, 3}, {"T4", 89, 1}, {"T5", 15, 1}};
    static int sale = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SaleHeaderSpec h;
        h.due = h.paid = 25 + 16 + 29.7 + 89 + 15;
        h.docKey = "inproc-" + std::to_string(sale++);
        engine::WireMessage request;
        request.body = {{"params",
                         {"shop", "", "", engine::packetToJson(testing_support::saleLinePacket(lines)),
                          engine::packetToJson(testing_support::saleHeaderPacket(h))}}};
        const std::string body = engine::serializeWire(request);
        state.ResumeTiming();
        auto out = shop.server.app().dispatcher().call("Save_PfXs", body, "drovik-INPROC");
        if (out.resultForLog != "0") state.SkipWithError(out.body.body.dump().c_str());
    }
}
BENCHMARK(BM_FiveLineSaleInProcess)->Apply(testing_support::totalsKeptOrNot)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
