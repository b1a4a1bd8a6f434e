/*
 * Drives one thread per client and gathers their timings into a single result. Each thread
 * connects and logs in first, then waits at a shared gate, so connection set-up stays out of the
 * measured time. Once every thread has reported in, the gate opens, and the per-client results are
 * merged after the joins. The merged latencies can then go to percentile().
 */
#pragma once
// Load from many clients at once for the benchmarks: each client on its own keep-alive connection
// through the program's proxy, logged in as admin, calling for a fixed time; every call's latency kept.
#include "common/net/ds_connection.h"
#include "common/net/server_methods_client.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace testing_support {

// How long a load runs: DK_BENCH_SECONDS, default 10.
inline double benchSeconds()
{
    const char* s = std::getenv("DK_BENCH_SECONDS");
    // Text that is not a number gives 0, and a load of 0 seconds makes no calls.
    return s ? std::atof(s) : 10.0;
}

struct LoadResult {
    long long calls = 0, failures = 0;
    std::vector<double> latencies; // ms
};

template <typename Call>
LoadResult runLoad(int port, int clients, double seconds, Call call)
{
    // Sized before the threads start and never resized, so each thread can hold a reference to its
    // own element and write it without a lock.
    std::vector<LoadResult> perClient(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            LoadResult& mine = perClient[static_cast<std::size_t>(c)];
            std::unique_ptr<TDSConnection> connection;
            std::unique_ptr<TServerMethods1Client> proxy;
            for (int attempt = 0; attempt < 3 && !proxy; ++attempt) {
                try {
                    connection = std::make_unique<TDSConnection>();
                    connection->HostName = "127.0.0.1";
                    connection->Port = QString::number(port);
                    connection->DSAuthenticationUser = QString("drovik-LOAD%1").arg(c);
                    connection->DSAuthenticationPassword = "qarmun";
                    connection->Open();
                    proxy = std::make_unique<TServerMethods1Client>(*connection);
                    QString message;
                    proxy->czydl("shop", message, "admin", connection->DSAuthenticationUser, 61);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "client %d could not connect: %s\n", c, e.what());
                    // The login can throw after the proxy was made; without the reset the loop
                    // would take that proxy as ready and stop retrying.
                    proxy.reset();
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
            // Counted even when all three attempts failed, or the starting thread would wait for
            // this client forever.
            ++ready;
            while (!go) std::this_thread::yield();
            if (!proxy) {
                // A client that never connected adds one failure but no call or latency.
                ++mine.failures;
                return;
            }
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            int n = 0;
            while (std::chrono::steady_clock::now() < end) {
                const auto started = std::chrono::steady_clock::now();
                bool ok = false;
                try {
                    ok = call(*proxy, c, n++);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "client %d: %s\n", c, e.what());
                }
                // A call that threw or returned false is timed too.
                mine.latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
                ++mine.calls;
                if (!ok) ++mine.failures;
            }
        });
    }
    while (ready < clients) std::this_thread::yield();
    go = true;
    for (auto& t : threads) t.join();
    LoadResult all;
    for (auto& r : perClient) {
        all.calls += r.calls;
        all.failures += r.failures;
        all.latencies.insert(all.latencies.end(), r.latencies.begin(), r.latencies.end());
    }
    return all;
}

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // p runs from 0 to 1 and the index is cut down, not interpolated: for 10 values and p = 0.95,
    // 8.55 becomes index 8, the ninth smallest.
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

} // namespace testing_support
