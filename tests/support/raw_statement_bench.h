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

// Prints the plan of each statement the first time `what` is seen (none when `what` is empty).
inline void PrintQueryPlansOnce(server::store::Database& db, const std::vector<std::string>& statements, const std::string& what)
{
    static std::set<std::string> planned;
    if (what.empty() || !planned.insert(what).second) return;
    for (std::size_t i = 0; i < statements.size(); ++i) PrintQueryPlan(db, what + " #" + std::to_string(i + 1), statements[i]);
}

// Several statements run one after the other in each pass, as a screen sends them, on a warm pooled
// connection of the account set; the plan of each printed once. The rows of a pass go to the counters.
inline void RunRawStatements(benchmark::State& state, server::store::AccountSet& set, const std::vector<std::string>& statements,
                             const std::string& what = {})
{
    WarmReadBaseline baseline(set, statements);
    PrintQueryPlansOnce(baseline.db(), statements, what);
    baseline.run(state);
}

// The same on a connection the caller holds (a server benchmark should pass its account set instead):
// prepared once, one untimed pass, then one timed pass an iteration.
inline void RunRawStatements(benchmark::State& state, server::store::Database& db, const std::vector<std::string>& statements,
                             const std::string& what = {})
{
    PrintQueryPlansOnce(db, statements, what);
    RawStatementSet prepared(db.handle(), statements);
    prepared.runAll();
    long long rows = 0;
    for (auto _ : state) rows = prepared.runAll();
    state.counters["rows"] = static_cast<double>(rows);
}

inline void RunRawStatement(benchmark::State& state, server::store::AccountSet& set, const std::string& sql, const std::string& what = {})
{
    RunRawStatements(state, set, std::vector<std::string>{sql}, what);
}
inline void RunRawStatement(benchmark::State& state, server::store::Database& db, const std::string& sql, const std::string& what = {})
{
    RunRawStatements(state, db, std::vector<std::string>{sql}, what);
}

} // namespace testing_support
