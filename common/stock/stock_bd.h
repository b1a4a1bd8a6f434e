#pragma once
// The stock-movement summary: for every product that matches a filter, its opening stock, its
// movements in and out during a period (by kind) and its closing stock, in quantity and amount.
// The movement summary screen and the stock overview's movement page fill a TStockBD from their
// filters and pass their own data set, whose field definitions they own.
//
// Fields of the data set used here (each may be left out by a screen that does not show it):
//   spid, spmc, dw                               product code, name, unit
//   qcsl qcje                                    opening quantity and amount
//   cgsl cgje  xtsl xtje  bysl byje  drsl drje  cfrksl cfrkje  kbrksl kbrkje  rkzsl rkzje
//                                                in: receipts 2, sales returns 5, overflow 10,
//                                                transfers in 8, split parts 12, bundles 13, total
//   xssl xsje  ctsl ctje  bssl bsje  dcsl dcje  cfcksl cfckje  kbcksl kbckje  ckzsl ckzje
//                                                out: sales 4, purchase returns 3, losses 9,
//                                                transfers out 7, split wholes 11, bundle parts 14, total
//   qmsl qmje                                    closing quantity and amount
// Opening and closing amounts are valued at today's average unit cost; in and out amounts are the
// documents' prices (sales at their discounted value).
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class TClientDataSet;

struct TStockBD {
    QString rq1;  // first day of the period, "yyyy-mm-dd"
    QString rq2;  // last day of the period, "yyyy-mm-dd"
    QString ckmc; // warehouse; empty for all
    QString spmc; // text the product's code, name, initials, barcode, size (规格) or model contains
    QString splx; // class codes as the class tree lists them: ",'00000002','00000010'"; empty for all
    // The server's day totals of the stock ledger for the days from..to, as a row source "(...) t" with
    // the columns W_Name, P_ID, Zt, Sl, Abs_Sl, Amount, List_Amount, Abs_List_Amount; when given, the
    // period's and the later movements are summed from them instead of from the ledger rows (the same
    // figures: the rows the totals hold but the summary leaves out are taken off again).
    std::function<QString(const QDate& from, const QDate& to)> totalsOfDays;
};

// Fills CDS with one row per matching product. A failed query (the gateway shows why) leaves its
// figures 0; a failed product list leaves CDS empty. Bad dates or class codes are refused with a
// message and leave CDS as it was.
void Load_StockBD(TClientDataSet& CDS, const TStockBD& StockBD);

// The statements Load_StockBD sends for the parameters, in its order (product list, movements after
// the period, current stock, movements in and out); empty for parameters it refuses.
QStringList StockBDStatements(const TStockBD& StockBD);

// Rebuilds CDS empty from its field definitions (dropping the title-click sort "px") and adds one
// row per product of T_ADO (P_ID, p_name, P_Unit) with every other figure 0.
void Load_StockData(TClientDataSet& T_ADO, TClientDataSet& CDS);

// Sets every numeric and Boolean field of the record being edited to 0.
void CLearData(TClientDataSet& CDS);

// --- the SQL pieces, for the screens that show the same filters ---------------------------------
// The product text filter on PartBasic (F1) and on the ledgers through PartBasic (F2); empty without text.
QString StockBDProductFilter(const QString& text);
QString StockBDLedgerFilter(const QString& text);
// " and W_Name='...'" for a warehouse; empty for all.
QString StockBDWareFilter(const QString& ware);
// The codes of a class list ",'a','b'"; false when the text is not such a list.
bool ParseClassCodes(const QString& splx, QStringList& codes);
