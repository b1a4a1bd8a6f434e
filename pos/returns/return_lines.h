#pragma once
// The goods a customer brings back at the till, without a window: the queries of the returns dialog
// (one text for the server and the local file) and the return lines it fills.
#include <QString>

class TClientDataSet;
class TForm1;

// ClientDataSet1 of the returns dialog: spid, spmc, dw, dj, sl, dzl, zje, kcsl, hykh, p_tm, Useful_Life,
// P_Unit, kc_sp, P_A_RetailPrice, P_A_Member_Price, and the sale the line comes from (xsdh, empty when
// returned by product) with what that sale has left to give back (kth).
void CreateReturnLines(TClientDataSet& lines);

// Products not stopped, kept in the warehouse, whose id, name, initials, size, model or barcode
// contains the text.
QString ReturnProductsSql(const QString& text, const QString& warehouse);
// Till sales either of whose numbers contains the text (the server's, or the one an offline receipt shows).
QString ReturnSalesSql(const QString& text);
// The lines a till sale sold, with what earlier returns of each product and unit took back (thsl).
QString ReturnSaleLinesSql(const QString& saleId);

// A return line for the current product row (quantity 1, rate 1, the retail price).
void AppendProductReturn(TClientDataSet& lines, const TClientDataSet& product, double stock, const QString& expiry);
// The return lines of a sale: each sold line with what is left of it after earlier returns (the earlier
// returns of a product and unit are taken off its first lines); lines with nothing left are left out.
// Returns how many lines were added.
int AppendSaleReturns(TClientDataSet& lines, TClientDataSet& saleLines, const QString& saleId, TForm1& form);

// The return lines onto the sales screen as "退货" lines with negative quantities; a line from a sale
// remembers that sale in its remark.
void PutReturnsOnSale(TClientDataSet& lines, TClientDataSet& saleLines);
