#pragma once
// What the two returns share: the posted document a return takes back (a sale for the sales return,
// a goods receipt for the purchase return), the checks that it may be taken back, its mark as
// returned (th_zt / TH_Zt 1) with the return remembering it (TH_ID), and the clearing of that mark
// when the return itself is taken back.
#include "engine/posting/posting_connection.h"

#include <string>
#include <vector>

namespace engine::posting {

struct ReturnSource {
    const char* table;          // PJ_CK / PJ_RK
    int stockKind;              // StockChange.Zt of the source's lines: 4 / 2
    const char* flag;           // th_zt / TH_Zt
    const char* documentWord;   // "销售单" / "进货单"
    const char* excludedPrefix; // documents of kind 1 that are no source (the exchange "HH"), or null
};
extern const ReturnSource kSaleReturned;
extern const ReturnSource kReceiptReturned;

// The document a return takes back: the one it names, or else the one its temporary return (old_id)
// was made from (TempSheet.DD_ID); empty when neither.
std::string returnedDocument(Connection& db, const std::string& named, const std::string& oldId);

// Refuses a source that is not a posted document of kind 1 of the ledger, is excluded, or already
// has a return. Nothing for an empty id.
void requireReturnable(Connection& db, const ReturnSource& source, const std::string& id);

struct MovementLine;
// Refuses return lines that take back more of a product than the source has left of it: what its
// lines moved (in main units), less what the till took back of it against it. Nothing for an empty id.
void requireWithinSource(Connection& db, const ReturnSource& source, const std::string& id, const std::vector<MovementLine>& lines);

// Marks the source returned and remembers it on the return's ledger row. Nothing for an empty id.
void markReturned(Connection& db, const ReturnSource& source, const std::string& id, const std::string& returnId);

// The source a posted return remembers (empty when none), and the clearing of its mark.
std::string rememberedSource(Connection& db, const ReturnSource& source, const std::string& returnId);
void clearReturnMark(Connection& db, const ReturnSource& source, const std::string& returnId);

} // namespace engine::posting
