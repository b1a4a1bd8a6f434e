#pragma once
// The account sets of a data folder: a small registry and one SQLite database file per set.
#include "engine/packet/packet.h"
#include "server/store/database.h"
#include "server/store/wal_checkpointer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace server::store {

class AccountSet {
public:
    AccountSet(std::string name, std::string path, const ConnectionSettings* settings = nullptr,
               WalCheckpointer::Limits checkpoints = {});
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    const WalCheckpointer& checkpointer() const { return checkpointer_; }
    // The time limit of a program's SQL-text writes (apart from the postings'), never beyond the statements' own.
    std::chrono::milliseconds sqlWriteTimeLimit() const;
    // The time limit of a call's statements (0: none).
    std::chrono::milliseconds statementTimeLimit() const
    {
        return settings_ ? settings_->statementTimeLimit : ConnectionSettings{}.statementTimeLimit;
    }
    // The rows one transaction of a whole-table tool changes.
    std::uint32_t toolStepRows() const { return settings_ ? settings_->toolStepRows : ConnectionSettings{}.toolStepRows; }

    // A connection lent to the calling thread for the duration of one call.
    class Lease {
    public:
        Lease(AccountSet& owner, std::unique_ptr<Database> db, std::vector<std::unique_ptr<Database>>* pool)
            : owner_(owner), db_(std::move(db)), pool_(pool)
        {
            db_->startCall();
        }
        Lease(AccountSet& owner, std::unique_ptr<Database> db, std::unique_ptr<Database>* home)
            : owner_(owner), db_(std::move(db)), home_(home)
        {
            db_->startCall();
        }
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Database& operator*() const { return *db_; }
        Database* operator->() const { return db_.get(); }

    private:
        AccountSet& owner_;
        std::unique_ptr<Database> db_;
        std::vector<std::unique_ptr<Database>>* pool_ = nullptr; // the idle connections it goes back to
        std::unique_ptr<Database>* home_ = nullptr;              // or where it goes back to (the writer's own)
    };
    // A connection for looking up a few rows: it reads the file's pages by copy. SQLite drops a
    // connection's memory map of the file whole at the first read after another connection's commit,
    // and the pages it then touches are mapped again one by one: with the tills posting, that cost
    // each look-up more than its rows did, and the unmapping held up every thread of the server.
    Lease connect();
    // A connection for the programs' own queries, which may read much of the file (a year's ledger):
    // it reads through a memory map of ConnectionSettings::mappedBytes.
    Lease connectForScans();

    // Runs `work` as one unit of writing, one writer at a time per account set: everything it wrote is
    // committed together, or nothing when it throws (the exception is passed on). Returns once the
    // commit is flushed. Writers that arrive while a batch is being written are committed together in
    // the next transaction, each in a savepoint of its own (group commit), so that one flush serves many.
    // With a flushing synchronous mode (full, extra) the log is flushed after the commit, outside the
    // write lock: the next batch is written while the last one's pages go to the disk, and each write
    // is answered once the log holding its commit is on the disk.
    // A write's time limit (the connection's statement limit, or `limit`) counts from its arrival, so
    // the wait for the writers before it is part of it. A write fails only for its own reasons: when one
    // of a batch makes SQLite end the whole transaction (an interrupt, an OR ROLLBACK, a full disk), the
    // others of the batch run again in a fresh one. A batch of postings first runs without a savepoint
    // per write; when one of them fails, the whole transaction is undone and the batch runs again, each
    // write in a savepoint of its own. `work` may therefore run more than once; each run must start
    // over from what it was given, never from what an earlier run left in its captures.
    void write(const std::function<void(Database&)>& work, std::optional<std::chrono::milliseconds> limit = {});
    // A program's SQL-text write (within sqlWriteTimeLimit()): committed together with other SQL-text
    // writes only, never in one transaction with the postings, and it gives way to them: once one has
    // waited kGiveWayAfter behind it (and its batch has run as long), the batch is ended, undone and run
    // again after them, so that a posting is never held up for long by a program's SQL, however long
    // that runs.
    void writeSqlText(const std::function<void(Database&)>& work);
    // Returns once every commit made so far is on the disk. A call that answers from what earlier writes
    // committed, without writing itself (a document's number for a key sent again), waits for this, so
    // that it never confirms what a power cut could still take back.
    void waitForFlushedCommits();
    static constexpr std::chrono::milliseconds kGiveWayAfter{400};
    // One step of a whole-table tool: a write that is always committed alone, never in one transaction
    // with others, so that the writes arriving meanwhile are committed between two steps.
    void writeAlone(const std::function<void(Database&)>& work);
    // Runs `work` as a write alone while every other write of the set is refused at once with `why`
    // (work that leaves the set in no state another write may see until it is done), within `limit`.
    void writeRefusingOthers(const std::string& why, const std::function<void(Database&)>& work, std::chrono::milliseconds limit);
    // Runs `work` as the only writer, leaving transactions to it (schema upgrades).
    void exclusive(const std::function<void(Database&)>& work);
    // Closes the connections no call is using.
    void closeIdle();
    // The writes waiting for their turn (not those being written).
    std::size_t waitingWrites();

private:
    friend class Lease;
    struct PendingWrite;
    void enqueueAndWait(PendingWrite& mine, const std::string* refuseOthers = nullptr);
    std::vector<PendingWrite*> nextBatch();
    void wakeNextLeader();
    Lease connectWriter(); // under writeMutex_
    std::unique_ptr<Database> openConnection(bool mapped = true);
    Lease lend(std::vector<std::unique_ptr<Database>>& pool, bool mapped);
    bool commitTogether(std::vector<PendingWrite*>& batch); // true: committed, the log still to be flushed
    bool flushesAfterCommit() const;
    std::exception_ptr flushLog() const;
    std::exception_ptr flushUpTo(std::uint64_t commit, std::unique_lock<std::mutex>& queued);
    // Undone: the write alone (its savepoint); TransactionUndone: the whole transaction, by this layer
    // (the write had no savepoint); TransactionEnded: the whole transaction, by SQLite.
    enum class WriteOutcome { Written, Undone, TransactionUndone, TransactionEnded };
    WriteOutcome runOne(Database& db, PendingWrite& w, bool inSavepoint, std::chrono::steady_clock::time_point batchStarted);

