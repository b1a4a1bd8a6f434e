// The transport under load: EchoString beside a thousand connections that send their header slowly,
// and a thousand kept-alive programs writing at once for ten seconds (none starved, no write lost).
#include "common/net/ds_connection.h"
#include "common/net/server_methods_client.h"
#include "support/raw_http.h"
#include "support/test_server.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Measures how the server copes with many connections at once, timing each call at the client. One
// benchmark repeats an echo on a single connection while a thousand others hold unfinished
// requests. The other starts a thousand writer threads, holds them at a gate until all are
// connected, lets them insert until a deadline, then compares the writes they saw accepted with
// the rows in the table. Each writer touches only its own slots in the shared vectors, which are
// read after the join.
double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The index is capped at the last element: of 3000 values, 0.5 picks index 1500, and 1.0 would
    // give 3000 and is cut to 2999.
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void openConnection(TDSConnection& con, int port)
{
    con.HostName = "127.0.0.1";
    con.Port = QString::number(port);
    con.DSAuthenticationUser = "drovik-BENCH";
    con.DSAuthenticationPassword = "qarmun";
    con.Open();
}

// Every connection here comes from the loopback address, which stands for the shop's many machines.
void manyMachines(server::ServerOptions& o) { o.maxConnectionsPerAddress = 1'000'000; }

void BM_EchoBesideSlowConnections(benchmark::State& state)
{
    // Static, so the repetitions share one server.
    static testing_support::TestServer server{manyMachines};
    TDSConnection con;
    openConnection(con, server.port());
    TServerMethods1Client proxy(con);
    std::vector<double> latencies;
    for (auto _ : state) {
        std::vector<std::unique_ptr<testing_support::RawConnection>> slow;
        for (int i = 0; i < 1000; ++i) {
            slow.push_back(std::make_unique<testing_support::RawConnection>(server.port()));
            // No blank line follows, so by HTTP the header is not finished and the request stays
            // pending.
            slow.back()->send("POST /datasnap/rest/TServerMethods1/EchoString HTTP/1.1\r\nHost: x\r\n");
        }
        for (int i = 0; i < 3000; ++i) {
            // True for i = 0, 300 up to 2700, so every slow connection sends ten more bytes.
            // Without a line break they only lengthen one header line. The sending happens before
            // the clock is read and stays out of the latencies.
            if (i % 300 == 0)
                for (auto& c : slow) c->send("X"); // the slow headers creep on
            auto started = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(proxy.EchoString(""));
            latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
    }
    state.counters["p50_ms"] = percentile(latencies, 0.50);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
}
BENCHMARK(BM_EchoBesideSlowConnections)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_ThousandKeptAliveWriters(benchmark::State& state)
{
    constexpr int kPrograms = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        // A new server for each iteration, so Sale can be created and the final count covers this
        // run's rows alone.
        testing_support::TestServer server{manyMachines};
        {
            TDSConnection con;
            openConnection(con, server.port());
            TServerMethods1Client proxy(con);
            QString message;
            proxy.Exe_SQL("shop", message, "create table Sale (program integer, n integer)");
        }
        // One slot per program, allocated before the threads start; writers never share an
        // element, so plain ints are enough.
        std::vector<int> calls(kPrograms, 0);
        std::vector<std::vector<double>> latencies(kPrograms);
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> programs;
        for (int p = 0; p < kPrograms; ++p) {
            programs.emplace_back([&, p] {
                TDSConnection con;
                openConnection(con, server.port());
                TServerMethods1Client proxy(con);
                // Counted only after connecting, so the gate opens when all thousand connections
                // stand and connecting takes nothing from the ten seconds.
                ++ready;
                while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // Taken after the gate opens. A call begun just before the deadline still runs to
                // its end, so a thread may finish a little later.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                for (int n = 0; std::chrono::steady_clock::now() < until; ++n) {
                    QString message;
                    auto started = std::chrono::steady_clock::now();
                    try {
                        // Only a return of 0 counts as a write. A failed or throwing call is not
                        // counted, but its time is still recorded and the loop goes on.
                        if (proxy.Exe_SQL("shop", message, QString("insert into Sale values (%1, %2)").arg(p).arg(n)) == 0) ++calls[p];
                    } catch (const EServerError&) {
                    }
                    latencies[p].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
                }
            });
        }
        while (ready < kPrograms) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The timer resumes before the gate opens, so the measured span covers all the writing up
        // to the last join.
        state.ResumeTiming();
        go = true;
        for (auto& t : programs) t.join();
        state.PauseTiming();

        std::vector<double> all;
        for (auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
        std::vector<int> sorted = calls;
        std::sort(sorted.begin(), sorted.end());
        long long total = 0;
        for (int c : calls) total += c;
        TDSConnection con;
        openConnection(con, server.port());
        TServerMethods1Client proxy(con);
        QString message;
        OleVariant data;
        proxy.GetSearchData("shop", message, "select count(*) from Sale", data);
        // std::get throws if the count arrives as another type than a 64-bit integer.
        const auto rows = std::get<std::int64_t>(data.packet->rows[0][0]);
        state.counters["writes"] = static_cast<double>(total);
        // Accepted writes minus stored rows: 1000 accepted and 998 stored gives 2. It turns
        // negative if a row was stored although its call did not return 0.
        state.counters["lost"] = static_cast<double>(total - rows);
        state.counters["slowest"] = sorted.front();
        state.counters["median"] = sorted[sorted.size() / 2];
        // Fairness between programs: 40 writes for the slowest against a median of 50 gives 0.8,
        // and 1 means the slowest kept up with the median. A median of zero yields 0 instead of a
        // division by zero.
        state.counters["slowest_over_median"] = sorted[sorted.size() / 2] ? static_cast<double>(sorted.front()) / sorted[sorted.size() / 2] : 0;
        state.counters["p99_ms"] = percentile(all, 0.99);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThousandKeptAliveWriters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
