/*
 * Builds SQL text for the member account screens and runs none of it. The history queries share
 * two helpers: DaysBetween limits a text timestamp to whole days, and MemberMatch adds an optional
 * search on number and names. MemberMatch names the columns of Member, so a query that uses it
 * must have that table in its from list. Values pass through QuotedStr or SqlNumber, while table
 * and column names are constants of this code.
 */
#include "backoffice/members/member_queries.h"

#include "common/core/sql_text.h"

namespace {

// Year first and zero-padded, so comparing the texts gives the order of the days.
QString Day(const QDate& d) { return QuotedStr(d.toString(QStringLiteral("yyyy-MM-dd"))); }

QString DaysBetween(const QString& column, const QDate& from, const QDate& to)
{
    // The first ten characters are the day without its time. A record of 18:20 on the last day
    // therefore still counts, where comparing the full text with that day would leave it out.
    return QStringLiteral("substr(%1, 1, 10) >= %2 and substr(%1, 1, 10) <= %3").arg(column, Day(from), Day(to));
}

// The members whose number or names contain the trimmed text; nothing for an empty text.
QString MemberMatch(const QString& numberColumn, const QString& search)
{
    const QString text = search.trimmed();
    if (text.isEmpty()) return QString();
    const QString like = QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
    // Both values go in with one arg() call, which does not look for markers in the inserted text;
    // with chained calls a typed "%1" could be replaced as well.
    return QStringLiteral(" and (%1 like %2 or Member.M_Name like %2 or Member.M_NameShort like %2)").arg(numberColumn, like);
}

} // namespace

QString TopUpHistorySql(const QDate& from, const QDate& to, const QString& search, const QString& branch)
{
    QString sql = QStringLiteral("select M_Money.id, M_Money.M_ID, Member.M_Name, M_DataTime, M_M_Money, M_Yh_Money, "
                                 "M_M_Money + M_Yh_Money as zje, Settlement, M_Money.U_Name, M_M_bz from M_Money, Member "
                                 "where M_Money.M_ID = Member.M_ID and ") +
                  DaysBetween(QStringLiteral("M_DataTime"), from, to) + MemberMatch(QStringLiteral("M_Money.M_ID"), search);
    // Branch 01 adds no condition; for branch 02 the query ends in a Chain_ID test against '02'.
    if (branch != QStringLiteral("01")) sql += QStringLiteral(" and M_Money.Chain_ID = ") + QuotedStr(branch);
    return sql;
}

QString PointsHistorySql(const QDate& from, const QDate& to, const QString& search)
{
    // The first select of a union names the result columns. The ledger selects below need no
    // aliases, but must give the same six columns in the same order.
    const QString adjustments = QStringLiteral("select Member.M_ID, Member.M_Name, M_Integral.Date_Time, M_Integral.Integral, "
                                               "M_Integral.U_Name, M_Integral.Integral_bz from M_Integral, Member "
                                               "where M_Integral.M_id = Member.M_ID and ") +
                                DaysBetween(QStringLiteral("M_Integral.Date_Time"), from, to) +
                                MemberMatch(QStringLiteral("M_Integral.M_id"), search);
    // `points` is the expression shown and `column` the bare field tested for non-zero, since
    // "-PJ_CK.xf_jf" could not follow the table prefix. A sale with jf 50 and xf_jf 30 yields two
    // lines, 50 and -30; a null or zero field yields none.
    auto ledger = [&](const QString& points, const QString& remark, const QString& column) {
        return QStringLiteral("select PJ_CK.C_id, Member.M_Name, PJ_CK.Date_Time, %1, PJ_CK.U_Name, '%2' from PJ_CK, Member "
                              "where PJ_CK.C_id = Member.M_ID and coalesce(PJ_CK.%3, 0) <> 0 and ")
                   .arg(points, remark, column) +
               DaysBetween(QStringLiteral("PJ_CK.Date_Time"), from, to) + MemberMatch(QStringLiteral("PJ_CK.C_id"), search);
    };
    // union all keeps identical movements apart, where a plain union would merge them and change
    // the totals.
    return adjustments + QStringLiteral(" union all ") +
           ledger(QStringLiteral("PJ_CK.jf"), QStringLiteral("销售积分"), QStringLiteral("jf")) + QStringLiteral(" union all ") +
           ledger(QStringLiteral("-PJ_CK.xf_jf"), QStringLiteral("积分消费扣除"), QStringLiteral("xf_jf"));
}

