#include "server/store/account_sets.h"

#include "server/store/schema.h"
#include "server/store/seed.h"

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

AccountSet::Lease::~Lease()
{
    db_->endCall();
    std::lock_guard lock(owner_.poolMutex_);
    owner_.idle_.push_back(std::move(db_));
}

AccountSet::Lease AccountSet::connect()
{
    {
        std::lock_guard lock(poolMutex_);
        if (!idle_.empty()) {
            auto db = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(db));
        }
    }
    auto db = std::make_unique<Database>(path_, settings_ ? *settings_ : ConnectionSettings{});
    checkpointer_.watch(*db);
    return Lease(*this, std::move(db));
}

void AccountSet::closeIdle()
{
    std::lock_guard lock(poolMutex_);
    idle_.clear();
}

struct AccountSet::PendingWrite {
    const std::function<void(Database&)>& work;
    bool done = false;
    std::exception_ptr error;
};

void AccountSet::write(const std::function<void(Database&)>& work)
{
    PendingWrite mine{work, false, nullptr};
    std::unique_lock queued(queueMutex_);
    queue_.push_back(&mine);
    // One writer at a time leads: it commits every write waiting when it starts, its own among them.
    // The others wait only for the commit of their own write, not for the lock, so a write committed
    // in one batch is answered at once and not after the batch that follows it.
    while (!mine.done) {
        if (leading_) {
            committed_.wait(queued, [&] { return mine.done || !leading_; });
            continue;
        }
        leading_ = true;
        std::vector<PendingWrite*> batch;
        batch.swap(queue_);
        queued.unlock();
        {
            std::lock_guard lock(writeMutex_);
            commitTogether(batch);
        }
        queued.lock();
        for (PendingWrite* w : batch) w->done = true; // only now: each write is committed or has failed
        leading_ = false;
        committed_.notify_all();
    }
    queued.unlock();
    if (mine.error) std::rethrow_exception(mine.error);
}

void AccountSet::commitTogether(std::vector<PendingWrite*>& batch)
{
    Lease db = connect();
    std::vector<PendingWrite*> written; // in the open transaction, waiting for its commit
    auto fail = [](std::vector<PendingWrite*>& writes, std::exception_ptr error) {
        for (PendingWrite* w : writes) w->error = error;
        writes.clear();
    };
    try {
        db->exec("begin immediate");
    } catch (...) {
        for (PendingWrite* w : batch) w->error = std::current_exception();
        return;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        PendingWrite* w = batch[i];
        try {
            db->startCall(); // each write has the statement time limit to itself
            db->exec("savepoint one_write");
            w->work(*db);
            db->exec("release one_write");
            db->endCall();
            written.push_back(w);
        } catch (...) {
            w->error = std::current_exception();
            db->endCall(); // the undo must run even when the write ran out of time
            if (!sqlite3_get_autocommit(db->handle())) {
                sqlite3_exec(db->handle(), "rollback to one_write; release one_write", nullptr, nullptr, nullptr);
                continue;
            }
            // The database ended the whole transaction: the writes before this one are gone too.
            fail(written, w->error);
            try {
                db->exec("begin immediate");
            } catch (...) {
                for (std::size_t j = i + 1; j < batch.size(); ++j) batch[j]->error = std::current_exception();
                return;
            }
        }
    }
    if (sqlite3_get_autocommit(db->handle())) {
        fail(written, std::make_exception_ptr(DbError("写入数据库失败：事务已中止")));
        return;
    }
    try {
        db->exec("commit");
    } catch (...) {
        sqlite3_exec(db->handle(), "rollback", nullptr, nullptr, nullptr);
        fail(written, std::current_exception());
    }
}

void AccountSet::exclusive(const std::function<void(Database&)>& work)
{
    std::lock_guard lock(writeMutex_);
    Lease db = connect();
    work(*db);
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

bool AccountRegistry::isValidName(const std::string& name)
{
    // The name becomes a file name: letters, digits and underscores only.
    if (name.empty() || name.size() > 40 || lower(name) == "accounts") return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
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
    Statement st(registry_.handle(), "select 1 from Account where S_Name = ?");
    st.bind(1, name);
    return st.step();
}

AccountSet* AccountRegistry::find(const std::string& name)
{
    if (!isValidName(name) || !exists(name)) return nullptr;
    std::lock_guard lock(mutex_);
    return &open(name);
}

AccountSet& AccountRegistry::open(const std::string& name)
{
    auto& slot = open_[lower(name)];
    if (!slot) slot = std::make_unique<AccountSet>(name, databaseFile(dataDir_, lower(name)), &settings_);
    return *slot;
}

AccountSet& AccountRegistry::create(const AccountInfo& info)
{
    if (!isValidName(info.S_Name)) throw DbError("账套名称只能由字母、数字和下划线组成：" + info.S_Name);
    if (exists(info.S_Name)) throw DbError("账套已经存在：" + info.S_Name);
    std::lock_guard lock(mutex_);
    const std::string file = databaseFile(dataDir_, lower(info.S_Name));
    if (std::filesystem::exists(file))
        throw DbError("数据文件夹中已有未登记的账套文件 " + file + "，不会覆盖它；请先核对该文件");
    AccountSet& set = open(info.S_Name);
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
