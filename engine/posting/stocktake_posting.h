#pragma once
// The stocktake on the server: a draft count kept as StockPD rows (PDZT 0), and its posting, which
// corrects the warehouse's stock to the counted quantities through a loss document ("BS", kind 9) for
// what is missing and an overflow document ("BY", kind 10) for what is found, and keeps the posted
// lines as StockPD rows (PDZT 1) for the history. Both run inside the caller's one transaction.
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/posting_connection.h"

#include <string>
#include <vector>

namespace engine::posting {

// StocktakeState of StockPD.PDZT.
enum class StocktakeState : int { Draft = 0, Posted = 1 };

struct StocktakeHeader {
    std::string number; // PD_ID
    std::string date;   // "yyyy-mm-dd", the stocktake's date
    std::string warehouse, handler, operatorName, chainId;
};

struct StocktakeCountRow {
    std::string productId, name, unit, className, shortName, barcode, size, model; // size: the product's P_Type
    double stock = 0;   // at the snapshot
    double cost = 0;    // average unit cost at the snapshot
    double counted = 0;
    bool isCounted = false;
};

// Replaces the draft's rows by `rows`. Refuses a stocktake that has been posted.
void saveStocktakeDraft(Connection& db, const StocktakeHeader& header, const std::vector<StocktakeCountRow>& rows);

struct StocktakeLine {
    std::string productId, unit;
    double snapshotStock = 0, cost = 0, counted = 0;
};

struct StocktakeResult {
    std::string number;                   // the stocktake's own number
    std::string lossNumber, overflowNumber; // empty when nothing was missing / found
};

// Books each line's confirmed difference, the counted quantity less the snapshot's stock, as loss and
// overflow documents dated with the posting time. Refuses a stocktake of the warehouse posted before
// under the number; the open draft of that number and warehouse becomes the posted history. A header
// without number, or with one that another stocktake holds, gets the next free number.
StocktakeResult postStocktake(Connection& db, const StocktakeHeader& header, const std::vector<StocktakeLine>& lines,
                              const PostingTime& at);

} // namespace engine::posting
