#include "engine/finance/business_history.h"

namespace engine::finance {

namespace {

// The filters over the rows of `from` ("c." the ledger, "t." the document totals), whose day is `day`.
std::string historyFiltersOn(const HistoryQuery& q, const std::string& from, const std::string& day)
{
    std::string where = day + " between " + q.fromLiteral + " and " + q.toLiteral;
    const std::vector<int>& kinds = historyDocumentTypes().at(static_cast<std::size_t>(q.type)).kinds;
    if (!kinds.empty()) {
        std::string list;
        for (int k : kinds) list += (list.empty() ? "" : ", ") + std::to_string(k);
        where += " and " + from + "Zt in (" + list + ")";
    }
    if (!q.partnerLiteral.empty()) where += " and " + from + "DW_Name = " + q.partnerLiteral;
    if (!q.numberPattern.empty())
        where += " and (" + from + "id like " + q.numberPattern + " or " + from + "InvoiceNO like " + q.numberPattern + ")";
    if (!q.warehouseCondition.empty()) where += " and " + from + "W_Name" + q.warehouseCondition;
    if (!q.clerkLiteral.empty()) where += " and " + from + "Personnel_Name = " + q.clerkLiteral;
    if (!q.chainLiteral.empty()) where += " and " + from + "Chain_ID = " + q.chainLiteral;
    return where;
}

std::string historyFilters(const HistoryQuery& q) { return historyFiltersOn(q, "c.", "substr(c.Date_Time, 1, 10)"); }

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

// The period's documents and kinds as the ledger's index by document and kind holds them, grouped
// as they are read: a page stops reading after its last group, the totals read the period once.
constexpr const char* kGroupColumns = "c.id, c.Zt as zt, max(c.Ztsm) as ztsm, max(c.Date_Time) as Date_Time, max(c.U_Name) as U_Name, "
                                      "max(c.W_Name) as W_Name, max(c.DW_Name) as DW_Name, max(c.Personnel_Name) as Personnel_Name, "
                                      "max(c.Settlement) as Settlement, max(c.bz) as bz, round(sum(c.Dj * abs(c.Sl)), 4) as je";

std::string documentGroups(const std::string& columns, const std::string& where)
{
    return "select " + columns + " from StockChange c indexed by StockChange_by_document_kind where " + where + " group by c.id, c.Zt";
}

// A group gives a row of each part it belongs to: the sales side when its number is in PJ_CK, the
// purchase side when in PJ_RK, the stock documents when its kind is 7 to 14.
constexpr const char* kPartsOfGroups =
    " join (select 1 as part union all select 2 union all select 3) k"
    " left join PJ_CK s on k.part = 1 and s.id = g.id left join PJ_RK r on k.part = 2 and r.id = g.id"
    " where (k.part = 1 and s.id is not null) or (k.part = 2 and r.id is not null) or (k.part = 3 and g.zt between 7 and 14)";

// A group some part lists (kinds 1 to 6 without a ledger row list nothing).
constexpr const char* kListedGroup = " having c.Zt between 7 and 14 or exists (select 1 from PJ_CK where id = c.id)"
                                     " or exists (select 1 from PJ_RK where id = c.id)";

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

std::string businessHistoryPageSql(const HistoryQuery& q, const HistoryPageKey& after, int groups)
{
    std::string where = historyFilters(q);
    if (!after.idLiteral.empty()) where += " and (c.id, c.Zt) > (" + after.idLiteral + ", " + std::to_string(after.kind) + ")";
    return "select g.id, g.zt, g.ztsm, g.Date_Time, g.U_Name, g.W_Name, g.DW_Name, g.Personnel_Name, g.Settlement, "
           "case k.part when 1 then s.bz when 2 then r.bz else g.bz end as bz, "
           "case k.part when 1 then s.YS_je when 2 then r.YF_je else g.je end as ys, "
           "case k.part when 1 then s.SS_je when 2 then r.SF_je else g.je end as ss, "
           "case k.part when 1 then s.YH_je when 2 then r.YH_je else 0.0 end as yh_je, "
           "case k.part when 1 then s.yfk_je when 2 then r.yfk_je else 0.0 end as yfk_je, "
           "case k.part when 1 then s.YS_je - s.SS_je - s.YH_je - s.yfk_je when 2 then r.YF_je - r.SF_je - r.YH_je - r.yfk_je "
           "else 0.0 end as qkje from (" +
           documentGroups(kGroupColumns, where) + kListedGroup + " order by c.id, c.Zt limit " + std::to_string(groups) + ") g" +
           kPartsOfGroups + " order by g.id, g.zt, k.part";
}

namespace {

// The footers over the period's groups `g` (id, stock: the amount of a stock document's group, null for
// the other kinds): each adds what each of its parts lists. Every sum is over one nullable column, so
// that a group costs as few steps as it can; a null adds nothing.
std::string historyTotalsOfGroups(const std::string& groups)
{
    return "select count(s.id) + count(r.id) + count(g.stock) as sl, "
           "round(total(s.YS_je) + total(r.YF_je) + total(g.stock), 4) as ys, "
           "round(total(s.SS_je) + total(r.SF_je) + total(g.stock), 4) as ss, "
           "round(total(s.YH_je) + total(r.YH_je), 4) as yh_je, "
           "round(total(s.yfk_je) + total(r.yfk_je), 4) as yfk_je, "
           "round(total(s.YS_je - s.SS_je - s.YH_je - s.yfk_je) + total(r.YF_je - r.SF_je - r.YH_je - r.yfk_je), 4) as qkje from (" +
           groups + ") g left join PJ_CK s on s.id = g.id left join PJ_RK r on r.id = g.id";
}

// A group's stock amount: its lines' amounts when its kind is 7 to 14.
std::string historyStockAmount(const std::string& from, const std::string& lineAmounts)
{
    return "case when " + from + "Zt between 7 and 14 then coalesce(round(sum(" + lineAmounts + "), 4), 0) end as stock";
}

} // namespace

std::string businessHistoryTotalsSql(const HistoryQuery& q)
{
    return historyTotalsOfGroups(documentGroups("c.id, " + historyStockAmount("c.", "c.Dj * abs(c.Sl)"), historyFilters(q)));
}

std::string businessHistoryTotalsFromDaysSql(const HistoryQuery& q)
{
    // A totals row holds lines that agree on every filtered column, so it passes a filter exactly when
    // each of its lines does; a document and kind may still span rows (days, warehouses), so they are grouped again.
    return historyTotalsOfGroups("select t.id, " + historyStockAmount("t.", "t.Abs_List_Amount") + " from DailyDocumentTotalOfAllDays t where " +
                                 historyFiltersOn(q, "t.", "t.Day") + " group by t.id, t.Zt");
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
