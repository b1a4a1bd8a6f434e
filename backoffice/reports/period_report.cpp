/*
 * Builds the SQL for a sales report by day or month and merges its two grouped results into one
 * in-memory table. The statements cut the date text to the same length as the strings from
 * PeriodKeys, and LayPeriodRows joins on those strings, so formats, cut length and grouping must
 * change together. ReadsLedgerTotals() decides whether the grouped statements read daily totals or
 * the ledgers themselves; both variants return the same column names. Nothing is kept between
 * calls.
 */
#include "backoffice/reports/period_report.h"

#include "backoffice/queries/query_filters.h"
#include "backoffice/reports/ledger_totals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"

#include <QHash>

namespace {

using engine::FieldType;

const QString kPeriodDayFormat = QStringLiteral("yyyy-MM-dd");
const QString kPeriodMonthFormat = QStringLiteral("yyyy-MM");

// The length of the formatted key: 10 characters for "2024-03-15", 7 for "2024-03".
int PeriodKeyLength(TPeriodKind kind) { return kind == TPeriodKind::Day ? 10 : 7; }

// The days the query reads: the range itself, or the whole months it touches.
void PeriodDays(TPeriodKind kind, const QDate& from, const QDate& to, QDate& first, QDate& last)
{
    first = from;
    last = to;
    if (kind == TPeriodKind::Month) {
        // Whole months keep a month's figures complete whatever days were picked: 2024-01-15 to
        // 2024-02-10 reads 2024-01-01 to 2024-02-29.
        first = QDate(from.year(), from.month(), 1);
        last = QDate(to.year(), to.month(), to.daysInMonth());
    }
}

QString PeriodWhere(TPeriodKind kind, const QDate& from, const QDate& to, const QString& kindCondition, const QString& operatorName)
{
    QDate first, last;
    PeriodDays(kind, from, to, first, last);
    // mid(4) drops as many characters as " and" has, so the day filter can follow " where";
    // kindCondition keeps its own " and". The arg() binds to the last literal alone, so a percent
    // sign in an operator's name is not taken for a placeholder. The grouping ends the text, so
    // further conditions must go before it.
    return QStringLiteral(" where") + DayRange(QStringLiteral("Date_Time"), first, last).mid(4) + kindCondition +
           EqualsFilter(QStringLiteral("U_Name"), operatorName) + QStringLiteral(" group by substr(Date_Time, 1, %1)").arg(PeriodKeyLength(kind));
}

// The ledger's sums, in the order of the report's money fields that come from it.
struct TPeriodLedgerSum {
    // Serves both as the column alias in the ledger statement and as the field name in the report,
    // which is how the two are matched.
    const char* field;
    // An SQL expression placed inside sum(), so it may combine columns.
    const char* sum;
};
// An entry added here reaches the statement, the field list and the copying loop together. For
// qkje, a row with YS_je 100, SS_je 60, YH_je 10 and yfk_je 5 contributes 25.
const TPeriodLedgerSum kPeriodLedgerSums[] = {
    {"ysje", "YS_je"},   {"ssje", "SS_je"},   {"yhje", "YH_je"},   {"yfkje", "yfk_je"},
    {"qkje", "YS_je - SS_je - YH_je - yfk_je"}, {"xj", "FK_Xj"}, {"czk", "FK_Czk"}, {"xyk", "FK_Xyk"},
    {"djq", "FK_Djq"},   {"jf", "FK_jf"}};

void DefinePeriodFields(TClientDataSet& out)
{
    out.SetIndexFieldNames(QString());
    // Closed and stripped of its old definitions first, so a repeated run does not define the same
    // fields twice.
    out.Close();
    out.ClearFieldDefs();
    out.AddFieldDef(QStringLiteral("rq"), FieldType::String, 20);
    out.AddFieldDef(QStringLiteral("xssl"), FieldType::Float);
    for (const char* money : {"xsje", "xslr", "xscb"}) out.AddFieldDef(QString::fromLatin1(money), FieldType::Money);
    for (const TPeriodLedgerSum& s : kPeriodLedgerSums) out.AddFieldDef(QString::fromLatin1(s.field), FieldType::Money);
    out.CreateDataSet();
}

// Row of each rq in a grouped result.
QHash<QString, int> PeriodRowsByKey(const TClientDataSet& grouped)
{
    QHash<QString, int> rows;
    // A result without rq counts as having no groups, and LayPeriodRows then leaves its zeros
    // standing.
    if (!grouped.Active() || !grouped.HasField(QStringLiteral("rq"))) return rows;
    const int rq = grouped.FieldIndex(QStringLiteral("rq"));
    for (int r = 0; r < grouped.RecordCount(); ++r) rows.insert(grouped.StringAt(r, rq), r);
    return rows;
}

} // namespace

