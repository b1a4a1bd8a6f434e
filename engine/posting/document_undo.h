#pragma once
// Taking back a posted stock document, the undo of its posting: the reverse checkout and the delete
// of a sale or sales return (PJ_CK) and of a goods receipt or purchase return (PJ_RK). The two
// ledgers are told apart by a side table, as the settlements are.
//
// An undo gives back what the posting wrote: the document's StockChange rows with the stock, the
// average cost and the batches they drew from or brought in, the ledger row, the partner's balance,
// the payment method's account and the credit the document used by its prepayment deduction. The
// document is then kept in TempSheet with its header and lines: open (SaveZT 0) after a reverse
// checkout, so that it can be posted again under its number as old_id; done (SaveZT 1) with the
// reason after a delete, found but never posted again. Runs inside the caller's one transaction;
// a refusal (PostingRefused) comes before anything is written.
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/document_codes.h"
#include "engine/posting/posting_connection.h"
#include "engine/posting/return_posting.h"
#include "engine/posting/settlement_posting.h"

#include <string>

namespace engine::posting {

struct UndoSide {
    const SettlementSide& settlement; // the ledger, the partner's table and balance, the account's sign
    const char* returnFlag;           // th_zt / TH_Zt: a return has been entered against the document
    StockChangeKind stockKinds[2];    // the StockChange kinds of ledger kinds 1 and 2
    TempSheetKind tempKinds[2];       // the TempSheet kinds they are kept as
    const ReturnSource& source;       // what a return of the side takes back
};
extern const UndoSide kSalesUndo;
extern const UndoSide kPurchaseUndo;

enum class UndoAction { ReverseCheckout, Delete };

// Refuses a document that is not a posted document of the side, an exchange, a till sale's reverse
// checkout, a document with a return against it, one that another document has settled or whose
// credit another used, and goods that can no longer be taken back (a batch drawn down since, or
// stock that would go below zero when the account set forbids it).
void undoPostedDocument(Connection& db, const UndoSide& side, const std::string& id, UndoAction action,
                        const std::string& operatorName, const std::string& reason, const PostingTime& at);

} // namespace engine::posting
