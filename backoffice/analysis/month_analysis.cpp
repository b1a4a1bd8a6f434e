/*
 * Builds the SQL that sums a year's stock lines by product and month, turns the grouped rows into
 * one row per product, and reads chart points from that list. A caller runs the statement from
 * MonthAnalysisSql, passes the rows to FillMonthPivot and can then call MonthChartPoints on the
 * result. The column aliases tie the first two steps together, and the field names sl1 to sl12 and
 * je1 to je12 tie the last two.
 */
#include "backoffice/analysis/month_analysis.h"

#include "backoffice/core/chart_colours.h"
#include "backoffice/reports/ledger_totals.h"
#include "common/data/client_data_set.h"
#include "engine/reports/month_pivot.h"

#include <QStringList>

namespace {

// Indexed by month minus one, so month 11 reads entry 10, "十一". The bytes are UTF-8 and have to go
// through QString::fromUtf8.
const char* const kMonthAnalysisNames[12] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};

// The numbers go into the statement unquoted: {1, 2, 3} becomes "1, 2, 3" between the brackets of
// the in clause.
QString MonthAnalysisKindList(const TMonthAnalysisKinds& kinds)
{
    QStringList list;
    for (int k : kinds.kinds) list << QString::number(k);
    return list.join(QStringLiteral(", "));
}

// The analyses filter by warehouse alone: no branch, no handler.
TQueryFilters MonthAnalysisWarehouseOnly(TQueryFilters f)
{
    // f is a copy, so the caller's filters keep their branch and handler.
    f.chainId.clear();
    f.clerk.clear();
    return f;
}

} // namespace

const TMonthAnalysisKinds& SalesMonthKinds()
{
    // A local static lives until the program ends, so a reference to it, such as the one in
    // TMonthAnalysisSide, stays valid.
    static const TMonthAnalysisKinds kinds{{4, 5}};
    return kinds;
}

const TMonthAnalysisKinds& PurchaseMonthKinds()
{
    static const TMonthAnalysisKinds kinds{{1, 2, 3}};
    return kinds;
}

// Either source must return the same seven aliases, because FillMonthPivot looks them up by name.
// The totals are bounded by month dates, 1 January to 1 December, the ledger by days up to 31
// December. The ledger's month is the first seven characters of the date, so "2024-03-15" counts
// under "2024-03". Name, unit and size are neither grouped nor summed and count on one PartBasic
// row per product.
QString MonthAnalysisSql(const TMonthAnalysisKinds& kinds, int year, const TQueryFilters& f)
{
    // The year's months from the month totals, unless the partner is chosen: they do not hold it.
    if (ReadsLedgerTotals() && !IsFilled(f.partner))
        return QStringLiteral("select t.P_ID as spid, PartBasic.P_Name as spmc, PartBasic.P_Unit as dw, PartBasic.P_Type as gg, "
                              "t.Month as yf, sum(t.Unit_SL) as sl, sum(t.Amount) as je "
                              "from") +
               StockTotalsOfMonths(QDate(year, 1, 1), QDate(year, 12, 1)) +
               QStringLiteral(" join PartBasic on PartBasic.P_ID = t.P_ID where t.Zt in (%1)").arg(MonthAnalysisKindList(kinds)) +
               ClassFilter(QStringLiteral("PartBasic.P_Specifications"), f.selectId) +
               BranchClerkWarehouse(MonthAnalysisWarehouseOnly(f), QString(), QString(), QStringLiteral("t.W_Name")) +
               ContainsFilter({QStringLiteral("t.P_ID"), QStringLiteral("PartBasic.P_Name"), QStringLiteral("PartBasic.P_NameShort"),
                               QStringLiteral("PartBasic.P_TM")},
                              f.text) +
               QStringLiteral(" group by t.P_ID, t.Month");
    // Grouped by product and month alone: a product's lines in several units make one group a month.
    return QStringLiteral("select StockChange.P_ID as spid, PartBasic.P_Name as spmc, PartBasic.P_Unit as dw, PartBasic.P_Type as gg, "
                          "substr(StockChange.Date_Time, 1, 7) as yf, sum(StockChange.Unit_SL) as sl, "
                          "sum(StockChange.sl * StockChange.dj * StockChange.dzl) as je") +
           StockLineTables() + QStringLiteral(" where StockChange.Zt in (%1)").arg(MonthAnalysisKindList(kinds)) +
           DayRange(QStringLiteral("StockChange.Date_Time"), QDate(year, 1, 1), QDate(year, 12, 31)) +
           ClassFilter(QStringLiteral("PartBasic.P_Specifications"), f.selectId) +
           BranchClerkWarehouse(MonthAnalysisWarehouseOnly(f), QString(), QString(), QStringLiteral("StockChange.W_Name")) +
           EqualsFilter(QStringLiteral("StockChange.DW_Name"), f.partner) +
           ContainsFilter({QStringLiteral("StockChange.P_ID"), QStringLiteral("PartBasic.P_Name"), QStringLiteral("PartBasic.P_NameShort"),
                           QStringLiteral("PartBasic.P_TM")},
                          f.text) +
           QStringLiteral(" group by StockChange.P_ID, substr(StockChange.Date_Time, 1, 7)");
}

