/*
 * Checks and moves the money behind a member's card. The require functions and checkedAmount turn
 * bad input away by throwing PostingRefused, while addToStoredValue changes the balance kept in
 * Member and bookCardPayment credits the account and writes the M_Money row. Those two do not call
 * each other, so a caller that tops up a card needs both, inside one transaction.
 */
#include "server/methods/card_payments.h"

#include "engine/common/money.h"
#include "engine/posting/sale_posting.h"

#include <cmath>

namespace server::methods {

using engine::posting::PostingRefused;
using engine::posting::Query;

namespace {
constexpr double kLargestAmount = kLargestCardAmount;
} // namespace

MemberAccount requireMember(engine::posting::Connection& db, const std::string& memberId, const std::string& refusedWhat)
{
    Query& q = db.query("select M_ID, M_Name, coalesce(M_Money, 0), coalesce(M_Integral, 0) from Member where M_ID = ?");
    q.bind(1, memberId);
    if (!q.step()) {
        q.run();
        throw PostingRefused("会员[" + memberId + "]不存在，" + refusedWhat);
    }
    MemberAccount m{q.text(0), q.text(1), q.real(2), q.integer(3)};
    q.run();
    return m;
}

// Negative amounts pass, so a caller that forbids them has to check the sign itself, as readHeader
// does. The finiteness test is needed because NaN would slip past the size comparison.
double checkedAmount(const engine::posting::PacketRows& rows, std::size_t row, const char* field, const char* caption)
{
    const double v = rows.number(row, field);
    if (!std::isfinite(v) || std::fabs(v) > kLargestAmount) throw PostingRefused(std::string(caption) + "不正确，不能保存！");
    return engine::roundMoney(v);
}

void requireAccount(engine::posting::Connection& db, const std::string& account)
{
    if (account.empty()) throw PostingRefused("请先选择收款账户！");
    Query& q = db.query("select 1 from Settlement where Settlement = ?");
    q.bind(1, account);
    const bool known = q.step();
    q.run();
    if (!known) throw PostingRefused("收款账户[" + account + "]不存在，不能保存！");
}

double accountBalance(engine::posting::Connection& db, const std::string& account)
{
    Query& q = db.query("select coalesce(dqje, 0) from Settlement where Settlement = ?");
    q.bind(1, account);
    const double balance = q.step() ? q.real(0) : 0;
    q.run();
    return balance;
}

double addToStoredValue(engine::posting::Connection& db, const std::string& memberId, double delta)
{
    Query& change = db.query("update Member set M_Money = round(coalesce(M_Money, 0) + ?, 4) where M_ID = ?");
    change.bind(1, delta).bind(2, memberId);
    change.run();
    Query& q = db.query("select coalesce(M_Money, 0) from Member where M_ID = ?");
    q.bind(1, memberId);
    const double after = q.step() ? q.real(0) : 0;
    q.run();
    // Written as a negated comparison so that NaN is refused too. The update has already run by
    // now, so the refusal relies on the caller's transaction to undo it.
    if (!(std::fabs(after) <= kLargestAmount)) throw PostingRefused("会员[" + memberId + "]的储值余额将超出范围，不能保存！");
    return after;
}

long long bookCardPayment(engine::posting::Connection& db, const CardPayment& p, const std::string& at)
{
    // With 100 received and a bonus of 20, the account gains 100 and the row stores both amounts.
    // Without an account no balance moves and dqje is stored as 0.
    const double balanceAfter = p.account.empty() ? 0 : engine::posting::addToAccount(db, p.account, p.received);
    Query& q = db.query("insert into M_Money (M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement, U_Name, M_M_bz, Chain_ID, dqje) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bindAll(p.memberId, at, engine::roundMoney(p.received), engine::roundMoney(p.bonus), p.account, p.operatorName, p.remark,
              p.branch, balanceAfter);
    q.run();
    return db.lastInsertId();
}

} // namespace server::methods
