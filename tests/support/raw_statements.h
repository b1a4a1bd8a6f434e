#pragma once
// The baseline side of the till's benchmarks: SQL text prepared once per text with the raw SQLite C API,
// bound and run to its end with every column read.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <string>

namespace testing_support {

class RawStatements {
public:
    explicit RawStatements(sqlite3* db) : db_(db) {}
    ~RawStatements()
    {
        for (auto& [sql, st] : prepared_) sqlite3_finalize(st);
    }
    // The statement for the text, bound with the values and run to its end; every column read.
    template <typename... Values>
    void run(const char* sql, const Values&... values)
    {
        sqlite3_stmt*& st = prepared_[sql];
        if (!st) sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        sqlite3_reset(st);
        int index = 0;
        (bind(st, ++index, values), ...);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    }
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    static void bind(sqlite3_stmt* st, int i, const std::string& v) { sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
    static void bind(sqlite3_stmt* st, int i, double v) { sqlite3_bind_double(st, i, v); }
    static void bind(sqlite3_stmt* st, int i, long long v) { sqlite3_bind_int64(st, i, v); }
    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*> prepared_;
};

} // namespace testing_support
