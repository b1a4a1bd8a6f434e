#include "engine/finance/money_accounts.h"

#include "engine/posting/payment_kind.h"

namespace engine::finance {

namespace {

// The rows' conditions of a source, joined by "and"; empty: every row.
std::string conditionsOf(const AccountSource& s, const AccountQuery& q)
{
    std::string conditions;
    const auto add = [&](const std::string& condition) { conditions += (conditions.empty() ? "" : " and ") + condition; };
    if (s.condition) add(s.condition);
    if (s.date) add("substr(" + std::string(s.date) + ", 1, 10) between " + q.fromLiteral + " and " + q.toLiteral);
    if (!q.accountLiteral.empty()) add(std::string(s.account) + " = " + q.accountLiteral);
    return conditions;
}

// What a sales-ledger row brought into its account: what it received, less the stored-value and
// points parts of a till sale.
const char* salesLedgerAmount()
{
    static const std::string amount = "coalesce(SS, 0) - coalesce(FK_JF, 0) - case when " +
                                      engine::posting::storedValueMethodSql("Settlement") + " then 0 else coalesce(FK_Czk, 0) end";
    return amount.c_str();
}

std::string whereOf(const std::string& conditions) { return conditions.empty() ? std::string() : " where " + conditions; }

std::string unionOf(const AccountQuery& q, std::string (*branch)(const AccountSource&, const std::string& conditions))
{
    std::string sql;
    for (const AccountSource& s : accountSources()) {
        if (!sql.empty()) sql += " union all ";
        sql += branch(s, conditionsOf(s, q));
    }
    return sql;
}

// One source's sums per account: a few rows, however long the period.
std::string summaryBranch(const AccountSource& s, const std::string& conditions)
{
    const std::string amount = "sum(" + std::string(s.amount) + ")";
    if (s.perAccount)
        return "select p.Settlement as Settlement, (select " + amount + " from " + s.table + " where " + s.account + " = p.Settlement" +
               (conditions.empty() ? "" : " and " + conditions) + ") as je from Settlement p";
    return "select " + std::string(s.account) + " as Settlement, " + amount + " as je from " + s.table + whereOf(conditions) +
           " group by " + s.account;
}

std::string journalBranch(const AccountSource& s, const std::string& conditions)
{
    return "select " + std::string(s.account) + " as Settlement, " + (s.date ? s.date : "''") + " as rq, " + s.enteredAt + " as jrrq, " +
           s.amount + " as zje, " + s.handler + " as Personnel_Name, " + s.text + " as sm, " + s.remark + " as bz, " + s.number +
           " as T_ID, " + s.balance + " as dqje from " + s.table + whereOf(conditions);
}

} // namespace

const std::vector<AccountSource>& accountSources()
{
    static const std::vector<AccountSource> sources = {
        {"Settlement", "Settlement", "coalesce(S_Money, 0)", nullptr, "'期初建账'", "''", "''", "''", "''", "coalesce(dqje, 0)", nullptr},
        {"PJ_RK", "Settlement", "-coalesce(SF, 0)", "Date_Time", "sm", "rk_jrrq", "''", "Personnel_Name", "bz", "dqje", nullptr, true},
        // A till sale's stored-value and points parts came into no account: stored value was money when
        // the card was topped up. A back-office document paid through a stored-value payment method
        // booked what it received into that account, and its stored-value column only names the kind.
        {"PJ_CK", "Settlement", salesLedgerAmount(), "Date_Time", "sm", "ck_jrrq", "''",
         "Personnel_Name", "bz", "dqje", nullptr, true},
        {"Xj_Yh_jl", "mc", "je", "rq", "sm", "jrrq", "T_ID", "Personnel_Name", "bz", "dqje", nullptr},
        {"Fy_Sr_jl", "Settlement", "-je", "rq", "'费用支出'", "jrrq", "''", "Personnel_Name", "bz", "dqje", "zt = 0"},
        {"Fy_Sr_jl", "Settlement", "je", "rq", "'其它收入'", "jrrq", "''", "Personnel_Name", "bz", "dqje", "zt = 1"},
        {"M_Money", "Settlement", "M_M_Money", "M_DataTime", "'会员交费'", "M_DataTime", "''", "''", "M_M_bz", "dqje", nullptr},
        {"M_Jckjf", "Settlement", "Ssje", "Date_Time", "'计次交费'", "Date_Time", "id", "''", "Bz", "dqje", "CzkFk = 0"},
    };
    return sources;
}

std::string accountSummarySql(const AccountQuery& q)
{
    return "select a.Settlement, round(coalesce(sum(u.je), 0), 4) as je from Settlement a join (" + unionOf(q, summaryBranch) +
           ") u on u.Settlement = a.Settlement" + (q.accountLiteral.empty() ? "" : " where a.Settlement = " + q.accountLiteral) +
           " group by a.id, a.Settlement order by a.id";
}

std::string accountJournalSql(const AccountQuery& q)
{
    return "select u.Settlement, u.rq, u.jrrq, round(u.zje, 4) as zje, u.Personnel_Name, u.sm, u.bz, u.T_ID, round(u.dqje, 4) as dqje "
           "from (" + unionOf(q, journalBranch) + ") u where u.Settlement in (select Settlement from Settlement) order by u.rq";
}

} // namespace engine::finance
