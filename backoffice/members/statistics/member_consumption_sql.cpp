#include "backoffice/members/statistics/member_consumption_sql.h"

#include "backoffice/queries/query_filters.h"

namespace {

// The member lines of the days: till documents, any movement kind, a member on the line.
QString MemberTillLines(const TMemberConsumptionFilters& f, const QString& tables = StockLineTables())
{
    return tables + QStringLiteral(" where StockChange.id like 'LS%' and StockChange.DW_ID <> ''") +
           DayRange(QStringLiteral("StockChange.Date_Time"), f.from, f.to) +
           ContainsFilter({QStringLiteral("StockChange.DW_ID"), QStringLiteral("StockChange.DW_Name")}, f.member);
}

} // namespace

QString MemberConsumptionDetailSql(const TMemberConsumptionFilters& f)
{
    return QStringLiteral("select StockChange.id, StockChange.P_ID, PartBasic.P_Name, StockChange.T_P_Unit, StockChange.DW_ID, "
                          "StockChange.DW_Name, StockChange.Dj as dj, StockChange.Sl as sl, StockChange.dzl, "
                          "StockChange.Dj * StockChange.Sl * StockChange.dzl as zje, StockChange.Dj * StockChange.dzl as zhj, "
                          "StockChange.Date_Time, StockChange.InvoiceNO") +
           MemberTillLines(f) +
           ContainsFilter({QStringLiteral("StockChange.P_ID"), QStringLiteral("PartBasic.P_Name"), QStringLiteral("PartBasic.P_NameShort"),
                           QStringLiteral("StockChange.id"), QStringLiteral("PartBasic.P_TM")},
                          f.product) +
           QStringLiteral(" order by StockChange.Date_Time desc");
}

QString MemberConsumptionSummarySql(const TMemberConsumptionFilters& f)
{
    return QStringLiteral("select StockChange.DW_ID, StockChange.DW_Name, sum(StockChange.Sl) as xssl, "
                          "sum(StockChange.Sl * StockChange.Dj * StockChange.dzl) as xsje, sum(StockChange.Cb * StockChange.Sl) as xscb, "
                          "sum((StockChange.Dj * StockChange.dzl - StockChange.Cb) * StockChange.Sl) as lr") +
           // The ledger first, so that the days are read from the index of the members' till lines (which
           // holds all the sums need) rather than product by product from the ledger's rows.
           MemberTillLines(f, QStringLiteral(" from StockChange cross join PartBasic on StockChange.P_ID = PartBasic.P_ID")) +
           QStringLiteral(" group by StockChange.DW_ID, StockChange.DW_Name");
}
