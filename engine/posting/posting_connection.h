#pragma once
// The database the posting rules write to, as an interface: the server runs them on an account set's
// database, the till on its local file. Both are SQLite connections; SqliteConnection adapts one.
#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::posting {

// A refusal of the posting rules: the document is not posted and the text tells the clerk why.
struct PostingRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failure of the database itself (locked, full, broken statement).
struct PostingDbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Query {
public:
    virtual ~Query() = default;
    virtual Query& bind(int index, std::string_view text) = 0;
    virtual Query& bind(int index, long long value) = 0;
    virtual Query& bind(int index, double value) = 0;
    Query& bind(int index, int value) { return bind(index, static_cast<long long>(value)); }
    Query& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Query& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    // Binds the values to the parameters 1, 2, ... in order.
    template <typename... Values>
    Query& bindAll(const Values&... values)
    {
        int index = 0;
        (bind(++index, values), ...);
        return *this;
    }
    virtual bool step() = 0; // true while a row is available
    virtual void run() { while (step()) {} }
    virtual std::string text(int column) const = 0;
    virtual long long integer(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual bool isNull(int column) const = 0;
};

// The posting rules never open or close transactions: the caller runs one document in one
// transaction and commits it, or rolls it back when the rules refuse or fail.
class Connection {
public:
    virtual ~Connection() = default;
    // A prepared statement for that text, reset and with its bindings cleared. The same text gives the
    // same statement again, so a query must be read to its end before its text is asked for again.
    virtual Query& query(std::string_view sql) = 0;
    virtual long long lastInsertId() = 0;
    // Whether the database has a table of that name (without regard to case).
    virtual bool hasTable(std::string_view name) = 0;
};

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    ~SqliteConnection() override;
    Query& query(std::string_view sql) override;
    long long lastInsertId() override { return sqlite3_last_insert_rowid(db_); }
    // Asks the schema once for each name until the schema changes: reading sqlite_master costs more
    // than a document's other look-ups.
    bool hasTable(std::string_view name) override;
    // Ends every statement that was not read to its end, so the connection holds no read snapshot
    // while it waits for the next document.
    void releaseStatements();

private:
    sqlite3* db_;
    std::map<std::string, std::unique_ptr<Query>, std::less<>> prepared_;
    std::map<std::string, bool, std::less<>> tables_; // by lower-case name, as of schemaVersion_
    long long schemaVersion_ = -1;
};

} // namespace engine::posting
