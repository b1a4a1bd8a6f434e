/*
 * Turns the filters of the finance screens into SQL text and runs nothing itself. The money entry
 * lists and the item use count are written out here, while the account, profit and history
 * statements come from engine::finance builders that work in std::string. The helpers in the
 * unnamed namespaces quote dates and names first, so those builders receive finished literals,
 * with an empty string where an optional account, counterpart or clerk was left blank.
 */
#include "backoffice/finance/finance_sql.h"

#include "backoffice/reports/ledger_totals.h"
#include "common/core/sql_text.h"
#include "engine/finance/money_accounts.h"

namespace {

std::string financeDayLiteral(const QDate& day) { return QuotedStr(day.toString(QStringLiteral("yyyy-MM-dd"))).toStdString(); }

// Starts at the from clause, so callers put their select list in front and their group by or order
// by behind. substr(rq, 1, 10) keeps the date part alone: a value such as '2024-03-31 18:20:00' is
// compared as '2024-03-31' and still falls in a range that ends on that day.
QString moneyEntryConditions(int zt, const QDate& from, const QDate& to, const QString& name)
{
    QString where = QStringLiteral(" from Fy_Sr_jl where zt = ") + SqlNumber(zt) + QStringLiteral(" and substr(rq, 1, 10) between ") +
                    QString::fromStdString(financeDayLiteral(from)) + QStringLiteral(" and ") +
                    QString::fromStdString(financeDayLiteral(to));
    if (!name.isEmpty()) where += QStringLiteral(" and mc = ") + QuotedStr(name);
    return where;
}

engine::finance::AccountQuery accountQueryOf(const QDate& from, const QDate& to, const QString& account)
{
    return {financeDayLiteral(from), financeDayLiteral(to), account.isEmpty() ? std::string() : QuotedStr(account).toStdString()};
}

} // namespace

QString MoneyEntrySummarySql(int zt, const QDate& from, const QDate& to, const QString& name)
{
    return QStringLiteral("select mc, round(sum(je), 4) as zje") + moneyEntryConditions(zt, from, to, name) + QStringLiteral(" group by mc");
}

QString MoneyEntryDetailSql(int zt, const QDate& from, const QDate& to, const QString& name)
{
    return QStringLiteral("select *") + moneyEntryConditions(zt, from, to, name) + QStringLiteral(" order by rq desc, id desc");
}

QString ItemNameUsesSql(const QString& name) { return QStringLiteral("select count(*) as sl from Fy_Sr_jl where mc = ") + QuotedStr(name); }

QString AccountSummarySql(const QDate& from, const QDate& to, const QString& account)
{
    return QString::fromStdString(engine::finance::accountSummarySql(accountQueryOf(from, to, account)));
}

QString AccountJournalSql(const QDate& from, const QDate& to, const QString& account)
{
    return QString::fromStdString(engine::finance::accountJournalSql(accountQueryOf(from, to, account)));
}

// AllTime leaves the period as constructed, without dates. The month's end is the first of the
// next month less one day, which handles month lengths and leap years: 2024-02-15 gives 2024-02-01
// to 2024-02-29.
QString ProfitLeafSumsSql(TProfitColumn column, const QDate& date)
{
    engine::finance::ProfitPeriod period;
    if (column == TProfitColumn::Month) {
        const QDate first(date.year(), date.month(), 1);
        period = {financeDayLiteral(first), financeDayLiteral(first.addMonths(1).addDays(-1))};
    } else if (column == TProfitColumn::Day) {
        period = {financeDayLiteral(date), financeDayLiteral(date)};
    }
    return QString::fromStdString(engine::finance::profitLeafSumsSql(period, ReadsLedgerTotals()));
}

// TF_Money_Mx runs this statement only when the text is not empty.
QString ProfitDetailSql(int line, const QDate& date)
{
    return QString::fromStdString(engine::finance::profitDetailSql(line, financeDayLiteral(date)));
}

namespace {

engine::finance::HistoryQuery historyQueryOf(const THistoryFilters& f)
{
    engine::finance::HistoryQuery q;
    q.fromLiteral = financeDayLiteral(f.from);
    q.toLiteral = financeDayLiteral(f.to);
    // Text of nothing but spaces counts as a blank filter and gives an empty string, not a quoted
    // one.
    const auto literal = [](const QString& text) { return text.trimmed().isEmpty() ? std::string() : QuotedStr(text.trimmed()).toStdString(); };
    q.partnerLiteral = literal(f.partner);
    if (!f.number.trimmed().isEmpty()) q.numberPattern = QuotedStr(QLatin1Char('%') + f.number.trimmed() + QLatin1Char('%')).toStdString();
    // A chosen warehouse gives an equality, otherwise the operator's list goes into in (...)
    // exactly as it stands, so it must arrive as quoted, comma-separated literals. An empty list
    // is replaced by '无', as the parentheses must not be empty.
    q.warehouseCondition = f.warehouse.isEmpty() ? " in (" + (f.warehouseList.isEmpty() ? std::string("'无'") : f.warehouseList.toStdString()) + ")"
                                                 : " = " + QuotedStr(f.warehouse).toStdString();
    q.clerkLiteral = literal(f.clerk);
    q.chainLiteral = literal(f.chainId);
    q.type = f.type;
    return q;
}

} // namespace

QString BusinessHistorySql(const THistoryFilters& f) { return QString::fromStdString(engine::finance::businessHistorySql(historyQueryOf(f))); }

QString BusinessHistoryPageSql(const THistoryFilters& f, const engine::finance::HistoryPageKey& after, int groups)
{
    return QString::fromStdString(engine::finance::businessHistoryPageSql(historyQueryOf(f), after, groups));
}

// Built from the same historyQueryOf as the rows, so totals and list share one set of conditions.
QString BusinessHistoryTotalsSql(const THistoryFilters& f)
{
    const engine::finance::HistoryQuery q = historyQueryOf(f);
    return QString::fromStdString(ReadsLedgerTotals() ? engine::finance::businessHistoryTotalsFromDaysSql(q)
                                                      : engine::finance::businessHistoryTotalsSql(q));
}
