#pragma once
// Posting of a sale entered in the back office: number "CK" + day + sequence, one StockChange row of
// kind 4 per line with its cost and commission, the stock, the sales-ledger row (PJ_CK, kind 1), the
// customer's balance and the prepayment credit it uses, the payment method's account, and the
// temporary sale or sales order it was made from. Runs inside the caller's one transaction.
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/posting_connection.h"
#include "engine/posting/stock_posting.h"

#include <string>
#include <vector>

namespace engine::posting {

struct SaleHeader {
    std::string customerId, customerName;
    std::string date; // "yyyy-mm-dd hh:mm"
    std::string warehouse, handler, settlement, note;
    std::string operatorName, chainId, operatorId;
    std::string oldId; // the temporary sale or the sales order this sale posts
    double due = 0;        // D, YS_je
    double paid = 0;       // P, SS_je
    double discount = 0;   // R, YH_je
    double prepayment = 0; // Y, yfk_je
    std::string invoice;
    std::string repaymentDate;
    std::string docKey; // the screen's own key of this document
};

struct SaleLine {
    MovementLine movement;
    double amount = 0; // zje as the screen computed it
};

struct SaleResult {
    std::string number;
    bool repeated = false; // the key had been posted: nothing was written, number is the first one's
    double cost = 0;       // XS_CB
};

inline constexpr const char* kSaleMethod = "Save_PfXs";

SaleResult postSale(Connection& db, const SaleHeader& header, const std::vector<SaleLine>& lines, const PostingTime& at);

// Uses `amount` of a customer's credit held in open sales-ledger rows (negative open amounts), oldest
// first: each row's deduction column takes it and KhFk records it. Returns what no row could cover.
double useCustomerCredit(Connection& db, const std::string& customerId, const std::string& documentId, double amount,
                         SalesLedgerKind usedBy, const PostingTime& at, const std::string& date, const std::string& settlement);

// Adds money received to the payment method's account and returns its balance afterwards.
double addToAccount(Connection& db, const std::string& settlement, double amount);

} // namespace engine::posting
