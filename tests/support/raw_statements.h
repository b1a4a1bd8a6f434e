#pragma once
// The baseline side of the till's benchmarks: SQL text prepared once per text with the raw SQLite C API,
// bound and run to its end with every column read as its type holds it.
#include "support/warm_baseline.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <unordered_map>

namespace testing_support {

class RawStatements {
public:
    explicit RawStatements(sqlite3* db) : db_(db) {}
    ~RawStatements()
    {
        for (auto& [sql, st] : prepared_) sqlite3_finalize(st);
    }
    RawStatements(const RawStatements&) = delete;
    RawStatements& operator=(const RawStatements&) = delete;
    // The statement for the text (a text that lives as long as this object: a literal or a constant),
    // bound with the values and run to its end; every column read.
    template <typename... Values>
    void run(const char* sql, const Values&... values)
    {
        sqlite3_stmt*& st = prepared_[sql];
        if (!st) sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        sqlite3_reset(st);
        int index = 0;
        (bind(st, ++index, values), ...);
        StepToEndByType(st);
    }
    void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    static void bind(sqlite3_stmt* st, int i, const std::string& v) { sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
    static void bind(sqlite3_stmt* st, int i, double v) { sqlite3_bind_double(st, i, v); }
    static void bind(sqlite3_stmt* st, int i, long long v) { sqlite3_bind_int64(st, i, v); }
    sqlite3* db_;
    // By the text's address: the texts are the callers' constants, and a look-up costs no copy of the text.
    std::unordered_map<const char*, sqlite3_stmt*> prepared_;
};

} // namespace testing_support
