/*
 * Builds two select statements as text: a fixed base query, then conditions chosen by the
 * arguments, then a fixed order. Dates are compared as yyyy-MM-dd text, where alphabetical order
 * equals date order. The caller runs the result.
 */
#include "backoffice/finance/reminders/reminders_sql.h"

#include "common/core/sql_text.h"

namespace {

QString RemindDay(const QDate& day) { return QuotedStr(day.toString(QStringLiteral("yyyy-MM-dd"))); }

} // namespace

QString RepaymentSql(TRepaymentChoice choice, const QDate& today, int days)
{
    QString sql = QStringLiteral(
        "select a.id,a.Date_Time,a.C_id,a.C_Name,a.W_Name,a.InvoiceNO,b.C_Tel,b.C_Linkman,b.C_Address,"
        "round(a.YS_je-a.SS_je-a.YH_je-a.yfk_je,4) as qk,a.Personnel_Name,a.Settlement,a.bz,a.Dj_zt,a.HK_Date_Time "
        "from PJ_CK a join CustomerBasic b on b.C_ID=a.C_id where a.Dj_zt in (1,4) and round(a.YS_je-a.SS_je-a.YH_je-a.yfk_je,4)>0");
    const QString due = QStringLiteral("substr(a.HK_Date_Time,1,10)");
    switch (choice) {
    case TRepaymentChoice::Today: sql += QStringLiteral(" and %1=%2").arg(due, RemindDay(today)); break;
    case TRepaymentChoice::Overdue: sql += QStringLiteral(" and %1<%2").arg(due, RemindDay(today)); break;
    case TRepaymentChoice::All: break;
    case TRepaymentChoice::Within:
        // On the 10th with 3 days this keeps due dates from the 11th to the 13th; 0 days keeps
        // none.
        sql += QStringLiteral(" and %1>%2 and %1<=%3").arg(due, RemindDay(today), RemindDay(today.addDays(days)));
        break;
    }
    return sql + QStringLiteral(" order by a.HK_Date_Time,a.id");
}

QString CustomerSalesSql(const QDate& today, int idleDays, double below)
{
    // The left join keeps customers without sales: their rq is null, and coalesce turns their
    // missing sum into 0.
    QString sql = QStringLiteral(
        "select * from (select c.C_ID,c.C_Name,max(p.Date_Time) as rq,round(coalesce(sum(p.YS_JE-p.YH_JE),0),4) as zje,"
        "c.C_Linkman,c.C_Tel,c.C_Address,c.C_BZ from CustomerBasic c left join PJ_CK p on p.C_id=c.C_ID where c.C_Stop=0 "
        "group by c.C_ID,c.C_Name,c.C_Linkman,c.C_Tel,c.C_Address,c.C_BZ) k where 1=1");
    // The null test is needed because a comparison with null is never true and would drop
    // customers who never bought.
    if (idleDays >= 0) sql += QStringLiteral(" and (k.rq is null or substr(k.rq,1,10)<%1)").arg(RemindDay(today.addDays(-idleDays)));
    if (below >= 0) sql += QStringLiteral(" and k.zje<") + SqlNumber(below);
    return sql + QStringLiteral(" order by k.C_ID");
}
