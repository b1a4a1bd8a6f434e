#pragma once
// The month analyses of a year: the stock ledger's sums per product and month, laid out as one row per
// product with the year's total and twelve month columns. Quantities are main-unit quantities; every
// figure is net of returns (return rows carry negative quantities and amounts).
#include <array>
#include <string>
#include <vector>

namespace engine::reports {

// One grouped row of the ledger: a product's sums in one month of the year.
struct MonthGroup {
    std::string productId, name, unit, size;
    int month = 0; // 1..12
    double quantity = 0;
    double amount = 0;
};

struct MonthPivotRow {
    std::string productId, name, unit, size;
    double quantity = 0; // the year so far
    double amount = 0;
    std::array<double, 12> quantities{};
    std::array<double, 12> amounts{};
};

// The month of a "yyyy-mm" (or longer date) text: 1..12, or 0 when the text holds no month.
int monthOfDate(const std::string& date);

// One row per product in the order the products first arrive. Groups of the same product and month
// add up (a statement may deliver a month in parts); a group without a valid month counts nowhere.
// Amounts are rounded to four decimals.
std::vector<MonthPivotRow> pivotByMonth(const std::vector<MonthGroup>& groups);

} // namespace engine::reports
