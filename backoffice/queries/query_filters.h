#pragma once
// The filters of a query screen as plain values, and the pieces of SQL text they give. Every list and
// report builds its statements from a TQueryFilters with these helpers, so that each statement is a
// plain function of the filters and is tested without a window.
//
// Typed values enter the text only as quoted literals (QuotedStr); a text box counts as filled when
// its trimmed text is not empty, and the value used is the text as typed. Dates are compared on the
// day part of the text column, written as "substr(col, 1, 10) between ..." so that the ledgers' day
// indexes serve them.
#include <QDate>
#include <QString>
#include <QStringList>

struct TQueryFilters {
    QDate from, to;
    QString partner;        // the partner box
    QString text;           // the free-text box
    QString chainId;        // the branch's Chain_ID; empty for all branches
    QString clerk;          // the handler; empty for all staff
    QString warehouse;      // the chosen warehouse; empty for all of the operator's warehouses
    QString warehouseList;  // "所有仓库": the combo's warehouses as an in-list (Get_Selectck), "'无'" for none
    QString selectId;       // the class filter: ",'code','code'..." or empty
    QString cashier;        // the till operator; empty for all
};

// True when the text holds more than blanks.
bool IsFilled(const QString& text);

// " and substr(col, 1, 10) between 'from' and 'to'".
QString DayRange(const QString& column, const QDate& from, const QDate& to);
// " and col = 'value'" when the value is filled, else empty.
QString EqualsFilter(const QString& column, const QString& value);
// " and (a like '%text%' or b like ...)" when the text is filled, else empty.
QString ContainsFilter(const QStringList& columns, const QString& text);
// The branch, clerk and warehouse conditions, in that order, on the given columns.
QString BranchClerkWarehouse(const TQueryFilters& f, const QString& chainColumn, const QString& clerkColumn,
                             const QString& warehouseColumn);
// " and col in ('a','b')" from the class filter (its leading comma dropped); empty without one.
QString ClassFilter(const QString& column, const QString& selectId);

// " from StockChange join PartBasic ...": the ledger's lines with their products.
QString StockLineTables();
// The product's class (Part_Class.NoteName), joined to the lines' products; a product without a
// class stays in the list.
QString ProductClassJoin();

// The conditions of a query over the stock ledger's lines (StockChange joined with PartBasic): the two
// kinds, the date range, the partner of the line, the free text in the product, its short name, the
// document number and the barcode, the class, then branch, clerk and warehouse.
QString StockLineFilters(const TQueryFilters& f, int kind, int returnKind);

// "select <the columns of a line list> from StockChange join PartBasic ...": quantity and amount
// positive with `absolute`.
QString StockLineSelect(bool absolute);

// The StockChange lines of one document with their products, in the order they were posted; with
// `absolute` (a return's lines, every purchase document) quantity and amount are shown positive.
QString DocumentLinesSql(const QString& id, bool absolute);
