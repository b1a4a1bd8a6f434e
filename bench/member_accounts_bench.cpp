// Postings on members' accounts in the server process, on an account set of 200,000 members whose
// ledgers hold 2,000,000 stock movements and 500,000 sales:
//  - hyxx_hycz (a top-up) and Update_Hyjc (a two-product counted-service purchase paid from the stored
//    value), each call timed alone; the 99th percentile and the median of a run are reported as
//    counters, beside the raw baseline of the same rows written by statements prepared once and
//    committed with a full flush;
//  - Update_Hyhk for a member with 5,000 history rows, beside the raw baseline of the same updates.
#include "engine/packet/packet_codec.h"
#include "server/rpc/dispatcher.h"
#include "server/store/database.h"
#include "support/sale_packets.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using engine::FieldType;

// Drives postings through the server's dispatcher and through raw prepared statements against one
// account set, which is built on first use and then shared by all the benchmarks here. Each
// posting goes from a packet to JSON, through MemberShop::call, to a result text that is compared
// with "0". Nothing is reset between benchmarks: balances and history rows carry over, and the two
// card change benchmarks move the same member on from one number to the next.
constexpr int kMembers = 200000;
constexpr int kCallsPerRun = 400;
constexpr const char* kClient = "drovik-BENCH";

// The seed numbers members M100000 to M299999, so the remainder keeps a non-negative n inside that
// range. For n = 205894 the remainder is 5894 and the id is M105894.
std::string memberId(int n) { return "M" + std::to_string(100000 + n % kMembers); }

void seed(server::store::AccountSet& set)
{
    set.exclusive([](server::store::Database& db) {
        // SQLite does not change this setting inside a transaction, so it is switched before
        // "begin" and switched back after "commit". Left off, it would spare the measured commits
        // the flush they are meant to include.
        db.exec("pragma synchronous=off");
        db.exec("begin");
        db.exec("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 1, 1)");
        // The recursion starts at 0 and stops once i reaches kMembers - 1, which gives exactly
        // kMembers rows. The large balance covers the purchases that are later paid from it.
        db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kMembers - 1) +
                ") insert into Member (M_ID, M_Name, M_NameShort, M_Type, M_Money, M_Integral, M_Consume) select 'M' || (100000 + i), "
                "'会员' || i, 'hy' || i, '普通', 1000000, 100, 0 from n");
        // S1 and S2 are the two products purchaseLines sells, at the same prices of 30 and 40; G1
        // appears only in the stock movements.
        db.exec("insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Kc_SP) values ('S1', '游泳', '次', 30, 1), "
                "('S2', '抚触', '次', 40, 1), ('G1', '奶粉', '罐', 200, 0)");
        // Integer division puts up to four movements under one document number: i = 4 to 7 all
        // give LS202500000001. The literal 200000 has to follow kMembers if that changes; with it
        // each member gets ten movements.
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000000) insert into StockChange "
                "(id, Zt, P_ID, W_Name, Sl, Date_Time, DW_ID, DW_Name) select printf('LS2025%08d', i / 4), 4, 'G1', '主仓库', -1, "
                "date('2025-01-01', '+' || (i % 700) || ' days'), 'M' || (100000 + i % 200000), '会员' from n");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 500000) insert into PJ_CK "
                "(id, Dj_zt, Date_Time, C_id, C_Name, YS_je, SS_je, jf) select printf('LS2025%08d', i), 1, "
                "date('2025-01-01', '+' || (i % 700) || ' days'), 'M' || (100000 + i % 200000), '会员', 200, 200, 2 from n");
        // The member whose card is changed: 5,000 rows of history over the tables that name a member.
        db.exec("insert into Member (M_ID, M_Name, M_Type, M_Money) values ('HK0', '换卡会员', '普通', 500)");
        // Four tables get 1,000 rows each and two get 500 each, which makes the 5,000. The ids of
        // the sales and movements start with LS because the raw card change updates only rows with
        // that prefix, and 2026 keeps them apart from the LS2025 ids above.
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
                "insert into M_Money (M_ID, M_DataTime, M_M_Money, Settlement) select 'HK0', '2025-06-01', 10, '现金' from n");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
                "insert into M_Integral (M_id, Date_Time, Integral) select 'HK0', '2025-06-01', 1 from n");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) insert into PJ_CK "
                "(id, Dj_zt, Date_Time, C_id) select printf('LS2026%08d', i), 1, '2026-01-01', 'HK0' from n");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) insert into StockChange "
                "(id, Zt, P_ID, W_Name, Sl, Date_Time, DW_ID) select printf('LS2026%08d', i), 4, 'G1', '主仓库', -1, '2026-01-01', "
                "'HK0' from n");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) insert into M_Jckjf "
                "(id, Date_Time, M_ID, Ysje, Ssje) select printf('JC2025%08d', i), '2025-06-01', 'HK0', 30, 30 from n");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) insert into M_JckjfMx "
                "(Jckjf_ID, P_ID, M_ID, KyCs, SyCs) select printf('JC2025%08d', i), 'S1', 'HK0', 1, 1 from n");
        db.exec("commit");
        // Runs after the load so that the query planner's statistics describe the full tables.
        db.exec("analyze");
        db.exec("pragma synchronous=full");
    });
}

