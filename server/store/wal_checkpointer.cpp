#include "server/store/wal_checkpointer.h"

#include "server/store/wal_write_vfs.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace server::store {

namespace {
constexpr int kMostPasses = 4;
} // namespace

WalCheckpointer::WalCheckpointer(std::string path, const ConnectionSettings* settings, Limits limits)
    : path_(std::move(path)), settings_(settings), limits_(limits)
{
}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeUp_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WalCheckpointer::watch(Database& db) { sqlite3_wal_hook(db.handle(), &WalCheckpointer::onCommit, this); }

namespace {
// The pages this connection wrote to the log since its last commit, that is the commit's own; the
// count starts again from here.
int pagesOfThisCommit(sqlite3* db)
{
    int current = 0, highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 1);
    return current;
}
} // namespace

int WalCheckpointer::onCommit(void* self, sqlite3* db, const char* schema, int frames)
{
    auto* me = static_cast<WalCheckpointer*>(self);
    const int own = pagesOfThisCommit(db);
    if (frames < me->limits_.backgroundFrames && frames < me->limits_.inlineFrames) return SQLITE_OK;
    // Called after the commit, while this connection is still the set's only writer (the set's write
    // lock is held around the whole batch): a copy here sees no new commits, so it catches up and the
    // next write starts the log from its beginning again. Only what earlier commits left counts
    // towards the bound: a single large commit (a stocktake of thousands of lines) is copied in the
    // background like any other, instead of doubling the time its caller waits.
    const int earlier = std::max(0, frames - own);
    const bool catchUp = earlier >= me->limits_.inlineFrames || (own < me->limits_.backgroundFrames && me->takeCopied());
    if (catchUp) {
        me->catchUp(db, schema);
        std::lock_guard lock(me->mutex_);
        ++me->catchUps_;
    } else if (frames >= me->limits_.backgroundFrames) {
        me->wake();
    }
    return SQLITE_OK;
}

namespace {

int synchronousLevel(sqlite3* db)
{
    sqlite3_stmt* q = nullptr;
    int level = -1;
    if (sqlite3_prepare_v2(db, "pragma synchronous", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        level = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    return level;
}

void setSynchronousLevel(sqlite3* db, int level)
{
    sqlite3_exec(db, ("pragma synchronous=" + std::to_string(level)).c_str(), nullptr, nullptr, nullptr);
}

} // namespace

// Every writer waits for this copy, and the sync of the database file after it took longer than the
// flush and the copy together (3 to 17 ms against 3 to 9 under the ten tills' load). The log is
// flushed and copied here; the file's sync is left to the thread, and the layer the connections write
// through keeps the log whole until it is made (oweDatabaseSync), so the next batch's statements run
// meanwhile. Without that layer, or when the log cannot be flushed here, SQLite's own copy syncs both.
void WalCheckpointer::catchUp(sqlite3* db, const char* schema)
{
    const std::string database = sqlite3_db_filename(db, schema);
    const int level = synchronousLevel(db);
    // The frames go to the disk before any of them is copied into the file.
    if (!walWriteVfsName() || level <= 0 || syncFileData(database + "-wal") != 0) {
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return;
    }
    setSynchronousLevel(db, 0);
    sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    setSynchronousLevel(db, level);
    oweDatabaseSync(database);
    std::lock_guard lock(mutex_);
    owedSync_ = database;
    startThread();
    wakeUp_.notify_one();
}

bool WalCheckpointer::takeCopied()
{
    std::lock_guard lock(mutex_);
    if (state_ != State::Copied) return false;
    state_ = State::Idle;
    return true;
}

void WalCheckpointer::wake()
{
    std::lock_guard lock(mutex_);
    // After a copy, a commit too large to catch up inline starts the next one.
    if (stopping_ || state_ == State::Copying) return;
    state_ = State::Copying;
    startThread();
    wakeUp_.notify_one();
}

void WalCheckpointer::startThread()
{
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void WalCheckpointer::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wakeUp_.wait(lock, [this] { return state_ == State::Copying || !owedSync_.empty() || stopping_; });
        if (!owedSync_.empty()) { // first, even when stopping: the log waits for it
            const std::string database = std::move(owedSync_);
            owedSync_.clear();
            lock.unlock();
            settleDatabaseSync(database); // a failed sync stays owed, and the next write of the log makes it
            lock.lock();
            continue;
        }
        if (stopping_) return;
        lock.unlock();
        copyInBackground();
        lock.lock();
        ++background_;
        state_ = State::Copied;
    }
}

void WalCheckpointer::copyInBackground()
{
    // A connection of its own for each copy, so that no file stays open between copies. A passive copy
    // waits for no writer or reader: commits go on meanwhile, and what they add is left to the short
    // copy of the next commit. With the set's synchronous mode the log is flushed before the copy and
    // the file after it.
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return; // never create the file anew
    // The commits made during a pass are copied by the next one, while a pass had much to copy: the
    // copy that lets the log start again is the next commit's own, made while it holds up the writers,
    // so it should find little left.
    try {
        auto db = std::make_unique<Database>(path_, settings_ ? *settings_ : ConnectionSettings{});
        int copiedBefore = 0;
        for (int pass = 0; pass < kMostPasses && !stopping(); ++pass) {
            int inLog = 0, copied = 0;
            if (sqlite3_wal_checkpoint_v2(db->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &inLog, &copied) != SQLITE_OK) break;
            const bool copiedLittle = inLog - copiedBefore <= limits_.catchUpFrames;
            copiedBefore = copied;
            if (copiedLittle) break;
        }
    } catch (const DbError&) {
        // The file cannot be opened now; the next commit past the size tries again, and the bound still holds.
    }
}

bool WalCheckpointer::stopping() const
{
    std::lock_guard lock(mutex_);
    return stopping_;
}

bool WalCheckpointer::copying() const
{
    std::lock_guard lock(mutex_);
    return state_ == State::Copying;
}

std::uint64_t WalCheckpointer::backgroundCheckpoints() const
{
    std::lock_guard lock(mutex_);
    return background_;
}

std::uint64_t WalCheckpointer::catchUpCopies() const
{
    std::lock_guard lock(mutex_);
    return catchUps_;
}

} // namespace server::store
