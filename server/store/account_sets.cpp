#include "server/store/account_sets.h"

#include "server/store/schema.h"
#include "server/store/seed.h"
#include "server/store/wal_write_vfs.h"

#include "engine/common/utf8.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <set>
#include <wctype.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <exception>
#include <filesystem>

namespace server::store {

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string today()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

std::string databaseFile(const std::string& dataDir, const std::string& name)
{
    return (std::filesystem::path(dataDir) / (name + ".db")).string();
}

std::string existingFolder(std::string dataDir)
{
    if (!std::filesystem::is_directory(dataDir)) throw DbError("数据文件夹不存在：" + dataDir);
    return dataDir;
}

} // namespace

AccountSet::AccountSet(std::string name, std::string path, const ConnectionSettings* settings, WalCheckpointer::Limits checkpoints)
    : name_(std::move(name)), path_(std::move(path)), settings_(settings), checkpointer_(path_, settings, checkpoints)
{
}

std::chrono::milliseconds AccountSet::sqlWriteTimeLimit() const
{
    const ConnectionSettings s = settings_ ? *settings_ : ConnectionSettings{};
    if (s.sqlWriteTimeLimit.count() == 0) return s.statementTimeLimit;
    if (s.statementTimeLimit.count() == 0) return s.sqlWriteTimeLimit;
    return std::min(s.sqlWriteTimeLimit, s.statementTimeLimit);
}

AccountSet::Lease::~Lease()
{
    db_->endCall();
    if (home_) {
        *home_ = std::move(db_);
        return;
    }
    std::lock_guard lock(owner_.poolMutex_);
    pool_->push_back(std::move(db_));
}

AccountSet::Lease AccountSet::connect() { return lend(idle_, false); }

AccountSet::Lease AccountSet::connectForScans() { return lend(idleMapped_, true); }

AccountSet::Lease AccountSet::lend(std::vector<std::unique_ptr<Database>>& pool, bool mapped)
{
    {
        std::lock_guard lock(poolMutex_);
        if (!pool.empty()) {
            auto db = std::move(pool.back());
            pool.pop_back();
            return Lease(*this, std::move(db), &pool);
        }
    }
    return Lease(*this, openConnection(mapped), &pool);
}

std::unique_ptr<Database> AccountSet::openConnection(bool mapped)
{
    ConnectionSettings settings = settings_ ? *settings_ : ConnectionSettings{};
    if (!mapped) settings.mappedBytes = 0;
    auto db = std::make_unique<Database>(path_, settings);
    checkpointer_.watch(*db);
    return db;
}

AccountSet::Lease AccountSet::connectWriter()
{
    if (!writer_) writer_ = openConnection();
    return Lease(*this, std::move(writer_), &writer_);
}

void AccountSet::closeIdle()
{
    {
        std::lock_guard writing(writeMutex_);
        writer_.reset();
    }
    std::lock_guard lock(poolMutex_);
    idle_.clear();
    idleMapped_.clear();
}

