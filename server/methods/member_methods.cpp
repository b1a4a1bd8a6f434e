// Members and member types: Get_Autohyid, Update_hyxx, Delete_hyxx, Update_hylx, Delete_hylx, and the
// clearing of every member's points and spending, Delete_Hy_jf_je.
#include "server/methods/member_methods.h"

#include "engine/common/password.h"
#include "engine/common/pinyin_initials.h"
#include "engine/members/member_upgrade.h"
#include "engine/members/points_earned.h"
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/sale_posting.h"
#include "server/methods/card_payments.h"
#include "server/methods/method_helpers.h"
#include "server/methods/record_helpers.h"
#include "server/store/account_sets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace server::methods {

namespace {


// --- the one-row save packets ----------------------------------------------------------------------

class PacketRow {
public:
    // Takes the packet over by move, so the pointers value() gives out stay valid as long as this
    // row lives. An empty packet is refused here, which lets value() use rows.front() unchecked;
    // rows after the first are not read.
    explicit PacketRow(engine::Packet packet) : packet_(std::move(packet))
    {
        if (packet_.rows.empty()) throw rpc::Refusal(1, "保存的数据包中没有记录");
    }
    // Tells a column that was not sent from one sent as 0, which number() alone cannot;
    // readMemberType needs this for its default rate.
    bool has(const char* field) const { return packet_.fieldIndex(field) >= 0; }
    // A missing field, a short row or a value of no listed type gives "". Doubles go through
    // std::to_string with its six decimals, so 1.5 reads as "1.500000"; booleans become "1" or
    // "0".
    std::string text(const char* field) const
    {
        const engine::Value* v = value(field);
        if (!v) return {};
        if (auto* s = std::get_if<std::string>(v)) return *s;
        if (auto* i = std::get_if<std::int64_t>(v)) return std::to_string(*i);
        if (auto* d = std::get_if<double>(v)) return std::to_string(*d);
        if (auto* m = std::get_if<engine::Money>(v)) return m->toString(4);
        if (auto* b = std::get_if<bool>(v)) return *b ? "1" : "0";
        return {};
    }
    std::string trimmed(const char* field) const
    {
        std::string s = text(field);
        // The unsigned char parameter matters: std::isspace is undefined for negative values,
        // which the bytes of Chinese text can be where char is signed. A value of blanks only is
        // emptied by the first erase, and the second then has nothing to remove.
        auto notSpace = [](unsigned char ch) { return !std::isspace(ch); };
        s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
        s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
        return s;
    }
    // A missing field counts as 0, but text that Money cannot parse is refused with the field's
    // name, so a mistyped amount is not saved as 0. Text takes the precision of Money, since it is
    // parsed through it.
    double number(const char* field) const
    {
        const engine::Value* v = value(field);
        if (!v) return 0;
        if (auto* i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
        if (auto* d = std::get_if<double>(v)) return *d;
        if (auto* m = std::get_if<engine::Money>(v)) return m->toDouble();
        if (auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
        if (auto* s = std::get_if<std::string>(v)) {
            engine::Money m;
            if (engine::Money::parse(*s, m)) return m.toDouble();
            throw rpc::Refusal(1, std::string("字段") + field + "不是数字：" + *s);
        }
        return 0;
    }
    // Goes through number(), so true, 1 and the text "1" all switch the flag on, and a missing
    // field leaves it off.
    bool flag(const char* field) const { return number(field) != 0; }

private:
    // Null stands for both an absent column and a first row shorter than the field list; text()
    // and number() turn it into their own defaults.
    const engine::Value* value(const char* field) const
    {
        const int index = packet_.fieldIndex(field);
        if (index < 0 || index >= static_cast<int>(packet_.rows.front().size())) return nullptr;
        return &packet_.rows.front()[static_cast<std::size_t>(index)];
    }
    engine::Packet packet_;
};

// True when the query finds at least one row. The SQL must have exactly one parameter, which is
// bound as text.
bool exists(store::Database& db, const char* sql, const std::string& key)
{
    store::Statement st(db.handle(), sql);
    st.bind(1, key);
    return st.step();
}

// storeMember and saveMemberType take any mode other than kNewRecord as an edit, so the mode has
// to be checked before either is reached.
void requireMode(int zt)
{
    if (zt != kNewRecord && zt != kChangeRecord) throw rpc::Refusal(1, "保存方式只能是0(新增)或1(修改)：" + std::to_string(zt));
}

// --- members ------------------------------------------------------------------------------------------

// The next member number after the highest all-digit number, keeping its width; "000001" for the first.
std::string proposedMemberId(store::Database& db)
{
    // The empty number is excluded separately because it contains no non-digit and would pass the
    // glob. Length is ordered first: by text alone "999" would come out above "1000".
    store::Statement st(db.handle(),
                        "select M_ID from Member where M_ID <> '' and M_ID not glob '*[^0-9]*' "
                        "order by length(M_ID) desc, M_ID desc limit 1");
    if (!st.step()) return "000001";
    std::string last = st.text(0);
    std::string next = last;
    int i = static_cast<int>(next.size()) - 1;
    // Adds one to the text digit by digit, so no number is too long for it. "000129" turns its 9
    // to 0, raises the 2 to 3 and stops at "000130".
    for (; i >= 0; --i) {
        if (next[static_cast<std::size_t>(i)] < '9') { ++next[static_cast<std::size_t>(i)]; break; }
        next[static_cast<std::size_t>(i)] = '0';
    }
    // The index passes the front only when every digit was a 9: "999" has become "000" and gets a
    // leading 1, "1000". This is the one case where the width grows.
    if (i < 0) next.insert(next.begin(), '1');
    return next;
}

// The consumption password as stored: its hash; "" for none. An edit that sends back the stored hash
// (the editor never sees the password itself) keeps it.
std::string storedPassword(const std::string& sent, const std::string& stored)
{
    // An empty value is not taken as "unchanged": on an edit it removes the password the member
    // had.
    if (sent.empty()) return {};
    if (!stored.empty() && sent == stored) return stored;
    // Hashing works on a local copy because the parameter is const and the plain text is wiped
    // from the copy afterwards.
    std::string password = sent;
    std::string hash = engine::hashPassword(password);
    engine::wipe(password);
    return hash;
}

// One member as read from a save packet, before any check. Received, account and operatorName
// serve only the opening payment of a new member; an edit reads them but does not use them.
struct MemberRecord {
    std::string id, name, shortName, type, joined, password, expiry, sex, birthday, tel, credentials, address, remark, branch;
    long long points = 0;
    double balance = 0, spending = 0;
    bool disabled = false, autoUpgrade = false;
    long long calendar = 0;
    std::string operatorName;
    // The payment of a new member's opening balance: received, and the account that received it.
    double received = 0;
    std::string account;
};

// Only converts and normalises; apart from text that is no number, nothing is refused here. The
// rules are in validateMember, which needs the database, so this part can run before the write
// begins.
MemberRecord readMember(const PacketRow& row)
{
    MemberRecord m;
    m.id = row.trimmed("M_ID");
    m.name = row.trimmed("M_Name");
    // Searches match the short form; the clients leave it to the server.
    m.shortName = row.trimmed("M_NameShort");
    // An edit that leaves the short form blank gets it built again from the name it sends, while a
    // short form that is sent is kept even if the name has changed.
    if (m.shortName.empty()) m.shortName = engine::pinyinIndex(m.name);
    m.type = row.trimmed("M_Type");
    m.joined = row.trimmed("Add_RQ");
    // Clamped before rounding so that any number read stays a number; the checks refuse what is beyond.
    m.points = std::llround(std::clamp(row.number("M_Integral"), -1e15, 1e15));
    m.balance = engine::roundMoney(row.number("M_Money"));
    m.spending = engine::roundMoney(row.number("M_Consume"));
    // Read untrimmed, unlike the fields around it: blanks are part of a password, and a stored
    // hash sent back has to match exactly.
    m.password = row.text("M_Pass");
    m.disabled = row.flag("M_State");
    m.expiry = row.trimmed("End_Data");
    m.sex = row.trimmed("M_Sex");
    // Rounded, not cut off: 1.4 becomes 1 and is accepted, 1.6 becomes 2 and is refused by
    // validateMember.
    m.calendar = std::llround(row.number("BirState"));
    m.birthday = row.trimmed("M_Birthday");
    m.tel = row.trimmed("M_Tel");
    m.credentials = row.trimmed("M_Credentials");
    m.address = row.trimmed("M_Address");
    m.remark = row.text("M_Bz");
    m.autoUpgrade = row.flag("zdsj");
    m.branch = row.trimmed("Chain_ID");
    m.operatorName = row.trimmed("u_name");
    m.received = engine::roundMoney(row.number("ssje"));
    m.account = row.trimmed("fkfs");
    return m;
}

// Applies to new members and edits alike, so an edit is refused as well when its type no longer
// exists or a balance it sends is out of range, although updateMember does not write the balances.
void validateMember(store::Database& db, const MemberRecord& m)
{
    if (m.id.empty()) throw rpc::Refusal(1, "会员编号不能为空！");
    if (m.name.empty()) throw rpc::Refusal(1, "会员姓名不能为空！");
    if (m.type.empty()) throw rpc::Refusal(1, "会员类型不能为空！");
    if (!exists(db, "select 1 from Member_Type where M_T_Name = ?", m.type)) throw rpc::Refusal(1, "会员类型不存在：" + m.type);
    if (m.calendar != 0 && m.calendar != 1) throw rpc::Refusal(1, "生日类型只能是0(公历)或1(农历)");
    // The card's amounts within what a card payment may carry, its points within what points hold.
    const std::pair<double, const char*> amounts[] = {{m.balance, "储值余额"}, {m.received, "实收金额"}, {m.spending, "累计消费"}};
    // Written as "not within the limit" so that NaN, for which every comparison is false, is
    // refused too. The limit holds in both directions; negative amounts within it pass.
    for (const auto& [amount, caption] : amounts)
        if (!(std::fabs(amount) <= kLargestCardAmount)) throw rpc::Refusal(1, std::string(caption) + "超出范围，不能保存！");
    if (!(std::fabs(static_cast<double>(m.points)) <= engine::members::kPointsLimit)) throw rpc::Refusal(1, "会员积分超出范围，不能保存！");
}

// Writes the balances straight from the record; this is the one place in the member save where
// they are set. The type and the ranges must have been checked before.
void insertMember(store::Database& db, const MemberRecord& m)
{
    // Rows saved earlier in the same transaction count too: when two rows of an import carry the
    // same number, the second one is refused here.
    if (exists(db, "select 1 from Member where M_ID = ?", m.id)) throw rpc::Refusal(1, "会员编号已经存在：" + m.id);
    store::Statement st(db.handle(),
                        "insert into Member (M_ID, M_Name, M_NameShort, M_Type, Add_RQ, M_Integral, M_Money, M_Consume, M_Pass, "
                        "M_State, End_Data, M_Sex, BirState, M_Birthday, M_Tel, M_Credentials, M_Address, M_Bz, zdsj, End_Rq, "
                        "Chain_ID, SrSMS_ZT) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, '')");
    // Positions count the question marks, not the columns: End_Rq is the literal '' in the
    // statement, so Chain_ID, the 21st column, is parameter 20.
    st.bind(1, m.id).bind(2, m.name).bind(3, m.shortName).bind(4, m.type).bind(5, m.joined).bind(6, m.points).bind(7, m.balance);
    // No stored hash is passed for a new member, so whatever was sent is hashed, even text that
    // looks like a hash.
    st.bind(8, m.spending).bind(9, storedPassword(m.password, {})).bind(10, static_cast<long long>(m.disabled)).bind(11, m.expiry);
    st.bind(12, m.sex).bind(13, m.calendar).bind(14, m.birthday).bind(15, m.tel).bind(16, m.credentials).bind(17, m.address);
    st.bind(18, m.remark).bind(19, static_cast<long long>(m.autoUpgrade)).bind(20, m.branch);
    st.step();
}

// A new member's opening balance is money paid into the card: one row of the card payments, the
// received part booked on its account. What the balance holds beyond the money received counts as
// given on top, so that the payments of a card always add up to what it was loaded with.
void recordOpeningBalance(store::Database& db, const MemberRecord& m)
{
    // Amounts under 0.00005 count as zero. With nothing loaded and nothing received there is no
    // payment to record, and no account is asked for.
    if (std::abs(m.balance) < 0.00005 && std::abs(m.received) < 0.00005) return;
    // The account is required only when money was received. A balance of 50 with nothing received
    // is booked as 50 given, and an unknown account is then replaced by an empty one instead of
    // being refused.
    const bool accountKnown = !m.account.empty() && exists(db, "select 1 from Settlement where Settlement = ?", m.account);
    if (std::abs(m.received) >= 0.00005 && !accountKnown)
        throw rpc::Refusal(1, m.account.empty() ? "请选择收款账户！" : "收款账户[" + m.account + "]不存在，不能保存！");
    // A balance of 120 with 100 received is booked as 100 received and 20 given.
    CardPayment opening{m.id, m.received, engine::roundMoney(m.balance - m.received), accountKnown ? m.account : std::string(),
                        m.operatorName, "新会员期初储值", m.branch};
    bookCardPayment(db.posting(), opening, engine::posting::PostingTime::now().dateTime);
}

// An edit changes the member's data, never its balances: points, stored value and spending move only
// through their own postings, which an editor opened earlier would otherwise overwrite.
void updateMember(store::Database& db, const MemberRecord& m)
{
    // Read first for two reasons: storedPassword needs the present hash to recognise it when it
    // comes back, and an update of a missing member would change no row without raising an error.
    store::Statement old(db.handle(), "select M_Pass from Member where M_ID = ?");
    old.bind(1, m.id);
    if (!old.step()) throw rpc::Refusal(1, "会员不存在：" + m.id);
    const std::string password = storedPassword(m.password, old.text(0));
    store::Statement st(db.handle(),
                        "update Member set M_Name = ?, M_Type = ?, Add_RQ = ?, M_Pass = ?, M_State = ?, End_Data = ?, M_Sex = ?, "
                        "BirState = ?, M_Birthday = ?, M_Tel = ?, M_Credentials = ?, M_Address = ?, M_Bz = ?, zdsj = ?, "
                        "Chain_ID = ?, M_NameShort = ? where M_ID = ?");
    st.bind(1, m.name).bind(2, m.type).bind(3, m.joined).bind(4, password).bind(5, static_cast<long long>(m.disabled));
    st.bind(6, m.expiry).bind(7, m.sex).bind(8, m.calendar).bind(9, m.birthday).bind(10, m.tel).bind(11, m.credentials);
    st.bind(12, m.address).bind(13, m.remark).bind(14, static_cast<long long>(m.autoUpgrade)).bind(15, m.branch);
    st.bind(16, m.shortName).bind(17, m.id);
    st.step();
}

// Only the stored value stands in the way of deleting; points and spending go with the row.
void deleteMember(store::Database& db, const std::string& id)
{
    store::Statement st(db.handle(), "select M_Money from Member where M_ID = ?");
    st.bind(1, id);
    if (!st.step()) throw rpc::Refusal(1, "会员不存在：" + id);
    // Compared as Money, so a remainder of binary arithmetic too small for Money does not block
    // the deletion. A negative balance blocks it just as a positive one does.
    if (engine::Money::fromDouble(st.real(0)) != engine::Money())
        throw rpc::Refusal(1, "该会员卡内还有储值余额，不能删除！");
    store::Statement del(db.handle(), "delete from Member where M_ID = ?");
    del.bind(1, id);
    del.step();
}

// --- member types -------------------------------------------------------------------------------------

struct MemberTypeRecord {
    long long id = 0;
    std::string name;
    double rate = 1, pointsRate = 0, lower = 0, upper = 0;
};

// Unlike readMember this also checks the values, since none of these rules needs the database; a
// bad packet is refused before a write is begun.
MemberTypeRecord readMemberType(const PacketRow& row, int zt)
{
    MemberTypeRecord t;
    const std::string id = row.trimmed("id");
    if (zt == kChangeRecord) {
        // Checked for digits first because std::stoll would accept a number followed by other
        // text: "12a" would change type 12.
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) throw rpc::Refusal(1, "会员类型编号不正确：" + id);
        t.id = std::stoll(id);
    }
    t.name = row.trimmed("M_T_Name");
    // A packet without the column means no discount, a rate of 1; number() alone would give 0,
    // which is refused below.
    t.rate = row.has("Dzl") ? row.number("Dzl") : 1;
    t.pointsRate = row.number("M_T_Jf");
    // The field sx fills the lower bound and xx the upper one, here and in the table's columns of
    // the same names.
    t.lower = engine::roundMoney(row.number("sx"));
    t.upper = engine::roundMoney(row.number("xx"));
    if (t.name.empty()) throw rpc::Refusal(1, "会员类型名称不能为空！");
    // A rate of 0 would give the type's members everything for nothing.
    if (!(t.rate > 0)) throw rpc::Refusal(1, "折扣率必须大于0！");
    // The rate is a fraction of the price: 0.85 is accepted, 85 is refused.
    if (t.rate > 1) throw rpc::Refusal(1, "折扣率必须在0到1之间！");
    if (t.pointsRate < 0) throw rpc::Refusal(1, "积分比例不能小于0！");
    if (t.lower < 0 || t.upper < 0 || t.lower > t.upper) throw rpc::Refusal(1, "升级区间不正确：下限不能大于上限，也不能小于0！");
    return t;
}

// Members refer to their type by name, not by id, so a name must stay unique and a rename has to
// reach the rows that use it. Everything here belongs in one transaction, or a failure midway
// would leave members with a type that is gone.
void saveMemberType(store::Database& db, const MemberTypeRecord& t, int zt)
{
    // Text derived from the two bounds and stored beside them; the insert and the update both
    // write it, so it cannot lag behind the numbers.
    const std::string rangeText = engine::upgradeRangeText(engine::Money::fromDouble(t.lower), engine::Money::fromDouble(t.upper));
    // The type's own row is left out, so saving it under an unchanged name is no clash. Without
    // this check a rename onto another type's name would merge the members of both.
    store::Statement same(db.handle(), "select id from Member_Type where M_T_Name = ? and id <> ?");
    same.bind(1, t.name).bind(2, t.id);
    if (same.step()) throw rpc::Refusal(1, "会员类型已经存在：" + t.name);
    if (zt == kNewRecord) {
        store::Statement st(db.handle(), "insert into Member_Type (M_T_Name, Dzl, M_T_Jf, sx, xx, sjbz) values (?, ?, ?, ?, ?, ?)");
        st.bind(1, t.name).bind(2, t.rate).bind(3, t.pointsRate).bind(4, t.lower).bind(5, t.upper).bind(6, rangeText);
        st.step();
        return;
    }
    store::Statement old(db.handle(), "select M_T_Name from Member_Type where id = ?");
    old.bind(1, t.id);
    if (!old.step()) throw rpc::Refusal(1, "会员类型不存在：" + std::to_string(t.id));
    // Kept before the update overwrites it; it is the only key by which the members and rates of
    // the old name can still be found.
    const std::string oldName = old.text(0);
    store::Statement st(db.handle(), "update Member_Type set M_T_Name = ?, Dzl = ?, M_T_Jf = ?, sx = ?, xx = ?, sjbz = ? where id = ?");
    st.bind(1, t.name).bind(2, t.rate).bind(3, t.pointsRate).bind(4, t.lower).bind(5, t.upper).bind(6, rangeText).bind(7, t.id);
    st.step();
    // Members and the type's product rates name the type: a rename carries over to them.
    if (oldName != t.name) {
        for (const char* sql : {"update Member set M_Type = ? where M_Type = ?", "update Member_dzl set hylx = ? where hylx = ?"}) {
            store::Statement rename(db.handle(), sql);
            rename.bind(1, t.name).bind(2, oldName);
            rename.step();
        }
    }
}

// The id is compared as text, so input that is no number, or "07" for type 7, finds nothing and is
// refused as unknown.
void deleteMemberType(store::Database& db, const std::string& idText)
{
    store::Statement st(db.handle(), "select M_T_Name from Member_Type where cast(id as text) = ?");
    st.bind(1, idText);
    if (!st.step()) throw rpc::Refusal(1, "会员类型不存在：" + idText);
    const std::string name = st.text(0);
    // Members hold only the type's name; deleting a type in use would leave them with one that
    // validateMember refuses at their next edit.
    if (exists(db, "select 1 from Member where M_Type = ?", name)) throw rpc::Refusal(1, "该会员类型正在使用，不能删除！");
    // The product rates go with the type: left behind, they would apply to a later type given the
    // same name.
    for (const char* sql : {"delete from Member_dzl where hylx = ?", "delete from Member_Type where M_T_Name = ?"}) {
        store::Statement del(db.handle(), sql);
        del.bind(1, name);
        del.step();
    }
}

// --- clearing points and spending -------------------------------------------------------------------

// Clearing every member's balances is the administrator's: the operator that the calling program run
// registered last must be admin. Answers that operator.
std::string requireAdministrator(store::Database& db, const std::string& clientId)
{
    const std::string name = loggedInOperator(db, clientId);
    if (name.empty()) throw rpc::Refusal(1, "操作员没有在本程序登录，不能清除会员信息！");
    if (name != "admin") throw rpc::Refusal(1, "该功能只能admin用户操作！");
    return name;
}

// Clears the balances and notes in the operation log who cleared what, since nothing else tells
// afterwards where the members' points went.
void clearMemberBalances(store::Database& db, const std::string& operatorName, bool points, bool spending)
{
    // Only rows with something to clear are touched; a null counts as 0 and stays null.
    if (points) db.exec("update Member set M_Integral = 0 where coalesce(M_Integral, 0) <> 0");
    if (spending) db.exec("update Member set M_Consume = 0 where coalesce(M_Consume, 0) <> 0");
    // With neither chosen nothing was changed, so nothing is logged.
    if (!points && !spending) return;
    const std::string what = points && spending ? "清除会员积分和会员消费金额" : points ? "清除会员积分" : "清除会员消费金额";
    store::Statement log(db.handle(), "insert into UseLog (Date_Time, U_Name, Content) values (now_text(), ?, ?)");
    log.bind(1, operatorName).bind(2, what);
    log.step();
}

// The order matters: the checks come before any write, and the upgrade comes last because it works
// on the saved row. A missing receiving account is found only after the insert, so the caller must
// undo the write when this throws; importMemberRow does that with its savepoint.
void storeMember(store::Database& db, const MemberRecord& member, int zt)
{
    validateMember(db, member);
    if (zt == kNewRecord) {
        insertMember(db, member);
        recordOpeningBalance(db, member);
    } else {
        updateMember(db, member);
    }
    engine::applyMemberUpgrade(db.posting(), member.id);
}

} // namespace

// Hands the database's posting connection to the engine's function of the same name; the engine::
// prefix tells the two apart.
void applyMemberUpgrade(store::Database& db, const std::string& memberId)
{
    engine::applyMemberUpgrade(db.posting(), memberId);
}

// Reads the packet inside the caller's transaction, so a value that cannot be read fails like any
// other refusal of that row.
void saveMemberPacket(store::Database& db, engine::Packet packet, int zt)
{
    requireMode(zt);
    storeMember(db, readMember(PacketRow(std::move(packet))), zt);
}

void registerMemberMethods(rpc::Dispatcher& d)
{
    d.add("Get_Autohyid", [](rpc::MethodCall& c) {
        // Reads only and reserves nothing: two callers may be offered the same number, and
        // insertMember then refuses the one that saves second.
        auto db = c.accountSet()->connect();
        c.setText("hy_id", proposedMemberId(*db));
        c.setMessage("");
        return ok();
    });

    d.add("Update_hyxx", [](rpc::MethodCall& c) {
        const int zt = c.integer("zt");
        requireMode(zt);
        // Read before the write begins, so an unreadable packet does not hold up other writers.
        // The record is const, so a write that is run again starts from the same values.
        const MemberRecord member = readMember(PacketRow(c.packet("hyxx")));
        c.accountSet()->write([&](store::Database& db) { storeMember(db, member, zt); });
        c.setMessage("");
        return ok();
    });

    d.add("Delete_hyxx", [](rpc::MethodCall& c) {
        const std::string id = c.text("hy_id");
        c.accountSet()->write([&](store::Database& db) { deleteMember(db, id); });
        c.setMessage("");
        return ok();
    });

    d.add("Update_hylx", [](rpc::MethodCall& c) {
        const int zt = c.integer("zt");
        requireMode(zt);
        const MemberTypeRecord type = readMemberType(PacketRow(c.packet("hylx")), zt);
        c.accountSet()->write([&](store::Database& db) { saveMemberType(db, type, zt); });
        c.setMessage("");
        return ok();
    });

    d.add("Delete_hylx", [](rpc::MethodCall& c) {
        const std::string id = c.text("lx_id");
        c.accountSet()->write([&](store::Database& db) { deleteMemberType(db, id); });
        c.setMessage("");
        return ok();
    });

    d.add("Delete_Hy_jf_je", [](rpc::MethodCall& c) {
        const bool points = c.boolean("jf");
        const bool spending = c.boolean("je");
        return written(c, [&](store::Database& db) {
            // The administrator check is an argument of the call and so runs before any balance is
            // cleared. It applies even when neither points nor spending was chosen.
            clearMemberBalances(db, requireAdministrator(db, c.clientId()), points, spending);
        });
    });

    // The methods declared in member_methods.h are registered from here, so registerMemberMethods
    // alone brings in the whole group.
    registerStoredValueMethods(d);
    registerCountedServiceMethods(d);
    registerMemberPointsMethods(d);
    registerCardChangeMethods(d);
    registerMemberImportMethods(d);
}

} // namespace server::methods
