// The average-cost adjustment: Update_ChangeCB sets a product's average cost in one warehouse and
// records the change in CB_Change, in one transaction, for an operator logged in from the calling
// program who holds the right to adjust average costs.
#include "engine/posting/cost_adjustment.h"
#include "engine/posting/packet_rows.h"
#include "server/methods/document_checks.h"
#include "server/methods/method_helpers.h"

namespace server::methods {

namespace {

const RightPosition kCostAdjustmentRight{"U_Other", 5, "调整商品均价"};

engine::posting::CostAdjustment costAdjustmentOf(const engine::Packet& packet)
{
    requireOneRow(packet);
    engine::posting::PacketRows p(packet);
    // y_cb and sl of the packet are what the screen showed; the server takes its own.
    return {p.text(0, "p_id"), p.text(0, "W_Name"), p.text(0, "U_Name"), p.number(0, "cb")};
}

} // namespace

void registerStockMethods(rpc::Dispatcher& d)
{
    d.add("Update_ChangeCB", [](rpc::MethodCall& c) {
        const auto change = costAdjustmentOf(c.packet("v1"));
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, change.operatorName, c.clientId(), &kCostAdjustmentRight);
            engine::posting::adjustAverageCost(db, change, engine::posting::PostingTime::now());
        });
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
