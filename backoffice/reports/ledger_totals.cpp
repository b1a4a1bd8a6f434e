/*
 * Builds the SQL by which reports read stored day and month totals in place of single ledger rows.
 * The range helpers give " and ..." conditions, the part builders turn these into where clauses,
 * and the StockTotalsOf functions join the parts into one row source. Totals tables supply the
 * closed days and a view the open ones, so a source always includes both. LedgerRowIdsOfProducts
 * works on single rows and is the one builder here that heeds the ReadsLedgerTotals switch.
 */
#include "backoffice/reports/ledger_totals.h"

#include "common/core/sql_text.h"

#include <QStringList>

namespace {

bool g_readsLedgerTotals = true;

// Shared by all the parts, because union all matches columns by position and not by name.
const char* const kStockTotalsColumns = "Chain_ID, W_Name, P_ID, Zt, Lines, Sl, Unit_SL, Abs_Sl, Abs_Unit_SL, Amount, Abs_Amount, "
                                        "List_Amount, Abs_List_Amount, Cost, Tcje";

// The range arrives as " and Day between ..."; mid(4) cuts the " and" and keeps the blank that
// must follow "where".
QString StockTotalsPart(const char* table, const QString& range)
{
    return QStringLiteral("select %1 from %2 where").arg(QString::fromLatin1(kStockTotalsColumns), QString::fromLatin1(table)) +
           range.mid(4);
}

// The open days' ledger rows of the days from..to.
QString OpenDaysPart(const QString& columns, const QDate& from, const QDate& to)
{
    return QStringLiteral("select %1 from StockChangeOfOpenDays where").arg(columns) + TotalsDays(QStringLiteral("Day"), from, to).mid(4);
}

} // namespace

bool ReadsLedgerTotals() { return g_readsLedgerTotals; }
void SetReadsLedgerTotals(bool on) { g_readsLedgerTotals = on; }

// The condition is appended as it stands after an "and", so one that contains "or" needs its own
// parentheses.
QString LedgerRowIdsOfProducts(const QString& productCondition, const QDate& from, const QDate& to)
{
    const QString first = QuotedStr(from.toString(QStringLiteral("yyyy-MM-dd"))), last = QuotedStr(to.toString(QStringLiteral("yyyy-MM-dd")));
    const QString rows = QStringLiteral(" and substr(Date_Time, 1, 10) between ") + first + QStringLiteral(" and ") + last +
                         QStringLiteral(" and ") + productCondition;
    // Rows without a Zt need their own select, since in SQL null <> 4 is not true and the first
    // would miss them.
    QString sql = QStringLiteral("select rowid from StockChange where Zt <> 4") + rows +
                  QStringLiteral(" union all select rowid from StockChange where Zt is null") + rows;
    if (!ReadsLedgerTotals()) return sql + QStringLiteral(" union all select rowid from StockChange where Zt = 4") + rows;
    return sql + QStringLiteral(" union all select Auto_ID from ClosedSaleLine where Day between ") + first + QStringLiteral(" and ") + last +
           QStringLiteral(" and ") + productCondition +
           QStringLiteral(" union all select rowid from StockChange where Zt = 4 and substr(Date_Time, 1, 10) >= (select First_Day from StockTotalsOpenDays)") +
           rows + QStringLiteral(" union all select rowid from StockChange where rowid > (select Late_Row from StockTotalsOpenDays) and Zt = 4") + rows;
}

QString TotalsDays(const QString& column, const QDate& from, const QDate& to)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral(" and %1 between %2 and %3").arg(column, QuotedStr(from.toString(format)), QuotedStr(to.toString(format)));
}

QString TotalsMonths(const QString& column, const QDate& from, const QDate& to)
{
    const QString format = QStringLiteral("yyyy-MM");
    return QStringLiteral(" and %1 between %2 and %3").arg(column, QuotedStr(from.toString(format)), QuotedStr(to.toString(format)));
}

QString StockTotalsOfDays(const QDate& from, const QDate& to)
{
    // Days before the first whole month, the whole months, the days after the last whole month.
    QStringList parts;
    // For 2026-01-15 to 2026-03-10 both bounds become 2026-02-01: January 15 to 31 and March 1 to
    // 10 are read by day, February by month. For 2026-01-15 to 2026-02-10 the first whole month
    // (February) lies after the last (January), so the whole range is read by day.
    QDate firstWhole = from.day() == 1 ? from : QDate(from.year(), from.month(), 1).addMonths(1);
    QDate lastWhole = to.addDays(1).day() == 1 ? QDate(to.year(), to.month(), 1) : QDate(to.year(), to.month(), 1).addMonths(-1);
    if (firstWhole > lastWhole) {
        parts << StockTotalsPart("DailyStockTotal", TotalsDays(QStringLiteral("Day"), from, to));
    } else {
        if (from < firstWhole) parts << StockTotalsPart("DailyStockTotal", TotalsDays(QStringLiteral("Day"), from, firstWhole.addDays(-1)));
        parts << StockTotalsPart("MonthlyStockTotal", TotalsMonths(QStringLiteral("Month"), firstWhole, lastWhole));
        const QDate afterWhole = lastWhole.addMonths(1);
        if (afterWhole <= to) parts << StockTotalsPart("DailyStockTotal", TotalsDays(QStringLiteral("Day"), afterWhole, to));
    }
    parts << OpenDaysPart(QString::fromLatin1(kStockTotalsColumns), from, to);
    // A plain union would merge equal rows and lose their sums.
    return QStringLiteral(" (") + parts.join(QStringLiteral(" union all ")) + QStringLiteral(") t");
}

// The open days are widened to full months to match the monthly rows: 2026-02-10 to 2026-03-05
// reads them from 2026-02-01 to 2026-03-31.
QString StockTotalsOfMonths(const QDate& from, const QDate& to)
{
    const QString columns = QStringLiteral("Month, ") + QString::fromLatin1(kStockTotalsColumns);
    const QDate lastDay = QDate(to.year(), to.month(), 1).addMonths(1).addDays(-1);
    return QStringLiteral(" (select %1 from MonthlyStockTotal where%2 union all %3) t")
        .arg(columns, TotalsMonths(QStringLiteral("Month"), from, to).mid(4), OpenDaysPart(columns, QDate(from.year(), from.month(), 1), lastDay));
}
