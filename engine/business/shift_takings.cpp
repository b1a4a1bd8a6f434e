/*
 * Works out the shift report's figures as doubles from the totals row and the per-kind sums, then
 * turns each into text with amountText, so that rounding to cents comes last and sums are not
 * built from rounded parts. The variables leave in the order the figures are listed.
 */
#include "engine/business/shift_takings.h"

#include "engine/common/money.h"

#include <cmath>

namespace engine::business {

namespace {

const ShiftKindSums& sumsOfKind(const std::vector<ShiftKindSums>& kinds, int kind)
{
    // Static, so that the returned reference outlives the call; a kind without a row then shows as
    // 0.00.
    static const ShiftKindSums none;
    for (const ShiftKindSums& k : kinds)
        if (k.kind == kind) return k;
    return none;
}

} // namespace

std::string amountText(double value)
{
    // Ties are settled here, away from zero, before Money applies its own rule of ties to even:
    // 0.125 becomes 12.5, then 13, then "0.13".
    const double cents = std::round(value * 100.0);
    const std::string text = Money::fromDouble(cents / 100.0).toString(2);
    return text == "-0.00" ? "0.00" : text;
}

ReportVariables shiftVariables(const ShiftTotals& t, const std::vector<ShiftKindSums>& kinds)
{
    auto in = [&](int kind) { return sumsOfKind(kinds, kind).amount; };
    auto out = [&](int kind) { return sumsOfKind(kinds, kind).discounted; };
    auto outAbsolute = [&](int kind) { return sumsOfKind(kinds, kind).absolute; };
    // topUps count and storedValue does not, so a top-up of 100 with 30 then spent from it gives
    // 100, not 130.
    const double takings = t.topUps + t.cash + t.card + t.voucher + t.alipay + t.wechat + t.other1 + t.other2;
    // loss is stored negative, so the gross profit adds it although its own line shows the
    // absolute amount: due 100, discount 10, cost 60, loss -5 and overflow 2 give 27.
    const std::vector<std::pair<const char*, double>> figures = {
        {"入库总额", t.stockIn},
        {"期初建帐", in(1)},
        {"进货入库", in(2)},
        {"采购退货", in(3)},
        {"调拔入库", in(8)},
        {"报溢入库", in(10)},
        {"出库总额", t.stockOut},
        {"销售出库", out(4)},
        {"销售退货", out(5)},
        {"调拔出库", outAbsolute(7)},
        {"报损出库", outAbsolute(9)},
        {"营业总额", t.due - t.discount},
        {"商品销售金额", out(4) + out(6)},
        {"商品退货金额", out(5)},
        {"优惠金额", t.discount},
        {"欠款金额", t.unpaid},
        {"销售成本", t.cost},
        {"商品销售成本", t.saleCost},
        {"商品退货成本", t.returnCost},
        {"当日报损", std::fabs(t.loss)},
        {"当日报溢", t.overflow},
        {"当日毛利", t.due - t.discount - t.cost + t.loss + t.overflow},
        {"现金收费", t.cash},
        {"储值卡收费", t.storedValue},
        {"信用卡收费", t.card},
        {"代金券收费", t.voucher},
        {"支付宝收费", t.alipay},
        {"微信收费", t.wechat},
        {"其它1收费", t.other1},
        {"其它2收费", t.other2},
        {"会员交费", t.topUps},
        {"当日营业额", takings},
    };
    ReportVariables variables;
    variables.reserve(figures.size());
    for (const auto& [name, value] : figures) variables.emplace_back(name, amountText(value));
    return variables;
}

} // namespace engine::business