std::size_t AccountSet::waitingWrites()
{
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

struct AccountSet::PendingWrite {
    PendingWrite(const std::function<void(Database&)>& w, std::chrono::milliseconds l, bool isSqlText)
        : work(w), arrived(std::chrono::steady_clock::now()), limit(l), client(currentCallClient()), sqlText(isSqlText)
    {
    }
    const std::function<void(Database&)>& work;
    std::chrono::steady_clock::time_point arrived;
    std::chrono::milliseconds limit;
    CallClient* client;
    std::condition_variable turn; // under queueMutex_: its write is done, or it may lead
    bool sqlText = false;
    bool alone = false; // committed in a transaction of its own
    bool taken = false; // in a batch being written or flushed: its writer waits for it, leading none
    bool done = false;
    bool runAgain = false; // it gave way to the writes waiting behind it: back to the queue
    std::exception_ptr error;
};

namespace {

// A rolled-back write leaves its pages in the log; beyond this the log is cut back at once.
constexpr std::uint64_t kLargeWalBytes = 64ull * 1024 * 1024;

std::int64_t ticksOf(std::chrono::steady_clock::time_point t) { return t.time_since_epoch().count(); }

// The error a write ended with, as its caller is told it: a write whose statements were ended (its
// time limit, its client gone, the server stopping) says why, whatever the code between made of
// SQLite's "interrupted".
std::exception_ptr writeError()
{
    const std::string reason = interruptReason();
    if (!reason.empty()) return std::make_exception_ptr(DbError(reason));
    return std::current_exception();
}

} // namespace

void AccountSet::write(const std::function<void(Database&)>& work, std::optional<std::chrono::milliseconds> limit)
{
    const ConnectionSettings defaults;
    const ConnectionSettings& settings = settings_ ? *settings_ : defaults;
    PendingWrite mine(work, limit.value_or(settings.statementTimeLimit), false);
    enqueueAndWait(mine);
}

void AccountSet::waitForFlushedCommits()
{
    const std::uint64_t made = commits_.load();
    std::unique_lock queued(queueMutex_);
    const std::uint64_t failedBefore = failedFlushes_;
    flushed_.wait(queued, [&] { return flushedCommits_ >= made || failedFlushes_ != failedBefore; });
    if (flushedCommits_ < made) throw DbError("写入数据库失败：数据无法写入磁盘");
}

// Under queueMutex_ (held by `queued`). One flush runs at a time; a commit that a running flush may
// have missed waits for it to end, and then one flush takes everything committed by then, so that the
// batches committed meanwhile share it.
std::exception_ptr AccountSet::flushUpTo(std::uint64_t commit, std::unique_lock<std::mutex>& queued)
{
    while (flushedCommits_ < commit) {
        if (flushing_) {
            flushed_.wait(queued);
            continue;
        }
        flushing_ = true;
        const std::uint64_t upTo = commits_.load(); // this commit and all before it, at least
        queued.unlock();
        const std::exception_ptr failed = flushLog();
        queued.lock();
        flushing_ = false;
        if (failed) ++failedFlushes_;
        else flushedCommits_ = std::max(flushedCommits_, upTo);
        flushed_.notify_all();
        if (failed) return failed;
    }
    return nullptr;
}

void AccountSet::writeSqlText(const std::function<void(Database&)>& work)
{
    PendingWrite mine(work, sqlWriteTimeLimit(), true);
    enqueueAndWait(mine);
}

void AccountSet::writeAlone(const std::function<void(Database&)>& work)
{
    PendingWrite mine(work, statementTimeLimit(), false);
    mine.alone = true;
    enqueueAndWait(mine);
}

void AccountSet::writeRefusingOthers(const std::string& why, const std::function<void(Database&)>& work, std::chrono::milliseconds limit)
{
    PendingWrite mine(work, limit, false);
    mine.alone = true;
    enqueueAndWait(mine, &why);
}

void AccountSet::enqueueAndWait(PendingWrite& mine, const std::string* refuseOthers)
{
    std::unique_lock queued(queueMutex_);
    if (!othersRefused_.empty()) throw DbError(othersRefused_);
    if (refuseOthers) othersRefused_ = *refuseOthers;
    queue_.push_back(&mine);
    if (!mine.sqlText && otherWriteWaitingSince_.load() == 0) otherWriteWaitingSince_ = ticksOf(mine.arrived);
    // One writer at a time leads: it commits the writes it takes from the queue, its own among them or
    // not. The others wait only for the commit of their own write, not for the lock, so a write committed
    // in one batch is answered at once and not after the batch that follows it.
    while (!mine.done) {
        if (leading_ || mine.taken) {
            mine.turn.wait(queued, [&] { return mine.done || (!leading_ && !mine.taken); });
            continue;
        }
        leading_ = true;
        std::vector<PendingWrite*> batch = nextBatch();
        queued.unlock();
        bool flush = false;
        std::uint64_t commit = 0;
        {
            std::lock_guard lock(writeMutex_);
            try {
                flush = commitTogether(batch);
            } catch (...) {
                // The writer's connection could not be opened: this batch fails, and the writes behind
                // it still get their turn.
                for (PendingWrite* w : batch) {
                    w->error = std::current_exception();
                    w->runAgain = false;
                }
            }
            if (flush) commit = ++commits_;
        }
        queued.lock();
        std::vector<PendingWrite*> giveWay, finished; // SQL text that gave way: first of its kind again, in its order
        for (PendingWrite* w : batch) {
            if (!w->runAgain) {
                finished.push_back(w);
                continue;
            }
            w->runAgain = false;
            w->taken = false;
            giveWay.push_back(w);
        }
        queue_.insert(queue_.begin(), giveWay.begin(), giveWay.end());
        leading_ = false;
        // The next batch is written while this one's log is flushed. Until then other calls may read what
        // it committed (a flushing commit would have hidden it for those milliseconds); none of its
        // writes is answered, nor a key sent again for one of them (waitForFlushedCommits), before the
        // flush, and a later flush takes it along.
        wakeNextLeader();
        if (flush) {
            const std::exception_ptr flushed = flushUpTo(commit, queued);
            if (flushed)
                for (PendingWrite* w : finished)
                    if (!w->error) w->error = flushed;
        }
        // Only now: each write is on the disk or has failed. Each waiter is woken for its own write
        // alone, not every waiter for every batch.
        for (PendingWrite* w : finished) {
            w->done = true;
            if (w != &mine) w->turn.notify_one();
        }
    }
    if (refuseOthers) othersRefused_.clear();
    queued.unlock();
    if (mine.error) std::rethrow_exception(mine.error);
}

// Under queueMutex_, once no batch is led: the first write waiting leads the next (a write arriving
// meanwhile may lead it instead, and takes the waiting ones along).
void AccountSet::wakeNextLeader()
{
    if (!queue_.empty()) queue_.front()->turn.notify_one();
}

// Under queueMutex_. The writes of one kind, in arrival order: every waiting write that is not a
// program's SQL text, or every SQL-text write when nothing else waits or when the others had the last
// turn, so that a steady flow of postings holds no SQL text back for good (it runs until it has to give
// way). The two kinds never share a transaction.
std::vector<AccountSet::PendingWrite*> AccountSet::nextBatch()
{
    const bool sqlTextWaits = std::any_of(queue_.begin(), queue_.end(), [](const PendingWrite* w) { return w->sqlText; });
    const bool othersWait = std::any_of(queue_.begin(), queue_.end(), [](const PendingWrite* w) { return !w->sqlText; });
    const bool takeSqlText = sqlTextWaits && (!othersWait || !lastBatchWasSqlText_);
    std::vector<PendingWrite*> batch, left;
    // A write alone is taken alone when it is the first of its kind, and left for later otherwise.
    const auto first = std::find_if(queue_.begin(), queue_.end(), [&](const PendingWrite* w) { return w->sqlText == takeSqlText; });
    const bool firstAlone = first != queue_.end() && (*first)->alone;
    for (PendingWrite* w : queue_) {
        const bool take = w->sqlText == takeSqlText && (firstAlone ? w == *first : !w->alone);
        (take ? batch : left).push_back(w);
    }
    for (PendingWrite* w : batch) w->taken = true;
    queue_.swap(left);
    if (!takeSqlText) {
        const auto waiting = std::find_if(queue_.begin(), queue_.end(), [](const PendingWrite* w) { return !w->sqlText; });
        otherWriteWaitingSince_ = waiting == queue_.end() ? 0 : ticksOf((*waiting)->arrived);
    }
    lastBatchWasSqlText_ = takeSqlText;
    return batch;
}

AccountSet::WriteOutcome AccountSet::runOne(Database& db, PendingWrite& w, bool inSavepoint, std::chrono::steady_clock::time_point batchStarted)
{
    w.error = nullptr; // a write run again answers for this run
    try {
        db.startCall(w.arrived, w.limit, w.client); // each write's limit counts from its arrival
        if (w.sqlText) db.giveWayTo(&otherWriteWaitingSince_, kGiveWayAfter, batchStarted);
        if (inSavepoint) db.exec("savepoint one_write");
        w.work(db);
        if (inSavepoint) db.exec("release one_write");
        db.endCall();
        return WriteOutcome::Written;
    } catch (...) {
        w.runAgain = db.gaveWay();
        w.error = w.runAgain ? nullptr : writeError();
        db.endCall(); // the undo must run even when the write ran out of time
        if (!inSavepoint) {
            if (!sqlite3_get_autocommit(db.handle())) sqlite3_exec(db.handle(), "rollback", nullptr, nullptr, nullptr);
            return WriteOutcome::TransactionUndone;
        }
        if (sqlite3_get_autocommit(db.handle())) return WriteOutcome::TransactionEnded;
        sqlite3_exec(db.handle(), "rollback to one_write; release one_write", nullptr, nullptr, nullptr);
        return WriteOutcome::Undone;
    }
}

bool AccountSet::flushesAfterCommit() const
{
    const std::string& mode = settings_ ? settings_->synchronous : ConnectionSettings{}.synchronous;
    return mode == "full" || mode == "extra";
}

// The log's pages on the disk, as a flushing commit would have left them. A log that is gone was copied
// into the database and removed by the last connection's close, which flushed the file.
std::exception_ptr AccountSet::flushLog() const
{
    const int failed = syncFileData(path_ + "-wal");
    if (failed == 0 || failed == ENOENT) return nullptr;
    return std::make_exception_ptr(DbError(std::string("写入数据库失败：数据无法写入磁盘（") + std::strerror(failed) + "）"));
}

bool AccountSet::commitTogether(std::vector<PendingWrite*>& batch)
{
    Lease db = connectWriter();
    // The batch commits without the flush, which follows outside the write lock (flushLog).
    const bool deferFlush = flushesAfterCommit();
    struct WriteCache {
        Database& db;
        bool deferFlush;
        WriteCache(Database& d, bool defer) : db(d), deferFlush(defer)
        {
            db.useWriteCache(true);
            if (deferFlush) db.setSynchronous("normal");
        }
        ~WriteCache()
        {
            if (deferFlush) db.setSynchronous(db.settings().synchronous);
            db.useWriteCache(false);
        }
    } writeCache(*db, deferFlush);
    bool committed = false;
    bool rolledBack = false, gaveWay = false;
    auto fail = [](std::vector<PendingWrite*>& writes, std::exception_ptr error) {
        for (PendingWrite* w : writes) w->error = error;
        writes.clear();
    };
    std::vector<PendingWrite*> toRun = batch;
    // A program's SQL text fails often (a typing error), a posting seldom: SQL text runs each write in
    // its savepoint from the start, postings only after one of the batch has failed.
    bool savepoints = std::any_of(batch.begin(), batch.end(), [](const PendingWrite* w) { return w->sqlText; });
    while (!toRun.empty()) {
        bool totalsDeferred = false;
        try {
            db->exec("begin immediate");
            try {
                totalsDeferred = deferLedgerTotals(*db);
            } catch (...) {
                sqlite3_exec(db->handle(), "rollback", nullptr, nullptr, nullptr);
                throw;
            }
        } catch (...) {
            fail(toRun, std::current_exception());
            break;
        }
        // A savepoint makes SQLite copy every page the write changes before it changes it, so that the
        // write can be undone alone; a large posting changes tens of thousands of pages. A write alone in
        // its transaction is undone with the transaction and needs none.
        const bool alone = toRun.size() == 1;
        const bool inSavepoints = savepoints && !alone;
        std::vector<PendingWrite*> written; // in the open transaction, waiting for its commit
        std::vector<PendingWrite*> again;   // what a write that ended the whole transaction took with it
        const auto started = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < toRun.size() && again.empty() && !gaveWay; ++i) {
            PendingWrite* w = toRun[i];
            const WriteOutcome outcome = runOne(*db, *w, inSavepoints, started);
            if (outcome == WriteOutcome::Written) {
                written.push_back(w);
                continue;
            }
            rolledBack = true;
            if (w->runAgain) {
                // SQL text giving way to the writes behind it: the whole batch is undone and waits again.
                gaveWay = true;
                for (std::size_t j = i + 1; j < toRun.size(); ++j) toRun[j]->runAgain = true;
                for (PendingWrite* undone : written) undone->runAgain = true;
                written.clear();
                if (!sqlite3_get_autocommit(db->handle())) sqlite3_exec(db->handle(), "rollback", nullptr, nullptr, nullptr);
                break;
            }
            if (outcome == WriteOutcome::Undone || (outcome == WriteOutcome::TransactionUndone && alone)) continue;
            if (outcome == WriteOutcome::TransactionUndone) {
                // The writes before this one went with it: all of the batch runs again, each in a
                // savepoint, so that this one alone is left out if it fails again.
                again = toRun;
                written.clear();
                savepoints = true;
                continue;
            }
            // The database ended the whole transaction (an interrupt, an OR ROLLBACK, a full disk): the
            // writes before this one are gone with it through no fault of theirs. They run again in a
            // fresh transaction with those not run yet; only this one has failed.
            again = written;
            again.insert(again.end(), toRun.begin() + static_cast<std::ptrdiff_t>(i) + 1, toRun.end());
            written.clear();
        }
        if (gaveWay) break;
        if (!again.empty()) {
            toRun.swap(again);
            continue;
        }
        if (sqlite3_get_autocommit(db->handle())) {
            fail(written, std::make_exception_ptr(DbError("写入数据库失败：事务已中止")));
        } else {
            try {
                if (totalsDeferred) foldDeferredLedgerTotals(*db);
                db->exec("commit");
                committed = !written.empty();
            } catch (...) {
                sqlite3_exec(db->handle(), "rollback", nullptr, nullptr, nullptr);
                fail(written, std::current_exception());
                rolledBack = true;
            }
        }
        break;
    }
    // Not while writes wait for this one to give way: the background checkpoint copies the log later.
    if (rolledBack && !gaveWay) db->truncateWalBeyond(kLargeWalBytes, std::chrono::milliseconds(1000));
    return committed && deferFlush;
}

