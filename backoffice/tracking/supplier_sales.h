#pragma once
// The merged list of the supplier product sales query: a row per supplier and product bought in the
// range, with the product's sales in the range and its stock now (those of the product as a whole,
// whichever supplier it came from).
#include "common/data/client_data_set.h"

// spid, spmc, dw, gg, ghsid, ghsmc, jhsl, jhzje, xssl, xszje, xscb, xslr, kcsl, kczje; empty.
void DefineSupplierSalesList(TClientDataSet& list);
// Recreates the list from the purchases, sales and stock results.
void MergeSupplierSales(TClientDataSet& list, TClientDataSet& purchases, TClientDataSet& sales, TClientDataSet& stock);
