#include "server/store/database.h"

#include "engine/sql/sql_functions.h"

namespace server::store {

namespace {
[[noreturn]] void fail(sqlite3* db) { throw DbError(sqlite3_errmsg(db)); }
} // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db)
{
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) fail(db);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::string_view text)
{
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}
Statement& Statement::bind(int index, long long value) { sqlite3_bind_int64(stmt_, index, value); return *this; }
Statement& Statement::bind(int index, double value) { sqlite3_bind_double(stmt_, index, value); return *this; }
Statement& Statement::bindNull(int index) { sqlite3_bind_null(stmt_, index); return *this; }

bool Statement::step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_);
}

void Statement::reset() { sqlite3_reset(stmt_); sqlite3_clear_bindings(stmt_); }

std::string Statement::text(int column) const
{
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, sqlite3_column_bytes(stmt_, column)) : std::string();
}
long long Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }
bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Database::Database(const std::string& path)
{
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "cannot open database";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(message);
    }
    // A busy database makes the caller wait rather than fail.
    sqlite3_busy_timeout(db_, 30000);
    exec("pragma journal_mode=wal; pragma synchronous=full; pragma foreign_keys=off;");
    engine::sql::registerSqlFunctions(db_);
}

Database::~Database()
{
    posting_.reset(); // its statements go before the connection
    sqlite3_close_v2(db_);
}

engine::posting::SqliteConnection& Database::posting()
{
    if (!posting_) posting_ = std::make_unique<engine::posting::SqliteConnection>(db_);
    return *posting_;
}

void Database::exec(std::string_view sql)
{
    std::string text(sql);
    char* error = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw DbError(message);
    }
}

std::string Database::scalar(std::string_view sql)
{
    Statement st(db_, sql);
    return st.step() ? st.text(0) : std::string();
}

std::string Database::lastError() const { return sqlite3_errmsg(db_); }

Transaction::Transaction(Database& db, bool immediate) : db_(db) { db_.exec(immediate ? "begin immediate" : "begin"); }

Transaction::~Transaction()
{
    if (open_) sqlite3_exec(db_.handle(), "rollback", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    db_.exec("commit");
    open_ = false;
}

} // namespace server::store
