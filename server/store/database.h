#pragma once
// A thin owner of one SQLite connection with the few operations the server needs.
#include "engine/posting/posting_connection.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server::store {

class AnswerBudget;

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How the server's connections run: what a commit waits for, and how long and how large a call may get.
struct ConnectionSettings {
    std::string synchronous = "full";                         // off, normal, full or extra
    // Pages a connection keeps in memory, and how much of the file it reads through a memory map
    // instead of a copy per page: the ledger's indexes outgrow SQLite's 2 MB default at once. The map
    // serves the programs' queries and the writer; an account set's look-ups read without one
    // (AccountSet::connect).
    int pageCacheKiB = 64 * 1024;
    // What a connection may keep while it runs a write: SQLite holds every page a transaction changes
    // until its commit, and one that outgrows the cache is written to the log midway and again at the
    // commit. A stocktake of 20,000 lines changes some 140 MB of pages.
    int writeCacheKiB = 256 * 1024;
    std::int64_t mappedBytes = 256ll * 1024 * 1024;
    std::chrono::milliseconds statementTimeLimit{60'000};     // per call; 0 for none
    std::uint64_t resultLimitBytes = 256ull * 1024 * 1024;    // a query's encoded rows and any one value
    std::uint64_t sqlTextLimitBytes = 1024 * 1024;             // a program's SQL text may not be longer
    std::chrono::milliseconds sqlWriteTimeLimit{10'000};      // a program's SQL-text writes; 0 for none
    // Rows a whole-table tool (a product code change) changes in one of its transactions, so that the
    // postings waiting behind one wait a fraction of a second.
    std::uint32_t toolStepRows = 2000;
    bool refuseLinks = false;                                 // a database file that is a symbolic link is not opened
    const std::atomic<bool>* stopFlag = nullptr;              // when set, every running statement is ended
    AnswerBudget* answers = nullptr;                          // what a query's rows count in while they are built
};

// The client of the call running on a thread, as far as the statements care: one that has gone away
// (closed its connection) has its statements ended, since nobody would read the answer.
class CallClient {
public:
    virtual ~CallClient() = default;
    virtual bool hasGone() = 0;
};
// The client of the calling thread's call (null when the thread runs no client's call).
CallClient* currentCallClient();
// Sets it for the scope's life.
class CallClientScope {
public:
    explicit CallClientScope(CallClient* client);
    ~CallClientScope();
    CallClientScope(const CallClientScope&) = delete;
    CallClientScope& operator=(const CallClientScope&) = delete;

private:
    CallClient* previous_;
};

// Why the statement that just failed on this thread was interrupted (empty when it was not).
std::string interruptReason();
// SQLite's own text for a statement it was told to end, which engine code passes on as it stands.
inline constexpr const char* kSqliteInterruptedText = "interrupted";
// The text to show for an error raised on this thread: the interrupt's reason in place of SQLite's
// "interrupted", the text itself otherwise.
std::string shownErrorText(const std::string& text);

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
    Database(const std::string& path, const ConnectionSettings& settings);
    // Opens (creating) an encrypted file with its key. Only a program built with SQLCipher can; elsewhere,
    // and for a wrong key or a file that is no database, it throws DbError. The key is never part of a
    // message.
    Database(const std::string& path, const std::string& key);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(std::string_view sql); // one or more statements; throws DbError
    // Lets the page cache grow to the write's size (ConnectionSettings::writeCacheKiB), or takes it back
    // to the connection's own, freeing what the write left beyond it. Only a matter of speed: a
    // refusal is ignored.
    void useWriteCache(bool on) noexcept;
    // The connection's synchronous mode from now on (off, normal, full, extra); a refusal is ignored.
    void setSynchronous(const std::string& mode) noexcept;
    // Runs a query that yields one value; returns empty text when there is no row.
    std::string scalar(std::string_view sql);
    sqlite3* handle() const { return db_; }
    std::string lastError() const;
    // The posting rules' view of this connection; its statements are prepared once for the
    // connection's life.
    engine::posting::SqliteConnection& posting();

    const ConnectionSettings& settings() const { return settings_; }

    // Statements of the call that starts now are ended once it runs past the time limit.
    void startCall();
    // The same for a call with a limit of its own that started at `started` (its wait for the connection counts).
    void startCall(std::chrono::steady_clock::time_point started, std::chrono::milliseconds limit, CallClient* client);
    void endCall();
    // For the running call, a write that gives way to others: once `*waitingSince` (steady-clock ticks;
    // 0 while none waits) and `runningSince` both lie more than `after` in the past, its statement is
    // ended and gaveWay() says so. endCall() ends it.
    void giveWayTo(const std::atomic<std::int64_t>* waitingSince, std::chrono::milliseconds after,
                   std::chrono::steady_clock::time_point runningSince);
    bool gaveWay() const { return gaveWay_; }
    // Copies the write-ahead log into the database and cuts it to nothing when it is larger than `bytes`
    // (after a large write was rolled back), waiting for readers at most `wait`.
    void truncateWalBeyond(std::uint64_t bytes, std::chrono::milliseconds wait);
    // What a statement prepared from now on may do: the checker answers SQLite's authorizer questions
    // (SQLITE_OK, SQLITE_DENY) with the schema the action is in ("main", "temp"; null when none); none
    // lets everything through. The connection's authorizer is installed
    // once, when it opens: installing one expires every statement the connection keeps prepared.
    using StatementChecker = int (*)(int action, const char* arg1, const char* arg2, const char* schema);
    void setStatementChecker(StatementChecker checker) { checker_ = checker; }
    // From now on notes for each table of `marks` whether a row is inserted into it with a rowid at or
    // below its mark (a rowid given in the statement, or one SQLite reuses after the highest row was
    // deleted), until stopWatchingInserts().
    void watchInsertsAtOrBelow(const std::vector<std::pair<std::string, long long>>& marks);
    bool insertedAtOrBelowMark(std::string_view table) const;
    void stopWatchingInserts() { insertWatches_.clear(); }
    // What another part of the server keeps for this connection's life (the totals' fold keeps its
    // prepared statements); it goes before the connection closes.
    struct Attachment {
        virtual ~Attachment() = default;
    };
    std::unique_ptr<Attachment>& foldState() { return foldState_; }

private:
    friend class Transaction;
    static int onProgress(void* self);
    static int onBusy(void* self, int attempts);
    static int onAuthorize(void* self, int action, const char* arg1, const char* arg2, const char*, const char*);
    static void onRowChange(void* self, int operation, const char* schema, const char* table, sqlite3_int64 rowid);
    bool mustStop() const;
    void open(const std::string& path);
    void configure();

    sqlite3* db_ = nullptr;
    std::unique_ptr<engine::posting::SqliteConnection> posting_;
    std::unique_ptr<Attachment> foldState_;
    ConnectionSettings settings_;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    std::chrono::milliseconds limit_{0};       // the running call's, for the message
    CallClient* client_ = nullptr;             // the running call's
    mutable std::chrono::steady_clock::time_point clientAsked_{};
    std::chrono::steady_clock::time_point callStarted_{};
    const std::atomic<std::int64_t>* giveWayWhen_ = nullptr;
    std::chrono::milliseconds giveWayAfter_{0};
    mutable bool gaveWay_ = false;
    std::string path_;
    std::chrono::steady_clock::time_point busySince_{};
    StatementChecker checker_ = nullptr;
    struct InsertWatch {
        std::string table;
        long long mark = 0;
        bool hit = false;
    };
    std::vector<InsertWatch> insertWatches_;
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