struct MemberShop {
    // As a member initializer this runs before the constructor body, so the server is already up,
    // with its 30-minute statement limit, when seeding starts.
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    MemberShop()
    {
        seed(*server.app().accounts().find("shop"));
        // Logs in under the same client name that call() passes to the dispatcher.
        testing_support::loginOperator(server.port(), "admin", kClient);
    }
    // Builds and serializes a request, then hands it to the dispatcher directly, without a network
    // connection. The params are positional, so callers must keep each method's argument order.
    std::string call(const char* method, const nlohmann::json& params)
    {
        engine::WireMessage request;
        request.body = {{"params", params}};
        return server.app().dispatcher().call(method, engine::serializeWire(request), kClient).resultForLog;
    }
};

MemberShop& shop()
{
    // Built by whichever benchmark runs first. The benchmarks call shop() before their timed loop,
    // so seeding is not measured.
    static MemberShop s;
    return s;
}

nlohmann::json packetJson(const engine::Packet& p) { return engine::packetToReadableJson(p); }

engine::Packet topUp(const std::string& member)
{
    engine::Packet p;
    p.fields = {{"m_id", FieldType::String, 50},   {"ssje", FieldType::Money, 0},    {"yhje", FieldType::Money, 0},
                {"u_name", FieldType::String, 20}, {"bz", FieldType::String, 100},   {"fkfs", FieldType::String, 50},
                {"Chain_ID", FieldType::String, 20}};
    // Values follow the order of the fields above. The 100 and 10 together are the 110 that the
    // raw baseline adds to M_Money.
    p.rows.push_back({member, engine::Money::fromUnits(100), engine::Money::fromUnits(10), std::string("admin"), std::string(),
                      std::string("现金"), std::string("01")});
    return p;
}

engine::Packet purchaseHeader(const std::string& member)
{
    engine::Packet p;
    p.fields = {{"U_Name", FieldType::String, 20}, {"M_ID", FieldType::String, 50},       {"Ysje", FieldType::Money, 0},
                {"Ssje", FieldType::Money, 0},     {"Settlement", FieldType::String, 50}, {"CzkFk", FieldType::Boolean, 0},
                {"Chain_ID", FieldType::String, 20}};
    // The 70 in both amounts is the sum of the two lines in purchaseLines, 30 + 40; change them
    // together.
    p.rows.push_back({std::string("admin"), member, engine::Money::fromUnits(70), engine::Money::fromUnits(70), std::string("现金"),
                      true, std::string("01")});
    return p;
}

engine::Packet purchaseLines()
{
    engine::Packet p;
    p.fields = {{"P_ID", FieldType::String, 50}, {"Cs", FieldType::Integer, 0}, {"zje", FieldType::Money, 0}, {"Bz", FieldType::String, 100}};
    p.rows.push_back({std::string("S1"), std::int64_t{1}, engine::Money::fromUnits(30), std::string()});
    p.rows.push_back({std::string("S2"), std::int64_t{1}, engine::Money::fromUnits(40), std::string()});
    return p;
}

