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
    const char* partnerName; // C_Name / Provide_Name
    const char* enteredAt;   // ck_jrrq / rk_jrrq
};
inline constexpr LedgerColumns kSalesLedger{"PJ_CK", "C_id", "YS_je", "SS_je", "KhFk", "C_Name", "ck_jrrq"};
inline constexpr LedgerColumns kPurchaseLedger{"PJ_RK", "Provide_id", "YF_je", "SF_je", "GhsFk", "Provide_Name", "rk_jrrq"};

// Text of the ledger row that holds a partner's opening amount.
inline constexpr const char* kOpeningText = "期初金额";

// Books a change of a partner's opening amount as a row of its ledger (kind 3, number "QC" + day +
// sequence), so that the partner's balance, its open documents and the credit a deduction may use
// all hold it: an amount owed is the row's amount due, a prepayment its amount paid, which reached
// no account. A change of 0 books nothing.
void bookOpeningAmount(Connection& db, const LedgerColumns& ledger, const std::string& partnerId,
                       const std::string& partnerName, double change, const PostingTime& at);

// The partner's credit held in open rows of the ledger: the sum of the negative open amounts, as a
// positive amount.
double openCredit(Connection& db, const LedgerColumns& ledger, const std::string& partnerId);

// Refuses a deduction of `amount` larger than the partner's open credit; `whose` names the credit in
// the message ("客户的预付款", "我方预付款").
void requireCredit(Connection& db, const LedgerColumns& ledger, const std::string& partnerId, double amount,
                   const std::string& whose);

// Uses `amount` of a partner's credit held in open rows of the ledger (negative open amounts), oldest
// first: each row's deduction column takes it and the allocations table records it, with `usedBy` as
// the kind of the using document. Returns what no row could cover.
double useLedgerCredit(Connection& db, const LedgerColumns& ledger, const std::string& partnerId,
                       const std::string& documentId, double amount, int usedBy, const PostingTime& at,
                       const std::string& date, const std::string& settlement);

} // namespace engine::posting
