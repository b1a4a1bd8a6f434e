#include "engine/finance/business_history.h"

namespace engine::finance {

namespace {

std::string historyFilters(const HistoryQuery& q)
{
    std::string where = "substr(c.Date_Time, 1, 10) between " + q.fromLiteral + " and " + q.toLiteral;
    const std::vector<int>& kinds = historyDocumentTypes().at(static_cast<std::size_t>(q.type)).kinds;
    if (!kinds.empty()) {
        std::string list;
        for (int k : kinds) list += (list.empty() ? "" : ", ") + std::to_string(k);
        where += " and c.Zt in (" + list + ")";
    }
    if (!q.partnerLiteral.empty()) where += " and c.DW_Name = " + q.partnerLiteral;
    if (!q.numberPattern.empty()) where += " and (c.id like " + q.numberPattern + " or c.InvoiceNO like " + q.numberPattern + ")";
    if (!q.warehouseCondition.empty()) where += " and c.W_Name" + q.warehouseCondition;
    if (!q.clerkLiteral.empty()) where += " and c.Personnel_Name = " + q.clerkLiteral;
    if (!q.chainLiteral.empty()) where += " and c.Chain_ID = " + q.chainLiteral;
    return where;
}

// What every part takes from the document's StockChange rows.
constexpr const char* kMovementColumns = "c.id, c.Zt as zt, max(c.Ztsm) as ztsm, max(c.Date_Time) as Date_Time, max(c.U_Name) as U_Name, "
                                         "max(c.W_Name) as W_Name, max(c.DW_Name) as DW_Name, max(c.Personnel_Name) as Personnel_Name, "
                                         "max(c.Settlement) as Settlement, ";

std::string ledgerPart(const char* ledger, const char* due, const char* paid, const std::string& where)
{
    const std::string d = std::string("l.") + due, p = std::string("l.") + paid;
    std::string sql = "select ";
    sql.append(kMovementColumns).append("max(l.bz) as bz, max(").append(d).append(") as ys, max(").append(p);
    sql.append(") as ss, max(l.YH_je) as yh_je, max(l.yfk_je) as yfk_je, max(").append(d).append(" - ").append(p);
    sql.append(" - l.YH_je - l.yfk_je) as qkje from StockChange c join ").append(ledger).append(" l on l.id = c.id where ");
    return sql.append(where).append(" group by c.id, c.Zt");
}

} // namespace

const std::vector<HistoryDocumentType>& historyDocumentTypes()
{
    static const std::vector<HistoryDocumentType> types = {
        {"所有单据", {}},  {"进货单", {2}},  {"进货退货单", {3}}, {"销售单", {4}},      {"销售退货单", {5}},
        {"调拔单", {7, 8}}, {"报损单", {9}}, {"报溢单", {10}},    {"拆分单", {11, 12}}, {"捆绑单", {13, 14}},
    };
    return types;
}

std::string businessHistorySql(const HistoryQuery& q)
{
    const std::string where = historyFilters(q);
    return ledgerPart("PJ_CK", "YS_je", "SS_je", where) + " union all " + ledgerPart("PJ_RK", "YF_je", "SF_je", where) +
           " union all select " + kMovementColumns +
           "max(c.bz) as bz, round(sum(c.Dj * abs(c.Sl)), 4) as ys, round(sum(c.Dj * abs(c.Sl)), 4) as ss, 0 as yh_je, 0 as yfk_je, "
           "0 as qkje from StockChange c where c.Zt between 7 and 14 and " + where + " group by c.id, c.Zt";
}

std::string historyPrintKind(int kind)
{
    switch (kind) {
    case 1:
    case 2: return "RK";
    case 3: return "CT";
    case 4: return "CK";
    case 5: return "XT";
    case 7:
    case 8: return "DB";
    case 9: return "BS";
    case 10: return "BY";
    default: return {};
    }
}

} // namespace engine::finance
