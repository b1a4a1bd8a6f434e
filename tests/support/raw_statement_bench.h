#pragma once
// The raw baseline of a query benchmark: the statement alone, prepared once on the account set's file
// and stepped to its end with every column read; and the plan SQLite chose for it.
#include "server/store/database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

inline void PrintQueryPlan(server::store::Database& db, const std::string& name, const std::string& sql)
{
    server::store::Statement plan(db.handle(), "explain query plan " + sql);
    std::fprintf(stderr, "plan of the %s:\n", name.c_str());
    while (plan.step()) std::fprintf(stderr, "  %s\n", reinterpret_cast<const char*>(sqlite3_column_text(plan.handle(), 3)));
}

// Runs the benchmark's loop over the prepared statement; the rows of the last run go to the counters.
inline void RunRawStatement(benchmark::State& state, server::store::Database& db, const std::string& sql)
{
    server::store::Statement st(db.handle(), sql);
    long long rows = 0;
    for (auto _ : state) {
        rows = 0;
        st.reset();
        const int columns = sqlite3_column_count(st.handle());
        std::size_t bytes = 0;
        while (st.step()) {
            ++rows;
            for (int c = 0; c < columns; ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(st.handle(), c));
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The baseline of a screen that sends several statements: each prepared once on `db` (its plan printed
// under `name` when `printPlans`) and stepped to its end with every column read, one after the other.
inline void RunRawStatements(benchmark::State& state, server::store::Database& db, const std::vector<std::string>& statements,
                             const std::string& name, bool printPlans)
{
    std::vector<std::unique_ptr<server::store::Statement>> prepared;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (printPlans) PrintQueryPlan(db, name + " #" + std::to_string(i + 1), statements[i]);
        prepared.push_back(std::make_unique<server::store::Statement>(db.handle(), statements[i]));
    }
    long long rows = 0;
    for (auto _ : state) {
        rows = 0;
        std::size_t bytes = 0;
        for (auto& st : prepared) {
            st->reset();
            const int columns = sqlite3_column_count(st->handle());
            while (st->step()) {
                ++rows;
                for (int c = 0; c < columns; ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(st->handle(), c));
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

} // namespace testing_support
