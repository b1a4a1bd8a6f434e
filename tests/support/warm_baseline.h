#pragma once
// The raw baseline a benchmark measures beside its path, on the same kind of connection the path's
// calls run on: a connection leased from the account set's pool, warmed by one untimed pass, with its
// statements prepared once. Writes go through the account set's writer, so that they are committed and
// flushed as the server's writes are, and the log's copy into the file is left to the set's background
// checkpointer. Every statement is stepped to its end with every column of its rows read as its type
// holds it.
#include "server/store/account_sets.h"
#include "server/store/database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Every column of the statement's current row, read as its type holds it.
inline void ReadRowByType(sqlite3_stmt* st)
{
    const int columns = sqlite3_column_count(st);
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
        case SQLITE_NULL: break;
        case SQLITE_BLOB: benchmark::DoNotOptimize(sqlite3_column_blob(st, c)); break;
        default: benchmark::DoNotOptimize(sqlite3_column_text(st, c)); break;
        }
    }
}

// Steps the statement to its end, every row read; the row count.
inline int StepToEndByType(sqlite3_stmt* st)
{
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ReadRowByType(st);
        ++rows;
    }
    return rows;
}

// A statement of a raw baseline that a path runs once per step with other values: prepared once on the
// path's own connection; run() binds its values to ?1, ?2 ... (text, integers or reals) and steps it to
// its end with every column of its rows read as its type holds it. Returns the row count.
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
        for (std::size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i + 1), values[i]);
        return StepToEndByType(st_);
    }
    template <typename... Values>
    int run(const Values&... values)
    {
        sqlite3_reset(st_);
        int index = 0;
        (bind(++index, values), ...);
        return StepToEndByType(st_);
    }
    sqlite3_stmt* handle() const { return st_; }

private:
    void bind(int i, const std::string& v) { sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
    void bind(int i, const char* v) { sqlite3_bind_text(st_, i, v, -1, SQLITE_TRANSIENT); }
    void bind(int i, long long v) { sqlite3_bind_int64(st_, i, v); }
    void bind(int i, int v) { sqlite3_bind_int64(st_, i, v); }
    void bind(int i, double v) { sqlite3_bind_double(st_, i, v); }
    sqlite3_stmt* st_ = nullptr;
};

// The statements of one baseline, prepared once on one connection, in the order given.
class RawStatementSet {
public:
    RawStatementSet(sqlite3* db, const std::vector<std::string>& texts)
    {
        for (const std::string& sql : texts) statements_.push_back(std::make_unique<RawBoundStatement>(db, sql));
    }
    RawBoundStatement& operator[](std::size_t i) { return *statements_[i]; }
    // Every statement without values, one after the other; the rows of all.
    long long runAll()
    {
        long long rows = 0;
        for (auto& st : statements_) rows += st->run();
        return rows;
    }

private:
    std::vector<std::unique_ptr<RawBoundStatement>> statements_;
};

// The baseline of a read: the statements a path sends, prepared once on a pooled connection of the
// account set of the kind the programs' queries run on, and warmed by one untimed pass.
class WarmReadBaseline {
public:
    WarmReadBaseline(server::store::AccountSet& set, const std::vector<std::string>& statements)
        : lease_(set.connectForScans()), statements_(lease_->handle(), statements)
    {
        pass();
    }
    server::store::Database& db() { return *lease_; }
    RawBoundStatement& operator[](std::size_t i) { return statements_[i]; }
    // Every statement stepped to its end once; the rows of all.
    long long pass() { return statements_.runAll(); }
    // One pass an iteration, each timed; the rows of the last go to the counters and are returned.
    long long run(benchmark::State& state)
    {
        long long rows = 0;
        for (auto _ : state) rows = pass();
        state.counters["rows"] = static_cast<double>(rows);
        return rows;
    }

private:
    server::store::AccountSet::Lease lease_;
    RawStatementSet statements_;
};

// The statements a path has the server run, in their order: `path` runs once while every statement
// that starts on the pooled connections it will be lent (one of each pool) is recorded. A pool lends
// the connection given back last, so this holds for a path whose calls come one after the other.
inline std::vector<std::string> StatementsThePathRuns(server::store::AccountSet& set, const std::function<void()>& path)
{
    std::vector<std::string> texts;
    std::vector<sqlite3*> pooled;
    pooled.push_back(set.connect()->handle());
    pooled.push_back(set.connectForScans()->handle());
    auto record = [](unsigned, void* context, void*, void* text) -> int {
        const char* sql = static_cast<const char*>(text);
        if (sql && std::strncmp(sql, "--", 2) != 0) static_cast<std::vector<std::string>*>(context)->emplace_back(sql); // not a trigger's
        return 0;
    };
    for (sqlite3* db : pooled) sqlite3_trace_v2(db, SQLITE_TRACE_STMT, record, &texts);
    path();
    for (sqlite3* db : pooled) sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return texts;
}

// The baseline of a write: work run as one write of the account set's writer (the connection it leases
// from the pool, committed with the server's flush, the log copied by the set's checkpointer), with its
// statements prepared once on each connection the writer uses.
class RawWriter {
public:
    RawWriter(server::store::AccountSet& set, std::vector<std::string> statements) : set_(set), texts_(std::move(statements)) {}
    void write(const std::function<void(RawStatementSet&)>& work)
    {
        set_.write([&](server::store::Database& db) { work(on(db)); });
    }
    // The statements as prepared on that connection.
    RawStatementSet& on(server::store::Database& db)
    {
        std::unique_ptr<RawStatementSet>& set = prepared_[db.handle()];
        if (!set) set = std::make_unique<RawStatementSet>(db.handle(), texts_);
        return *set;
    }

private:
    server::store::AccountSet& set_;
    std::vector<std::string> texts_;
    std::map<sqlite3*, std::unique_ptr<RawStatementSet>> prepared_;
};

// After a benchmark's fill of millions of rows in one transaction: the log copied into the database
// file and emptied, as the set's checkpointer leaves a shop's file between its postings. Otherwise
// every page a report reads is looked up in a log of the whole fill, which no running shop has.
inline void CopyTheFillIntoTheFile(server::store::AccountSet& set)
{
    set.exclusive([](server::store::Database& db) { db.exec("pragma wal_checkpoint(truncate)"); });
}

} // namespace testing_support