QStringList PeriodKeys(TPeriodKind kind, const QDate& from, const QDate& to)
{
    QStringList keys;
    if (!from.isValid() || !to.isValid() || to < from) return keys;
    if (kind == TPeriodKind::Day) {
        for (QDate d = from; d <= to; d = d.addDays(1)) keys << d.toString(kPeriodDayFormat);
        return keys;
    }
    // Stepping from the first of the month keeps the last month in. From 2024-01-31 to 2024-02-10,
    // stepping from the 31st would jump to 2024-02-29, past the end, and lose February.
    for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1)) keys << m.toString(kPeriodMonthFormat);
    return keys;
}

QDate PeriodFirstDay(const QString& key)
{
    // The key's length alone tells a month from a day, so callers need not pass the period kind.
    if (key.size() == 7) return QDate::fromString(key + QStringLiteral("-01"), kPeriodDayFormat);
    return QDate::fromString(key, kPeriodDayFormat);
}

QDate PeriodLastDay(const QString& key)
{
    const QDate first = PeriodFirstDay(key);
    // "2024-02" ends on 2024-02-29; a day key is its own last day.
    if (key.size() == 7) return QDate(first.year(), first.month(), first.daysInMonth());
    return first;
}

// The totals of the handlers and operators per day: the few rows of a shop's days, the operator among
// their keys.
QString PeriodTotalsWhere(TPeriodKind kind, const QDate& from, const QDate& to, const QString& kindCondition, const QString& operatorName)
{
    QDate first, last;
    PeriodDays(kind, from, to, first, last);
    // Must stay in step with PeriodWhere: the same widened days, conditions and key length,
    // applied to Day instead of Date_Time.
    return QStringLiteral(" where") + TotalsDays(QStringLiteral("Day"), first, last).mid(4) + kindCondition +
           EqualsFilter(QStringLiteral("U_Name"), operatorName) + QStringLiteral(" group by substr(Day, 1, %1)").arg(PeriodKeyLength(kind));
}

QString PeriodStockSql(TPeriodKind kind, const QDate& from, const QDate& to, const QString& operatorName)
{
    if (ReadsLedgerTotals())
        return QStringLiteral("select substr(Day, 1, %1) as rq, sum(Sl) as sl, sum(Amount) as je, sum(Cost) as cb from DailyStaffTotalOfAllDays")
                   .arg(PeriodKeyLength(kind)) +
               PeriodTotalsWhere(kind, from, to, QStringLiteral(" and Zt in (4, 5)"), operatorName);
    // The amount is multiplied out per line before summing: dj 10, sl 3 and dzl 0.9 give 27, and a
    // cb of 6 gives a cost of 18.
    return QStringLiteral("select substr(Date_Time, 1, %1) as rq, sum(sl) as sl, sum(dj * sl * dzl) as je, sum(cb * sl) as cb "
                          "from StockChange")
               .arg(PeriodKeyLength(kind)) +
           PeriodWhere(kind, from, to, QStringLiteral(" and Zt in (4, 5)"), operatorName);
}

QString PeriodLedgerSql(TPeriodKind kind, const QDate& from, const QDate& to, const QString& operatorName)
{
    QStringList sums;
    // Gives "sum(YS_je) as ysje" and so on. The same expressions go to either table below, so both
    // need these columns.
    for (const TPeriodLedgerSum& s : kPeriodLedgerSums)
        sums << QStringLiteral("sum(%1) as %2").arg(QString::fromLatin1(s.sum), QString::fromLatin1(s.field));
    if (ReadsLedgerTotals())
        return QStringLiteral("select substr(Day, 1, %1) as rq, ").arg(PeriodKeyLength(kind)) + sums.join(QStringLiteral(", ")) +
               QStringLiteral(" from DailySalesTotal") + PeriodTotalsWhere(kind, from, to, QStringLiteral(" and Dj_zt in (1, 2)"), operatorName);
    return QStringLiteral("select substr(Date_Time, 1, %1) as rq, ").arg(PeriodKeyLength(kind)) + sums.join(QStringLiteral(", ")) +
           QStringLiteral(" from PJ_CK") + PeriodWhere(kind, from, to, QStringLiteral(" and Dj_zt in (1, 2)"), operatorName);
}

