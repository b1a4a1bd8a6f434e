// The shop's own money records: the item names of expenses and other income, the records themselves,
// and the deposits, withdrawals and transfers of the cash and bank accounts. Every save runs in one
// transaction, checks the operator the calling program logged in, and moves the account's balance
// (Settlement.dqje) by the record's signed amount, storing the balance after it in the record.
//
// A change takes the previous account and amount from the stored rows, never from the packet: the
// stored rows are deleted (their after-delete triggers take their amounts back off their accounts,
// as for a delete the screens make by SQL) and written again under the same id or number.
#include "server/methods/card_payments.h"
#include "server/methods/document_checks.h"
#include "server/methods/method_helpers.h"
#include "server/methods/record_helpers.h"

#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/sale_posting.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace server::methods {

namespace {

using engine::posting::Connection;
using engine::posting::PacketRows;
using engine::posting::PostingRefused;
using engine::posting::PostingTime;
using engine::posting::Query;

// What differs between an expense and an other-income record (MoneyEntryKind).
struct MoneyEntrySide {
    int zt;
    const char* nameKind;      // Fy_Sr.zt
    int accountSign;           // the record's amount on its account
    const char* amountCaption;
    const char* missingName;
    const char* missingAccount;
};
constexpr MoneyEntrySide kExpenseSide{0, "费用", -1, "付款金额", "费用名称不能为空，请选择！", "付款方式不能为空，请选择！"};
constexpr MoneyEntrySide kIncomeSide{1, "收入", 1, "收款金额", "收入名称不能为空，请选择！", "收款方式不能为空，请选择！"};

const MoneyEntrySide& moneyEntrySide(long long zt)
{
    if (zt == 0) return kExpenseSide;
    if (zt == 1) return kIncomeSide;
    throw PostingRefused("记录类型不正确，不能保存！");
}

std::string trimmedText(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A business date "yyyy-mm-dd" (a longer text keeps its first ten characters).
std::string businessDate(const std::string& text)
{
    const std::string day = text.substr(0, 10);
    bool shaped = day.size() == 10 && day[4] == '-' && day[7] == '-';
    for (std::size_t i = 0; shaped && i < day.size(); ++i)
        if (i != 4 && i != 7) shaped = std::isdigit(static_cast<unsigned char>(day[i])) != 0;
    if (!shaped || !PostingTime::of(day + " 00:00:00")) throw PostingRefused("日期[" + text + "]不正确，不能保存！");
    return day;
}

void requireNamedAccount(Connection& db, const std::string& account, const char* missing)
{
    if (account.empty()) throw PostingRefused(missing);
    Query& q = db.query("select 1 from Settlement where Settlement = ?");
    q.bind(1, account);
    const bool known = q.step();
    q.run();
    if (!known) throw PostingRefused("账户[" + account + "]不存在，不能保存！");
}

void requireHandler(const std::string& handler)
{
    if (handler.empty()) throw PostingRefused("经办人不能为空，请选择！");
}

// --- item names ------------------------------------------------------------------------------------

const MoneyEntrySide& nameKindSide(const std::string& kind)
{
    if (kind == kExpenseSide.nameKind) return kExpenseSide;
    if (kind == kIncomeSide.nameKind) return kIncomeSide;
    throw rpc::Refusal(1, "名称类型[" + kind + "]不正确，不能保存！");
}

struct ItemName {
    std::string name, kind, remark, oldName;
    long long id = 0;
};

void requireNameFree(store::Database& db, const ItemName& item)
{
    store::Statement st(db.handle(), "select 1 from Fy_Sr where zt = ? and mc = ? and id <> ?");
    st.bind(1, item.kind).bind(2, item.name).bind(3, item.id);
    if (st.step()) throw rpc::Refusal(1, item.kind + "名称[" + item.name + "]已经存在，请重新输入！");
}

void addItemName(store::Database& db, const ItemName& item)
{
    store::Statement st(db.handle(), "insert into Fy_Sr (mc, zt, bz) values (?, ?, ?)");
    st.bind(1, item.name).bind(2, item.kind).bind(3, item.remark);
    st.step();
}

// The records of the kind that carry the old name take the new one: records name items by text.
void renameItem(store::Database& db, const ItemName& item, const MoneyEntrySide& side)
{
    store::Statement old(db.handle(), "select mc from Fy_Sr where id = ? and zt = ?");
    old.bind(1, item.id).bind(2, item.kind);
    if (!old.step()) throw rpc::Refusal(1, "该" + item.kind + "名称不存在，不能修改！");
    const std::string stored = old.text(0);
    store::Statement name(db.handle(), "update Fy_Sr set mc = ?, bz = ? where id = ?");
    name.bind(1, item.name).bind(2, item.remark).bind(3, item.id);
    name.step();
    store::Statement records(db.handle(), "update Fy_Sr_jl set mc = ? where mc = ? and zt = ?");
    records.bind(1, item.name).bind(2, stored).bind(3, static_cast<long long>(side.zt));
    records.step();
}

void saveItemName(store::Database& db, const ItemName& item, const std::string& clientId)
{
    if (loggedInOperator(db, clientId).empty()) throw rpc::Refusal(1, "操作员没有在本程序登录，不能保存！");
    const MoneyEntrySide& side = nameKindSide(item.kind);
    if (item.name.empty()) throw rpc::Refusal(1, item.kind + "名称不能为空！");
    requireNameFree(db, item);
    if (item.id == 0 && item.oldName.empty())
        addItemName(db, item);
    else
        renameItem(db, item, side);
}

// --- expense and other-income records --------------------------------------------------------------

struct MoneyEntry {
    bool change = false;
    long long id = 0;
    std::string name, date, handler, account, remark, operatorName, branch;
    double amount = 0;
    const MoneyEntrySide* side = nullptr;
};

MoneyEntry readMoneyEntry(const engine::Packet& packet)
{
    requireOneRow(packet);
    PacketRows row(packet);
    MoneyEntry e;
    e.side = &moneyEntrySide(row.integer(0, "zt", -1));
    e.change = row.integer(0, "add") == kChangeRecord;
    e.id = e.change ? row.integer(0, "id") : 0;
    e.name = trimmedText(row.text(0, "mc"));
    e.amount = checkedAmount(row, 0, "je", e.side->amountCaption);
    e.date = row.text(0, "rq");
    e.handler = row.text(0, "Personnel_Name");
    e.account = row.text(0, "Settlement");
    e.remark = row.text(0, "bz");
    e.operatorName = row.text(0, "U_Name");
    e.branch = row.text(0, "Chain_name");
    return e;
}

// The stored record of a change, deleted so that its trigger takes its amount back off its account;
// keeps its entry time.
std::string takeBackMoneyEntry(Connection& db, const MoneyEntry& e)
{
    Query& q = db.query("select jrrq from Fy_Sr_jl where id = ?");
    q.bind(1, e.id);
    if (!q.step()) {
        q.run();
        throw PostingRefused("该记录已经不存在，不能修改！");
    }
    const std::string enteredAt = q.text(0);
    q.run();
    Query& del = db.query("delete from Fy_Sr_jl where id = ?");
    del.bind(1, e.id);
    del.run();
    return enteredAt;
}

long long postMoneyEntry(Connection& db, MoneyEntry e, const std::string& clientId)
{
    requireOperator(db, e.operatorName, clientId);
    if (e.name.empty()) throw PostingRefused(e.side->missingName);
    e.date = businessDate(e.date);
    requireHandler(e.handler);
    requireNamedAccount(db, e.account, e.side->missingAccount);
    std::string enteredAt = PostingTime::now().dateTime;
    if (e.change) enteredAt = takeBackMoneyEntry(db, e);
    const double balance = engine::posting::addToAccount(db, e.account, e.side->accountSign * e.amount);
    Query& ins = db.query("insert into Fy_Sr_jl (id, mc, je, rq, Personnel_Name, Settlement, bz, zt, U_Name, Chain_name, jrrq, dqje) "
                          "values (nullif(?, 0), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    ins.bindAll(e.id, e.name, e.amount, e.date, e.handler, e.account, e.remark, static_cast<long long>(e.side->zt), e.operatorName,
                e.branch, enteredAt, balance);
    ins.run();
    return e.change ? e.id : db.lastInsertId();
}

// --- account movements -----------------------------------------------------------------------------

struct Movement {
    std::string account;
    double amount = 0; // signed: into the account
    std::string description;
};

struct MovementEntry {
    std::string number; // empty: a new movement
    std::string date, handler, remark, operatorName, branch;
    std::vector<Movement> rows;
};

// The next number of the prefix for the day: prefix + yyyymmdd + four digits.
std::string nextMovementNumber(Connection& db, const char* prefix, const std::string& day)
{
    const std::string stem = prefix + day;
    Query& q = db.query("select coalesce(max(cast(substr(T_ID, ?) as integer)), 0) from Xj_Yh_jl where T_ID like ? || '____'");
    q.bind(1, static_cast<long long>(stem.size() + 1)).bind(2, stem);
    const long long last = q.step() ? q.integer(0) : 0;
    q.run();
    char digits[24];
    std::snprintf(digits, sizeof digits, "%04lld", last + 1);
    return stem + digits;
}

// The stored rows of a changed movement, deleted so that their trigger takes their amounts back off
// their accounts; answers their entry time. Refuses a number of the other kind or one that is gone.
std::string takeBackMovement(Connection& db, const std::string& number, const char* prefix)
{
    if (number.rfind(prefix, 0) != 0) throw PostingRefused("单号[" + number + "]不正确，不能修改！");
    Query& q = db.query("select min(jrrq), count(*) from Xj_Yh_jl where T_ID = ?");
    q.bind(1, number);
    const bool found = q.step() && q.integer(1) > 0;
    const std::string enteredAt = found ? q.text(0) : std::string();
    q.run();
    if (!found) throw PostingRefused("单号[" + number + "]已经不存在，不能修改！");
    Query& del = db.query("delete from Xj_Yh_jl where T_ID = ?");
    del.bind(1, number);
    del.run();
    return enteredAt;
}

std::string postMovement(Connection& db, MovementEntry m, const char* prefix, const std::string& clientId)
{
    requireOperator(db, m.operatorName, clientId);
    m.date = businessDate(m.date);
    requireHandler(m.handler);
    const PostingTime now = PostingTime::now();
    std::string enteredAt = now.dateTime;
    if (m.number.empty())
        m.number = nextMovementNumber(db, prefix, now.day);
    else
        enteredAt = takeBackMovement(db, m.number, prefix);
    for (const Movement& row : m.rows) {
        const double balance = engine::posting::addToAccount(db, row.account, row.amount);
        Query& ins = db.query("insert into Xj_Yh_jl (mc, je, rq, jrrq, Personnel_Name, sm, bz, T_ID, U_Name, Chain_name, dqje) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        ins.bindAll(row.account, row.amount, m.date, enteredAt, m.handler, row.description, m.remark, m.number, m.operatorName, m.branch,
                    balance);
        ins.run();
    }
    return m.number;
}

// What the deposit and the transfer packets carry alike.
MovementEntry readMovementHeader(const engine::Packet& packet)
{
    requireOneRow(packet);
    PacketRows row(packet);
    MovementEntry m;
    m.number = trimmedText(row.text(0, "t_id"));
    m.date = row.text(0, "rq");
    m.handler = row.text(0, "Personnel_Name");
    m.remark = row.text(0, "bz");
    m.operatorName = row.text(0, "U_Name");
    m.branch = row.text(0, "Chain_name");
    return m;
}

MovementEntry readDeposit(Connection& db, const engine::Packet& packet)
{
    MovementEntry m = readMovementHeader(packet);
    PacketRows row(packet);
    const std::string account = row.text(0, "mc");
    requireNamedAccount(db, account, "账户名称不能为空，请选择！");
    const double amount = checkedAmount(row, 0, "je", "金额");
    std::string description = row.text(0, "sm");
    if (description.empty()) description = account + (amount < 0 ? "出款" : "入款");
    m.rows.push_back({account, amount, description});
    return m;
}

MovementEntry readTransfer(Connection& db, const engine::Packet& packet)
{
    MovementEntry m = readMovementHeader(packet);
    PacketRows row(packet);
    const std::string from = row.text(0, "mc_c"), to = row.text(0, "mc_r");
    requireNamedAccount(db, from, "出款账户不能为空，请选择！");
    requireNamedAccount(db, to, "入款账户不能为空，请选择！");
    if (engine::equalsIgnoreCase(from, to)) throw PostingRefused("出款账户与入款账户不能相同，请选择！");
    // The receiving amount is the transfer; the paying row is always its exact opposite.
    const double amount = checkedAmount(row, 0, "je_r", "转账金额");
    if (std::fabs(checkedAmount(row, 0, "je_c", "转账金额") + amount) > engine::kMoneyEpsilon)
        throw PostingRefused("转账金额不正确，不能保存！");
    m.rows.push_back({from, -amount, from + "转出"});
    m.rows.push_back({to, amount, to + "转入"});
    return m;
}

template <class Post>
nlohmann::json posted(rpc::MethodCall& c, const char* method, const engine::Packet& packet, Post post)
{
    postOnce(c, method, packet, {&packet}, [&](Connection& db) { return std::string(post(db)); });
    c.setMessage("");
    return ok();
}

} // namespace

void registerFinanceMethods(rpc::Dispatcher& d)
{
    d.add("Update_Money_FyZc_Mc", [](rpc::MethodCall& c) {
        const ItemName item{trimmedText(c.text("mc")), c.text("zt"), c.text("bz"), c.text("o_mc"), c.integer("id")};
        return written(c, [&](store::Database& db) { saveItemName(db, item, c.clientId()); });
    });
    d.add("Update_Money_FyZc", [](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("v1");
        return posted(c, "Update_Money_FyZc", packet, [&](Connection& db) {
            return std::to_string(postMoneyEntry(db, readMoneyEntry(packet), c.clientId()));
        });
    });
    d.add("Update_Money_XjYh", [](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("v1");
        return posted(c, "Update_Money_XjYh", packet, [&](Connection& db) { return postMovement(db, readDeposit(db, packet), "CR", c.clientId()); });
    });
    d.add("Update_Money_XjYh_zz", [](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("v1");
        return posted(c, "Update_Money_XjYh_zz", packet, [&](Connection& db) { return postMovement(db, readTransfer(db, packet), "ZZ", c.clientId()); });
    });
}

} // namespace server::methods
