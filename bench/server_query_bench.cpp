// A query of 100,000 rows x 20 columns through GetSearchData into a decoded packet on the client,
// beside reading the same rows straight through the SQLite C API (prepared once on a warm pooled
// connection of the account set, every column read by its type); and a small round trip.
// Goals: the decoded packet and the readable answer each within 3x the raw read (the three run five
// repetitions of at least 2 s each, since a single pass mostly measures the first touch of the file),
// and the server's peak memory during the readable answer under twice the answer's size.
#include "common/net/ds_connection.h"
#include "common/net/server_methods_client.h"
#include "engine/packet/packet_memory.h"
#include "server/rpc/dispatcher.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "server/store/result_packet.h"
#include "support/raw_http.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace {

constexpr int kRows = 100000;
const char* kQuery = "select * from Wide";

struct Fixture {
    testing_support::TestServer server;
    TDSConnection connection;
    std::unique_ptr<TServerMethods1Client> proxy;

    Fixture()
    {
        auto* set = server.app().accounts().find("shop");
        set->write([](server::store::Database& db) {
            std::string columns;
            for (int c = 0; c < 5; ++c) {
                columns += (c ? ", " : "") + std::string("t") + std::to_string(c) + " varchar(40) collate nocase";
                columns += ", i" + std::to_string(c) + " integer";
                columns += ", m" + std::to_string(c) + " money real";
                columns += ", d" + std::to_string(c) + " datetime text";
            }
            db.exec("create table Wide (" + columns + ")");
            server::store::Statement ins(db.handle(), "insert into Wide values (?,?,?,?, ?,?,?,?, ?,?,?,?, ?,?,?,?, ?,?,?,?)");
            for (int r = 0; r < kRows; ++r) {
                for (int c = 0; c < 5; ++c) {
                    ins.bind(c * 4 + 1, "商品名称" + std::to_string(r * 7 + c));
                    ins.bind(c * 4 + 2, static_cast<long long>(r * 13 + c));
                    ins.bind(c * 4 + 3, (r % 1000) * 1.25 + c * 0.01);
                    ins.bind(c * 4 + 4, std::string("2026-12-15 10:00:00"));
                }
                ins.step();
                ins.reset();
            }
        });
        connection.HostName = "127.0.0.1";
        connection.Port = QString::number(server.port());
        connection.DSAuthenticationUser = "drovik-BENCH";
        connection.DSAuthenticationPassword = "qarmun";
        connection.Open();
        proxy = std::make_unique<TServerMethods1Client>(connection);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_RawSqliteRead(benchmark::State& state)
{
    auto& f = fixture();
    testing_support::WarmReadBaseline raw(*f.server.app().accounts().find("shop"), {kQuery});
    if (raw.run(state) != kRows) state.SkipWithError("rows missing");
}
BENCHMARK(BM_RawSqliteRead)->Unit(benchmark::kMillisecond)->MinTime(2)->Repetitions(5);

void BM_GetSearchDataToPacket(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) {
        QString message;
        OleVariant data;
        int rc = f.proxy->GetSearchData("shop", message, kQuery, data);
        if (rc != 0 || !data.isPacket() || data.packet->rows.size() != kRows) state.SkipWithError("query failed");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_GetSearchDataToPacket)->Unit(benchmark::kMillisecond)->MinTime(2)->Repetitions(5);

// The server's share alone: the query encoded into the answer's pieces, without the network or the client.
void BM_GetSearchDataServerSide(benchmark::State& state)
{
    auto& f = fixture();
    const std::string body = nlohmann::json{{"params", {"shop", "", kQuery, nullptr}}}.dump();
    for (auto _ : state) {
        server::rpc::CallOutcome out = f.server.app().dispatcher().call("GetSearchData", body, "bench");
        auto pieces = engine::serializeWirePieces(std::move(out.body));
        benchmark::DoNotOptimize(pieces);
    }
}
BENCHMARK(BM_GetSearchDataServerSide)->Unit(benchmark::kMillisecond);

// Sends a request and reads its answer's body in large pieces, keeping nothing; the body's length, or 0
// when the connection closed first.
std::size_t answerBytes(testing_support::RawConnection& c, const std::string& request, std::vector<char>& buffer)
{
    c.send(request);
    std::size_t total = 0, expected = 0;
    std::string head;
    while (expected == 0 || total < expected) {
        ssize_t n = ::recv(c.fd(), buffer.data(), buffer.size(), 0);
        if (n <= 0) return 0;
        if (expected == 0) {
            head.append(buffer.data(), static_cast<std::size_t>(n));
            auto end = head.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            auto at = head.find("Content-Length: ");
            expected = std::stoull(head.substr(at + 16));
            total = head.size() - end - 4;
            continue;
        }
        total += static_cast<std::size_t>(n);
    }
    return total;
}

std::string queryRequest(bool framed)
{
    const std::string body = nlohmann::json{{"params", {"shop", "", kQuery, nullptr}}}.dump();
    return testing_support::callHeader("GetSearchData", body.size(), testing_support::basicAuth("bench", "qarmun"),
                                       framed ? std::string("Accept: ") + engine::kFramedContentType + "\r\n" : std::string()) +
           body;
}

// The answer's bytes over a plain socket read in large pieces: the server and the network without the client library.
void BM_GetSearchDataBytesOnly(benchmark::State& state)
{
    auto& f = fixture();
    testing_support::RawConnection c(f.server.port());
    const std::string request = queryRequest(true);
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const std::size_t total = answerBytes(c, request, buffer);
        if (total == 0) { state.SkipWithError("connection closed"); return; }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_GetSearchDataBytesOnly)->Unit(benchmark::kMillisecond);

// The readable JSON form of the same rows, as curl or a script gets it: converted as it is written.
void BM_GetSearchDataReadable(benchmark::State& state)
{
    auto& f = fixture();
    testing_support::RawConnection c(f.server.port());
    const std::string request = queryRequest(false);
    std::vector<char> buffer(1 << 20);
    std::size_t total = 0;
    for (auto _ : state) {
        total = answerBytes(c, request, buffer);
        if (total < kRows) { state.SkipWithError("no readable answer"); return; }
    }
    state.counters["answer_mb"] = static_cast<double>(total) / (1 << 20);
}
BENCHMARK(BM_GetSearchDataReadable)->Unit(benchmark::kMillisecond)->MinTime(2)->Repetitions(5);

std::uint64_t statusKilobytes(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stoull(line.substr(std::strlen(key)));
    return 0;
}

// The server's peak memory while it answers the readable form, beside the answer's size: from an idle
// server (its kept memory given back), the growth of the process's peak resident memory during one call.
// The client here keeps nothing of what it reads.
void BM_GetSearchDataReadablePeakMemory(benchmark::State& state)
{
    auto& f = fixture();
    testing_support::RawConnection c(f.server.port());
    const std::string request = queryRequest(false);
    std::vector<char> buffer(1 << 20);
    double growthMb = 0, answerMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::releaseFreedPacketMemory();
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from what is resident now
        const std::uint64_t before = statusKilobytes("VmRSS:");
        state.ResumeTiming();
        const std::size_t total = answerBytes(c, request, buffer);
        state.PauseTiming();
        growthMb = static_cast<double>(statusKilobytes("VmHWM:") - before) / 1024;
        answerMb = static_cast<double>(total) / (1 << 20);
        state.ResumeTiming();
    }
    state.counters["answer_mb"] = answerMb;
    state.counters["peak_growth_mb"] = growthMb;
    state.counters["peak_per_answer"] = answerMb > 0 ? growthMb / answerMb : 0;
}
BENCHMARK(BM_GetSearchDataReadablePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The client's share alone: the answer's rows decoded into a packet.
void BM_DecodeRowsOnly(benchmark::State& state)
{
    auto& f = fixture();
    auto db = f.server.app().accounts().find("shop")->connect();
    server::store::EncodedRows rows = server::store::queryToEncodedRows(*db, kQuery);
    for (auto _ : state) {
        engine::Packet packet;
        packet.fields = rows.fields;
        engine::decodeRows(rows.rows, packet);
        benchmark::DoNotOptimize(packet);
    }
}
BENCHMARK(BM_DecodeRowsOnly)->Unit(benchmark::kMillisecond);

void BM_EchoStringRoundTrip(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(f.proxy->EchoString(""));
}
BENCHMARK(BM_EchoStringRoundTrip)->Unit(benchmark::kMicrosecond)->ComputeStatistics("median", [](const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
})->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
