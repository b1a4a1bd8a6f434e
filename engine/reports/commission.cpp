/*
 * Works out what each employee earns from the period's figures. commissionTable groups the tiers
 * by employee name, looks up the figures under the same name and calls commissionOf, which
 * computes two modes directly and sends both tier modes through tierCommission. The caption comes
 * from the stored mode in each case, so table and calculation agree on what an unknown mode means.
 */
#include "engine/reports/commission.h"

#include "engine/common/money.h"

namespace engine::reports {

namespace {

// A rate as a person writes it: "2.5", "5", "0.125".
std::string plainRate(double rate)
{
    // Four decimals are always written, so the point stops the stripping: "10.0000" becomes "10."
    // and then "10", keeping the zero of the ten.
    std::string text = Money::fromDouble(rate).toString(4);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The first tier of the kind whose bounds hold the total.
const CommissionTier* tierHolding(const std::vector<CommissionTier>& tiers, CommissionTierKind kind, double total)
{
    // Total and bounds are rounded to the same four decimals before comparing, so a total equal to
    // a bound is not lost to binary fractions. If several tiers hold it, their order in the list
    // decides.
    const Money amount = Money::fromDouble(total);
    for (const CommissionTier& t : tiers)
        if (t.kind == static_cast<int>(kind) && Money::fromDouble(t.from) <= amount && amount <= Money::fromDouble(t.to)) return &t;
    return nullptr;
}

Commission tierCommission(int mode, const std::vector<CommissionTier>& tiers, double sales)
{
    const bool percent = mode == static_cast<int>(CommissionMode::SalesTierPercent);
    // No sales earn no commission, also where a fixed-amount tier starts at 0.
    if (Money::fromDouble(sales) == Money()) return {commissionModeCaption(mode), 0, {}};
    // Starts as the answer for a total in no tier; amount and note are replaced once one is found.
    // A negative total also comes this far and needs a tier reaching below zero.
    Commission c{commissionModeCaption(mode), 0, kNoCommissionTier};
    const CommissionTier* tier = tierHolding(tiers, percent ? CommissionTierKind::Percent : CommissionTierKind::Fixed, sales);
    if (!tier) return c;
    // The one tier's rate applies to the whole total, not slice by slice: 20000 in a 2.5 percent
    // tier earns 500. A fixed tier pays its amount wherever in the tier the total lies.
    c.amount = percent ? roundMoney(sales * tier->amount / 100) : roundMoney(tier->amount);
    c.note = tier->note;
    return c;
}

} // namespace

std::string commissionModeCaption(int mode)
{
    switch (static_cast<CommissionMode>(mode)) {
    case CommissionMode::PerProduct: return "按商品销售提成";
    case CommissionMode::SalesTierPercent: return "按销售额分等级百分比提成";
    case CommissionMode::ProfitPercent: return "按销售利润百分比提成";
    case CommissionMode::SalesTierFixed: return "按销售额分等级固定金额提成";
    case CommissionMode::None: break;
    }
    return "不提成";
}

Commission commissionOf(int mode, double profitRate, const std::vector<CommissionTier>& tiers, const CommissionFigures& figures)
{
    switch (static_cast<CommissionMode>(mode)) {
    case CommissionMode::PerProduct: return {commissionModeCaption(mode), roundMoney(figures.productCommission), {}};
    case CommissionMode::SalesTierPercent:
    case CommissionMode::SalesTierFixed: return tierCommission(mode, tiers, figures.sales);
    case CommissionMode::ProfitPercent:
        // A loss gives a negative commission: a profit of -200 at 10 percent is -20.
        return {commissionModeCaption(mode), roundMoney(figures.profit * profitRate / 100), "按销售利润的" + plainRate(profitRate) + "%提成"};
    case CommissionMode::None: break;
    }
    return {commissionModeCaption(0), 0, {}};
}

std::vector<CommissionRow> commissionTable(const std::vector<CommissionEmployee>& employees,
                                           const std::map<std::string, CommissionFigures>& figures,
                                           const std::vector<NamedCommissionTier>& tiers)
{
    std::map<std::string, std::vector<CommissionTier>> tiersOf;
    // Keeps the given order within each employee, on which tierHolding relies.
    for (const NamedCommissionTier& t : tiers) tiersOf[t.employee].push_back(t.tier);
    // One shared empty list for employees without tiers, so the choice below can refer to a list
    // without copying it.
    static const std::vector<CommissionTier> none;
    std::vector<CommissionRow> rows;
    rows.reserve(employees.size());
    for (const CommissionEmployee& e : employees) {
        const auto sold = figures.find(e.name);
        const CommissionFigures f = sold == figures.end() ? CommissionFigures{} : sold->second;
        const auto own = tiersOf.find(e.name);
        // The row keeps the stored mode even where the commission treats it as none. Names are the
        // only key, so two employees with the same name would both show the same figures.
        rows.push_back({e.name, e.mode, f.sales, f.profit, commissionOf(e.mode, e.profitRate, own == tiersOf.end() ? none : own->second, f)});
    }
    return rows;
}

} // namespace engine::reports
