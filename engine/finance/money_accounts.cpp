#include "engine/finance/money_accounts.h"

namespace engine::finance {

namespace {

std::string periodOf(const AccountSource& s, const AccountQuery& q)
{
    std::string where;
    const auto add = [&](const std::string& condition) { where += (where.empty() ? " where " : " and ") + condition; };
    if (s.condition) add(s.condition);
    if (s.date) add("substr(" + std::string(s.date) + ", 1, 10) between " + q.fromLiteral + " and " + q.toLiteral);
    if (!q.accountLiteral.empty()) add(std::string(s.account) + " = " + q.accountLiteral);
    return where;
}

std::string unionOf(const AccountQuery& q, std::string (*columns)(const AccountSource&))
{
    std::string sql;
    for (const AccountSource& s : accountSources()) {
        if (!sql.empty()) sql += " union all ";
        sql += "select " + columns(s) + " from " + s.table + periodOf(s, q);
    }
    return sql;
}

std::string summaryColumns(const AccountSource& s) { return std::string(s.account) + " as Settlement, " + s.amount + " as je"; }

std::string journalColumns(const AccountSource& s)
{
    return std::string(s.account) + " as Settlement, " + (s.date ? s.date : "''") + " as rq, " + s.enteredAt + " as jrrq, " +
           s.amount + " as zje, " + s.handler + " as Personnel_Name, " + s.text + " as sm, " + s.remark + " as bz, " + s.number +
           " as T_ID, " + s.balance + " as dqje";
}

} // namespace

const std::vector<AccountSource>& accountSources()
{
    static const std::vector<AccountSource> sources = {
        {"Settlement", "Settlement", "coalesce(S_Money, 0)", nullptr, "'期初建账'", "''", "''", "''", "''", "coalesce(dqje, 0)", nullptr},
        {"PJ_RK", "Settlement", "-coalesce(SF, 0)", "Date_Time", "sm", "rk_jrrq", "''", "Personnel_Name", "bz", "dqje", nullptr},
        // A till sale's stored-value and points parts came into no account: stored value was money when
        // the card was topped up.
        {"PJ_CK", "Settlement", "coalesce(SS, 0) - coalesce(FK_Czk, 0) - coalesce(FK_JF, 0)", "Date_Time", "sm", "ck_jrrq", "''",
         "Personnel_Name", "bz", "dqje", nullptr},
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
    return "select a.Settlement, round(coalesce(sum(u.je), 0), 4) as je from Settlement a join (" + unionOf(q, summaryColumns) +
           ") u on u.Settlement = a.Settlement" + (q.accountLiteral.empty() ? "" : " where a.Settlement = " + q.accountLiteral) +
           " group by a.id, a.Settlement order by a.id";
}

std::string accountJournalSql(const AccountQuery& q)
{
    return "select u.Settlement, u.rq, u.jrrq, round(u.zje, 4) as zje, u.Personnel_Name, u.sm, u.bz, u.T_ID, round(u.dqje, 4) as dqje "
           "from (" + unionOf(q, journalColumns) + ") u where u.Settlement in (select Settlement from Settlement) order by u.rq";
}

} // namespace engine::finance
