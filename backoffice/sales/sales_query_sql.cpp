/*
 * Composes the select statements behind the sales and returns query; nothing is executed here. The
 * document list reads PJ_CK, while the summary, flow and class statements read StockChange lines
 * and share one filter helper, so those three cover the same lines for the same filters. Fragments
 * are joined as plain text, which makes their order matter: joins first, then conditions, then
 * grouping or sorting.
 */
#include "backoffice/sales/sales_query_sql.h"

#include "common/core/sql_text.h"

namespace {

// Limits the lines to kinds 4 and 5 and supplies the where clause itself, so it must follow the
// last join and no caller may write its own "where".
QString LineFilters(const TQueryFilters& f) { return StockLineFilters(f, 4, 5); }

} // namespace

// Both derived amounts are worked out per document. With 100 due, 80 received, 5 discount and no
// prepayment used, qk is 100 - 80 - 5 - 0 = 15; with a cost of 60, lr is 100 - 60 - 5 = 35,
// whatever has been paid so far.
QString SalesDocumentsSql(const TQueryFilters& f)
{
    return QStringLiteral(
               "select id, Date_Time, C_id, C_Name, W_Name, InvoiceNO, FK_Xj, FK_Czk, FK_Xyk, FK_Djq, u_name, ck_jrrq, XS_CB, th_zt, "
               "YS_je, SS_je, YH_je, yfk_je, round(YS_je - SS_je - YH_je - yfk_je, 4) as qk, Personnel_Name, Settlement, bz, Dj_zt, "
               "round(YS_je - XS_CB - YH_je, 4) as lr, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2, ZfbWx_ID from PJ_CK where Dj_zt in (1, 2)") +
           DayRange(QStringLiteral("Date_Time"), f.from, f.to) + EqualsFilter(QStringLiteral("C_Name"), f.partner) +
           ContainsFilter({QStringLiteral("InvoiceNO"), QStringLiteral("id"), QStringLiteral("BZ")}, f.text) +
           BranchClerkWarehouse(f, QStringLiteral("Chain_ID"), QStringLiteral("Personnel_Name"), QStringLiteral("W_Name")) +
           QStringLiteral(" order by Date_Time desc");
}

// Line profit applies the rate to the price before taking off the cost: price 10, rate 0.9, cost 6
// and quantity 3 give (9 - 6) * 3 = 9. The document discount YH_je is not deducted here, so these
// profits can add up to more than those of the document list.
QString SalesSummarySql(const TQueryFilters& f)
{
    // The quantity is counted in the product's main unit, the unit the row shows.
    return QStringLiteral("select StockChange.P_ID, PartBasic.P_Name, PartBasic.P_Type, Part_Class.NoteName, PartBasic.P_Unit, "
                          "sum(StockChange.Unit_SL) as xssl, sum(StockChange.sl * StockChange.cb) as xscb, "
                          "sum(StockChange.dj * StockChange.sl * StockChange.dzl) as xsje, "
                          "sum((StockChange.dj * StockChange.dzl - StockChange.cb) * StockChange.sl) as lr") +
           StockLineTables() + ProductClassJoin() + LineFilters(f) +
           QStringLiteral(" group by StockChange.P_ID, PartBasic.P_Name, PartBasic.P_Type, Part_Class.NoteName, PartBasic.P_Unit");
}

QString SalesFlowSql(const TQueryFilters& f)
{
    return QStringLiteral("select StockChange.id, StockChange.Zt, StockChange.Ztsm, StockChange.P_ID, PartBasic.P_Name, "
                          "StockChange.T_P_Unit, StockChange.dzl, StockChange.Dj, StockChange.sl, StockChange.cb * StockChange.sl as zcb, "
                          "StockChange.dj * StockChange.sl * StockChange.dzl as zje, "
                          "(StockChange.dj * StockChange.dzl - StockChange.cb) * StockChange.sl as lr, StockChange.Date_Time, "
                          "StockChange.U_Name, StockChange.W_Name, StockChange.DW_Name, StockChange.Personnel_Name, StockChange.bz, "
                          "PartBasic.P_TM as p_tm, PartBasic.P_Brand, PartBasic.P_Type as p_type, PartBasic.P_Address") +
           StockLineTables() + LineFilters(f) + QStringLiteral(" order by StockChange.Auto_ID desc");
}

// Grouping by kind as well as class gives a class up to two rows, one for kind 4 and one for kind
// 5, which are not netted against each other here.
QString SalesClassSql(const TQueryFilters& f)
{
    return QStringLiteral("select Part_Class.NoteName as splx, StockChange.Zt as zt, sum(StockChange.Unit_SL) as sl, "
                          "sum(StockChange.sl * StockChange.dzl * StockChange.dj) as je") +
           StockLineTables() + ProductClassJoin() + LineFilters(f) + QStringLiteral(" group by Part_Class.NoteName, StockChange.Zt");
}
