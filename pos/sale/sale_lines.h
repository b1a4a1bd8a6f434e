#pragma once
// The sale's line table and the product lookup of the sales screen, without a window.
#include "engine/common/money.h"

#include <QString>

class TClientDataSet;
struct TBoundSql;

// Defines CDS_Ls with its 28 fields (the layout checkout, holding and posting read) and opens it empty.
void CreateLineTable(TClientDataSet& lines);

// The lookup of a typed or scanned text: stock items of the warehouse (joined with their Stock row) and
// non-stock items of every warehouse, neither stopped, in one query. Exact: the product id or one of the
// two barcodes equals the text; partial: the id, name, short name or a barcode contains it. The
// warehouse and the text are the query's values; as SQL text they enter as quoted literals.
TBoundSql ProductLookupQuery(const QString& text, const QString& warehouse, bool partial);
QString ProductLookupSql(const QString& text, const QString& warehouse, bool partial);

// How many main units of the product the lines sell (return lines count negative; gifts count too):
// a line in the auxiliary unit counts `unitsPerAuxiliary` main units a piece.
double MainUnitsOnSale(const TClientDataSet& lines, const QString& productId, double unitsPerAuxiliary);

// zhj = dj x DZL and zje = zhj x sl, each to the cent (engine::pricing::tillSalePrice, tillLineAmount).
engine::Money SalePrice(engine::Money dj, double rate);
engine::Money LineAmount(engine::Money zhj, double quantity);
