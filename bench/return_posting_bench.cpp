// Posting returns and exchanges on the server, on an account set whose stock ledger holds 2,000,000
// rows, called in the server process (packets parsed, posted, committed with a full flush):
//  - a 200-line sales return (Save_XsTh) and a 200-line purchase return (Save_cgth);
//  - an exchange of 100 lines back and 100 lines out (Update_Xshh);
// beside the raw baseline of writing 200 ledger rows and committing them through the SQLite C API on
// the same database.
#include "large_ledger.h"
#include "support/totals_switch.h"
#include "server/rpc/dispatcher.h"
#include "support/return_packets.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using large_ledger::largeLedger;
using large_ledger::linesOf;

std::string requestBody(std::initializer_list<engine::Packet> packets, bool numberInOut = true)
{
    engine::WireMessage request;
    nlohmann::json params = {"shop", ""};
    if (numberInOut) params.push_back("");
    for (const engine::Packet& p : packets) params.push_back(engine::variantToWire(engine::Variant::ofPacket(p), request.attachments));
    request.body = {{"params", params}};
    return engine::serializeWire(request);
}

void postTimed(benchmark::State& state, const char* method, const std::string& body)
{
    state.ResumeTiming();
    auto out = largeLedger().server.app().dispatcher().call(method, body, "drovik-BENCH");
    if (out.resultForLog != "0") state.SkipWithError(out.body.body.dump().c_str());
}

// 200-line returns of a partner, each with its own key and its own products.
void postReturns(benchmark::State& state, const char* method, const char* partnerId, const char* partnerName, int spread)
{
    const testing_support::LedgerTotalsKept totals(*largeLedger().server.app().accounts().find("shop"), state.range(0) != 0);
    static int document = 0; // every repetition posts new documents, never a repeat of a key
    for (auto _ : state) {
        state.PauseTiming();
        testing_support::ReturnSpec h;
        h.partnerId = partnerId;
        h.partnerName = partnerName;
        h.handler = "";
        h.due = h.paid = 200 * 12.5;
        h.docKey = std::string("bench-") + method + "-" + std::to_string(document);
        const std::string body = requestBody({testing_support::saleLinePacket(linesOf(200, document * spread + 5)),
                                              testing_support::returnHeaderPacket(h)});
        ++document;
        postTimed(state, method, body);
    }
}

void BM_PostSalesReturn200LinesOn2MLedgerRows(benchmark::State& state) { postReturns(state, "Save_XsTh", "0001", "零售客户", 11); }
BENCHMARK(BM_PostSalesReturn200LinesOn2MLedgerRows)->Apply(testing_support::totalsKeptOrNot)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

void BM_PostPurchaseReturn200LinesOn2MLedgerRows(benchmark::State& state)
{
    static const bool supplier = [] {
        largeLedger().server.app().accounts().find("shop")->write([](server::store::Database& db) {
            db.exec("insert into ProvideBasic (Provide_id, Provide_Name) values ('G1', '贝贝母婴')");
        });
        return true;
    }();
    (void)supplier;
    postReturns(state, "Save_cgth", "G1", "贝贝母婴", 17);
}
BENCHMARK(BM_PostPurchaseReturn200LinesOn2MLedgerRows)->Apply(testing_support::totalsKeptOrNot)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

void BM_PostExchange100Plus100LinesOn2MLedgerRows(benchmark::State& state)
{
    largeLedger();
    static int document = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing_support::ExchangeSpec h;
        h.customerId = "0001";
        h.customerName = "零售客户";
        h.handler = "";
        h.docKey = "bench-hh-" + std::to_string(document);
        const std::string body = requestBody({testing_support::exchangeHeaderPacket(h),
                                              testing_support::saleLinePacket(linesOf(100, document * 19 + 3)),
                                              testing_support::saleLinePacket(linesOf(100, document * 23 + 1000))});
        ++document;
        postTimed(state, "Update_Xshh", body);
    }
}
BENCHMARK(BM_PostExchange100Plus100LinesOn2MLedgerRows)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

// The raw baseline: 200 ledger rows inserted and committed with a full flush, nothing else.
void BM_Raw200LedgerRowsCommitted(benchmark::State& state) { large_ledger::rawLedgerRowsCommitted(state, 200); }
BENCHMARK(BM_Raw200LedgerRowsCommitted)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
