#pragma once
// The raw baseline of a query benchmark: the statement alone, prepared once on the account set's file
// and stepped to its end with every column read; and the plan SQLite chose for it.
#include "server/store/database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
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

// Several statements run one after the other in each pass, as a screen sends them; the plan of each
// is printed the first time `what` is seen.
inline void RunRawStatements(benchmark::State& state, server::store::Database& db, const std::vector<std::string>& statements,
                             const std::string& what)
{
    static std::set<std::string> planned;
    const bool firstTime = planned.insert(what).second;
    std::vector<std::unique_ptr<server::store::Statement>> prepared;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (firstTime) PrintQueryPlan(db, what + " #" + std::to_string(i + 1), statements[i]);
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

// A statement of a raw baseline that a path runs once per step with other values: prepared once on the
// path's own connection; run() binds the text values to ?1, ?2 ... and steps it to its end with every
// column of its rows read as its type holds it. Returns the row count.
class RawBoundStatement {
public:
    RawBoundStatement(sqlite3* db, const std::string& sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st_, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    }
    ~RawBoundStatement() { sqlite3_finalize(st_); }
    RawBoundStatement(const RawBoundStatement&) = delete;
    RawBoundStatement& operator=(const RawBoundStatement&) = delete;

    int run(const std::vector<std::string>& values)
    {
        sqlite3_reset(st_);
        for (std::size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(st_, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
        int rows = 0;
        while (sqlite3_step(st_) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st_); ++c) {
                switch (sqlite3_column_type(st_, c)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st_, c)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st_, c)); break;
                case SQLITE_NULL: break;
                default: benchmark::DoNotOptimize(sqlite3_column_text(st_, c)); break;
                }
            }
            ++rows;
        }
        return rows;
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

} // namespace testing_support
