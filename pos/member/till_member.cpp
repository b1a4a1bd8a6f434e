/*
 * Supplies the rules of a member sale that need no window: SQL text for look-ups, the password
 * check, the count of service uses on the sale, and the timing that tells a swipe from typing.
 * MemberQuerySql gives the base that MemberMatchSql extends. The swipe guard is the only part with
 * state: its owner reports keys and Enter, and it calls back when Enter comes too late.
 */
#include "pos/member/till_member.h"

#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "engine/common/password.h"

#include <QTimer>

// Ends inside the where clause, so that further conditions can be added with "and". The join
// leaves out a member whose type is not in Member_Type.
QString MemberQuerySql()
{
    return QStringLiteral(" select M_ID,M_Name,M_NameShort,M_Type,M_Integral,M_Money,M_Consume,M_Pass,dzl,M_Tel,M_T_Jf,zdsj,"
                          "M_Credentials,M_Address,M_Bz from Member,Member_Type where Member.M_Type=Member_Type.M_T_Name and M_State=0");
}

// The base must not carry an order by, since the condition and the order are appended here. A
// single arg call fills every %1 with the same quoted literal.
QString MemberMatchSql(const QString& hyxxSql, const QString& text, bool exact)
{
    if (exact) {
        const QString value = QuotedStr(text);
        return hyxxSql + QStringLiteral(" and (M_Tel = %1 or M_ID = %1) order by M_ID").arg(value);
    }
    const QString like = QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
    return hyxxSql + QStringLiteral(" and (M_Tel Like %1 or M_ID Like %1 or m_name Like %1 or M_NameShort Like %1) order by M_ID").arg(like);
}

// An empty stored value accepts anything, while an empty entry never matches a stored one. The
// plain-text copy made here is wiped before returning.
bool MemberPasswordMatches(const QString& typed, const QString& storedHash)
{
    if (storedHash.isEmpty()) return true;
    std::string secret = typed.toStdString();
    const bool ok = !secret.empty() && engine::verifyPassword(secret, storedHash.toStdString());
    engine::wipe(secret);
    return ok;
}

QString CountedServiceSql(const QString& memberId)
{
    return QStringLiteral("select id,M_JckjfMx.P_id,p_name,P_Unit,sycs,P_RetailPrice,P_Member_Price,kc_sp,P_jf,P_jf_zt,"
                          "P_A_RetailPrice,P_A_Member_Price from M_JckjfMx,PartBasic where M_JckjfMx.P_id=PartBasic.P_id and M_ID=") +
           QuotedStr(memberId) + QStringLiteral(" and sycs>0 order by id");
}

// Reads the rows as a packet, so the current line of the sale does not move. Lines with another
// item or no number in Jcxf are skipped; without the two fields the count is 0.
int CountedUsesOnSale(const TClientDataSet& lines, int itemId)
{
    const engine::Packet rows = lines.data();
    const int jcxf = lines.FieldIndex(QStringLiteral("Jcxf"));
    const int sl = lines.FieldIndex(QStringLiteral("sl"));
    if (jcxf < 0 || sl < 0) return 0;
    double uses = 0;
    for (const engine::Row& row : rows.rows) {
        const engine::Value& id = row[static_cast<std::size_t>(jcxf)];
        const auto* i = std::get_if<std::int64_t>(&id);
        if (!i || *i != itemId) continue;
        const engine::Value& q = row[static_cast<std::size_t>(sl)];
        if (const auto* d = std::get_if<double>(&q)) uses += *d;
        else if (const auto* n = std::get_if<std::int64_t>(&q)) uses += static_cast<double>(*n);
    }
    // Quantities may be doubles, so the sum is rounded: 2.9999 counts as 3 uses and not as 2.
    return static_cast<int>(uses + 0.5);
}

TSwipeGuard::TSwipeGuard(std::function<void()> clearFields, QObject* parent)
    : QObject(parent), timer_(new QTimer(this)), clearFields_(std::move(clearFields))
{
    timer_->setObjectName(QStringLiteral("Timer_Swipe"));
    timer_->setSingleShot(true);
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (clearFields_) clearFields_();
    });
}

void TSwipeGuard::setInterval(int ms) { timer_->setInterval(ms); }
int TSwipeGuard::interval() const { return timer_->interval(); }

// Switching off also stops a running timer, so an entry already begun is not cleared afterwards.
void TSwipeGuard::setSwipeOnly(bool on)
{
    swipeOnly_ = on;
    if (!on) timer_->stop();
}

// Later keys do not restart the timer: with keys at 0 and 300 ms the limit is still 500 ms after
// the first.
void TSwipeGuard::KeyTyped()
{
    if (swipeOnly_ && !timer_->isActive()) timer_->start();
}

void TSwipeGuard::EntryFinished() { timer_->stop(); }

bool TSwipeGuard::running() const { return timer_->isActive(); }
