#pragma once
// Posting of a sale entered in the back office: number "CK" + day + sequence, one StockChange row of
// kind 4 per line with its cost and commission, the stock, the sales-ledger row (PJ_CK, kind 1), the
// customer's balance and the prepayment credit it uses, the payment method's account, and the
// temporary sale or sales order it was made from. Runs inside the caller's one transaction.
//
// A sales return is the same posting with the other sign (SaleKind): number "XT", kind 5 rows that
// bring the goods back, a ledger row of kind 2 with its amounts negated, the customer's balance and
// the account moved the other way, and the sale it takes back marked as returned.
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
    std::string returnOf; // TH_ID: the sale a return takes back, empty when none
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
inline constexpr const char* kSalesReturnMethod = "Save_XsTh";

// What one kind of sale-side document posts as: the sale and the sales return.
struct SaleKind {
    const char* method; // the key of its client document keys
    const char* prefix;
    StockChangeKind stockKind;
    SalesLedgerKind ledgerKind;
    int sign;                  // +1: the customer owes and pays; -1: the shop owes and pays back
    TempSheetKind tempKind;    // the temporary document it may post
    const char* quantityWord;  // "销售" / "退货" in the refusals
    const char* noWarehouse;   // refusal of an empty warehouse
};
extern const SaleKind kSaleKind;
extern const SaleKind kSalesReturnKind;

SaleResult postSale(Connection& db, const SaleHeader& header, const std::vector<SaleLine>& lines, const PostingTime& at);
// The sale or the sales return. A return may not deduct a prepayment nor pay back more than is due
// less the discount; the sale it names (or, when none, the sale its temporary return was made from)
// must be a posted sale without a return, and is marked returned.
SaleResult postSale(Connection& db, const SaleKind& kind, const SaleHeader& header, const std::vector<SaleLine>& lines,
                    const PostingTime& at);

// The refusals of a sale-side line: a product, amounts within money, a rate within (0, 1], a quantity
// above 0 (`quantityWord` names it: "销售", "退货").
void checkSaleLines(const std::vector<SaleLine>& lines, const char* quantityWord);
// Refuses a date, warehouse or payment method that does not exist; `noWarehouse` for an empty one.
void checkSaleHeaderNames(Connection& db, const SaleHeader& header, const char* noWarehouse);
// Whether the header names a customer; refuses a customer that does not exist.
bool namesCustomer(Connection& db, const SaleHeader& header);
// The PJ_CK row of a sale-side document, with the amounts of `header` as they are stored (signed).
void writeSalesLedgerRow(Connection& db, const std::string& number, SalesLedgerKind kind, const SaleHeader& header,
                         double cost, double accountBalance, const PostingTime& at);
// What every StockChange row of a sale-side document shares, from its header (kind and warehouse
// are the caller's).
MovementHeader saleMovementHeader(const std::string& number, const SaleHeader& header, const PostingTime& at);
// Adds to what the customer owes (C_Money).
void addToCustomerBalance(Connection& db, const std::string& customerId, double amount);

// Uses `amount` of a customer's credit held in open sales-ledger rows (negative open amounts), oldest
// first: each row's deduction column takes it and KhFk records it. Returns what no row could cover.
double useCustomerCredit(Connection& db, const std::string& customerId, const std::string& documentId, double amount,
                         SalesLedgerKind usedBy, const PostingTime& at, const std::string& date, const std::string& settlement);

// Adds money received to the payment method's account and returns its balance afterwards.
double addToAccount(Connection& db, const std::string& settlement, double amount);

} // namespace engine::posting
