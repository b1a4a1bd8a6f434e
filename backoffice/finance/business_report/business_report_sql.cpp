/*
 * Builds the SQL of the business report: a summary with one row per day or month, and a detail for
 * one such row. BusinessSummarySql turns each part of the report into a select with the same
 * columns, joins them with union all and groups the result by date. BusinessDetailSql puts four
 * one-row selects side by side for the opening stock, the movements, the payments and the fees.
 * Both read either the ledgers or their day totals, as ReadsLedgerTotals decides, and share the
 * helpers for period, warehouse and branch.
 */
#include "backoffice/finance/business_report/business_report_sql.h"

#include "backoffice/reports/ledger_totals.h"
#include "common/core/sql_text.h"
#include "engine/business/business_report.h"

#include <QStringList>

namespace {

QString BusinessText(const char* text) { return QString::fromUtf8(text); }

// "substr(col,1,10) between a and b" for a range of days; a totals table's Day is compared as it stands.
QString BusinessDays(const QString& column, const QString& first, const QString& last)
{
    if (column == QStringLiteral("Day")) return QStringLiteral("Day between %1 and %2").arg(QuotedStr(first), QuotedStr(last));
    // The time of day is cut off before comparing; a movement at 18:20 on the last day would
    // otherwise sort after the bare date and be lost.
    return QStringLiteral("substr(%1,1,10) between %2 and %3").arg(column, QuotedStr(first), QuotedStr(last));
}

// The report's parts with the stock movements and the sales ledger read from their day totals: the
// handlers' totals hold every kind per day, warehouse and branch, the sales totals every PJ_CK sum.
const std::vector<engine::business::ReportPart>& BusinessTotalsParts()
{
    // Built on first use and kept for the program's life, so callers may hold the reference.
    static const std::vector<engine::business::ReportPart> parts = [] {
        // The list starts as the ledger version, and its first two entries are replaced by
        // position. The stock part must therefore stay first and the sales part second in
        // reportParts(); the rest still reads its own tables.
        std::vector<engine::business::ReportPart> list = engine::business::reportParts();
        list[0] = {"DailyStaffTotalOfAllDays", "Day", "", true,
                   {{"rk", "sum(case when Zt in (1,2,3,8,10) then List_Amount else 0 end)"},
                    {"ck", "sum(case when Zt in (7,9) then Abs_Amount when Zt in (4,5) then Amount else 0 end)"},
                    {"bs", "sum(case when Zt=9 then List_Amount else 0 end)"},
                    {"byi", "sum(case when Zt=10 then List_Amount else 0 end)"}}};
        // With YS_je 100, YH_je 10, SS_je 60, yfk_je 0 and XS_CB 50, `qk` comes to 30 and `ml` to
        // 40. FK_Czk is not part of `fk`.
        list[1] = {"DailySalesTotal", "Day", "", true,
                   {{"ys", "sum(YS_je)"},
                    {"cb", "sum(XS_CB)"},
                    {"yh", "sum(YH_je)"},
                    {"qk", "sum(YS_je-SS_je-YH_je-yfk_je)"},
                    {"ml", "sum(YS_je-YH_je-XS_CB)"},
                    {"fk", "sum(FK_Xj+FK_Xyk+FK_Djq+FK_jf+FK_Zfb+FK_Wx+FK_Qt1+FK_Qt2)"}},
                   "Dj_zt<>3"};
        return list;
    }();
    return parts;
}

const std::vector<engine::business::ReportPart>& BusinessParts()
{
    return ReadsLedgerTotals() ? BusinessTotalsParts() : engine::business::reportParts();
}

QString BusinessWarehouse(const TBusinessFilter& f)
{
    // A chosen warehouse outranks the list. The list goes into the SQL as it stands, so it must
    // arrive as quoted names with commas between them; when it is empty, a quoted empty string
    // keeps the brackets valid.
    if (!f.warehouse.isEmpty()) return QStringLiteral(" and W_Name=") + QuotedStr(f.warehouse);
    return QStringLiteral(" and W_Name in (%1)").arg(f.warehouseList.isEmpty() ? QStringLiteral("''") : f.warehouseList);
}

QString BusinessBranch(const TBusinessFilter& f)
{
    // Without a branch no condition is added, so the figures cover all branches.
    return f.chainId.isEmpty() ? QString() : QStringLiteral(" and Chain_ID=") + QuotedStr(f.chainId);
}

// The conditions of one part: its rows, the period, the warehouse where it applies and the branch.
QString BusinessPartWhere(const engine::business::ReportPart& part, const TBusinessFilter& f, const QString& first, const QString& last)
{
    QString where = QStringLiteral(" where ") + BusinessDays(BusinessText(part.dateColumn), first, last);
    // The part's texts are C strings, and an empty one, whose first character is the terminator,
    // means no condition.
    if (*part.rows) where += QStringLiteral(" and ") + BusinessText(part.rows);
    // This extra condition holds for the report by day only; the monthly one counts those rows
    // too.
    if (!f.monthly && *part.dailyRows) where += QStringLiteral(" and ") + BusinessText(part.dailyRows);
    if (part.byWarehouse) where += BusinessWarehouse(f);
    return where + BusinessBranch(f);
}

} // namespace

