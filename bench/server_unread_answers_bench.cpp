// The server's memory when many programs ask for large answers and never read them: sixteen connections
// each ask for a 200 MB query (framed, as the programs ask) and read nothing, on a server with its
// default settings. peak_mb is the process's peak resident memory while they wait; baseline_peak_mb the
// same for one program that asks for the same answer and reads it whole.
// Goal: under about 1.5 GB whatever the number of such programs (the bound is unread_answers_mb, 1024).
#include "support/raw_http.h"
#include "support/test_server.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <poll.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPrograms = 16;
constexpr int kRows = 1'900'000; // about 105 bytes a row in the framed form: 200 MB

// Everyone here comes from the loopback address, which stands for the shop's many machines.
void unreadAnswersServer(server::ServerOptions& o) { o.maxConnectionsPerAddress = 1'000'000; }

std::string largeQueryRequest(const std::string& extraLines = {})
{
    const std::string sql = "with recursive c(x) as (select 1 union all select x + 1 from c limit " + std::to_string(kRows) +
                            ") select x, printf('%0100d', x) as pad from c";
    const std::string body = nlohmann::json{{"params", {"shop", "", sql, nullptr}}}.dump();
    return testing_support::callHeader("GetSearchData", body.size(), testing_support::basicAuth("drovik-BENCH", "qarmun"),
                                       "Accept: application/x-drovik-frame\r\n" + extraLines) +
           body;
}

// The process's peak resident memory since the last reset, in MB.
double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Waits until the server has answered on the connection (a header, a refusal, or its close).
bool answered(testing_support::RawConnection& c, std::chrono::milliseconds wait)
{
    pollfd p{c.fd(), POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(wait.count())) == 1;
}

void BM_SixteenUnreadLargeAnswers(benchmark::State& state)
{
    static testing_support::TestServer server{unreadAnswersServer};
    const std::string request = largeQueryRequest();
    double baseline = 0, peak = 0, answeredCount = 0;
    for (auto _ : state) {
        {
            resetPeak();
            testing_support::RawConnection reader(server.port());
            reader.send(largeQueryRequest("Connection: close\r\n"));
            const std::string all = reader.receive(std::chrono::seconds(30));
            benchmark::DoNotOptimize(all.size());
            baseline = peakMegabytes();
        }
        resetPeak();
        std::vector<std::unique_ptr<testing_support::RawConnection>> stalled;
        for (int i = 0; i < kPrograms; ++i) {
            stalled.push_back(std::make_unique<testing_support::RawConnection>(server.port(), nullptr, 4096));
            stalled.back()->send(request);
        }
        answeredCount = 0;
        for (auto& c : stalled) answeredCount += answered(*c, std::chrono::seconds(60)) ? 1 : 0;
        peak = peakMegabytes();
        stalled.clear();
    }
    state.counters["peak_mb"] = peak;
    state.counters["baseline_peak_mb"] = baseline;
    state.counters["answered"] = answeredCount;
}
BENCHMARK(BM_SixteenUnreadLargeAnswers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
