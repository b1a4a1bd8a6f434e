#pragma once
// Posting of the stock documents that have no partner and no money: losses ("BS", kind 9), overflows
// ("BY", kind 10), transfers ("DB", kinds 7 and 8), bundles (kinds 14 out, 13 in), splits (kinds 11
// out, 12 in) and the relocation of a whole warehouse into another (kind 7 / 8 pairs). Each runs
// inside the caller's one transaction and refuses (PostingRefused) before it has written anything
// that the caller would keep.
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/posting_connection.h"
#include "engine/posting/stock_posting.h"

#include <string>
#include <vector>

namespace engine::posting {

struct StockDocumentHeader {
    std::string date; // "yyyy-mm-dd hh:mm"
    std::string warehouse;
    std::string receivingWarehouse; // transfers
    std::string handler, note;
    std::string operatorName, chainId;
    std::string oldId;  // transfers: the temporary transfer this one posts
    std::string docKey; // the screen's own key of this document
};

struct StockDocumentResult {
    std::string number;
    bool repeated = false; // the key had been posted: nothing was written, number is the first one's
};

inline constexpr const char* kLossMethod = "Save_KcBs";
inline constexpr const char* kOverflowMethod = "Save_KcBy";
inline constexpr const char* kTransferMethod = "Save_KcDb";
inline constexpr const char* kRelocationMethod = "Update_Stock_Yk";

// A loss or an overflow (kind Loss or Overflow). An overflow line brings its goods in at its price
// after the rate (the average cost when the price is 0), in a batch of its own when it names one.
StockDocumentResult postLossOrOverflow(Connection& db, StockChangeKind kind, const StockDocumentHeader& header,
                                       const std::vector<MovementLine>& lines, const PostingTime& at);
// The same through the caller's poster (one that has preloaded the lines' products and stock).
StockDocumentResult postLossOrOverflow(Connection& db, StockChangeKind kind, const StockDocumentHeader& header,
                                       const std::vector<MovementLine>& lines, const PostingTime& at, StockPoster& poster);

// Who posts a transfer: the transfer screen itself, or the audit passing a temporary transfer. The
// screen may post a temporary transfer that is open or was sent back; the audit only an open one.
enum class TransferPoster { Screen, Audit };

// A transfer: for each line a kind-7 row out of the sending warehouse at its average cost and kind-8
// rows into the receiving one at that cost, one per batch the goods were drawn from. Closes the
// temporary transfer named in oldId.
StockDocumentResult postTransfer(Connection& db, const StockDocumentHeader& header, const std::vector<MovementLine>& lines,
                                 TransferPoster poster, const PostingTime& at);

// A bundle or a split: the target product (the bundle made, or the whole split) and its parts.
struct AssemblyHeader {
    std::string date;
    std::string warehouse; // the bundles are stored here / the whole leaves from here
    std::string operatorName, chainId;
    std::string targetId, targetUnit;
    double count = 0;          // bundles made / wholes split
    bool saveRelation = false; // Save_zt: the parts become the target's saved relation (CfKb)
    std::string docKey;
};

struct AssemblyPart {
    std::string productId;
    double coefficient = 0; // of the part per target
    std::string warehouse;  // the components leave from here / the parts are stored here
};

// SplitBundleKind of CfKb.zt.
enum class AssemblyKind : int { Split = 1, Bundle = 2 };

// A bundle: every component goes out (kind 14, coefficient x count in its main unit) at its average
// cost, and the bundles come in (kind 13) at the components' cost. A split: the whole goes out (kind
// 11) and the parts come in (kind 12), the whole's cost shared among them by their retail value.
// Returns the document's number; the number posted first when the key was posted already.
std::string postAssembly(Connection& db, AssemblyKind kind, const AssemblyHeader& header,
                         const std::vector<AssemblyPart>& parts, const PostingTime& at);

struct RelocationHeader {
    std::string from, to, handler, note, operatorName, chainId;
    std::string docKey;
};

struct RelocationResult {
    std::string number; // empty when the warehouse held nothing to move
    int products = 0;
    double quantity = 0, value = 0; // what moved, as the stock held it at the moment of the move
};

// Moves every product of `from` with stock above zero into `to` as a kind 7 / 8 pair under one
// number, the goods' cost and batches travelling with them, and records the move in Stock_Yk.
RelocationResult relocateWarehouse(Connection& db, const RelocationHeader& header, const PostingTime& at);

} // namespace engine::posting