QString BusinessFirstDay(const TBusinessFilter& f)
{
    // The digits in the format are literal, so a monthly report starts on the first of the month
    // whatever day was picked.
    return f.monthly ? f.from.toString(QStringLiteral("yyyy-MM-01")) : f.from.toString(QStringLiteral("yyyy-MM-dd"));
}

QString BusinessLastDay(const TBusinessFilter& f)
{
    // The bound is compared as text and need not be a real date: 02-31 sorts after each day of
    // February and before March.
    return f.monthly ? f.to.toString(QStringLiteral("yyyy-MM-31")) : f.to.toString(QStringLiteral("yyyy-MM-dd"));
}

QString BusinessSummarySql(const TBusinessFilter& f)
{
    // Seven characters keep year and month, ten the full date; this length sets the grouping of
    // the whole report.
    const int length = f.monthly ? 7 : 10;
    const QString first = BusinessFirstDay(f), last = BusinessLastDay(f);
    QStringList parts;
    for (const engine::business::ReportPart& part : BusinessParts()) {
        const QString day = QStringLiteral("substr(%1,1,%2)").arg(BusinessText(part.dateColumn)).arg(length);
        QStringList columns{day + QStringLiteral(" as rq")};
        for (const std::string& name : engine::business::partColumns()) {
            // Union all matches columns by position, so each part lists them all in the same order
            // and gives 0 for those it does not have.
            QString expression = QStringLiteral("0");
            for (const engine::business::PartSum& sum : part.sums)
                if (name == sum.column) expression = BusinessText(sum.expression);
            columns << expression + QStringLiteral(" as ") + QString::fromStdString(name);
        }
        parts << QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") + BusinessText(part.table) +
                     BusinessPartWhere(part, f, first, last) + QStringLiteral(" group by ") + day;
    }
    QStringList summary{QStringLiteral("rq")};
    // A day with stock movements and sales comes out of the union as two rows; the outer grouping
    // by `rq` brings them into one, rounded to four decimals.
    for (const auto& [name, expression] : engine::business::summaryColumns())
        summary << QStringLiteral("round(%1,4) as %2").arg(QString::fromStdString(expression), QString::fromStdString(name));
    return QStringLiteral("select ") + summary.join(QLatin1Char(',')) + QStringLiteral(" from (") + parts.join(QStringLiteral(" union all ")) +
           QStringLiteral(") group by rq order by rq");
}

