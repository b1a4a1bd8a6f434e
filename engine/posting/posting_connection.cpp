#include "engine/posting/posting_connection.h"

#include <vector>

namespace engine::posting {

namespace {

class SqliteQuery final : public Query {
public:
    SqliteQuery(sqlite3* db, std::string_view sql) : db_(db)
    {
        // prepare_v2: the till links SQLCipher, whose SQLite is older than the server's.
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            throw PostingDbError(sqlite3_errmsg(db));
        texts_.resize(static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt_)));
    }
    ~SqliteQuery() override { sqlite3_finalize(stmt_); }

    void restart()
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

    // The text is kept in the query's own buffer of that parameter, which lives as long as the
    // statement and changes only here, just before it is bound again: SQLite binds it without a copy
    // of its own (an allocation per text bound, the most of a posted line's binding).
    Query& bind(int index, std::string_view text) override
    {
        if (index < 1 || static_cast<std::size_t>(index) > texts_.size()) return *this; // no such parameter: nothing bound
        std::string& kept = texts_[static_cast<std::size_t>(index - 1)];
        kept.assign(text.data(), text.size());
        sqlite3_bind_text(stmt_, index, kept.data(), static_cast<int>(kept.size()), SQLITE_STATIC);
        return *this;
    }
    Query& bind(int index, long long value) override
    {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Query& bind(int index, double value) override
    {
        sqlite3_bind_double(stmt_, index, value);
        return *this;
    }
    bool step() override
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw PostingDbError(sqlite3_errmsg(db_));
    }
    std::string text(int column) const override
    {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    long long integer(int column) const override { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const override { return sqlite3_column_double(stmt_, column); }
    bool isNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<std::string> texts_; // the bound texts, by parameter index - 1
};

} // namespace

SqliteConnection::~SqliteConnection() = default;

void SqliteConnection::releaseStatements()
{
    for (auto& [sql, q] : prepared_) static_cast<SqliteQuery&>(*q).restart();
}

Query& SqliteConnection::query(std::string_view sql)
{
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) found = prepared_.emplace(std::string(sql), std::make_unique<SqliteQuery>(db_, sql)).first;
    auto& q = static_cast<SqliteQuery&>(*found->second);
    q.restart();
    return q;
}

bool SqliteConnection::hasTable(std::string_view name)
{
    Query& version = query("pragma schema_version");
    const long long now = version.step() ? version.integer(0) : 0;
    version.run();
    if (now != schemaVersion_) {
        tables_.clear();
        schemaVersion_ = now;
    }
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (auto known = tables_.find(key); known != tables_.end()) return known->second;
    Query& q = query("select 1 from sqlite_master where type = 'table' and name = ? collate nocase");
    q.bind(1, name);
    const bool found = q.step();
    q.run();
    tables_.emplace(std::move(key), found);
    return found;
}

} // namespace engine::posting
