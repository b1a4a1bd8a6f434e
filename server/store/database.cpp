/*
 * Runs SQL on one SQLite connection and ends statements that may no longer run. The constructors
 * open and configure the file; startCall() then sets the running call's limits, which SQLite tests
 * through onProgress() and onBusy(), both asking mustStop(). That leaves its reason in a
 * thread-local text, which errorText() puts into the DbError when SQLite reports an interrupt.
 * endCall() lifts the limits, but the stop flag still counts. The connection opens without
 * SQLite's own mutex, so threads must use it one at a time.
 */
#include "server/store/database.h"

#include "engine/sql/sql_functions.h"
#include "server/store/wal_write_vfs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace server::store {

namespace {

// Written by mustStop() on the thread that runs the statement and kept until that thread's next
// startCall(), so it can still be read once the DbError is caught.
thread_local std::string tlInterruptReason;

// The database's own text, or why the statement was ended when the server ended it.
std::string errorText(sqlite3* db)
{
    // The reason outlives the statement it was written for, so the error code must match too;
    // otherwise a later constraint error in the same call would be reported as a time-out.
    if (sqlite3_errcode(db) == SQLITE_INTERRUPT && !tlInterruptReason.empty()) return tlInterruptReason;
    return sqlite3_errmsg(db);
}

[[noreturn]] void fail(sqlite3* db) { throw DbError(errorText(db)); }

bool knownSynchronousMode(const std::string& mode)
{
    return mode == "off" || mode == "normal" || mode == "full" || mode == "extra";
}

constexpr std::chrono::milliseconds kBusyWait{30'000};

std::string secondsText(std::chrono::milliseconds ms)
{
    if (ms.count() % 1000 == 0) return std::to_string(ms.count() / 1000);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(ms.count()) / 1000.0);
    return buffer;
}

} // namespace

std::string interruptReason() { return tlInterruptReason; }

std::string shownErrorText(const std::string& text)
{
    return text == kSqliteInterruptedText && !tlInterruptReason.empty() ? tlInterruptReason : text;
}

namespace {
thread_local CallClient* tlCallClient = nullptr;
// Asking whether the client went costs a system call: often enough to end a call soon after, no more.
constexpr std::chrono::milliseconds kClientCheckInterval{100};
} // namespace

CallClient* currentCallClient() { return tlCallClient; }
CallClientScope::CallClientScope(CallClient* client) : previous_(tlCallClient) { tlCallClient = client; }
CallClientScope::~CallClientScope() { tlCallClient = previous_; }

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db)
{
    // The length is given, so `sql` needs no terminating zero. Only its first statement is
    // compiled. On failure stmt_ stays null, so the throw leaves nothing to finalize.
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
    // The text is fetched before its length, since the fetch may convert the value and change the
    // byte count. NULL comes back as empty text; isNull() tells them apart.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, sqlite3_column_bytes(stmt_, column)) : std::string();
}
long long Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }
bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Database::Database(const std::string& path) : Database(path, ConnectionSettings{}) {}

Database::Database(const std::string& path, const ConnectionSettings& settings) : settings_(settings)
{
    if (!knownSynchronousMode(settings_.synchronous)) throw DbError("unknown synchronous mode: " + settings_.synchronous);
    open(path);
    configure();
}

Database::Database(const std::string& path, const std::string& key)
{
    open(path);
    try {
        std::string quoted = "'";
        // A quote inside the key is doubled to stay within the SQL literal: a'b becomes 'a''b'.
        for (char ch : key) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
        quoted += "'";
        std::string pragma = "pragma key = " + quoted;
        const int rc = sqlite3_exec(db_, pragma.c_str(), nullptr, nullptr, nullptr);
        std::fill(pragma.begin(), pragma.end(), '\0');
        std::fill(quoted.begin(), quoted.end(), '\0');
        if (rc != SQLITE_OK) throw DbError("数据库密码无法设置");
        // Plain SQLite ignores the key pragma and would write the file in the clear.
        if (scalar("pragma cipher_version").empty()) throw DbError("此程序不支持加密的数据库文件");
        // The first read tells a wrong key (or a file that is no database).
        scalar("select count(*) from sqlite_master");
        // Only after the key is set, because switching to WAL already reads the file.
        configure();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the handle is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

void Database::open(const std::string& path)
{
    std::error_code ec;
    const bool isNew = !std::filesystem::exists(path, ec);
    path_ = path;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (settings_.refuseLinks) flags |= SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, walWriteVfsName()) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "cannot open database";
        if (settings_.refuseLinks && std::filesystem::is_symlink(path, ec)) message = "数据库文件是符号链接，已拒绝打开：" + path;
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(message);
    }
    // The shop's data is for the program's user only; SQLite gives its journal files the same mode.
    if (isNew && path != ":memory:") ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
}