QString BusinessDetailSql(const TBusinessFilter& f, const QString& rq)
{
    // `rq` is a date from the summary, so in a monthly report it holds year and month and needs
    // the day added. The period in the filter is not used here.
    const QString first = f.monthly ? rq + QStringLiteral("-01") : rq;
    const QString last = f.monthly ? rq + QStringLiteral("-31") : rq;
    const QString days = BusinessDays(QStringLiteral("Date_Time"), first, last);
    // The stock figures and the payments from the day totals, or from the ledgers' rows.
    const bool totals = ReadsLedgerTotals();
    // The totals tables keep the date in Day, while the ledgers use Date_Time.
    const QString stockDays = totals ? BusinessDays(QStringLiteral("Day"), first, last) : days;
    const QString stockTable = totals ? QStringLiteral("DailyStaffTotalOfAllDays") : QStringLiteral("StockChange");
    // These three expressions give the same figures from either source: the signed list amount,
    // the amount after dzl, and the list amount without its sign.
    const QString list = totals ? QStringLiteral("List_Amount") : QStringLiteral("Dj*Sl");
    const QString net = totals ? QStringLiteral("Amount") : QStringLiteral("Dj*Sl*dzl");
    const QString absolute = totals ? QStringLiteral("Abs_List_Amount") : QStringLiteral("Dj*abs(Sl)");
    const QString opening = QStringLiteral("(select coalesce(sum(%1),0) as qcjz from %2 where Zt=1 and ").arg(list, stockTable) + stockDays +
                            BusinessWarehouse(f) + QStringLiteral(") a");
    // Kinds 3 and 5 are negated, so a sum of -200 is shown as 200, and kinds 7 and 9 use the
    // unsigned amount. A kind without rows sums to null, which coalesce turns into 0. The filters
    // are appended after arg() has run, so a percent sign in a warehouse name is not taken for a
    // placeholder.
    const QString stock =
        QStringLiteral("(select coalesce(sum(case when Zt=2 then %1 end),0) as jhrk,-coalesce(sum(case when Zt=3 then %1 end),0) as cgth,"
                       "coalesce(sum(case when Zt=8 then %1 end),0) as dbrk,coalesce(sum(case when Zt=10 then %1 end),0) as byrk,"
                       "coalesce(sum(case when Zt=4 then %2 end),0) as xsck,-coalesce(sum(case when Zt=5 then %2 end),0) as xsth,"
                       "coalesce(sum(case when Zt=7 then %3 end),0) as dbck,coalesce(sum(case when Zt=9 then %3 end),0) as bsck "
                       "from %4 where Zt in (2,3,4,5,7,8,9,10) and ")
            .arg(list, net, absolute, stockTable) +
        stockDays + BusinessWarehouse(f) + BusinessBranch(f) + QStringLiteral(") b");
    const QString payments = QStringLiteral(
                                 "(select coalesce(sum(FK_Xj),0) as xj,coalesce(sum(FK_Czk),0) as czk,coalesce(sum(FK_Xyk),0) as xyk,"
                                 "coalesce(sum(FK_Djq),0) as djq,coalesce(sum(fk_jf),0) as jf,coalesce(sum(fk_zfb),0) as zfb,coalesce(sum(fk_wx),0) as wx,"
                                 "coalesce(sum(fk_qt1),0) as qt1,coalesce(sum(fk_qt2),0) as qt2 from %1 where ")
                                 .arg(totals ? QStringLiteral("DailySalesTotal") : QStringLiteral("PJ_CK")) +
                             (totals ? stockDays : days) + BusinessWarehouse(f) + BusinessBranch(f) + QStringLiteral(") c");
    // Each of the two sums has its own coalesce, because adding a null would wipe out the other.
    // They come from the ledgers even when the rest reads totals, and M_Money has a date column of
    // its own.
    const QString fees = QStringLiteral("(select coalesce((select sum(M_M_Money) from M_Money where ") +
                         BusinessDays(QStringLiteral("M_DataTime"), first, last) + BusinessBranch(f) +
                         QStringLiteral("),0)+coalesce((select sum(Ssje) from M_Jckjf where CzkFk=0 and ") + days + BusinessBranch(f) +
                         QStringLiteral("),0) as hyjf) d");
    // Each select aggregates without grouping or wraps scalar sums, so it yields exactly one row.
    // The comma join is therefore one row too, with zeros where nothing was recorded.
    return QStringLiteral("select * from ") + opening + QLatin1Char(',') + stock + QLatin1Char(',') + payments + QLatin1Char(',') + fees;
}
