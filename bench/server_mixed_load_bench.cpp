// A read-only mixed load: sixteen programs, each on its own kept-alive connection, probing, looking up
// one row and reading a page of a thousand rows, all at once. Reports the calls per second and the
// latency of the calls.
#include "common/net/ds_connection.h"
#include "common/net/server_methods_client.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "support/test_server.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Fills one table of a test server once and times remote calls against it from the client side. In
// the mixed benchmark each thread opens its own connection, cycles through three kinds of call and
// records their times in its own vector, so no lock is needed; the vectors are merged after the
// join. The second benchmark repeats the echo call alone on one connection. Both turn their
// collected times into percentile counters.
constexpr int kPrograms = 16;
constexpr int kCallsEach = 300;

struct Fixture {
    testing_support::TestServer server;
    Fixture()
    {
        server.app().accounts().find("shop")->write([](server::store::Database& db) {
            // The insert below leaves out id, so SQLite numbers the rows 1 to 20000 in insertion
            // order, and the lookups by id rely on that.
            db.exec("create table Item (id integer primary key, name varchar(40) collate nocase, price money real, rq datetime text)");
            server::store::Statement ins(db.handle(), "insert into Item (name, price, rq) values (?, ?, '2026-12-15 10:00:00')");
            for (int r = 0; r < 20000; ++r) {
                ins.bind(1, "商品" + std::to_string(r)).bind(2, r * 0.5);
                ins.step();
                // SQLite refuses new bindings on a stepped statement until it is reset.
                ins.reset();
            }
        });
    }
};

Fixture& fixture()
{
    // Built on the first call, which both benchmarks make before their loop, so filling the table
    // is not timed.
    static Fixture f;
    return f;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The index is cut to a whole number and capped: of 4800 values, 0.5 picks index 2400, while
    // 1.0 gives 4800 and is capped to 4799, the maximum.
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void BM_MixedReadOnlyLoad(benchmark::State& state)
{
    auto& f = fixture();
    std::vector<double> latencies;
    for (auto _ : state) {
        // Sized before the threads start, so the outer vector never moves while they append to
        // their own entries.
        std::vector<std::vector<double>> perProgram(kPrograms);
        std::vector<std::thread> programs;
        for (int p = 0; p < kPrograms; ++p) {
            // p is copied because the loop goes on changing it while the thread runs.
            programs.emplace_back([&, p] {
                TDSConnection con;
                con.HostName = "127.0.0.1";
                con.Port = QString::number(f.server.port());
                con.DSAuthenticationUser = "drovik-MIX";
                con.DSAuthenticationPassword = "qarmun";
                con.Open();
                TServerMethods1Client proxy(con);
                for (int i = 0; i < kCallsEach; ++i) {
                    auto started = std::chrono::steady_clock::now();
                    QString message;
                    OleVariant data;
                    switch (i % 3) {
                    case 0: proxy.EchoString(""); break;
                    // Ids run from 7 (i = 1, p = 0) to 2101 (i = 298, p = 15), so the row always
                    // exists.
                    case 1: proxy.GetSearchData("shop", message, QString("select * from Item where id = %1").arg(i * 7 + p), data); break;
                    // The last offset is 2990 (i = 299), so every page is a full thousand rows.
                    default: proxy.GetSearchData("shop", message, QString("select * from Item limit 1000 offset %1").arg(i * 10), data); break;
                    }
                    perProgram[p].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
                }
            });
        }
        for (auto& t : programs) t.join();
        for (auto& v : perProgram) latencies.insert(latencies.end(), v.begin(), v.end());
    }
    state.SetItemsProcessed(state.iterations() * kPrograms * kCallsEach);
    state.counters["p50_ms"] = percentile(latencies, 0.50);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["max_ms"] = percentile(latencies, 1.0);
}
// Wall time is used because the work happens on other threads while this one waits in join.
BENCHMARK(BM_MixedReadOnlyLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_EchoStringLatency(benchmark::State& state)
{
    auto& f = fixture();
    TDSConnection con;
    con.HostName = "127.0.0.1";
    con.Port = QString::number(f.server.port());
    con.DSAuthenticationUser = "drovik-ECHO";
    con.DSAuthenticationPassword = "qarmun";
    con.Open();
    TServerMethods1Client proxy(con);
    std::vector<double> latencies;
    for (auto _ : state) {
        for (int i = 0; i < 5000; ++i) {
            auto started = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(proxy.EchoString(""));
            latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
    }
    state.counters["p50_ms"] = percentile(latencies, 0.50);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
}
BENCHMARK(BM_EchoStringLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
