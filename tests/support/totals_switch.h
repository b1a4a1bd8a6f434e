#pragma once
// The posting benchmarks weigh what keeping the ledgers' day and month totals costs a posting: the
// same posting on the same account set with the totals' triggers and the mark of their deferred rows in
// place, and with them taken away. Taking them away remembers their statements, so that putting them
// back makes exactly what the schema made. The totals miss the rows posted meanwhile: only benchmarks that read no totals
// switch them off.
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "server/store/schema.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace testing_support {

inline void keepLedgerTotals(server::store::AccountSet& set, bool keep)
{
    static std::map<const server::store::AccountSet*, std::vector<std::string>> takenAway;
    std::vector<std::string>& saved = takenAway[&set];
    set.exclusive([&](server::store::Database& db) {
        if (keep) {
            for (const std::string& sql : saved) db.exec(sql);
            saved.clear();
            return;
        }
        if (!saved.empty()) return;
        // The rows posted meanwhile must not become late rows, which the totals put back would add: the
        // totals miss them, as they would without late rows.
        server::store::closeLateLedgerRows(db);
        server::store::Statement objects(db.handle(),
                                          "select type, name, sql from sqlite_master where "
                                          "name like '%Total_from_%' or name = 'LedgerTotalsPending'");
        std::vector<std::string> drops;
        while (objects.step()) {
            drops.push_back("drop " + objects.text(0) + " \"" + objects.text(1) + "\"");
            saved.push_back(objects.text(2));
        }
        for (const std::string& drop : drops) db.exec(drop);
    });
}

// The totals kept or not while it lives, and kept again after it, so that the benchmarks that follow
// find them as the schema made them.
class LedgerTotalsKept {
public:
    LedgerTotalsKept(server::store::AccountSet& set, bool keep) : set_(set) { keepLedgerTotals(set_, keep); }
    ~LedgerTotalsKept() { keepLedgerTotals(set_, true); }
    LedgerTotalsKept(const LedgerTotalsKept&) = delete;
    LedgerTotalsKept& operator=(const LedgerTotalsKept&) = delete;

private:
    server::store::AccountSet& set_;
};

// Benchmarks that run with the totals kept (1) and without them (0), in the same process.
inline void totalsKeptOrNot(benchmark::internal::Benchmark* b) { b->ArgName("totals")->Arg(1)->Arg(0); }

} // namespace testing_support
