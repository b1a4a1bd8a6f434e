/*
 * Checks a requested average cost, reads the product's Stock row for the warehouse, overwrites its
 * cost and logs old cost, new cost and quantity in CB_Change. Each refusal comes before the first
 * write, so a refused change leaves both tables as they were.
 */
#include "engine/posting/cost_adjustment.h"

#include <cmath>

namespace engine::posting {

namespace {

double costRoundedToFour(double value) { return std::round(value * 10000.0) / 10000.0; }

} // namespace

CostAdjusted adjustAverageCost(Connection& db, const CostAdjustment& change, const PostingTime& at)
{
    if (change.warehouse.empty()) throw PostingRefused("请先选择仓库名称！");
    // NaN compares false with 0, so the finiteness test is what refuses it.
    if (!std::isfinite(change.newCost) || change.newCost < 0) throw PostingRefused("成本均价不能小于0！");
    auto& find = db.query("select id, coalesce(Part_SL, 0), coalesce(Part_CB, 0) from Stock where P_ID = ? and W_Name = ?");
    find.bindAll(change.productId, change.warehouse);
    if (!find.step())
        throw PostingRefused("商品[" + change.productId + "]在仓库[" + change.warehouse + "]中没有库存记录，不能调整均价！");
    const long long row = find.integer(0);
    // Rounded once here, so Stock and CB_Change hold the same figure: 12.34567 becomes 12.3457.
    CostAdjusted out{find.real(2), costRoundedToFour(change.newCost), find.real(1)};
    find.run();

    db.query("update Stock set Part_CB = ? where id = ?").bindAll(out.after, row).run();
    db.query("insert into CB_Change (P_ID, W_Name, U_Name, Date_Time, y_cb, h_cb, sl) values (?, ?, ?, ?, ?, ?, ?)")
        .bindAll(change.productId, change.warehouse, change.operatorName, at.dateTime, out.before, out.after, out.quantity)
        .run();
    return out;
}

} // namespace engine::posting