void Database::configure()
{
    // SQL text reaches only the data: no tokenizer pointers, no extensions, no functions run from the
    // schema unless harmless, no writes to the schema's internals.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Capped before the cast, so a large 64-bit setting cannot wrap in the int: the default
    // 268,435,456 stays, 5,000,000,000 becomes 1,000,000,000.
    const auto longest = std::min<std::uint64_t>(settings_.resultLimitBytes, 1'000'000'000ull);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, static_cast<int>(longest));
    // A busy database makes the caller wait rather than fail, unless the call is over its time or the server stops.
    sqlite3_busy_handler(db_, &Database::onBusy, this);
    sqlite3_progress_handler(db_, 1000, &Database::onProgress, this);
    sqlite3_set_authorizer(db_, &Database::onAuthorize, this);
    exec("pragma journal_mode=wal; pragma synchronous=" + settings_.synchronous + "; pragma foreign_keys=off;");
    // Every write of the ledgers runs the day totals' triggers, and a statement with triggers keeps a
    // statement journal; in a temporary file those journals cost a posting more than its own rows.
    exec("pragma temp_store=memory;");
    // A negative cache_size counts KiB, not pages: 64 * 1024 gives -65536, which is 64 MiB.
    exec("pragma cache_size=-" + std::to_string(settings_.pageCacheKiB) + "; pragma mmap_size=" + std::to_string(settings_.mappedBytes) + ";");
    engine::sql::registerSqlFunctions(db_);
    sqlite3_update_hook(db_, &Database::onRowChange, this);
}

void Database::onRowChange(void* self, int operation, const char* schema, const char* table, sqlite3_int64 rowid)
{
    if (operation != SQLITE_INSERT) return;
    // With a mark of 50, rowids 12 and 50 set the hit and 51 does not. The temp schema is passed
    // over, as a table there may bear the same name. SQLite forbids changing the connection from
    // this hook, so it only sets a flag.
    for (InsertWatch& w : static_cast<Database*>(self)->insertWatches_)
        if (!w.hit && rowid <= w.mark && sqlite3_stricmp(table, w.table.c_str()) == 0 && sqlite3_stricmp(schema, "main") == 0) w.hit = true;
}

void Database::watchInsertsAtOrBelow(const std::vector<std::pair<std::string, long long>>& marks)
{
    insertWatches_.clear();
    for (const auto& [table, mark] : marks) insertWatches_.push_back({table, mark, false});
}

bool Database::insertedAtOrBelowMark(std::string_view table) const
{
    // Unlike the hook, this compares case exactly: ask with the name as it was given in the marks.
    return std::any_of(insertWatches_.begin(), insertWatches_.end(), [table](const InsertWatch& w) { return w.hit && w.table == table; });
}

void Database::useWriteCache(bool on) noexcept
{
    const std::string pragma = "pragma cache_size=-" + std::to_string(on ? settings_.writeCacheKiB : settings_.pageCacheKiB);
    sqlite3_exec(db_, pragma.c_str(), nullptr, nullptr, nullptr);
}

void Database::setSynchronous(const std::string& mode) noexcept
{
    // Executed, not kept prepared: a pragma takes its effect when it is prepared.
    if (!knownSynchronousMode(mode)) return;
    const std::string pragma = "pragma synchronous=" + mode;
    sqlite3_exec(db_, pragma.c_str(), nullptr, nullptr, nullptr);
}

bool Database::mustStop() const
{
    if (settings_.stopFlag && settings_.stopFlag->load(std::memory_order_relaxed)) {
        tlInterruptReason = "服务器正在停止，语句已中止，本次调用的修改已撤销";
        return true;
    }
    const bool limited = deadline_ != std::chrono::steady_clock::time_point::max();
    // Without a limit, a client or a give-way there is nothing to time, so the clock is not read.
    // The stop flag is tested before this and so holds between calls too.
    if (!limited && !client_ && !giveWayWhen_) return false;
    const auto now = std::chrono::steady_clock::now();
    if (limited && now > deadline_) {
        tlInterruptReason = "语句执行超过" + secondsText(limit_) + "秒的时间限制，已中止，本次调用的修改已撤销";
        return true;
    }
    if (client_ && now - clientAsked_ > kClientCheckInterval) {
        clientAsked_ = now;
        if (client_->hasGone()) {
            tlInterruptReason = "客户端已断开连接，语句已中止，本次调用的修改已撤销";
            return true;
        }
    }
    // Both spans must be exceeded. At 400 ms, a batch that has run 900 ms goes on while the oldest
    // waiter has waited 350 ms, and is ended once that passes 400. Only this case sets gaveWay_,
    // so a caller can tell it from a time-out.
    if (giveWayWhen_ && now - callStarted_ > giveWayAfter_) {
        const std::int64_t since = giveWayWhen_->load(std::memory_order_relaxed);
        if (since != 0 && now - std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(since)) > giveWayAfter_) {
            tlInterruptReason = "语句为等待中的写入让步，已中止并撤销，稍后重新执行";
            gaveWay_ = true;
            return true;
        }
    }
    return false;
}

