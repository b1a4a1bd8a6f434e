#pragma once
// The average-cost adjustment: a clerk sets the average unit cost of a product in one warehouse by
// hand. The Stock row takes the new cost and CB_Change records the change with the cost before and
// the quantity it applied to, both read from the Stock row at the moment of the change (not from what
// the screen showed), so that the profit statement's adjustment lines are right even when stock moved
// since the screen was queried.
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/posting_connection.h"

#include <string>

namespace engine::posting {

struct CostAdjustment {
    std::string productId;
    std::string warehouse;
    std::string operatorName;
    double newCost = 0; // per main unit
};

struct CostAdjusted {
    double before = 0;   // y_cb
    double after = 0;    // h_cb
    double quantity = 0; // sl
};

// Refuses an empty warehouse, a product without a Stock row there and a negative cost.
CostAdjusted adjustAverageCost(Connection& db, const CostAdjustment& change, const PostingTime& at);

} // namespace engine::posting
