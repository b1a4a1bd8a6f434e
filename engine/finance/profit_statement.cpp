/*
 * Builds the SQL text of the profit statement and does its closing arithmetic. The position of a
 * line in profitLines ties the code together: the part queries name their sums l1, l3 and so on
 * after it, completeProfit indexes by it and leafDetail switches on it. profitLeafSumsSql joins
 * the part queries into one row, whose values completeProfit then turns into subtotals and the
 * profit. profitDetailSql walks the same tree down to the leaves and unites the rows of one day.
 * Nothing here runs a statement.
 */
#include "engine/finance/profit_statement.h"

namespace engine::finance {

namespace {

// Cutting the column to ten characters keeps the last day whole: '2024-03-31 18:20' sorts after
// '2024-03-31' and would otherwise fall outside a period ending that day. For all time the "1"
// keeps the text valid after "where" or "and".
std::string periodOn(const char* column, const ProfitPeriod& p)
{
    if (p.allTime()) return "1";
    return "substr(" + std::string(column) + ", 1, 10) between " + p.fromLiteral + " and " + p.toLiteral;
}

// The leaves' sums, one ledger per part; each part gives the lines it names.
std::string dayRangeOn(const char* column, const ProfitPeriod& p)
{
    // The column is compared uncut, so it has to hold the bare day; in exchange a plain range on
    // it can use an index.
    return p.allTime() ? std::string("1") : std::string(column) + " between " + p.fromLiteral + " and " + p.toLiteral;
}

std::string salesPart(const ProfitPeriod& p, bool fromTotals)
{
    // A ledger row without a kind counts where the totals put it: as kind 0.
    const std::string sums = "select coalesce(sum(case when Dj_zt in (1, 2) then coalesce(YS_je, 0) - coalesce(YH_je, 0) - coalesce(FK_Czk, 0) end), "
                             "0) as l1, coalesce(sum(case when coalesce(Dj_zt, 0) <> 3 then XS_CB end), 0) as l9 from ";
    return fromTotals ? sums + "DailySalesTotal where " + dayRangeOn("Day", p) : sums + "PJ_CK where " + periodOn("Date_Time", p);
}

// The purchase returns' difference needs each line's cost times its own quantity: always from the
// ledger, through its index by kind and day.
std::string purchaseReturnSum(const ProfitPeriod& p)
{
    // A scalar subselect, so that it can stand as one column beside the aggregates of another
    // table. A price of 12 against a cost of 10 gives 6 for a quantity of 3 or -3.
    return "coalesce((select sum((Dj - Cb) * abs(Sl)) from StockChange where Zt = 3 and " + periodOn("Date_Time", p) + "), 0)";
}

std::string stockPart(const ProfitPeriod& p, bool fromTotals)
{
    // The filter on kinds 9 and 10 does not touch l5, which has its own condition. An aggregate
    // without "group by" yields a row even when no day matches, so l5 arrives then too.
    if (fromTotals)
        return "select coalesce(sum(case when Zt = 10 then List_Amount end), 0) as l3, " + purchaseReturnSum(p) +
               " as l5, coalesce(sum(case when Zt = 9 then Abs_List_Amount end), 0) as l11 from DailyStaffTotalOfAllDays where Zt in (9, 10) and " +
               dayRangeOn("Day", p);
    // Only l3 keeps the sign of the quantity; l5 and l11 take its absolute value.
    return "select coalesce(sum(case when Zt = 10 then Dj * Sl end), 0) as l3, "
           "coalesce(sum(case when Zt = 3 then (Dj - Cb) * abs(Sl) end), 0) as l5, "
           "coalesce(sum(case when Zt = 9 then Dj * abs(Sl) end), 0) as l11 from StockChange where Zt in (3, 9, 10) and " +
           periodOn("Date_Time", p);
}

std::string costPart(const ProfitPeriod& p)
{
    // Both directions come out positive for a positive quantity: from 10 to 8 on 5 pieces adds 10
    // to l4, from 8 to 10 adds 10 to l12. An unchanged cost counts in neither.
    return "select coalesce(sum(case when y_cb > h_cb then (y_cb - h_cb) * sl end), 0) as l4, "
           "coalesce(sum(case when y_cb < h_cb then (h_cb - y_cb) * sl end), 0) as l12 from CB_Change where " +
           periodOn("Date_Time", p);
}

std::string recordsPart(const ProfitPeriod& p)
{
    return "select coalesce(sum(case when zt = 1 then je end), 0) as l6, coalesce(sum(case when zt = 0 then je end), 0) as l14 "
           "from Fy_Sr_jl where " + periodOn("rq", p);
}

std::string membersPart(const ProfitPeriod& p)
{
    // Each sum has its own coalesce, since a null from one empty table would make the whole
    // addition null. Payments taken from stored value are excluded because the top-up already
    // counted.
    return "select coalesce((select sum(M_M_Money) from M_Money where " + periodOn("M_DataTime", p) + "), 0) + "
           "coalesce((select sum(Ssje) from M_Jckjf where CzkFk = 0 and " + periodOn("Date_Time", p) + "), 0) as l7";
}

// --- the detail's rows per leaf --------------------------------------------------------------------

std::string dayOn(const char* column, const std::string& day) { return "substr(" + std::string(column) + ", 1, 10) = " + day; }

std::string stockDocuments(int kind, const char* amount, const char* name, const std::string& day)
{
    // The lines of a document fold into one row. Every detail query returns the same six columns
    // in the same order, which the "union all" of a total relies on.
    return "select id, Date_Time, '" + std::string(name) + "' as sm, Personnel_Name, sum(" + amount + ") as je, '' as bz "
           "from StockChange where Zt = " + std::to_string(kind) + " and " + dayOn("Date_Time", day) +
           " group by id, Date_Time, Personnel_Name";
}

std::string costChanges(bool up, const char* name, const std::string& day)
{
    // As the statement's line: the change of the unit cost times the quantity it was applied to.
    return std::string("select '' as id, Date_Time, '") + name + "' as sm, '' as Personnel_Name, " +
           (up ? "(y_cb - h_cb) * sl" : "(h_cb - y_cb) * sl") + " as je, '' as bz from CB_Change where " +
           (up ? "y_cb > h_cb" : "y_cb < h_cb") + " and " + dayOn("Date_Time", day);
}

std::string records(int zt, const char* name, const std::string& day)
{
    return "select '' as id, rq as Date_Time, '" + std::string(name) + "' as sm, Personnel_Name, je, bz from Fy_Sr_jl where zt = " +
           std::to_string(zt) + " and " + dayOn("rq", day);
}

std::string leafDetail(int line, const std::string& day)
{
    switch (line) {
    case 1:
        // The whole amount of the sale, its stored-value part included, as the document shows it.
        return "select id, Date_Time, '销售收入' as sm, Personnel_Name, YS_je - YH_je as je, bz from PJ_CK where Dj_zt in (1, 2) and " +
               dayOn("Date_Time", day);
    case 3: return stockDocuments(10, "Dj * Sl", "报溢收入", day);
    case 4: return costChanges(true, "成本调价收入", day);
    case 5: return stockDocuments(3, "(Dj - Cb) * abs(Sl)", "进货退货差价", day);
    case 6: return records(1, "其它收入", day);
    case 9:
        return "select id, Date_Time, '销售成本' as sm, Personnel_Name, XS_CB as je, bz from PJ_CK where Dj_zt <> 3 and " +
               dayOn("Date_Time", day);
    case 11: return stockDocuments(9, "Dj * abs(Sl)", "报损支出", day);
    case 12: return costChanges(false, "成本调价支出", day);
    case 14: return records(0, "费用支出", day);
    default: return {};
    }
}

} // namespace

const std::array<ProfitLine, kProfitLineCount>& profitLines()
{
    // The order is part of the logic: a line inserted or moved shifts the numbers in parts, the l
    // columns, the cases of leafDetail, kProfitLine and the literal 13.
    static const std::array<ProfitLine, kProfitLineCount> lines = {{
        {"收入类", 1, {1, 2, 6, 7}, nullptr},
        {"销售收入", 2, {}, "销售收入"},
        {"商品类收入", 2, {3, 4, 5}, nullptr},
        {"报溢收入", 3, {}, "报溢收入"},
        {"成本调价收入", 3, {}, "成本调价收入"},
        {"进货退货差价", 3, {}, "进货退货差价"},
        {"其它收入", 2, {}, "其它收入"},
        {"会员充值", 2, {}, nullptr},
        {"支出类", 1, {9, 10, 14}, nullptr},
        {"销售成本", 2, {}, "销售成本"},
        {"商品类支出", 2, {11, 12, 13}, nullptr},
        {"商品报损支出", 3, {}, "报损支出"},
        {"成本调价支出", 3, {}, "成本调价支出"},
        {"销售退货差价", 3, {}, nullptr},
        {"费用支出", 2, {}, "费用支出"},
        {"利润", 1, {}, nullptr},
    }};
    return lines;
}

std::string profitLeafSumsSql(const ProfitPeriod& period, bool fromTotals)
{
    std::string columns;
    for (int line = 0; line < kProfitLineCount; ++line) {
        if (!columns.empty()) columns += ", ";
        const bool leaf = profitLines()[static_cast<std::size_t>(line)].parts.empty() && line != kProfitLine && line != 13;
        columns += (leaf ? "round(l" + std::to_string(line) + ", 4)" : std::string("0")) + " as l" + std::to_string(line);
    }
    // The parts are cross-joined without a condition, which is correct only while each returns
    // exactly one row: an empty part would empty the result, a second row would double it.
    return "select " + columns + " from (" + salesPart(period, fromTotals) + ") s, (" + stockPart(period, fromTotals) + ") k, (" + costPart(period) + ") c, (" +
           recordsPart(period) + ") r, (" + membersPart(period) + ") m";
}

ProfitAmounts completeProfit(const ProfitAmounts& leaves)
{
    ProfitAmounts out = leaves;
    out[13] = Money();
    // Subtotals before the totals that contain them: lines 2 and 10 first, then 0 and 8.
    for (int line : {2, 10, 0, 8}) {
        Money sum;
        for (int part : profitLines()[static_cast<std::size_t>(line)].parts) sum += out[static_cast<std::size_t>(part)];
        out[static_cast<std::size_t>(line)] = sum;
    }
    out[kProfitLine] = out[0] - out[8];
    return out;
}

std::string yuanText(Money amount) { return "￥" + amount.toString(2); }

std::string profitDetailSql(int line, const std::string& dayLiteral)
{
    // The range check has to come before the array is indexed.
    if (line < 0 || line >= kProfitLineCount || line == kProfitLine) return {};
    const ProfitLine& l = profitLines()[static_cast<std::size_t>(line)];
    if (l.parts.empty()) return leafDetail(line, dayLiteral);
    // A total lists the rows of its leaves in tree order (its subtotals' leaves included).
    std::vector<int> leaves;
    const auto collect = [&](const auto& self, int at) -> void {
        const ProfitLine& part = profitLines()[static_cast<std::size_t>(at)];
        if (part.parts.empty()) leaves.push_back(at);
        for (int sub : part.parts) self(self, sub);
    };
    collect(collect, line);
    std::string sql;
    for (int leaf : leaves) {
        const std::string rows = leafDetail(leaf, dayLiteral);
        if (rows.empty()) continue;
        sql += (sql.empty() ? "" : " union all ") + rows;
    }
    return sql;
}

} // namespace engine::finance