void AccountSet::exclusive(const std::function<void(Database&)>& work)
{
    std::lock_guard lock(writeMutex_);
    Lease db = connect();
    withLedgerTotalsDeferred(*db, work);
}

AccountRegistry::AccountRegistry(std::string dataDir, ConnectionSettings settings)
    : dataDir_(existingFolder(std::move(dataDir))), settings_(std::move(settings)), registry_(databaseFile(dataDir_, "accounts"))
{
    settings_.stopFlag = &stopping_;
    registry_.exec(R"sql(
        create table if not exists Account (
            S_Name varchar(40) primary key collate nocase,
            DB_Name varchar(50) collate nocase,
            db_zt varchar(1),
            rq date text,
            ztbz varchar(20) collate nocase,
            DB_Bz varchar(200) collate nocase
        ))sql");
}

namespace {

// A letter or digit of any script. The C library knows them in its UTF-8 locale; where that locale is
// missing, the scripts a shop's names are written in.
bool letterOrDigit(std::uint32_t cp)
{
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8) return iswalnum_l(static_cast<wint_t>(cp), utf8) != 0;
    const std::pair<std::uint32_t, std::uint32_t> letters[] = {
        {0xC0, 0xD6},       {0xD8, 0xF6},       {0xF8, 0x24F},      {0x370, 0x3FF},   {0x400, 0x52F},
        {0x3040, 0x30FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xAC00, 0xD7AF}, {0xF900, 0xFAFF},
        {0x20000, 0x2FA1F},
    };
    return std::any_of(std::begin(letters), std::end(letters), [&](const auto& r) { return cp >= r.first && cp <= r.second; });
}

