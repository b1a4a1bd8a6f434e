// A till sale's answer time while a product code change (Update_ChangeSpid) runs on a ledger of
// 1,500,000 rows, a million of them the changed product's, beside the same sale with nothing else
// running. Each iteration of the first changes the code there and back again and sells one line at a
// time throughout; p50_ms, p99_ms and max_ms are the sales' answer times, change_s the change's.
// Goal: every sale answered within a second while the change runs.
#include "support/load_runner.h"
#include "support/rpc_client.h"
#include "support/sale_packets.h"
#include "support/test_server.h"
#include "support/till_sale_packets.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <vector>

namespace {

constexpr long long kLedgerRows = 1'500'000;
constexpr long long kChangedProductRows = 1'000'000;
constexpr int kOtherProducts = 500;

// 500 products and the product BIG with their stock; a ledger of 1.5 M rows, two thirds of them BIG's
// (one in a thousand a receipt whose batch still holds stock), the rest spread over the others.
void fillCodeChangeLedger(server::store::AccountSet& set)
{
    set.exclusive([](server::store::Database& db) {
        db.exec("pragma synchronous=off");
        db.exec("begin");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kOtherProducts) +
                ") insert into PartBasic (P_ID, P_Name, P_Unit) select printf('P%05d', i), '商品' || i, '个' from n");
        db.exec("insert into PartBasic (P_ID, P_Name, P_Unit) values ('BIG', '畅销奶粉', '罐')");
        db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '主仓库', 1e9, 10 from PartBasic");
        db.exec("update Sys_Setup set Fkc = 1");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kLedgerRows) +
                ") insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, Unit_SL, T_SL, Cb, T_P_Unit, Date_Time, jrrq, "
                "U_Name) select printf('CK2025%08d', i / 5), 4, '销售单', case when i % 3 = 0 then printf('P%05d', i % " +
                std::to_string(kOtherProducts) + " + 1) else 'BIG' end, '主仓库', 12.5, 1, 1, 1, case when i % 1000 = 1 then 1 "
                "else 0 end, 10, '个', date('2025-01-01', '+' || (i % 700) || ' days'), '2025-01-01 10:00:00', 'admin' from n");
        db.exec("commit");
        db.exec("analyze");
        db.exec("pragma synchronous=full");
    });
}

struct CodeChangeLedger {
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    CodeChangeLedger()
    {
        fillCodeChangeLedger(*server.app().accounts().find("shop"));
        testing_support::loginOperator(server.port(), "admin", "drovik-BENCH");
    }
};

CodeChangeLedger& codeChangeLedger()
{
    static CodeChangeLedger f;
    return f;
}

// One till sale of one line, every fourth one of `big` (the changed product under the code it has);
// its answer time in milliseconds (negative when it failed).
double tillSaleMs(int port, int n, const std::string& big = "BIG")
{
    testing_support::TillHeaderSpec h;
    h.due = h.received = h.cash = 30;
    const std::string product = n % 4 == 0 ? big : testing_support::productCode(n % kOtherProducts + 1);
    const auto sent = std::chrono::steady_clock::now();
    const auto a = testing_support::postTillSale(port, {{product, 30, 1}}, h, "drovik-BENCH");
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
    return a.result == 0 ? ms : -ms;
}

void reportSales(benchmark::State& state, const std::vector<double>& ms, int failed)
{
    state.counters["p50_ms"] = testing_support::percentile(ms, 0.50);
    state.counters["p99_ms"] = testing_support::percentile(ms, 0.99);
    state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    state.counters["sales"] = static_cast<double>(ms.size());
    state.counters["failed"] = failed;
}

void BM_TillSaleWhileCodeChangeRuns(benchmark::State& state)
{
    auto& f = codeChangeLedger();
    std::vector<double> ms;
    int failed = 0, n = 0;
    double changeSeconds = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : {std::pair{"BIG", "BIG2"}, std::pair{"BIG2", "BIG"}}) {
            const auto started = std::chrono::steady_clock::now();
            auto change = std::async(std::launch::async, [&, from = from, to = to] {
                return testing_support::postRpc(f.server.port(), "Update_ChangeSpid", {"shop", "", from, to, "admin"}, "qarmun",
                                                "drovik-BENCH", 600);
            });
            while (change.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                const double one = tillSaleMs(f.server.port(), n++, from); // the tills sell the old code until it is done
                if (one < 0) ++failed;
                ms.push_back(std::abs(one));
            }
            const auto answer = change.get();
            if (answer.status != 200 || answer.body["result"].back() != 0) state.SkipWithError("the code change failed");
            changeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
    }
    reportSales(state, ms, failed);
    state.counters["change_s"] = changeSeconds / 2 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TillSaleWhileCodeChangeRuns)->Iterations(1)->Repetitions(5)->Unit(benchmark::kSecond)->UseRealTime();

// The raw baseline: the same sales one after another with nothing else running.
void BM_TillSaleAlone(benchmark::State& state)
{
    auto& f = codeChangeLedger();
    std::vector<double> ms;
    int failed = 0, n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            const double one = tillSaleMs(f.server.port(), n++);
            if (one < 0) ++failed;
            ms.push_back(std::abs(one));
        }
    }
    reportSales(state, ms, failed);
}
BENCHMARK(BM_TillSaleAlone)->Iterations(1)->Repetitions(5)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
