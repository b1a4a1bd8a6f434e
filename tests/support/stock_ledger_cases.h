#pragma once
// Small seeded ledgers of one product (P1, retail price 12) and the figures the stock readers owe them:
// the stock over the warehouses, the average cost, the values at cost and at the retail price, the
// stock at the end of 2026-03-10, and what is left in its batches. The engine's rules, their SQL forms
// and the screens' queries on the real server are all checked against this one table.
#include "support/case_names.h"

#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

struct StockRowSeed {
    std::string warehouse;
    double quantity, cost;
};

struct LedgerRowSeed {
    int kind;
    double sl;
    std::string date;
    std::string expiry = "";
    double left = 0; // T_SL
    std::string warehouse = "主仓库";
};

struct StockLedgerCase {
    std::string what;
    std::vector<StockRowSeed> stock;
    std::vector<LedgerRowSeed> ledger;
    double quantity, averageCost, valueAtCost, valueAtRetail;
    double stockAtPastDay; // at the end of kStockLedgerPastDay
    double batchesLeft;
    int batchRows; // batches in stock
};

constexpr const char* kStockLedgerPastDay = "2026-03-10";
constexpr double kStockLedgerRetailPrice = 12;

inline void PrintTo(const StockLedgerCase& c, std::ostream* os) { *os << c.what; }

inline const std::vector<StockLedgerCase>& StockLedgerCases()
{
    static const std::vector<StockLedgerCase> cases = {
        {"no stock row anywhere", {}, {}, 0, 0, 0, 0, 0, 0, 0},
        {"one warehouse", {{"主仓库", 10, 5}}, {{2, 10, "2026-03-01", "2027-01-01", 10}}, 10, 5, 50, 120, 10, 10, 1},
        {"two warehouses weigh the cost by quantity",
         {{"主仓库", 10, 5}, {"分仓库", 30, 7}},
         {{2, 10, "2026-03-01"}, {2, 30, "2026-03-02", "", 0, "分仓库"}},
         40, 6.5, 260, 480, 40, 0, 0},
        {"plus five and minus five sum to zero with cost zero",
         {{"主仓库", 5, 4}, {"分仓库", -5, 6}},
         {{2, 5, "2026-03-01"}, {4, 5, "2026-03-12", "", 0, "分仓库"}},
         0, 0, -10, 0, 5, 0, 0},
        {"moves after the day are taken back in and out",
         {{"主仓库", 10, 2}},
         {{1, 6, "2026-03-01"}, {2, 4, "2026-03-11 09:00"}, {4, 3, "2026-03-12"}, {5, -1, "2026-03-13"},
          {7, -2, "2026-03-14"}, {9, -1, "2026-03-10"}, {15, 9, "2026-03-15"}},
         10, 2, 20, 120, 10, 0, 0},
        {"only open batches of batch kinds count",
         {{"主仓库", 8, 3}},
         {{2, 3, "2026-03-01", "2026-09-01", 3}, {13, 5, "2026-03-01", "2026-09-01", 5}, {2, 4, "2026-03-01", "", 4},
          {10, 2, "2026-03-01", "2026-09-01", 0}, {12, 1.5, "2026-03-02", "2026-10-01", 1.5}},
         8, 3, 24, 96, 8, 4.5, 2},
    };
    return cases;
}

} // namespace testing_support
