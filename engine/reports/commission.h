#pragma once
// The commission of the sales staff over a period, by each employee's commission mode (CommissionMode,
// PersonnelBasic.Personnel_Tc) and the tiers the commission dialog stores (Personnel_Tc):
//   0 none; 1 the per-line commission the posting wrote on the employee's sale and return lines;
//   2 the sales total times the rate of the percentage tier (Tc_zt 0) that holds it;
//   3 the sales profit times the employee's own rate (Personnel_Tc_Je);
//   4 the fixed amount of the fixed-amount tier (Tc_zt 1) that holds the sales total.
// A tier holds a total between its bounds, both included, compared as full amounts (four decimals):
// the dialog refuses tiers that touch, so a total in the gap between two tiers lies in none. Any other
// stored mode counts as 0. Rates are in percent; amounts are rounded to four decimals.
#include <map>
#include <string>
#include <vector>

namespace engine::reports {

enum class CommissionMode { None = 0, PerProduct = 1, SalesTierPercent = 2, ProfitPercent = 3, SalesTierFixed = 4 };
// Personnel_Tc.Tc_zt
enum class CommissionTierKind { Percent = 0, Fixed = 1 };

struct CommissionTier {
    double from = 0, to = 0; // Tc_SX, Tc_XX
    double amount = 0;       // Tc_JE: a rate in percent or a fixed amount
    std::string note;        // Tc_bz
    int kind = 0;            // Tc_zt
};

// What an employee sold in the period.
struct CommissionFigures {
    double sales = 0;             // ys_je - yh_je of the sales ledger
    double profit = 0;            // ys_je - yh_je - xs_cb
    double productCommission = 0; // the sum of StockChange.tcje
};

struct Commission {
    std::string caption; // tcms
    double amount = 0;   // tcje
    std::string note;    // bz
};

// The employee's commission; `tiers` are the employee's own, of both kinds.
Commission commissionOf(int mode, double profitRate, const std::vector<CommissionTier>& tiers, const CommissionFigures& figures);

// The caption of a mode ("不提成" for an unknown one).
std::string commissionModeCaption(int mode);

inline constexpr const char* kNoCommissionTier = "销售金额不在提成等级中";

// --- the commission table of a period ------------------------------------------------------------

struct CommissionEmployee {
    std::string name;
    int mode = 0;
    double profitRate = 0;
};

struct NamedCommissionTier {
    std::string employee; // Personnel_Tc.Personnel_Name
    CommissionTier tier;
};

struct CommissionRow {
    std::string employee;
    int mode = 0; // as stored
    double sales = 0, profit = 0;
    Commission commission;
};

// One row per employee in the order given (stopped employees too), matched by name with their sales
// and per-line commission (none: zero) and their tiers.
std::vector<CommissionRow> commissionTable(const std::vector<CommissionEmployee>& employees,
                                           const std::map<std::string, CommissionFigures>& figures,
                                           const std::vector<NamedCommissionTier>& tiers);

} // namespace engine::reports
