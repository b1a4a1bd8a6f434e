// The till's online checkout on the server as a shop runs it (plain SQLite): the packets the sales
// screen sends to Save_HyXs, built here, so no till code is linked.
//   BM_TillCheckoutTenTills   10 tills posting 20-line member sales through Save_HyXs at once for a
//                             fixed time (DK_BENCH_SECONDS, default 10) on loopback: p50, p99, sales/s;
//   BM_BackOfficeSaleTenTills the same 10 clients posting the same 20 lines through Save_PfXs (the back
//                             office's sale on the same posting core): the comparison of equal work;
//   BM_EchoTenTills           EchoString from the same 10 clients: the transport's baseline;
//   BM_TillCheckoutInProcess / BM_BackOfficeSaleInProcess
//                             one such sale through the dispatcher without the network (the server's
//                             own share, committed with a full flush).
// Goal: online checkout p99 under 20 ms with 10 tills.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-release bench_till_checkout_bench
//   build-release/bin/bench_till_checkout_bench --benchmark_repetitions=5
#include "common/net/server_methods_client.h"
#include "engine/packet/packet_codec.h"
#include "server/rpc/dispatcher.h"
#include "server/store/account_sets.h"
#include "support/load_runner.h"
#include "support/sale_packets.h"
#include "support/checkout_shop.h"
#include "support/test_server.h"
#include "support/totals_switch.h"
#include "support/warm_baseline.h"
#include "support/till_sale_packets.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kProducts = 2000;
constexpr int kLines = 20;
constexpr double kPrice = 12.5;

int lineProduct(int sale, int line) { return (sale * 31 + line * 97) % kProducts + 1; }

// 2,000 products in stock, a member and its type.
struct Shop {
    // The shipped synchronous mode (full): every sale is answered once its commit is on the disk.
    testing_support::TestServer server{[](server::ServerOptions& o) { o.synchronous.reset(); }};
    Shop()
    {
        server.app().accounts().find("shop")->write([](server::store::Database& db) { testing_support::fillCheckoutShop(db, kProducts); });
        testing_support::loginOperator(server.port(), "admin", "drovik-INPROC");
    }
};

Shop& theShop()
{
    static Shop shop;
    return shop;
}

// The 16 line tables the sales are drawn from, as each method's screen sends them.
const std::vector<engine::Variant>& tillLines()
{
    static const std::vector<engine::Variant> lines = [] {
        std::vector<engine::Variant> out;
        for (int s = 0; s < 16; ++s) {
            std::vector<testing_support::TillLineSpec> spec;
            for (int l = 0; l < kLines; ++l) spec.push_back({testing_support::productCode(lineProduct(s, l)), kPrice, 1, 1, "个"});
            out.push_back(engine::Variant::ofPacket(testing_support::tillLinePacket(spec)));
        }
        return out;
    }();
    return lines;
}
const std::vector<engine::Variant>& backOfficeLines()
{
    static const std::vector<engine::Variant> lines = [] {
        std::vector<engine::Variant> out;
        for (int s = 0; s < 16; ++s) {
            std::vector<testing_support::SaleLineSpec> spec;
            for (int l = 0; l < kLines; ++l) spec.push_back({testing_support::productCode(lineProduct(s, l)), kPrice, 1, 1});
            out.push_back(engine::Variant::ofPacket(testing_support::saleLinePacket(spec)));
        }
        return out;
    }();
    return lines;
}

engine::Variant tillHeader(const std::string& key)
{
    testing_support::TillHeaderSpec h;
    h.memberId = "M1";
    h.memberName = "李娜";
    h.due = h.received = h.cash = kLines * kPrice;
    h.key = key;
    return engine::Variant::ofPacket(testing_support::tillHeaderPacket(h));
}
engine::Variant backOfficeHeader(const std::string& key)
{
    testing_support::SaleHeaderSpec h;
    h.due = h.paid = kLines * kPrice;
    h.date = testing_support::localNowText(); // a sale of the day, as the till's
    h.docKey = key;
    return engine::Variant::ofPacket(testing_support::saleHeaderPacket(h));
}

void reportLoad(benchmark::State& state, const testing_support::LoadResult& load)
{
    // How often the log was copied back into the file beside the commits, and how often a commit caught up.
    const auto& checkpoints = theShop().server.app().accounts().find("shop")->checkpointer();
    state.counters["wal_copies"] = static_cast<double>(checkpoints.backgroundCheckpoints());
    state.counters["wal_catch_ups"] = static_cast<double>(checkpoints.catchUpCopies());
    state.counters["p99_ms"] = testing_support::percentile(load.latencies, 0.99);
    state.counters["p50_ms"] = testing_support::percentile(load.latencies, 0.50);
    state.counters["sales_per_s"] = static_cast<double>(load.calls - load.failures) / testing_support::benchSeconds();
    state.counters["failed"] = static_cast<double>(load.failures);
}