QString PeriodDetailSql(const QString& key)
{
    // Reads StockChange whatever ReadsLedgerTotals() says, since totals hold no single lines. zje
    // is the product that PeriodStockSql sums into je.
    return QStringLiteral("select StockChange.Auto_ID, StockChange.id, StockChange.Zt, StockChange.Ztsm, StockChange.P_ID, "
                          "PartBasic.P_Name, StockChange.T_P_Unit, StockChange.Dj, StockChange.sl, "
                          "StockChange.dj * StockChange.sl * StockChange.dzl as zje, StockChange.dzl, StockChange.Date_Time, "
                          "StockChange.U_Name, StockChange.W_Name, StockChange.DW_Name, StockChange.Personnel_Name, "
                          "StockChange.Compare_ZW, StockChange.bz") +
           StockLineTables() + QStringLiteral(" where") +
           DayRange(QStringLiteral("StockChange.Date_Time"), PeriodFirstDay(key), PeriodLastDay(key)).mid(4) +
           QStringLiteral(" and StockChange.Zt in (4, 5) order by StockChange.Auto_ID");
}

void LayPeriodRows(TClientDataSet& out, const QStringList& keys, const TClientDataSet& stock, const TClientDataSet& ledger)
{
    // Must come before the field lookups below, because it replaces the fields of the table.
    DefinePeriodFields(out);
    const QHash<QString, int> sold = PeriodRowsByKey(stock), booked = PeriodRowsByKey(ledger);
    const TField rq = out.FieldByName(QStringLiteral("rq")), xssl = out.FieldByName(QStringLiteral("xssl")),
                 xsje = out.FieldByName(QStringLiteral("xsje")), xscb = out.FieldByName(QStringLiteral("xscb")),
                 xslr = out.FieldByName(QStringLiteral("xslr"));
    std::vector<TField> ledgerFields;
    std::vector<int> ledgerColumns;
    for (const TPeriodLedgerSum& s : kPeriodLedgerSums) {
        ledgerFields.push_back(out.FieldByName(QString::fromLatin1(s.field)));
        // Column positions run parallel to ledgerFields. They are looked up only when the ledger
        // has groups, as an empty result may lack the columns; -1 marks that case.
        ledgerColumns.push_back(booked.isEmpty() ? -1 : ledger.FieldIndex(QString::fromLatin1(s.field)));
    }
    // Paired with EnableControls after the loop, so no return may be added in between.
    out.DisableControls();
    for (const QString& key : keys) {
        out.Append();
        rq.SetAsString(key);
        // Zeros go in first because the two ledgers are matched separately: a period found in just
        // one of them still shows zeros for the other.
        xssl.SetAsFloat(0);
        for (const TField& f : {xsje, xscb, xslr}) f.SetAsMoney(engine::Money());
        for (const TField& f : ledgerFields) f.SetAsMoney(engine::Money());
        if (const auto s = sold.constFind(key); s != sold.constEnd()) {
            const double amount = stock.FloatAt(*s, stock.FieldIndex(QStringLiteral("je")));
            const double cost = stock.FloatAt(*s, stock.FieldIndex(QStringLiteral("cb")));
            xssl.SetAsFloat(stock.FloatAt(*s, stock.FieldIndex(QStringLiteral("sl"))));
            xsje.SetAsMoney(engine::Money::fromDouble(amount));
            xscb.SetAsMoney(engine::Money::fromDouble(cost));
            // Subtracted before the conversion to Money, so profit comes from the unconverted
            // sums: 27 less 18 gives 9.
            xslr.SetAsMoney(engine::Money::fromDouble(amount - cost));
        }
        if (const auto b = booked.constFind(key); b != booked.constEnd())
            for (std::size_t i = 0; i < ledgerFields.size(); ++i)
                if (ledgerColumns[i] >= 0) ledgerFields[i].SetAsMoney(engine::Money::fromDouble(ledger.FloatAt(*b, ledgerColumns[i])));
        out.Post();
    }
    out.EnableControls();
    out.First();
}
