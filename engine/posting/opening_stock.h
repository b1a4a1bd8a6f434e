#pragma once
// Opening stock: the quantity and cost a product already has on a warehouse's shelves, booked as one
// kind-1 ledger row ("期初建账", the row is its batch) under a "QC" number and set as its Stock row.
// Entered again, it replaces the earlier opening stock. Runs inside the caller's one transaction.
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/posting_connection.h"

#include <string>
#include <vector>

namespace engine::posting {

struct OpeningStockEntry {
    std::string warehouse, productId;
    double quantity = 0, cost = 0; // main units; cost per main unit
    std::string unit, barcode;     // of the ledger row; empty takes the product's main unit and barcode
    std::string expiry;            // the batch's expiry date, or empty
    std::string operatorName, chainId;
};

struct OpeningStockRules {
    // A product with a shelf life must name its batch's expiry date (the product dialog); the opening
    // stock screens may book it without a batch.
    bool requireExpiry = true;
};

// Books every entry under one number and returns it ("" when no entry had a quantity). Refuses a
// negative quantity or cost, a missing or unknown warehouse, an unknown product, and a product that
// has moved in the warehouse other than by opening stock.
std::string bookOpeningStock(Connection& db, const std::vector<OpeningStockEntry>& entries, const OpeningStockRules& rules,
                             const PostingTime& at);

} // namespace engine::posting