bool reservedName(const std::string& lowered)
{
    static const std::set<std::string> names = {"accounts", "con", "prn", "aux", "nul"};
    if (names.count(lowered)) return true;
    // com1..com9 and lpt1..lpt9, which some systems will not take as file names
    return lowered.size() == 4 && (lowered.rfind("com", 0) == 0 || lowered.rfind("lpt", 0) == 0) && lowered[3] >= '1' && lowered[3] <= '9';
}

} // namespace

bool AccountRegistry::isValidName(const std::string& name)
{
    // The name becomes a file name (NAME.db): letters of any script, digits, "_" and "-", not starting
    // with "-"; so no path separator, dot, space or control character can be in it.
    if (name.empty() || name.size() > 4 * kNameCharacters || name[0] == '-' || reservedName(lower(name))) return false;
    std::size_t characters = 0;
    const std::string_view text(name);
    for (std::size_t i = 0; i < text.size(); ++characters) {
        const std::size_t n = engine::utf8SequenceLength(text.substr(i));
        if (n == 0) return false;
        const std::uint32_t cp = engine::utf8CodePoint(text.substr(i, n));
        const bool ok = cp < 0x80 ? (std::isalnum(static_cast<int>(cp)) || cp == '_' || cp == '-') : letterOrDigit(cp);
        if (!ok) return false;
        i += n;
    }
    return characters <= kNameCharacters;
}