void FillMonthPivot(const TClientDataSet& grouped, TClientDataSet& out)
{
    std::vector<engine::reports::MonthGroup> groups;
    // A closed source gives no groups, and `out` still becomes an open list with all its fields
    // and no rows.
    if (grouped.Active()) {
        const int spid = grouped.FieldIndex(QStringLiteral("spid")), spmc = grouped.FieldIndex(QStringLiteral("spmc")),
                  dw = grouped.FieldIndex(QStringLiteral("dw")), gg = grouped.FieldIndex(QStringLiteral("gg")),
                  yf = grouped.FieldIndex(QStringLiteral("yf")), sl = grouped.FieldIndex(QStringLiteral("sl")),
                  je = grouped.FieldIndex(QStringLiteral("je"));
        groups.reserve(static_cast<std::size_t>(grouped.RecordCount()));
        for (int r = 0; r < grouped.RecordCount(); ++r)
            groups.push_back({grouped.StringAt(r, spid).toStdString(), grouped.StringAt(r, spmc).toStdString(),
                              grouped.StringAt(r, dw).toStdString(), grouped.StringAt(r, gg).toStdString(),
                              engine::reports::monthOfDate(grouped.StringAt(r, yf).toStdString()), grouped.FloatAt(r, sl),
                              grouped.FloatAt(r, je)});
    }
    using engine::FieldType;
    engine::Packet pivot;
    // Values are matched to fields by position: six fixed fields, twelve quantities, twelve
    // amounts, 30 in all. The rows below must be filled in the same order.
    pivot.fields = {{"spid", FieldType::String, 50}, {"spmc", FieldType::String, 100}, {"dw", FieldType::String, 20},
                    {"gg", FieldType::String, 50},   {"zsl", FieldType::Float, 0},     {"zje", FieldType::Money, 0}};
    // All quantities come before the first amount, so sl12 is followed by je1. Mixing the two here
    // alone would put quantities under amount fields.
    for (int m = 1; m <= 12; ++m) pivot.fields.push_back({"sl" + std::to_string(m), FieldType::Float, 0});
    for (int m = 1; m <= 12; ++m) pivot.fields.push_back({"je" + std::to_string(m), FieldType::Money, 0});
    for (const engine::reports::MonthPivotRow& p : engine::reports::pivotByMonth(groups)) {
        // Fields declared as Money take engine::Money, so the amounts are converted while the
        // quantities stay doubles.
        engine::Row row{p.productId, p.name, p.unit, p.size, p.quantity, engine::Money::fromDouble(p.amount)};
        row.reserve(pivot.fields.size());
        for (double q : p.quantities) row.emplace_back(q);
        for (double a : p.amounts) row.emplace_back(engine::Money::fromDouble(a));
        pivot.rows.push_back(std::move(row));
    }
    // Clears the sort fields before the new rows go in, so that a sort set earlier does not
    // replace the pivot's order.
    out.SetIndexFieldNames(QString());
    out.setData(std::move(pivot));
}

// Reads the current row without moving it. A closed or empty list gives no points, so callers need
// not check first.
TChartPoints MonthChartPoints(const TClientDataSet& list, bool quantities)
{
    TChartPoints points;
    if (!list.Active() || list.IsEmpty()) return points;
    const int row = list.CurrentRow();
    for (int m = 1; m <= 12; ++m) {
        // Month 3 reads "sl3" or "je3". Looking the field up by name keeps this independent of the
        // order of fields and grid columns.
        const int field = list.FieldIndex((quantities ? QStringLiteral("sl%1") : QStringLiteral("je%1")).arg(m));
        points.push_back({QString::fromUtf8(kMonthAnalysisNames[m - 1]) + QStringLiteral("月"), list.FloatAt(row, field), SeriesColour(m - 1)});
    }
    return points;
}

// The month must be 1 to 12, as it indexes the name table directly.
QString MonthGroupTitle(int month) { return QString::fromUtf8(kMonthAnalysisNames[month - 1]) + QStringLiteral("月份"); }
