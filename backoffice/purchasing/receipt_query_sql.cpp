/*
 * Builds the select statements of the receipt query as text; nothing is run here. Each one is a
 * fixed column list followed by the shared table, join and filter fragments. The filter fragments
 * begin with " and ", so a where condition has to stand before the first of them.
 */
#include "backoffice/purchasing/receipt_query_sql.h"

#include "common/core/sql_text.h"

namespace {

// Supplies the where keyword itself, with StockChange kinds 2 and 3, so callers add only grouping
// or order after it.
QString LineFilters(const TQueryFilters& f) { return StockLineFilters(f, 2, 3); }

} // namespace

QString ReceiptDocumentsSql(const TQueryFilters& f, bool receiptsOnly)
{
    // qk is what is left of YF_je after the other three amounts: 100 - 60 - 5 - 0 gives 35.
    return QStringLiteral("select id, Date_Time, Provide_id, Provide_Name, W_Name, InvoiceNO, u_name, TH_Zt, rk_jrrq, YF_je, SF_je, "
                          "YH_je, yfk_je, round(YF_je - SF_je - YH_je - yfk_je, 4) as qk, Personnel_Name, Settlement, bz, Dj_zt "
                          "from PJ_RK where ") +
           (receiptsOnly ? QStringLiteral("Dj_zt = 1") : QStringLiteral("Dj_zt in (1, 2)")) +
           DayRange(QStringLiteral("Date_Time"), f.from, f.to) + EqualsFilter(QStringLiteral("Provide_Name"), f.partner) +
           ContainsFilter({QStringLiteral("InvoiceNO"), QStringLiteral("id"), QStringLiteral("BZ")}, f.text) +
           BranchClerkWarehouse(f, QStringLiteral("Chain_ID"), QStringLiteral("Personnel_Name"), QStringLiteral("W_Name")) +
           QStringLiteral(" order by Date_Time desc");
}

// rkje weights each price by the absolute quantity, while rksl and zje keep the signs. Lines of 10
// at 5 and -2 at 6 give rksl 8, rkje 62 / 12 = 5.17 and zje 38. A plain column added to the select
// list must be added to the group by as well.
QString ReceiptSummarySql(const TQueryFilters& f)
{
    // The average price over receipts and returns; a product whose quantities come to nothing has 0.
    return QStringLiteral("select StockChange.P_ID, PartBasic.P_Name, PartBasic.P_Type, Part_Class.NoteName, StockChange.T_P_Unit, "
                          "sum(StockChange.sl) as rksl, "
                          "coalesce(sum(StockChange.dj * abs(StockChange.sl)) / nullif(sum(abs(StockChange.sl)), 0), 0) as rkje, "
                          "sum(StockChange.dj * StockChange.sl) as zje") +
           StockLineTables() + ProductClassJoin() + LineFilters(f) +
           QStringLiteral(" group by StockChange.P_ID, PartBasic.P_Name, PartBasic.P_Type, Part_Class.NoteName, StockChange.T_P_Unit");
}

QString ReceiptFlowSql(const TQueryFilters& f)
{
    return QStringLiteral("select StockChange.id, StockChange.Zt, StockChange.Ztsm, StockChange.P_ID, PartBasic.P_Name, "
                          "StockChange.T_P_Unit, StockChange.Dj, StockChange.sl, StockChange.dj * StockChange.sl as zje, "
                          "StockChange.Date_Time, StockChange.U_Name, StockChange.W_Name, StockChange.DW_Name, "
                          "StockChange.Personnel_Name, StockChange.jrrq, PartBasic.P_Address, StockChange.Useful_Life, "
                          "PartBasic.P_Type, PartBasic.P_Brand, StockChange.T_P_Tm") +
           StockLineTables() + LineFilters(f) + QStringLiteral(" order by StockChange.Auto_ID desc");
}

// The names splx, zt, sl and je are the ones MergeClassTotals reads. Grouping by Zt too gives a
// class up to two rows, one per kind, which are folded together there.
QString ReceiptClassSql(const TQueryFilters& f)
{
    return QStringLiteral("select Part_Class.NoteName as splx, StockChange.Zt as zt, sum(abs(StockChange.sl)) as sl, "
                          "sum(abs(StockChange.sl) * StockChange.dzl * StockChange.dj) as je") +
           StockLineTables() + ProductClassJoin() + LineFilters(f) + QStringLiteral(" group by Part_Class.NoteName, StockChange.Zt");
}
