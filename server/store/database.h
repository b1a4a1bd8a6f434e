#pragma once
// A thin owner of one SQLite connection with the few operations the server needs.
#include "engine/posting/posting_connection.h"

#include <sqlite3.h>

#include <memory>

#include <stdexcept>
#include <string>
#include <string_view>

namespace server::store {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql); // throws DbError
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, long long value);
    Statement& bind(int index, double value);
    Statement& bindNull(int index);
    bool step(); // true while a row is available; throws DbError
    void reset();

    std::string text(int column) const;
    long long integer(int column) const;
    double real(int column) const;
    bool isNull(int column) const;
    sqlite3_stmt* handle() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    explicit Database(const std::string& path); // opens (creating) the file in WAL mode; throws DbError
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(std::string_view sql); // one or more statements; throws DbError
    // Runs a query that yields one value; returns empty text when there is no row.
    std::string scalar(std::string_view sql);
    sqlite3* handle() const { return db_; }
    std::string lastError() const;
    // The posting rules' view of this connection; its statements are prepared once for the
    // connection's life.
    engine::posting::SqliteConnection& posting();

private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<engine::posting::SqliteConnection> posting_;
};

// Commits when committed explicitly, rolls back on every other way out of the scope.
class Transaction {
public:
    explicit Transaction(Database& db, bool immediate = true);
    ~Transaction();
    void commit();

private:
    Database& db_;
    bool open_ = true;
};

} // namespace server::store
