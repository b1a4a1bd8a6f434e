#pragma once
// The raw baseline of a query benchmark: the statements alone, prepared once on a warm pooled
// connection of the account set (see warm_baseline.h) and stepped to their end with every column
// read; and the plan SQLite chose for each.
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "support/warm_baseline.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

inline void PrintQueryPlan(server::store::Database& db, const std::string& name, const std::string& sql)
{
    server::store::Statement plan(db.handle(), "explain query plan " + sql);
    std::fprintf(stderr, "plan of the %s:\n", name.c_str());
    while (plan.step()) std::fprintf(stderr, "  %s\n", reinterpret_cast<const char*>(sqlite3_column_text(plan.handle(), 3)));
}

// Several statements run one after the other in each pass, as a screen sends them; the plan of each
// is printed the first time `what` is seen (none when `what` is empty). The rows of a pass go to the
// counters.
inline void RunRawStatements(benchmark::State& state, server::store::AccountSet& set, const std::vector<std::string>& statements,
                             const std::string& what = {})
{
    static std::set<std::string> planned;
    WarmReadBaseline baseline(set, statements);
    if (!what.empty() && planned.insert(what).second)
        for (std::size_t i = 0; i < statements.size(); ++i) PrintQueryPlan(baseline.db(), what + " #" + std::to_string(i + 1), statements[i]);
    baseline.run(state);
}

inline void RunRawStatement(benchmark::State& state, server::store::AccountSet& set, const std::string& sql, const std::string& what = {})
{
    RunRawStatements(state, set, {sql}, what);
}

} // namespace testing_support