// Runs `one` kCallsPerRun times, timing each call; reports the 99th percentile and the median.
template <class Call>
void timeCalls(benchmark::State& state, Call one)
{
    // Each lambda type instantiates its own copy, so every benchmark counts from 0. The count runs
    // on across repetitions: the second run starts at 400 and reaches other members.
    static int serial = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        // Keeps only the latest iteration's timings, so the counters describe a single run of
        // kCallsPerRun calls.
        ms.clear();
        for (int i = 0; i < kCallsPerRun; ++i) {
            const auto start = Clock::now();
            if (!one(serial++)) {
                state.SkipWithError("the posting was refused");
                return;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    // With 400 timings the index is 396, which leaves three slower calls above it. The median
    // takes index 200, the upper of the two middle values.
    state.counters["p99_ms"] = ms[static_cast<std::size_t>(ms.size() * 99 / 100)];
    state.counters["median_ms"] = ms[ms.size() / 2];
}

void BM_TopUp(benchmark::State& state)
{
    auto& s = shop();
    // 7919 shares no factor with 200,000, so consecutive calls land on scattered members and none
    // repeats within 200,000 calls.
    timeCalls(state, [&](int n) { return s.call("hyxx_hycz", {"shop", "", "", packetJson(topUp(memberId(n * 7919)))}) == "0"; });
}
// One iteration holds all 400 calls, so the time the library prints is for the whole run; the time
// per call is in the counters.
BENCHMARK(BM_TopUp)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_CountedServicePurchase(benchmark::State& state)
{
    auto& s = shop();
    timeCalls(state, [&](int n) {
        return s.call("Update_Hyjc", {"shop", "", "", packetJson(purchaseHeader(memberId(n * 7919))), packetJson(purchaseLines())}) == "0";
    });
}
BENCHMARK(BM_CountedServicePurchase)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The raw baseline of a top-up: the account, the card payment row and the member's balance, by
// statements prepared once, each call committed by the account set's writer with a full flush.
void BM_RawTopUp(benchmark::State& state)
{
    testing_support::RawWriter writer(*shop().server.app().accounts().find("shop"),
                                      {"update Settlement set dqje = dqje + 100 where Settlement = '现金'",
                                       "insert into M_Money (M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement, U_Name, dqje) values "
                                       "(?, '2026-12-15 10:00:00', 100, 10, '现金', 'admin', 0)",
                                       "update Member set M_Money = M_Money + 110 where M_ID = ?"});
    auto topUp = [&](int n) {
        // All three statements run inside one write, and st[i] follows the order of the list given
        // to the writer.
        writer.write([&](testing_support::RawStatementSet& st) {
            const std::string member = memberId(n * 7919);
            st[0].run();
            st[1].run(member);
            st[2].run(member);
        });
        return true;
    };
    // An untimed call first, so the prepared statements have already run once when timing begins.
    topUp(0);
    timeCalls(state, topUp);
}
BENCHMARK(BM_RawTopUp)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// Card changes of the member with 5,000 history rows, to a new number each time.
void BM_CardChange5000Rows(benchmark::State& state)
{
    auto& s = shop();
    // Survives repetitions because the history stays under the latest number. It starts at 0 to
    // match the seeded HK0; four iterations in five repetitions end at HK20.
    static int card = 0;
    for (auto _ : state) {
        const std::string from = "HK" + std::to_string(card), to = "HK" + std::to_string(card + 1);
        // The new number comes before the old one in the params.
        if (s.call("Update_Hyhk", {"shop", "", to, from, "admin", ""}) != "0") state.SkipWithError("the card change was refused");
        ++card;
    }
}
BENCHMARK(BM_CardChange5000Rows)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(5);

// The raw baseline: the same eight updates by statements prepared once, committed by the account set's
// writer with a full flush.
void BM_RawCardChange5000Rows(benchmark::State& state)
{
    auto& set = *shop().server.app().accounts().find("shop");
    // In each statement ?1 is the new number and ?2 the old one, matching run(to, current). The
    // seed puts no rows in TempSheet.
    const std::vector<std::string> updates = {
        "update Member set M_ID = ?1 where M_ID = ?2", "update M_Money set M_ID = ?1 where M_ID = ?2",
        "update M_Jckjf set M_ID = ?1 where M_ID = ?2", "update M_JckjfMx set M_ID = ?1 where M_ID = ?2",
        "update M_Integral set M_id = ?1 where M_id = ?2", "update PJ_CK set C_id = ?1 where C_id = ?2 and substr(id, 1, 2) = 'LS'",
        "update StockChange set DW_ID = ?1 where DW_ID = ?2 and substr(id, 1, 2) = 'LS'",
        "update TempSheet set Provide_id = ?1 where Provide_id = ?2 and zt = 41"};
    testing_support::RawWriter writer(set, updates);
    // The member the card changes above left under its latest number, moved on between two numbers.
    std::string current = set.connect()->scalar("select M_ID from Member where M_Name = '换卡会员'");
    auto change = [&] {
        // Alternates between two numbers, so the target always differs from the current one: HK20
        // becomes RAWA, then RAWB, then RAWA again.
        const std::string to = current == "RAWA" ? "RAWB" : "RAWA";
        writer.write([&](testing_support::RawStatementSet& st) {
            for (std::size_t i = 0; i < updates.size(); ++i) st[i].run(to, current);
        });
        // Updated only after the write, since the statements still search by the old number.
        current = to;
    };
    change();
    for (auto _ : state) change();
}
// Has to stay registered after BM_CardChange5000Rows: it leaves the member under RAWA or RAWB,
// where the HK counter would no longer find it.
BENCHMARK(BM_RawCardChange5000Rows)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
