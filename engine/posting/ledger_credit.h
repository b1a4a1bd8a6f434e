#pragma once
// What the postings of both document ledgers share: the checks of a document's date and of the names
// it refers to, and the use of a partner's credit held in open ledger rows.
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/posting_connection.h"

#include <string>

namespace engine::posting {

// "yyyy-mm-dd" at the start, with a month and a day that can exist.
bool isDocumentDate(const std::string& text);

// Whether the query, with `key` bound to its one parameter, finds a row.
bool keyExists(Connection& db, const char* sql, const std::string& key);

// The columns of one ledger: PJ_CK with KhFk on the sales side, PJ_RK with GhsFk on the purchase side.
struct LedgerColumns {
    const char* table;
    const char* partner;     // the partner's id column
    const char* due;         // YS_je / YF_je
    const char* paid;        // SS_je / SF_je
    const char* allocations; // the table that records each application
};
inline constexpr LedgerColumns kSalesLedger{"PJ_CK", "C_id", "YS_je", "SS_je", "KhFk"};
inline constexpr LedgerColumns kPurchaseLedger{"PJ_RK", "Provide_id", "YF_je", "SF_je", "GhsFk"};

// Uses `amount` of a partner's credit held in open rows of the ledger (negative open amounts), oldest
// first: each row's deduction column takes it and the allocations table records it, with `usedBy` as
// the kind of the using document. Returns what no row could cover.
double useLedgerCredit(Connection& db, const LedgerColumns& ledger, const std::string& partnerId,
                       const std::string& documentId, double amount, int usedBy, const PostingTime& at,
                       const std::string& date, const std::string& settlement);

} // namespace engine::posting
