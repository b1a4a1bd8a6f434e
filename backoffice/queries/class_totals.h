#pragma once
// The summary per product class that the sales and the receipt queries build on the client: one
// grouped result (splx, zt, sl, je) folded into one row per class with the quantities and amounts of
// the incoming kind (sales, receipts), of the returns, and the net of both. Returns count with their
// absolute values in the return columns and are subtracted from the net columns.
class TClientDataSet;

struct TClassTotalsFields {
    const char* quantity; // xssl / jhsl
    const char* amount;   // xsje / jhje
    int mainKind;         // the StockChange kind of the sales (4) or the receipts (2)
};
inline constexpr TClassTotalsFields kSalesClassTotals{"xssl", "xsje", 4};
inline constexpr TClassTotalsFields kReceiptClassTotals{"jhsl", "jhje", 2};

// Recreates `out` empty (splx, quantity, amount, thsl, thje, zsl, zje; a sort chosen before is gone)
// and folds every row of `grouped` into it.
void MergeClassTotals(TClientDataSet& grouped, TClientDataSet& out, const TClassTotalsFields& fields);
