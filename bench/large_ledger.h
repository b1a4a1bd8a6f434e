#pragma once
// The large account set the posting benchmarks share: 2,000 products with their stock, a stock
// ledger of 2,000,000 rows (a tenth of them receipts whose batches still hold stock) and 400,000 sales
// in the sales ledger, on a server in the benchmark's process; and the raw baseline of writing ledger
// rows and committing them through the account set's writer, as the postings commit.
#include "server/store/database.h"
#include "server/store/schema.h"
#include "support/sale_packets.h"
#include "support/test_server.h"
#include "support/totals_switch.h"
#include "support/warm_baseline.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace large_ledger {

using testing_support::SaleLineSpec;

constexpr int kProducts = 2000;
constexpr long long kLedgerRows = 2000000;
constexpr double kOpeningStock = 1e7;

// An account set with 2,000 products, their stock and a ledger of 2,000,000 rows (a tenth of them
// receipts whose batches still hold stock), and 400,000 sales in the sales ledger.
inline void fillLargeLedger(server::store::AccountSet& set)
{
    set.exclusive([](server::store::Database& db) {
        db.exec("pragma synchronous=off");
        db.exec("begin");
        // The totals are filled once from the whole ledger, not by a trigger per seeded row.
        server::store::withTotalsRefilledAfter(db, [](server::store::Database& db) {
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kProducts) +
                    ") insert into PartBasic (P_ID, P_Name, P_Unit, P_Useful_Life) select printf('P%05d', i), '商品' || i, '个', "
                    "365 from n");
            db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '主仓库', " + std::to_string(kOpeningStock) +
                    ", 10 from PartBasic");
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kLedgerRows) +
                    ") insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, Unit_SL, T_SL, Cb, KC_sl, T_P_Unit, "
                    "Useful_Life, Date_Time, jrrq, U_Name, DW_ID, DW_Name) select printf('CK2025%08d', i / 5), "
                    "case when i % 10 = 0 then 2 else 4 end, case when i % 10 = 0 then '进货单' else '销售单' end, "
                    "printf('P%05d', i % " + std::to_string(kProducts) + " + 1), '主仓库', 12.5, 1, 1, 1, "
                    "case when i % 10 = 0 then 1 else 0 end, 10, 100, '个', "
                    "case when i % 10 = 0 then date('2027-01-01', '+' || (i % 300) || ' days') else '' end, "
                    "date('2025-01-01', '+' || (i % 700) || ' days'), '2025-01-01 10:00:00', 'admin', '0001', '零售客户' from n");
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kLedgerRows / 5) +
                    ") insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, YS_je, SS_je) select printf('CK2025%08d', i), 1, "
                    "date('2025-01-01', '+' || (i % 700) || ' days'), '0001', '零售客户', 62.5, 62.5 from n");
        });
        db.exec("commit");
        db.exec("analyze");
        db.exec("pragma synchronous=full");
    });
}

inline std::vector<SaleLineSpec> linesOf(int count, int offset)
{
    std::vector<SaleLineSpec> lines;
    for (int i = 0; i < count; ++i) lines.push_back({testing_support::productCode((offset + i * 7) % kProducts + 1), 12.5, 1, 1});
    return lines;
}

struct LargeLedger {
    // Seeding two million rows is one long statement: on a loaded machine it can outlast the per-call limit.
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    LargeLedger()
    {
        fillLargeLedger(*server.app().accounts().find("shop"));
        testing_support::loginOperator(server.port(), "admin", "drovik-BENCH");
    }
};

inline LargeLedger& largeLedger()
{
    static LargeLedger f;
    return f;
}


// `rows` ledger rows inserted with one statement prepared once, committed by the account set's writer
// with a full flush; one such write before the timing warms the connection.
inline void rawLedgerRowsCommitted(benchmark::State& state, int rows)
{
    auto& f = largeLedger();
    // The statements alone: without the work of the ledgers' totals.
    const testing_support::LedgerTotalsKept noTotals(*f.server.app().accounts().find("shop"), false);
    testing_support::RawWriter writer(*f.server.app().accounts().find("shop"),
                                      {"insert into StockChange (id, Zt, P_ID, W_Name, Dj, dzl, Sl, Unit_SL, Cb, Date_Time) values "
                                       "(?, 4, ?, '主仓库', 12.5, 1, 1, 1, 10, '2026-12-15')"});
    static int document = 0;
    auto writeOne = [&] {
        writer.write([&](testing_support::RawStatementSet& st) {
            const std::string id = "RAW" + std::to_string(document);
            for (int i = 0; i < rows; ++i) st[0].run(id, testing_support::productCode((document * 13 + i * 7) % kProducts + 1));
        });
        ++document;
    };
    writeOne();
    for (auto _ : state) writeOne();
}

} // namespace large_ledger