QString CountedItemsSql(const QString& memberId)
{
    return QStringLiteral("select M_JckjfMx.id, M_JckjfMx.P_id, p_name, P_Unit, kycs, sycs, jcbz from M_JckjfMx, PartBasic "
                          "where M_JckjfMx.P_id = PartBasic.P_ID and KyCs > 0 and M_ID = ") +
           QuotedStr(memberId) + QStringLiteral(" order by M_JckjfMx.id");
}

QString RefundableItemsSql(const QString& memberId)
{
    return QStringLiteral("select PartBasic.P_ID, P_Name, P_NameShort, P_Unit, P_RetailPrice, SyCs, JcBz, M_JckjfMx.id "
                          "from M_JckjfMx, PartBasic where M_JckjfMx.P_ID = PartBasic.P_ID and SyCs > 0 and M_ID = ") +
           QuotedStr(memberId) + QStringLiteral(" order by M_JckjfMx.id");
}

QString ServiceProductsSql()
{
    // A null P_StopUse counts as 0, so such a product is still offered.
    return QStringLiteral("select P_ID, P_Name, P_NameShort, P_Unit, P_RetailPrice from PartBasic where Kc_SP = 1 and "
                          "coalesce(P_StopUse, 0) = 0 order by P_ID");
}

QString CountedDocumentsSql(const QDate& from, const QDate& to, const QString& search)
{
    return QStringLiteral("select M_Jckjf.ID, M_Jckjf.M_ID, Member.M_Name, Date_Time, Ysje, Ssje, Settlement, U_Name, CzkFk, Bz "
                          "from M_Jckjf, Member where M_Jckjf.M_ID = Member.M_ID and ") +
           DaysBetween(QStringLiteral("Date_Time"), from, to) + MemberMatch(QStringLiteral("M_Jckjf.M_ID"), search) +
           QStringLiteral(" order by Date_Time");
}

QString CountedDocumentLinesSql(const QString& documentId)
{
    // The left join keeps a document's line even when its product is not in PartBasic, with the
    // product columns null; CountedItemsSql, with its inner join, drops it.
    return QStringLiteral("select M_JckjfMx.P_id, p_name, P_Unit, kycs, sycs, jcbz from M_JckjfMx left join PartBasic on "
                          "M_JckjfMx.P_id = PartBasic.P_ID where Jckjf_ID = ") +
           QuotedStr(documentId) + QStringLiteral(" order by M_JckjfMx.id");
}

QString TierDescription(const QString& threshold, const QString& bonus)
{
    return QStringLiteral("储值[") + threshold + QStringLiteral("]元，赠送[") + bonus + QStringLiteral("]元");
}

// Id 0 marks a tier not stored yet. Each statement fills its markers in one arg() call, so a name
// that contains "%2" is stored as typed.
QString TierSaveSql(qint64 id, const QString& name, engine::Money threshold, engine::Money bonus, const QString& description)
{
    if (id == 0)
        return QStringLiteral("insert into hyczyh (mc, czje, yhje, bz) values (%1, %2, %3, %4)")
            .arg(QuotedStr(name), SqlNumber(threshold), SqlNumber(bonus), QuotedStr(description));
    return QStringLiteral("update hyczyh set mc = %1, czje = %2, yhje = %3, bz = %4 where id = %5")
        .arg(QuotedStr(name), SqlNumber(threshold), SqlNumber(bonus), QuotedStr(description), SqlNumber(id));
}