    std::string name_;
    std::string path_;
    const ConnectionSettings* settings_;
    WalCheckpointer checkpointer_; // before the pool: its connections report to it until they close
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<Database>> idle_;       // for look-ups, without a memory map
    std::vector<std::unique_ptr<Database>> idleMapped_; // for scans
    std::mutex writeMutex_;  // the one writer: a batch's leader, or exclusive work
    // The batches' connection, under writeMutex_: SQLite keeps a connection's page cache only while no
    // other connection writes, so the one that writes every batch finds the pages of the last in memory.
    std::unique_ptr<Database> writer_;
    std::mutex queueMutex_;  // guards the three below and each queued write's outcome
    std::vector<PendingWrite*> queue_;
    bool leading_ = false;
    bool lastBatchWasSqlText_ = false;
    std::string othersRefused_; // while not empty, why every write but the running one is refused
    std::condition_variable flushed_; // a flush of the log ended
    std::atomic<std::uint64_t> commits_{0}; // batches committed with their flush to follow, in the log's order
    std::uint64_t flushedCommits_ = 0;      // under queueMutex_: the last of them whose log is on the disk
    bool flushing_ = false;                 // under queueMutex_: a flush of the log runs
    std::uint64_t failedFlushes_ = 0;       // under queueMutex_
    // When the oldest write now waiting that is not a program's SQL text arrived (steady-clock ticks; 0:
    // none waits). A running SQL-text write reads it to know when to give way.
    std::atomic<std::int64_t> otherWriteWaitingSince_{0};
};

struct AccountInfo {
    std::string S_Name;  // database name, used as Client_Database
    std::string DB_Name; // display name
    bool isDefault = false;
    std::string note;
};

class AccountRegistry {
public:
    // The data folder must exist. Connections to the sets run with `settings`.
    explicit AccountRegistry(std::string dataDir, ConnectionSettings settings = {});

    // The rows Get_Account returns: S_Name, DB_Name, db_zt ("1" for the default), rq, ztbz, DB_Bz.
    engine::Packet list();
    // The open account set of that name (without regard to case), or null when there is none.
    AccountSet* find(const std::string& name);
    bool exists(const std::string& name);
    // Creates the database with its schema and what a new shop needs; throws DbError when the
    // name is not usable or already taken, or when a file of that name lies in the folder unregistered.
    AccountSet& create(const AccountInfo& info);
    const std::string& dataDir() const { return dataDir_; }
    // Set files in the data folder that the registry does not name; they are never opened or overwritten.
    std::vector<std::string> unregisteredSetFiles();
    // While set, every running statement is ended and no new one runs (the server is stopping).
    void setInterrupted(bool on) { stopping_ = on; }
    void closeIdleConnections();
    // Called with each registered account set when it is first opened (not with one being created),
    // under the registry's lock: it must not wait for calls.
    void setOnOpen(std::function<void(AccountSet&)> hook) { onOpen_ = std::move(hook); }

    // Whether a name may name an account set (and so its file); nameRule() says the rule to a person.
    static bool isValidName(const std::string& name);
    static std::string nameRule();
    static constexpr std::size_t kNameCharacters = 40;
    const ConnectionSettings& settings() const { return settings_; }

private:
    AccountSet& open(const std::string& name, bool existing);

    std::string dataDir_;
    ConnectionSettings settings_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    Database registry_;
    std::unique_ptr<Statement> registered_; // under mutex_, on registry_: whether a name is registered
    std::map<std::string, std::unique_ptr<AccountSet>> open_; // by lower-case name
    std::function<void(AccountSet&)> onOpen_;
};

} // namespace server::store
