/*
 * Computes stock, cost and profit figures from ledger rows, and builds SQL expressions that apply
 * the same rules inside a query. The movement kind decides the sign: the ledger functions sort a
 * row into in or out, and undoneQuantity combines them so that pastDayStock can walk back from the
 * current stock. The functions keep no state, and the SQL builders only join text, so their
 * arguments must already be valid SQL. A change to a rule has to be made in both its forms.
 */
#include "engine/stock/stock_readers.h"

#include <cmath>
#include <initializer_list>

namespace engine::stock {

namespace {

double roundedToFour(double value) { return std::round(value * 10000.0) / 10000.0; }

bool kindIn(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

} // namespace

// The SQL texts and the number lists in the three functions below hold the same kinds and must be
// edited together. Kind 13 is incoming but missing from the batch kinds.
const char* const kIncomingKinds = "1, 2, 5, 8, 10, 12, 13";
const char* const kOutgoingKinds = "3, 4, 6, 7, 9, 11, 14";
const char* const kBatchKinds = "1, 2, 5, 8, 10, 12";

bool isIncoming(int kind) { return kindIn(kind, {1, 2, 5, 8, 10, 12, 13}); }
bool isOutgoing(int kind) { return kindIn(kind, {3, 4, 6, 7, 9, 11, 14}); }
bool isBatchKind(int kind) { return kindIn(kind, {1, 2, 5, 8, 10, 12}); }

double ledgerIn(int kind, double sl) { return isIncoming(kind) ? std::fabs(sl) : 0.0; }

// A sale keeps its sign, so a sale of -2 gives -2 out, while a kind 7 row of -2 gives 2.
double ledgerOut(int kind, double sl)
{
    if (kind == 4) return sl;
    return isOutgoing(kind) ? std::fabs(sl) : 0.0;
}

double lineAmount(double dj, double sl, double dzl) { return dj * sl * dzl; }
double netPrice(double dj, double dzl) { return dj * dzl; }
double soldCost(double cb, double sl) { return cb * sl; }
double grossProfit(double dj, double dzl, double cb, double sl) { return (dj * dzl - cb) * sl; }

double stockOver(const std::vector<StockRow>& rows)
{
    double sum = 0;
    for (const StockRow& r : rows) sum += r.quantity;
    return sum;
}

double valueAtCost(const std::vector<StockRow>& rows)
{
    double sum = 0;
    for (const StockRow& r : rows) sum += r.quantity * r.cost;
    return sum;
}

double valueAtRetail(const std::vector<StockRow>& rows, double retailPrice) { return stockOver(rows) * retailPrice; }

double averageCost(double quantitySum, double valueSum)
{
    if (roundedToFour(quantitySum) == 0.0) return 0.0;
    return roundedToFour(valueSum / quantitySum);
}

double averageCost(const std::vector<StockRow>& rows) { return averageCost(stockOver(rows), valueAtCost(rows)); }

// Kinds in neither list give 0 through ledgerOut, so they leave a past day's stock unchanged.
double undoneQuantity(int kind, double sl)
{
    if (isIncoming(kind)) return -std::fabs(sl);
    return ledgerOut(kind, sl);
}

// With 10 now, and a receipt of 4 (kind 2) and a sale of 3 (kind 4) after the day, the result is
// 10 - 4 + 3 = 9. Cutting the date to ten characters drops the time; otherwise "2024-05-01
// 08:00:00" would compare greater than "2024-05-01" and the day's own rows would be undone too.
double pastDayStock(double current, const std::vector<Movement>& movements, const std::string& day)
{
    double stock = current;
    for (const Movement& m : movements)
        if (m.date.substr(0, 10) > day) stock += undoneQuantity(m.kind, m.sl);
    return stock;
}

bool isBatchInStock(const BatchRow& row) { return isBatchKind(row.kind) && !row.expiry.empty() && row.left > 0; }

double batchesRemaining(const std::vector<BatchRow>& rows)
{
    double sum = 0;
    for (const BatchRow& r : rows)
        if (isBatchInStock(r)) sum += r.left;
    return sum;
}

std::string sqlLedgerIn(const std::string& kind, const std::string& sl)
{
    return "(case when " + kind + " in (" + kIncomingKinds + ") then abs(" + sl + ") else 0 end)";
}

// Kind 4 is also in kOutgoingKinds, so its branch must come first or a negative sale would lose
// its sign in abs().
std::string sqlLedgerOut(const std::string& kind, const std::string& sl)
{
    return "(case when " + kind + " = 4 then " + sl + " when " + kind + " in (" + kOutgoingKinds + ") then abs(" + sl +
           ") else 0 end)";
}

std::string sqlUndoneQuantity(const std::string& kind, const std::string& sl)
{
    return "(case when " + kind + " in (" + kIncomingKinds + ") then -abs(" + sl + ") else " + sqlLedgerOut(kind, sl) + " end)";
}

// The sums are bracketed in the division so that an argument such as a + b is divided as a whole.
std::string sqlAverageCost(const std::string& quantitySum, const std::string& valueSum)
{
    return "(case when round(" + quantitySum + ", 4) = 0 then 0 else round((" + valueSum + ") / (" + quantitySum + "), 4) end)";
}

std::string sqlLineAmount(const std::string& dj, const std::string& sl, const std::string& dzl)
{
    return "(" + dj + " * " + sl + " * " + dzl + ")";
}

std::string sqlGrossProfit(const std::string& dj, const std::string& dzl, const std::string& cb, const std::string& sl)
{
    return "((" + dj + " * " + dzl + " - " + cb + ") * " + sl + ")";
}

// coalesce makes a null expiry count as an empty one, so both are left out.
std::string sqlBatchInStock(const std::string& kind, const std::string& expiry, const std::string& left)
{
    return "(" + kind + " in (" + kBatchKinds + ") and coalesce(" + expiry + ", '') <> '' and " + left + " > 0)";
}

// The branches run from first to last and stop at the first hit. Null kinds need their own branch,
// since Zt <> 4 is not true for null. Without a First_Day every dated sale counts as open; without
// either row mark the limit is the largest rowid, so the last branch finds nothing. With marks 500
// and 800, min() takes 500 and rows from 501 are searched. The product text appears five times, so
// a bare ? would become five separate parameters; a named or numbered one is bound once.
std::string sqlProductHasLedgerRows(const std::string& product, const std::string& alsoWhere)
{
    const std::string ofProduct = " and P_ID = " + product + alsoWhere;
    // The sales of the closed days are in their day totals by product; the rest are the open days',
    // the late rows above Late_Row and the rows this transaction appended (folded only at its commit),
    // each a short range of the ledger at its newest days or rows (the last by row id: no index of the
    // kind or the warehouse may take its place).
    const std::string notInTotals = "rowid > min(coalesce((select Late_Row from StockTotalsOpenDays), 9223372036854775807), "
                                    "coalesce((select StockChange from LedgerTotalsPending), 9223372036854775807))";
    return "case when exists (select 1 from StockChange where Zt <> 4" + ofProduct +
           ") then 1 when exists (select 1 from StockChange where Zt is null" + ofProduct +
           ") then 1 when exists (select 1 from DailyProductSaleTotal where Zt = 4" + ofProduct +
           ") then 1 when exists (select 1 from StockChange where Zt = 4 and substr(Date_Time, 1, 10) >= "
           "coalesce((select First_Day from StockTotalsOpenDays), '')" + ofProduct +
           ") then 1 when exists (select 1 from StockChange not indexed where " + notInTotals + " and Zt = 4" + ofProduct + ") then 1 else 0 end";
}

} // namespace engine::stock