std::string loadKey(const char* prefix, int round, int client, int n)
{
    return std::string(prefix) + std::to_string(round) + "c" + std::to_string(client) + "n" + std::to_string(n);
}

void BM_TillCheckoutTenTills(benchmark::State& state)
{
    Shop& shop = theShop();
    static std::atomic<int> round{0};
    for (auto _ : state) {
        const int r = round++;
        auto load = testing_support::runLoad(shop.server.port(), 10, testing_support::benchSeconds(),
                                             [&](TServerMethods1Client& proxy, int c, int n) {
                                                 QString message, number;
                                                 return proxy.Save_HyXs("shop", message, number, tillLines()[static_cast<std::size_t>(n % 16)],
                                                                        tillHeader(loadKey("till-r", r, c, n))) == 0;
                                             });
        reportLoad(state, load);
    }
}
BENCHMARK(BM_TillCheckoutTenTills)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_BackOfficeSaleTenTills(benchmark::State& state)
{
    Shop& shop = theShop();
    static std::atomic<int> round{0};
    for (auto _ : state) {
        const int r = round++;
        auto load = testing_support::runLoad(shop.server.port(), 10, testing_support::benchSeconds(),
                                             [&](TServerMethods1Client& proxy, int c, int n) {
                                                 QString message, number;
                                                 return proxy.Save_PfXs("shop", message, number,
                                                                        backOfficeLines()[static_cast<std::size_t>(n % 16)],
                                                                        backOfficeHeader(loadKey("bo-r", r, c, n))) == 0;
                                             });
        reportLoad(state, load);
    }
}
BENCHMARK(BM_BackOfficeSaleTenTills)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_EchoTenTills(benchmark::State& state)
{
    Shop& shop = theShop();
    for (auto _ : state) {
        auto load = testing_support::runLoad(shop.server.port(), 10, testing_support::benchSeconds(),
                                             [](TServerMethods1Client& proxy, int, int) { return proxy.EchoString("母婴") == "母婴"; });
        reportLoad(state, load);
    }
}
BENCHMARK(BM_EchoTenTills)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One sale through the dispatcher, its request body built outside the timing.
void postInProcess(benchmark::State& state, const char* method, const engine::Variant& lines, const engine::Variant& header)
{
    engine::WireMessage request;
    request.body = {{"params",
                     {"shop", "", "", engine::variantToWire(lines, request.attachments), engine::variantToWire(header, request.attachments)}}};
    const std::string body = engine::serializeWire(request);
    state.ResumeTiming();
    auto out = theShop().server.app().dispatcher().call(method, body, "drovik-INPROC");
    state.PauseTiming();
    if (out.resultForLog != "0") state.SkipWithError(out.body.body.dump().c_str());
}

// Each in-process run starts from an emptied log: the log the runs before it left (ten tills' worth)
// is not copied into the file while this one is timed.
void copyTheLogIntoTheFile()
{
    server::store::AccountSet& set = *theShop().server.app().accounts().find("shop");
    while (set.checkpointer().copying()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    testing_support::CopyTheFillIntoTheFile(set);
}

void BM_TillCheckoutInProcess(benchmark::State& state)
{
    const testing_support::LedgerTotalsKept totals(*theShop().server.app().accounts().find("shop"), state.range(0) != 0);
    copyTheLogIntoTheFile();
    static int sale = 0;
    for (auto _ : state) {
        state.PauseTiming();
        postInProcess(state, "Save_HyXs", tillLines()[static_cast<std::size_t>(sale % 16)], tillHeader("till-inproc-" + std::to_string(sale)));
        ++sale;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TillCheckoutInProcess)->Apply(testing_support::totalsKeptOrNot)->Unit(benchmark::kMillisecond);

void BM_BackOfficeSaleInProcess(benchmark::State& state)
{
    const testing_support::LedgerTotalsKept totals(*theShop().server.app().accounts().find("shop"), state.range(0) != 0);
    copyTheLogIntoTheFile();
    static int sale = 0;
    for (auto _ : state) {
        state.PauseTiming();
        postInProcess(state, "Save_PfXs", backOfficeLines()[static_cast<std::size_t>(sale % 16)],
                      backOfficeHeader("bo-inproc-" + std::to_string(sale)));
        ++sale;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BackOfficeSaleInProcess)->Apply(testing_support::totalsKeptOrNot)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
