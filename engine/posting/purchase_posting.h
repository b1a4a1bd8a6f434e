#pragma once
// Posting of a goods receipt: number "RK" + day + sequence, one StockChange row of kind 2 per line
// with its batch and purchase cost, the stock and its weighted average cost, the last purchase price,
// the purchase-ledger row (PJ_RK, kind 1), the supplier's balance and the prepayment credit it uses,
// the payment method's account, and the temporary receipt or purchase order it was made from. Runs
// inside the caller's one transaction.
//
// A purchase return is the same posting with the other sign (ReceiptKind): number "CT", kind 3 rows
// that take the goods out of the warehouse (its own batch first), a ledger row of kind 2 with its
// amounts negated, the supplier's balance and the account moved the other way, and the goods receipt
// it sends back marked as returned. It keeps the last purchase price and warns of no price.
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/posting_connection.h"
#include "engine/posting/stock_posting.h"

#include <string>
#include <vector>

namespace engine::posting {

struct ReceiptHeader {
    std::string supplierId, supplierName;
    std::string date; // "yyyy-mm-dd hh:mm"
    std::string warehouse, handler, settlement, note;
    std::string operatorName, chainId, operatorId;
    std::string oldId; // the temporary receipt or the purchase order this receipt posts
    double due = 0;        // D, YF_je
    double paid = 0;       // P, SF_je
    double discount = 0;   // R, YH_je
    double prepayment = 0; // Y, yfk_je
    std::string invoice;
    std::string docKey; // the screen's own key of this document
    std::string returnOf; // TH_ID: the goods receipt a return sends back, empty when none
};

struct ReceiptResult {
    std::string number;
    bool repeated = false; // the key had been posted: nothing was written, number is the first one's
};

inline constexpr const char* kReceiptMethod = "Save_cgjh";
inline constexpr const char* kPurchaseReturnMethod = "Save_cgth";

// What one kind of purchase-side document posts as: the goods receipt and the purchase return.
struct ReceiptKind {
    const char* method;
    const char* prefix;
    StockChangeKind stockKind;
    PurchaseLedgerKind ledgerKind;
    int sign;                 // +1: we owe and pay; -1: the supplier owes and pays back
    const char* quantityWord; // "进货" / "退货"
    const char* dueName;      // "应付金额" / "应收金额"
    const char* noWarehouse;
};
extern const ReceiptKind kReceiptKind;
extern const ReceiptKind kPurchaseReturnKind;

// Refuses (PostingRefused, nothing written) bad lines or amounts, an unknown supplier, warehouse or
// payment method, a deduction above the supplier's credit, and a line whose price differs from the
// product's last purchase price by at least the account set's warning amount (Sys_Setup.PurchasePrice_TS).
ReceiptResult postReceipt(Connection& db, const ReceiptHeader& header, const std::vector<MovementLine>& lines,
                          const PostingTime& at);
// The receipt or the purchase return. A return may not deduct a prepayment nor be paid back more than
// is due less the discount; the receipt it names (or the one its temporary return was made from) must
// be a posted goods receipt without a return, and is marked returned.
ReceiptResult postReceipt(Connection& db, const ReceiptKind& kind, const ReceiptHeader& header,
                          const std::vector<MovementLine>& lines, const PostingTime& at);

// Uses `amount` of our credit with a supplier held in open purchase-ledger rows (negative open
// amounts), oldest first: each row's deduction column takes it and GhsFk records it. Returns what no
// row could cover.
double useSupplierCredit(Connection& db, const std::string& supplierId, const std::string& documentId, double amount,
                         PurchaseLedgerKind usedBy, const PostingTime& at, const std::string& date,
                         const std::string& settlement);

} // namespace engine::posting