std::string AccountRegistry::nameRule()
{
    return "账套名称只能由字母（任何文字）、数字、下划线“_”和减号“-”组成，不能以减号开头，最多" + std::to_string(kNameCharacters) +
           "个字符，也不能是保留名称（accounts、con、nul 等）";
}

engine::Packet AccountRegistry::list()
{
    using engine::FieldType;
    engine::Packet packet;
    packet.fields = {{"S_Name", FieldType::String, 40}, {"DB_Name", FieldType::String, 50}, {"db_zt", FieldType::String, 1},
                     {"rq", FieldType::String, 10},     {"ztbz", FieldType::String, 20},    {"DB_Bz", FieldType::String, 200}};
    std::lock_guard lock(mutex_);
    Statement st(registry_.handle(), "select S_Name, DB_Name, db_zt, rq, ztbz, DB_Bz from Account order by rowid");
    while (st.step()) {
        engine::Row row;
        for (int c = 0; c < 6; ++c) row.emplace_back(st.text(c));
        packet.rows.push_back(std::move(row));
    }
    return packet;
}

bool AccountRegistry::exists(const std::string& name)
{
    std::lock_guard lock(mutex_);
    // Every call names its account set: the look-up is prepared once.
    if (!registered_) registered_ = std::make_unique<Statement>(registry_.handle(), "select 1 from Account where S_Name = ?");
    struct ResetAfter {
        Statement& st;
        ~ResetAfter() { st.reset(); }
    } resetAfter{*registered_};
    registered_->bind(1, name);
    return registered_->step();
}