int Database::onAuthorize(void* self, int action, const char* arg1, const char* arg2, const char* schema, const char*)
{
    const StatementChecker checker = static_cast<Database*>(self)->checker_;
    return checker ? checker(action, arg1, arg2, schema) : SQLITE_OK;
}

int Database::onProgress(void* self) { return static_cast<Database*>(self)->mustStop() ? 1 : 0; }

int Database::onBusy(void* self, int attempts)
{
    auto* db = static_cast<Database*>(self);
    auto now = std::chrono::steady_clock::now();
    if (attempts == 0) db->busySince_ = now;
    // Waiting for a lock runs no statement steps, so the progress handler is silent and the limits
    // are tested here. Returning 0 makes SQLite give up with SQLITE_BUSY.
    if (db->mustStop() || now - db->busySince_ > kBusyWait) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(attempts < 10 ? 1 : 10));
    return 1;
}

void Database::startCall() { startCall(std::chrono::steady_clock::now(), settings_.statementTimeLimit, currentCallClient()); }

void Database::startCall(std::chrono::steady_clock::time_point started, std::chrono::milliseconds limit, CallClient* client)
{
    tlInterruptReason.clear();
    limit_ = limit;
    // A call that arrived 3 seconds ago with a limit of 10 has 7 left. A limit of 0 gives the
    // farthest time point, which mustStop() takes as no limit.
    deadline_ = limit.count() > 0 ? started + limit : std::chrono::steady_clock::time_point::max();
    client_ = client;
    clientAsked_ = std::chrono::steady_clock::now();
    // The give-way time counts from now, not from `started`; giveWayTo() overrides it and so must
    // follow startCall().
    callStarted_ = clientAsked_;
    gaveWay_ = false;
}

void Database::endCall()
{
    deadline_ = std::chrono::steady_clock::time_point::max();
    client_ = nullptr;
    giveWayWhen_ = nullptr;
}

void Database::giveWayTo(const std::atomic<std::int64_t>* waitingSince, std::chrono::milliseconds after,
                         std::chrono::steady_clock::time_point runningSince)
{
    giveWayWhen_ = waitingSince;
    giveWayAfter_ = after;
    callStarted_ = runningSince;
}

void Database::truncateWalBeyond(std::uint64_t bytes, std::chrono::milliseconds wait)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_ + "-wal", ec);
    if (ec || size <= bytes) return;
    const auto deadline = deadline_;
    const auto limit = limit_;
    CallClient* client = client_;
    // Lends the checkpoint a limit of its own, tested while it waits for readers, and no client;
    // the call's values are put back below. startCall() also clears gaveWay_, so read that first.
    startCall(std::chrono::steady_clock::now(), wait, nullptr);
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    deadline_ = deadline;
    limit_ = limit;
    client_ = client;
}


Database::~Database()
{
    posting_.reset(); // its statements go before the connection
    foldState_.reset();
    sqlite3_close_v2(db_);
}

engine::posting::SqliteConnection& Database::posting()
{
    if (!posting_) posting_ = std::make_unique<engine::posting::SqliteConnection>(db_);
    return *posting_;
}

void Database::exec(std::string_view sql)
{
    // sqlite3_exec() needs a terminating zero, which a view does not promise. Statements before a
    // failing one have already run; a surrounding Transaction is what undoes them.
    std::string text(sql);
    char* error = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = sqlite3_errcode(db_) == SQLITE_INTERRUPT ? errorText(db_) : error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw DbError(message);
    }
}

std::string Database::scalar(std::string_view sql)
{
    Statement st(db_, sql);
    return st.step() ? st.text(0) : std::string();
}

std::string Database::lastError() const { return errorText(db_); }

// An immediate begin takes the write lock at once, so the wait for another writer happens here and
// not at the first write, where an outdated read snapshot would fail without a wait.
Transaction::Transaction(Database& db, bool immediate) : db_(db) { db_.exec(immediate ? "begin immediate" : "begin"); }

Transaction::~Transaction()
{
    if (!open_) return;
    // The rollback must run even when the call is over its time limit.
    auto deadline = db_.deadline_;
    CallClient* client = db_.client_;
    db_.endCall();
    // The result is ignored, since SQLite may already have ended the transaction itself, for
    // example on a full disk.
    sqlite3_exec(db_.handle(), "rollback", nullptr, nullptr, nullptr);
    db_.deadline_ = deadline;
    db_.client_ = client;
}

void Transaction::commit()
{
    db_.exec("commit");
    // Reached only when the commit succeeded; if exec() throws, open_ stays true and the
    // destructor rolls back.
    open_ = false;
}

} // namespace server::store
