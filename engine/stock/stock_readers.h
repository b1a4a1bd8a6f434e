#pragma once
// How the readers of the stock ledgers turn Stock and StockChange rows into figures: stock over one or
// several warehouses, the average cost (0 when the quantities sum to 0), the values at cost and at the
// retail price, a line's amount, cost and profit, the stock at the end of a past day, and what is left
// of the batches. Each rule is here twice, as a plain function over rows and as the SQL text the
// screens send, so that a screen's query and the rule it applies cannot drift apart; the tests run
// both over the same ledgers.
#include <string>
#include <vector>

namespace engine::stock {

// --- movement kinds (StockChange.Zt) -------------------------------------------------------------
// Incoming kinds: opening stock, receipt, sales return, transfer in, overflow, split parts, bundle.
bool isIncoming(int kind);
// Outgoing kinds: purchase return, sale, the unnamed kind 6, transfer out, loss, split whole, bundle parts.
bool isOutgoing(int kind);
// The kinds whose rows carry batches for the batch and expiry queries (bundles in are not batches).
bool isBatchKind(int kind);
extern const char* const kIncomingKinds; // "1, 2, 5, 8, 10, 12, 13"
extern const char* const kOutgoingKinds; // "3, 4, 6, 7, 9, 11, 14"
extern const char* const kBatchKinds;    // "1, 2, 5, 8, 10, 12"

// --- one ledger row -----------------------------------------------------------------------------
// The product ledger's quantity in: |Sl| for the incoming kinds, else 0.
double ledgerIn(int kind, double sl);
// Its quantity out: a sale's Sl as stored (a negative sale shows negative), |Sl| for the other
// outgoing kinds, else 0.
double ledgerOut(int kind, double sl);
double lineAmount(double dj, double sl, double dzl); // Dj x Sl x dzl
double netPrice(double dj, double dzl);              // Dj x dzl
double soldCost(double cb, double sl);               // Cb x Sl
double grossProfit(double dj, double dzl, double cb, double sl); // (Dj x dzl - Cb) x Sl

// --- Stock rows -----------------------------------------------------------------------------------
struct StockRow {
    double quantity = 0; // Part_SL
    double cost = 0;     // Part_CB
};
double stockOver(const std::vector<StockRow>& rows);   // sum of Part_SL; 0 without rows
double valueAtCost(const std::vector<StockRow>& rows); // sum of Part_SL x Part_CB
double valueAtRetail(const std::vector<StockRow>& rows, double retailPrice);
// sum(Part_SL x Part_CB) / sum(Part_SL), 0 when the quantities sum to 0 (to four decimals).
double averageCost(const std::vector<StockRow>& rows);
double averageCost(double quantitySum, double valueSum);

// --- the past and the batches ---------------------------------------------------------------------
struct Movement {
    int kind = 0;
    double sl = 0;
    std::string date; // Date_Time, text beginning "yyyy-mm-dd"
};
// The stock at the end of `day` ("yyyy-mm-dd"): the current stock less the quantities that came in
// and plus those that went out on the rows dated after that day.
double pastDayStock(double current, const std::vector<Movement>& movements, const std::string& day);
// What moving the row took from the stock: -in or +out, as the past-day rule adds it back.
double undoneQuantity(int kind, double sl);

struct BatchRow {
    int kind = 0;
    std::string expiry; // Useful_Life
    double left = 0;    // T_SL
};
// A row is a batch in stock when it is of a batch kind, has an expiry date and something left.
bool isBatchInStock(const BatchRow& row);
double batchesRemaining(const std::vector<BatchRow>& rows);

// --- the same rules as SQL text -------------------------------------------------------------------
// Column arguments are the caller's own expressions (column names, possibly qualified).
std::string sqlLedgerIn(const std::string& kind, const std::string& sl);
std::string sqlLedgerOut(const std::string& kind, const std::string& sl);
std::string sqlUndoneQuantity(const std::string& kind, const std::string& sl);
// "case when round(q, 4) = 0 then 0 else v / q end" over the caller's sums.
std::string sqlAverageCost(const std::string& quantitySum, const std::string& valueSum);
std::string sqlLineAmount(const std::string& dj, const std::string& sl, const std::string& dzl);
std::string sqlGrossProfit(const std::string& dj, const std::string& dzl, const std::string& cb, const std::string& sl);
// The condition of a batch in stock: kind, expiry and remaining quantity.
std::string sqlBatchInStock(const std::string& kind, const std::string& expiry, const std::string& left);
// 1 when the ledger holds a row of `product` (an SQL value: a parameter or a quoted text) that also
// meets `alsoWhere` (" and ..." over P_ID, W_Name and Zt only, or empty), else 0. The rows of the
// kinds other than sales are looked for first, through the product's index of them; the sales, which
// no index of the ledger leads by the product, in the closed days' sale totals by product
// (DailyProductSaleTotal) and the rows those do not hold yet. Runs on the server's database.
std::string sqlProductHasLedgerRows(const std::string& product, const std::string& alsoWhere = {});

} // namespace engine::stock