AccountSet* AccountRegistry::find(const std::string& name)
{
    if (!isValidName(name) || !exists(name)) return nullptr;
    std::lock_guard lock(mutex_);
    return &open(name, true);
}

AccountSet& AccountRegistry::open(const std::string& name, bool existing)
{
    auto& slot = open_[lower(name)];
    if (!slot) {
        slot = std::make_unique<AccountSet>(name, databaseFile(dataDir_, lower(name)), &settings_);
        if (existing && onOpen_) onOpen_(*slot);
    }
    return *slot;
}

AccountSet& AccountRegistry::create(const AccountInfo& info)
{
    if (!isValidName(info.S_Name)) throw DbError(nameRule() + "：" + info.S_Name);
    if (exists(info.S_Name)) throw DbError("账套已经存在：" + info.S_Name);
    std::lock_guard lock(mutex_);
    const std::string file = databaseFile(dataDir_, lower(info.S_Name));
    if (std::filesystem::exists(file))
        throw DbError("数据文件夹中已有未登记的账套文件 " + file + "，不会覆盖它；请先核对该文件");
    AccountSet& set = open(info.S_Name, false);
    {
        Database db(set.path(), settings_);
        applyMigrations(db);
        Transaction tx(db);
        seedNewAccountSet(db);
        tx.commit();
    }
    try {
        Transaction tx(registry_);
        if (info.isDefault) registry_.exec("update Account set db_zt = '0', ztbz = ''");
        Statement st(registry_.handle(), "insert into Account (S_Name, DB_Name, db_zt, rq, ztbz, DB_Bz) values (?, ?, ?, ?, ?, ?)");
        st.bind(1, info.S_Name).bind(2, info.DB_Name.empty() ? info.S_Name : info.DB_Name).bind(3, info.isDefault ? "1" : "0");
        st.bind(4, today()).bind(5, info.isDefault ? "默认账套" : "").bind(6, info.note);
        st.step();
        tx.commit();
    } catch (...) {
        // The new file holds nothing yet; left behind unregistered it would block the name for good.
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix, ec);
        throw;
    }
    return set;
}

std::vector<std::string> AccountRegistry::unregisteredSetFiles()
{
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".db") continue;
        const std::string stem = entry.path().stem().string();
        if (lower(stem) == "accounts") continue;
        if (!isValidName(stem) || !exists(stem)) found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

void AccountRegistry::closeIdleConnections()
{
    std::lock_guard lock(mutex_);
    for (auto& [name, set] : open_) set->closeIdle();
}

} // namespace server::store
