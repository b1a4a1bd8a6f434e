#pragma once
// The profit statement: a fixed tree of sixteen lines, twelve of them sums over the ledgers (the
// leaves), the others their subtotals and the profit. The leaves of one column are read by one
// statement that passes each ledger once; the totals are added up as Money. The detail of a line
// lists the rows behind its leaves for one day.
//
// Values reach the text only as literals the caller quoted.
#include "engine/common/money.h"

#include <array>
#include <string>
#include <vector>

namespace engine::finance {

inline constexpr int kProfitLineCount = 16;
inline constexpr int kProfitLine = 15; // "利润"

struct ProfitLine {
    const char* name;
    int level;              // 1, 2 or 3 in the tree
    std::vector<int> parts; // the lines a total adds up; empty for a leaf
    const char* detailName; // the name the detail rows carry; null: the line has no rows of its own
};

// The lines in tree order (depth first), position 0 to 15.
const std::array<ProfitLine, kProfitLineCount>& profitLines();

// The period of a column: empty literals for all time, else both days included.
struct ProfitPeriod {
    std::string fromLiteral, toLiteral;
    bool allTime() const { return fromLiteral.empty(); }
};

// One row whose columns l0 .. l15 are the leaves' sums (the totals' columns are 0). With `fromTotals`
// the sales ledger's lines and the losses and overflows are summed from the server's day totals
// (DailySalesTotal, DailyStaffTotal), which hold every whole day; the same figures either way. A
// null amount of a ledger row counts 0.
std::string profitLeafSumsSql(const ProfitPeriod& period, bool fromTotals = false);

using ProfitAmounts = std::array<Money, kProfitLineCount>;
// The subtotals and the profit from the leaves' sums (a line without a source stays 0).
ProfitAmounts completeProfit(const ProfitAmounts& leaves);

// "￥" and the amount with two decimals, a minus after the sign for a negative amount: "￥-12.50".
std::string yuanText(Money amount);

// id, Date_Time, sm, Personnel_Name, je, bz: the rows behind the line on one day; empty text for a
// line without rows (the member top-ups, the line without a source, the profit).
std::string profitDetailSql(int line, const std::string& dayLiteral);

} // namespace engine::finance
