#pragma once
// The store of documents not yet posted (TempSheet): one row per line with the header repeated, all
// rows of a document under one number. Saving again under the number it was given replaces the
// document; posting a document made from a temporary document or an order closes that source.
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/document_codes.h"
#include "engine/posting/posting_connection.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace engine::posting {

struct TempHeader {
    std::string partnerId, partnerName;
    std::string date; // "yyyy-mm-dd hh:mm"
    std::string warehouse, receivingWarehouse;
    std::string handler, settlement, note;
    std::string operatorName, chainId;
    std::string sourceId; // DD_ID: the order (or sale) the document was made from
    int kind = 0;         // TempSheetKind
    std::string oldId;    // the temporary document reopened, empty for a new one
    std::string docKey;   // the client's own key of this save
    std::string deliveryDate; // JhRQ: an order's delivery date
    double deposit = 0;       // yfje: the deposit paid on an order (it stays on the order)
};

struct TempLine {
    std::string productId, unit, barcode, batch, note;
    double quantity = 0, price = 0, discount = 1;
};

// What every stored line must be, as the postings check it, so that reopening the document (which
// joins PartBasic) brings every line back: a product that exists, and a quantity, price, discount and
// amount within the money range. A quantity of 0 is allowed (an order keeps such a line).
void requireStorableLine(Connection& db, const std::string& productId, double quantity, double price, double discount);
// A warehouse named on a stored document must exist; none may be named (the stock alert's documents).
void requireKnownWarehouse(Connection& db, const std::string& warehouse);

// The kinds a temporary save may store (goods receipt, purchase return, sale, sales return, transfer).
bool isTemporarySaveKind(int kind);

// Stores the document and returns its number: the reopened document's number when one is named.
// Refuses a kind that is not a temporary save, a reopened document of another kind or one that is
// posted already, and a source order that has been delivered.
std::string storeTemporaryDocument(Connection& db, const TempHeader& header, const std::vector<TempLine>& lines,
                                   const PostingTime& at);

// The two order kinds (purchase order, sales order).
bool isOrderKind(int kind);

// Stores an order (kind 22 or 44, the header's kind) and returns its number: a new one, or the number of
// the order named in `oldId`, whose rows it replaces. Refuses an order without lines, an `oldId` that
// names no stored order or an order of the other kind, and one that was sold or received already.
std::string storeOrder(Connection& db, const TempHeader& header, const std::vector<TempLine>& lines, const PostingTime& at);

// What a posted document's `old_id` names, and what it was made from.
struct TempSource {
    bool exists = false;
    int kind = 0;
    int state = 0;
    std::string sourceId; // DD_ID of its rows
};
TempSource findTempDocument(Connection& db, const std::string& id);

// Closes the temporary document or order named by `oldId` (SaveZT 1), and the order a temporary
// document was made from. Refuses a source of another kind and one that was posted already, so that
// no temporary document or order is posted twice. Nothing happens for an empty id or one no longer stored.
void retireTempSource(Connection& db, const std::string& oldId, std::initializer_list<TempSheetKind> kinds,
                      TempSheetKind orderKind);

} // namespace engine::posting
