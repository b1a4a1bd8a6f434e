#include "server/methods/product_code_change.h"

#include "server/methods/masterdata_tools.h"
#include "server/methods/record_helpers.h"
#include "server/store/schema.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace server::methods {

namespace {

constexpr const char* kKind = "ChangeSpid";

// Every column of the account set that holds a product code.
const char* const kProductCodeColumns[] = {"P_ID", "Spid", "cxfa_p_id", "P_ID_1", "P_ID_2"};

// The ledgers whose rows record what happened and that no posting looks up by product code: their rows
// may take the new code before the product does. Open batches (T_SL > 0) are drawn on by product code
// and change with the product.
// The stock ledger's product indexes hold the kinds other than sales, and its sales are found in time
// order by kind: its rows are changed in those two parts, each read through an index of its own.
struct HistoryTable {
    const char* table;
    const char* stillInUse; // rows that change only with the product; null: none
    const char* part;       // the rows of the table this entry changes; null: all
};
const HistoryTable kHistoryTables[] = {{"StockChange", "coalesce(T_SL, 0) > 0", "Zt <> 4"},
                                       {"StockChange", "coalesce(T_SL, 0) > 0", "(Zt = 4 or Zt is null)"},
                                       {"CB_Change", nullptr, nullptr},
                                       {"Part_Money_mx", nullptr, nullptr}};

// The conditions that split a table's rows into the parts its indexes reach: one empty one for most.
std::vector<std::string> partsOf(const std::string& table)
{
    std::vector<std::string> parts;
    for (const HistoryTable& h : kHistoryTables)
        if (h.part && table == h.table) parts.push_back(std::string(" and ") + h.part);
    if (parts.empty()) parts.emplace_back();
    return parts;
}

struct CodeColumn {
    std::string table, column;
};

std::vector<CodeColumn> codeColumns(store::Database& db)
{
    std::vector<CodeColumn> out;
    for (const std::string& table : tables(db))
        if (!store::isLedgerTotalsTable(table)) // they follow the ledgers' rows by trigger
        for (const char* column : kProductCodeColumns)
            if (hasColumn(db, table, column)) out.push_back({table, column});
    return out;
}

bool indexedBy(store::Database& db, const std::string& table, const std::string& column)
{
    store::Statement st(db.handle(), "select 1 from pragma_index_list(?1) l where (select name from pragma_index_info(l.name) "
                                     "where seqno = 0) = ?2 collate nocase");
    st.bind(1, table).bind(2, column);
    return st.step();
}

// The history columns a step may change: only those found through an index, so that a step reads no
// more rows than it changes.
struct SteppedColumn {
    CodeColumn column;
    const HistoryTable* history;
};
std::vector<SteppedColumn> steppedColumns(store::Database& db)
{
    std::vector<SteppedColumn> out;
    for (const HistoryTable& h : kHistoryTables)
        for (const CodeColumn& c : codeColumns(db))
            if (c.table == h.table && indexedBy(db, c.table, c.column)) out.push_back({c, &h});
    return out;
}

bool haveJobTable(store::Database& db)
{
    return db.scalar("select 1 from sqlite_master where type = 'table' and name = 'ServerJob'") == "1";
}

struct Job {
    long long id = 0;
    std::string from, to, user;
    int stage = 0;
};

std::optional<Job> readJob(store::Database& db, long long id)
{
    store::Statement st(db.handle(), "select Old_Code, New_Code, U_Name, Stage from ServerJob where id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return Job{id, st.text(0), st.text(1), st.text(2), static_cast<int>(st.integer(3))};
}

void checkChange(store::Database& db, const std::string& from, const std::string& to)
{
    if (to.empty()) throw rpc::Refusal(1, "商品编码不能为空，请重新输入！");
    if (!rowExists(db, "PartBasic", "P_ID", from)) throw rpc::Refusal(1, "该商品不存在：" + from);
    if (to == from) throw rpc::Refusal(1, "新的商品编号与原始编号相同！");
    if (rowExists(db, "PartBasic", "P_ID", to)) throw rpc::Refusal(1, "商品编码已经存在：" + to);
}

// Every row that still holds the old code takes the new one, the job ends and the use log says so: one
// transaction, so that the product, its stock and whatever was posted under the old code meanwhile
// change together.
void changeEverywhere(store::Database& db, const std::string& from, const std::string& to, const std::string& user)
{
    for (const CodeColumn& c : codeColumns(db))
        for (const std::string& part : partsOf(c.table)) {
            store::Statement st(db.handle(), "update " + quotedName(c.table) + " set " + c.column + " = ? where " + c.column + " = ?" + part);
            st.bind(1, to).bind(2, from);
            st.step();
        }
    store::Statement log(db.handle(), "insert into UseLog (Date_Time, U_Name, Content) values (now_text(), ?, ?)");
    log.bind(1, user).bind(2, "更换商品编号：" + from + " → " + to);
    log.step();
}

void finish(store::Database& db, const Job& job)
{
    store::Statement done(db.handle(), "delete from ServerJob where id = ?"); // first: its guards let the change through
    done.bind(1, job.id);
    done.step();
    changeEverywhere(db, job.from, job.to, job.user);
}

// One transaction of the job: up to `rows` rows of the history column at the job's stage, or the last
// one. True when the job is done.
bool step(store::Database& db, long long id, std::uint32_t rows)
{
    const std::optional<Job> job = readJob(db, id);
    if (!job) return true;
    const auto stepped = steppedColumns(db);
    if (job->stage >= static_cast<int>(stepped.size())) {
        finish(db, *job);
        return true;
    }
    const auto& [c, history] = stepped[static_cast<std::size_t>(job->stage)];
    const std::string name = quotedName(c.table);
    const std::string part = history->part ? std::string(" and ") + history->part : std::string();
    const std::string inUse = history->stillInUse ? std::string(" and not (") + history->stillInUse + ")" : std::string();
    store::Statement st(db.handle(), "update " + name + " set " + c.column + " = ?1 where rowid in (select rowid from " + name +
                                         " where " + c.column + " = ?2" + part + inUse + " limit ?3)");
    st.bind(1, job->to).bind(2, job->from).bind(3, static_cast<long long>(rows));
    st.step();
    const long long changed = sqlite3_changes(db.handle());
    store::Statement progress(db.handle(), "update ServerJob set Stage = Stage + ?, Rows_Done = Rows_Done + ? where id = ?");
    progress.bind(1, changed < static_cast<long long>(rows) ? 1LL : 0LL).bind(2, changed).bind(3, id);
    progress.step();
    return false;
}

std::mutex observerMutex;
std::function<bool(int)> stepObserver;

bool stepObserved(int steps)
{
    std::function<bool(int)> observer;
    {
        std::lock_guard lock(observerMutex);
        observer = stepObserver;
    }
    return !observer || observer(steps);
}

// The jobs a thread is running now, by account set and id: a job no thread runs (its call failed) is
// taken up again by the same change asked again.
std::mutex activeMutex;
std::set<std::pair<const store::AccountSet*, long long>> activeJobs;

class ActiveJob {
public:
    ActiveJob(const store::AccountSet& set, long long id) : key_(&set, id)
    {
        std::lock_guard lock(activeMutex);
        taken_ = activeJobs.insert(key_).second;
    }
    ~ActiveJob()
    {
        if (!taken_) return;
        std::lock_guard lock(activeMutex);
        activeJobs.erase(key_);
    }
    ActiveJob(const ActiveJob&) = delete;
    ActiveJob& operator=(const ActiveJob&) = delete;
    bool taken() const { return taken_; }

private:
    std::pair<const store::AccountSet*, long long> key_;
    bool taken_ = false;
};

// Steps write far faster than the log is copied back into the database: once the log is long, the next
// commit copies it itself, and a posting behind it waits for that. A step therefore waits for a copy in
// the background to end (a few seconds at most) before it writes more.
void letTheLogBeCopied(const store::AccountSet& set)
{
    constexpr auto kLongest = std::chrono::seconds(5);
    const auto until = std::chrono::steady_clock::now() + kLongest;
    while (set.checkpointer().copying() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Runs the job's steps to its end; false when the observer left it unfinished.
bool runJob(store::AccountSet& set, long long id)
{
    // The job goes on whatever happens to the call that started it: a client that hangs up does not stop it.
    store::CallClientScope noClient(nullptr);
    const std::uint32_t rows = std::max<std::uint32_t>(1, set.toolStepRows());
    bool done = false;
    for (int steps = 1; !done; ++steps) {
        letTheLogBeCopied(set);
        set.writeAlone([&](store::Database& db) { done = step(db, id, rows); });
        if (!done && !stepObserved(steps)) return false;
    }
    return true;
}

} // namespace

void changeProductCode(store::AccountSet& set, const std::string& from, const std::string& to, const std::string& user)
{
    long long id = 0;
    bool changedAtOnce = false;
    set.write([&](store::Database& db) {
        checkChange(db, from, to);
        if (!haveJobTable(db)) { // a set not upgraded yet: in one transaction, as it always was
            changeEverywhere(db, from, to, user);
            changedAtOnce = true;
            return;
        }
        store::Statement running(db.handle(), "select id, Old_Code, New_Code from ServerJob where Kind = ? limit 1");
        running.bind(1, std::string(kKind));
        if (running.step()) {
            if (running.text(1) == from && running.text(2) == to) { // the same change, left unfinished: go on with it
                id = running.integer(0);
                return;
            }
            throw rpc::Refusal(1, "正在更换商品编号（" + running.text(1) + " → " + running.text(2) + "），请等它完成后再试");
        }
        store::Statement add(db.handle(), "insert into ServerJob (Kind, Old_Code, New_Code, U_Name, Started) values (?, ?, ?, ?, now_text())");
        add.bind(1, std::string(kKind)).bind(2, from).bind(3, to).bind(4, user);
        add.step();
        id = sqlite3_last_insert_rowid(db.handle());
    });
    if (changedAtOnce) return;
    const ActiveJob active(set, id);
    if (!active.taken()) throw rpc::Refusal(1, "正在更换商品编号（" + from + " → " + to + "），请等它完成后再试");
    std::string stopped;
    try {
        if (runJob(set, id)) return;
    } catch (const std::exception& e) {
        stopped = "：" + store::shownErrorText(e.what());
    }
    throw store::DbError("更换商品编号未完成" + stopped + "。已更换的部分保留，再次更换同一编号或服务器重新启动时会继续完成");
}

void resumeJobs(store::AccountSet& set)
{
    std::error_code ec;
    if (!std::filesystem::exists(set.path(), ec)) return; // a set whose file is gone is not made anew here
    std::vector<long long> ids;
    {
        store::AccountSet::Lease db = set.connect();
        if (!haveJobTable(*db)) return;
        store::Statement st(db->handle(), "select id from ServerJob where Kind = ? order by id");
        st.bind(1, std::string(kKind));
        while (st.step()) ids.push_back(st.integer(0));
    }
    for (long long id : ids) {
        const ActiveJob active(set, id);
        if (active.taken() && !runJob(set, id)) return;
    }
}

void setJobStepObserver(std::function<bool(int steps)> observer)
{
    std::lock_guard lock(observerMutex);
    stepObserver = std::move(observer);
}

} // namespace server::methods
