#include "server/methods/account_initialization.h"

#include "engine/common/money.h"
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/document_codes.h"
#include "engine/posting/ledger_credit.h"
#include "engine/posting/posting_connection.h"
#include "server/methods/masterdata_tools.h"
#include "server/rpc/method_call.h"

#include <cmath>
#include <string>
#include <vector>

namespace server::methods {

namespace {

using engine::posting::LedgerColumns;


// The rows an initialization clears: all of them, or those dated within a period (both ends included).
struct Period {
    bool all = true;
    std::string from, to; // "yyyy-mm-dd"

    // The condition on a date column; the dates are parameters ?1 and ?2.
    std::string on(const char* column) const
    {
        return all ? std::string("1") : "substr(" + std::string(column) + ", 1, 10) between ?1 and ?2";
    }
    void bind(store::Statement& st) const
    {
        if (all) return;
        st.bind(1, from);
        st.bind(2, to);
    }
};

void run(store::Database& db, const std::string& sql, const Period& period)
{
    store::Statement st(db.handle(), sql);
    period.bind(st);
    while (st.step()) {
    }
}

struct BusinessTable {
    const char* table;
    const char* dateColumn;
};

// The records of the shop's business, with the column that dates each row.
const BusinessTable kBusinessTables[] = {
    {"PJ_CK", "Date_Time"},     {"KhFk", "Date_Time"},       {"PJ_RK", "Date_Time"},  {"GhsFk", "Date_Time"},
    {"TempSheet", "Date_Time"}, {"SMS_Record", "Date_Time"}, {"Part_Money_mx", "rq"}, {"LoginRecord", "Login_Time"},
    {"UseLog", "Date_Time"},    {"M_Jckjf", "Date_Time"},    {"M_Money", "M_DataTime"}, {"StockChange", "Date_Time"},
    {"M_Integral", "Date_Time"}, {"Stock_Yk", "Date_Time"},
    {"StockPD", "Date_Time"},
    {"CB_Change", "Date_Time"},
    {"Fy_Sr_jl", "rq"},         {"Xj_Yh_jl", "rq"},
};
const char* const kBusinessKeyTables[] = {"DocumentSequence", "PostedDocumentKey", "M_JckjfMx"};
const char* const kMasterTables[] = {"PartBasic", "Part_image", "Part_Money", "Member_dzl", "cxfa", "cxfamx",
                                     "ProvideBasic", "PersonnelBasic", "Personnel_Tc", "Member", "Member_JF", "Member_Change",
                                     "P_Unit", "P_Type", "P_Brand", "hjwz", "hyczyh", "CfKb", "Fy_Sr"};

bool tableExists(store::Database& db, const std::string& table)
{
    store::Statement st(db.handle(), "select 1 from sqlite_master where type = 'table' and name = ? collate nocase");
    st.bind(1, table);
    return st.step();
}

void clearTable(store::Database& db, const std::string& table, const std::string& condition = {})
{
    if (!tableExists(db, table)) return;
    db.exec("delete from " + quotedName(table) + (condition.empty() ? "" : " where " + condition));
}

void clearBusinessRecords(store::Database& db, const Period& period)
{
    for (const BusinessTable& t : kBusinessTables)
        if (hasColumn(db, t.table, t.dateColumn)) run(db, "delete from " + quotedName(t.table) + " where " + period.on(t.dateColumn), period);
}

// --- what the cleared rows leave -----------------------------------------------------------------

// A partner's share of the cleared ledger rows: what it owed by them and the deductions they carry.
struct PartnerCarry {
    std::string id, name;
    double owed = 0, deducted = 0;
};

struct PartnerSide {
    LedgerColumns ledger;
    const char* partners; // the partner table
    const char* idColumn;
};
const PartnerSide kCustomerSide{engine::posting::kSalesLedger, "CustomerBasic", "C_ID"};
const PartnerSide kSupplierSide{engine::posting::kPurchaseLedger, "ProvideBasic", "Provide_id"};

// Till sales name member cards in the customer column; they are no customer's business.
constexpr const char* kNoTillSale = "id not like 'LS%'";

std::vector<PartnerCarry> partnerCarries(store::Database& db, const PartnerSide& side, const Period& period)
{
    const LedgerColumns& l = side.ledger;
    const std::string partner = std::string("l.") + l.partner;
    store::Statement st(db.handle(), "select " + partner + ", max(l." + l.partnerName + "), round(sum(l." + l.due + " - l." +
                                         l.paid + " - l.YH_je), 4), round(sum(l.yfk_je), 4) from " + l.table + " l where " +
                                         period.on("l.Date_Time") + " and l." + kNoTillSale + " and exists (select 1 from " +
                                         side.partners + " p where p." + side.idColumn + " = " + partner + ") group by " + partner);
    period.bind(st);
    std::vector<PartnerCarry> out;
    while (st.step()) out.push_back({st.text(0), st.text(1), st.real(2), st.real(3)});
    return out;
}

// One opening row per partner holds what its cleared rows left: the amount owed as due or paid, the
// deductions as its own, so that both the balance and the open amounts stay what they were.
void bookPartnerCarries(store::Database& db, const PartnerSide& side, const std::vector<PartnerCarry>& carries,
                        const std::string& dated, const engine::posting::PostingTime& at)
{
    const LedgerColumns& l = side.ledger;
    engine::posting::SqliteConnection conn(db.handle());
    for (const PartnerCarry& c : carries) {
        if (std::fabs(c.owed) <= engine::kMoneyEpsilon && std::fabs(c.deducted) <= engine::kMoneyEpsilon) continue;
        const std::string number = engine::posting::nextDocumentNumber(conn, engine::posting::DocIdPrefix::Opening, at.day, l.table);
        store::Statement st(db.handle(), std::string("insert into ") + l.table + " (id, Dj_zt, Date_Time, " + l.enteredAt + ", " +
                                             l.partner + ", " + l.partnerName + ", bz, sm, " + l.due + ", " + l.paid +
                                             ", yfk_je) values (?, 3, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        st.bind(1, number).bind(2, dated).bind(3, at.dateTime).bind(4, c.id).bind(5, c.name);
        st.bind(6, std::string(engine::posting::kOpeningText)).bind(7, std::string(engine::posting::kOpeningText));
        st.bind(8, c.owed > 0 ? c.owed : 0.0).bind(9, c.owed < 0 ? -c.owed : 0.0).bind(10, c.deducted);
        st.step();
    }
}

// The money the cleared rows moved through each account becomes part of its opening amount, so that
// the account's balance stays its opening amount plus the movements that remain.
void carryAccountMovements(store::Database& db, const Period& period)
{
    store::Statement st(db.handle(),
                        "select Settlement, round(sum(moved), 4) from (select Settlement, SS as moved from PJ_CK where " +
                            period.on("Date_Time") + " and " + kNoTillSale + " union all select Settlement, -SF from PJ_RK where " +
                            period.on("Date_Time") + " union all select Settlement, M_M_Money from M_Money where " +
                            period.on("M_DataTime") + " union all select mc, je from Xj_Yh_jl where " + period.on("rq") +
                            " union all select Settlement, case when zt = 0 then -je else je end from Fy_Sr_jl where " +
                            period.on("rq") + ") where coalesce(Settlement, '') <> '' group by Settlement");
    period.bind(st);
    struct Moved {
        std::string account;
        double amount;
    };
    std::vector<Moved> moved;
    while (st.step()) moved.push_back({st.text(0), st.real(1)});
    for (const Moved& m : moved) {
        store::Statement upd(db.handle(), "update Settlement set S_Money = round(coalesce(S_Money, 0) + ?, 4) where Settlement = ?");
        upd.bind(1, m.amount).bind(2, m.account);
        upd.step();
    }
}

// What the cleared card payments and till sales left on each member's stored value, kept until the
// rows are gone and then booked as one row of the card's payments that no account received.
void collectMemberCarry(store::Database& db, const Period& period)
{
    run(db, "create temp table if not exists InitMemberCarry (M_ID text, Amount real)", Period{});
    run(db, "delete from InitMemberCarry", Period{});
    run(db,
        "insert into InitMemberCarry select M_ID, round(sum(amount), 4) from (select M_ID, M_M_Money + M_Yh_Money as amount "
        "from M_Money where " + period.on("M_DataTime") + " union all select C_id, -FK_Czk from PJ_CK where " +
            period.on("Date_Time") + " and id like 'LS%') where M_ID in (select M_ID from Member) group by M_ID",
        period);
}

void bookMemberCarry(store::Database& db, const std::string& dated)
{
    store::Statement st(db.handle(), "insert into M_Money (M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement, U_Name, M_M_bz, "
                                     "Chain_ID, dqje) select M_ID, ?, 0, Amount, '', '', '期初余额', '', 0 from InitMemberCarry "
                                     "where abs(Amount) > 0.00005");
    st.bind(1, dated);
    st.step();
}

// The stock the kept goods stand at becomes opening stock (kind 1): one row per open batch with what
// is left in it, and one row for the rest. For a period, the rows carry what the cleared movements
// did to the stock; for everything, the stock as it stands.
void collectStockCarry(store::Database& db, const Period& period)
{
    run(db, "create temp table if not exists InitStockCarry (P_ID text, W_Name text, Useful_Life text, Qty real, Batch integer)",
        Period{});
    run(db, "delete from InitStockCarry", Period{});
    const std::string stocked = "exists (select 1 from Stock s where s.P_ID = c.P_ID and s.W_Name = c.W_Name)";
    run(db,
        "insert into InitStockCarry select c.P_ID, c.W_Name, c.Useful_Life, c.T_SL, 1 from StockChange c where " +
            period.on("c.Date_Time") + " and c.T_SL > 0 and " + stocked,
        period);
    if (period.all) {
        run(db,
            "insert into InitStockCarry select s.P_ID, s.W_Name, '', s.Part_SL - coalesce((select sum(Qty) from InitStockCarry i "
            "where i.P_ID = s.P_ID and i.W_Name = s.W_Name), 0), 0 from Stock s",
            period);
        return;
    }
    run(db,
        "insert into InitStockCarry select c.P_ID, c.W_Name, '', sum(case when c.Zt in (4, 5) then -c.Unit_SL else c.Unit_SL end) - "
        "sum(case when c.T_SL > 0 then c.T_SL else 0 end), 0 from StockChange c where " + period.on("c.Date_Time") + " and " +
            stocked + " group by c.P_ID, c.W_Name",
        period);
}

void bookStockCarry(store::Database& db, const std::string& dated, const engine::posting::PostingTime& at)
{
    engine::posting::SqliteConnection conn(db.handle());
    const std::string number = engine::posting::nextDocumentNumber(conn, engine::posting::DocIdPrefix::Opening, at.day, "StockChange");
    store::Statement st(db.handle(),
                        "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Sl, Unit_SL, T_SL, Cb, KC_sl, T_P_Unit, Useful_Life, "
                        "Date_Time, jrrq, bz) select ?, 1, '期初建账', i.P_ID, i.W_Name, i.Qty, i.Qty, case when i.Batch = 1 then "
                        "i.Qty else 0 end, coalesce(s.Part_CB, 0), coalesce(s.Part_SL, 0), coalesce(p.P_Unit, ''), i.Useful_Life, ?, "
                        "?, '初始化结转' from InitStockCarry i left join Stock s on s.P_ID = i.P_ID and s.W_Name = i.W_Name "
                        "left join PartBasic p on p.P_ID = i.P_ID where abs(i.Qty) > 0.0000001");
    st.bind(1, number).bind(2, dated).bind(3, at.dateTime);
    st.step();
}

// --- the modes -------------------------------------------------------------------------------------

// With every record gone, every balance the records made is zero; a payment method's account stands
// at its opening amount again.
void zeroBalances(store::Database& db)
{
    db.exec("update CustomerBasic set C_Money = 0, Customer_Qcje = 0");
    db.exec("update ProvideBasic set Provide_Money = 0, Provide_Qcje = 0");
    db.exec("update Settlement set dqje = coalesce(S_Money, 0)");
    db.exec("update Member set M_Money = 0, M_Integral = 0, M_Consume = 0");
}

void clearEverything(store::Database& db, InitializationMode mode, const engine::posting::PostingTime& at)
{
    const Period all;
    if (mode == InitializationMode::KeepStock) collectStockCarry(db, all);
    clearBusinessRecords(db, all);
    for (const char* t : kBusinessKeyTables) clearTable(db, t);
    zeroBalances(db);
    if (mode == InitializationMode::KeepStock) {
        bookStockCarry(db, at.dateTime, at);
        db.exec("update Stock set xssl = 0");
        return;
    }
    clearTable(db, "Stock");
    if (mode == InitializationMode::KeepMasterData) return;
    for (const char* t : kMasterTables) clearTable(db, t);
    clearTable(db, "CustomerBasic", "coalesce(mr, 0) = 0");
    clearTable(db, "Users", "U_Name <> 'admin'");
    clearTable(db, "U_Ware", "U_Name <> 'admin'");
    for (const char* t : {"Part_Class", "Customer_Type", "Provide_Type"})
        clearTable(db, t, std::string("Child_Num <> '") + kRootClass + "'");
}

void clearPeriod(store::Database& db, const Period& period, const engine::posting::PostingTime& at)
{
    // The rows that carry what the period left are dated at its end, so that clearing the same
    // period again carries them on.
    const std::string dated = period.to + " 23:59:59";
    const std::vector<PartnerCarry> customers = partnerCarries(db, kCustomerSide, period);
    const std::vector<PartnerCarry> suppliers = partnerCarries(db, kSupplierSide, period);
    carryAccountMovements(db, period);
    collectStockCarry(db, period);
    collectMemberCarry(db, period);
    // The cleared money records take their amounts off their accounts as they go (their delete
    // triggers); their amounts are in the opening amounts now, so the balances stay as they were.
    run(db, "create temp table if not exists InitAccountBalance (Settlement text, dqje real)", Period{});
    run(db, "delete from InitAccountBalance", Period{});
    run(db, "insert into InitAccountBalance select Settlement, dqje from Settlement", Period{});
    clearBusinessRecords(db, period);
    run(db, "update Settlement set dqje = (select b.dqje from InitAccountBalance b where b.Settlement = Settlement.Settlement)", Period{});
    bookMemberCarry(db, dated);
    bookPartnerCarries(db, kCustomerSide, customers, dated, at);
    bookPartnerCarries(db, kSupplierSide, suppliers, dated, at);
    bookStockCarry(db, dated, at);
}

} // namespace

void initializeAccountSet(store::Database& db, int mode, const std::string& from, const std::string& to)
{
    if (mode < 1 || mode > 4) throw rpc::Refusal(1, "初始化方式不正确：" + std::to_string(mode));
    const auto at = engine::posting::PostingTime::now();
    if (mode != static_cast<int>(InitializationMode::Period)) {
        clearEverything(db, static_cast<InitializationMode>(mode), at);
        return;
    }
    if (from.size() < 10 || to.size() < 10) throw rpc::Refusal(1, "请选择营业时间！");
    if (to.substr(0, 10) < from.substr(0, 10)) throw rpc::Refusal(1, "开始日期大于截止日期，请重新设置！");
    clearPeriod(db, Period{false, from.substr(0, 10), to.substr(0, 10)}, at);
}

} // namespace server::methods
