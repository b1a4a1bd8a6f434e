/*
 * Composes the statements of the till sales query: tickets, the lines of one ticket, the flow of
 * sale lines, totals per cashier and the lines behind one cashier's total. Tickets and totals read
 * PJ_CK, and the line statements read StockChange through one shared column list. Apart from the
 * single-ticket statement, each is restricted to till documents by the number prefix.
 */
#include "backoffice/sales/till_sales_sql.h"

#include "common/core/sql_text.h"

namespace {

// Holds only the operator and pattern, so the text before it must end with the name of the number
// column, as in "where id" or "and StockChange.id".
const QString kTill = QStringLiteral(" like 'LS%'");

// Ends without a trailing comma or a from clause, which lets the flow append one more column
// before the tables are added.
const QString kTillSaleLineColumns = QStringLiteral(
    "select StockChange.id, StockChange.Zt, StockChange.Ztsm, StockChange.P_ID, PartBasic.P_Name, StockChange.T_P_Unit, "
    "StockChange.Dj, StockChange.sl, StockChange.dj * StockChange.sl * StockChange.dzl as zje, StockChange.Date_Time, "
    "StockChange.U_Name, StockChange.W_Name, StockChange.DW_Name, StockChange.dzl, StockChange.DW_id, StockChange.Personnel_Name");

// The table name is needed where PJ_CK is not the only source: line statements join further tables
// and pass StockChange. An empty name leaves the columns bare, without a leading dot.
QString PeopleFilters(const TQueryFilters& f, const QString& table)
{
    const QString t = table.isEmpty() ? QString() : table + QLatin1Char('.');
    return EqualsFilter(t + QStringLiteral("Personnel_Name"), f.clerk) + EqualsFilter(t + QStringLiteral("U_Name"), f.cashier);
}

} // namespace

QString TillTicketsSql(const TQueryFilters& f)
{
    return QStringLiteral("select id, Date_Time, C_id, C_Name, W_Name, CK_jrrq, FK_Xj, FK_Czk, FK_Xyk, FK_Djq, fk_jf, FK_Zfb, FK_Wx, "
                          "FK_Qt1, FK_Qt2, ZfbWx_ID, YS_je, SS_je, YH_je, Personnel_Name, bz, Dj_zt, U_Name, "
                          "round(YS_je - XS_CB - YH_je, 4) as lr from PJ_CK where Dj_zt = 1 and id") +
           kTill + DayRange(QStringLiteral("Date_Time"), f.from, f.to) +
           ContainsFilter({QStringLiteral("C_id"), QStringLiteral("id"), QStringLiteral("C_Name")}, f.text) + PeopleFilters(f, QString()) +
           QStringLiteral(" order by Date_Time desc");
}

// Works for whatever document number it is given, since the till prefix is not checked. The call
// to arg binds to the last literal only, not to the whole concatenation.
QString TillTicketLinesSql(const QString& id)
{
    return kTillSaleLineColumns + StockLineTables() + QStringLiteral(" where StockChange.id = %1 order by StockChange.Auto_ID").arg(QuotedStr(id));
}

// Conditions on StockChange carry the table name because PartBasic is joined in. Kind 4 keeps
// returns out, unlike the cashier statements below.
QString TillFlowSql(const TQueryFilters& f)
{
    return kTillSaleLineColumns + QStringLiteral(", StockChange.jrrq") + StockLineTables() + QStringLiteral(" where StockChange.Zt = 4 and StockChange.id") +
           kTill + DayRange(QStringLiteral("StockChange.Date_Time"), f.from, f.to) +
           ContainsFilter({QStringLiteral("StockChange.P_ID"), QStringLiteral("PartBasic.P_Name"), QStringLiteral("PartBasic.P_NameShort"),
                           QStringLiteral("StockChange.id"), QStringLiteral("PartBasic.p_tm"), QStringLiteral("StockChange.DW_id"),
                           QStringLiteral("StockChange.DW_Name")},
                          f.text) +
           PeopleFilters(f, QStringLiteral("StockChange")) + QStringLiteral(" order by StockChange.Auto_ID desc");
}

// There is no condition on Dj_zt, so these totals can differ from the sum of the ticket list,
// which takes kind 1 only. The clerk and cashier filters still narrow the result.
QString TillCashierTotalsSql(const TQueryFilters& f)
{
    return QStringLiteral("select u_name, sum(YS_je) as ys, sum(SS_je) as ss, sum(YH_je) as yh, sum(FK_Xj) as xj, sum(FK_Czk) as czk, "
                          "sum(FK_Xyk) as xyk, sum(FK_Djq) as djq, sum(fk_jf) as jf, sum(FK_Zfb) as zfb, sum(FK_Wx) as wx, "
                          "sum(FK_Qt1) as qt1, sum(FK_Qt2) as qt2 from PJ_CK where id") +
           kTill + DayRange(QStringLiteral("Date_Time"), f.from, f.to) + PeopleFilters(f, QString()) + QStringLiteral(" group by u_name");
}

// Only the dates are taken from the filters; the cashier argument is used in place of f.cashier.
QString TillCashierLinesSql(const TQueryFilters& f, const QString& cashier)
{
    return kTillSaleLineColumns + StockLineTables() + QStringLiteral(" where StockChange.U_Name = %1 and StockChange.id").arg(QuotedStr(cashier)) +
           kTill + DayRange(QStringLiteral("StockChange.Date_Time"), f.from, f.to) + QStringLiteral(" order by StockChange.Auto_ID desc");
}
