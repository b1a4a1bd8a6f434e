/*
 * Reads month numbers out of date text and, in one pass, spreads sums per product and month over
 * one row for each product.
 */
#include "engine/reports/month_pivot.h"

#include "engine/common/money.h"

#include <unordered_map>

namespace engine::reports {

int monthOfDate(const std::string& date)
{
    if (date.size() < 7 || date[4] != '-') return 0;
    const char tens = date[5], units = date[6];
    if (tens < '0' || tens > '1' || units < '0' || units > '9') return 0;
    // Two digits can still make 00 or 13 to 19, hence the range test after this.
    const int month = (tens - '0') * 10 + (units - '0');
    return month >= 1 && month <= 12 ? month : 0;
}

std::vector<MonthPivotRow> pivotByMonth(const std::vector<MonthGroup>& groups)
{
    std::vector<MonthPivotRow> rows;
    // Holds row indexes, not pointers, because rows may move as it grows.
    std::unordered_map<std::string, std::size_t> byProduct;
    for (const MonthGroup& g : groups) {
        if (g.month < 1 || g.month > 12) continue;
        auto [at, added] = byProduct.try_emplace(g.productId, rows.size());
        if (added) rows.push_back({g.productId, g.name, g.unit, g.size, 0, 0, {}, {}});
        MonthPivotRow& row = rows[at->second];
        const auto m = static_cast<std::size_t>(g.month - 1);
        row.quantities[m] += g.quantity;
        // Rounding after each addition keeps binary drift out of the amounts; quantities are added
        // unrounded.
        row.amounts[m] = roundMoney(row.amounts[m] + g.amount);
        row.quantity += g.quantity;
        row.amount = roundMoney(row.amount + g.amount);
    }
    return rows;
}

} // namespace engine::reports
