#pragma once
// The statements of the member consumption statistics, over the stock ledger's till lines (document
// numbers beginning "LS") that carry a member. Typed texts enter only as quoted literals.
#include <QDate>
#include <QString>

struct TMemberConsumptionFilters {
    QDate from, to;
    QString member;   // contained in the member's number or name
    QString product;  // contained in the product's code, name, short name or barcode, or the document number
};

// Every line with its member, product, price, discount rate, amount (zje) and price after discount
// (zhj), newest first.
QString MemberConsumptionDetailSql(const TMemberConsumptionFilters& f);
// One row per member: quantity (xssl), amount (xsje), cost (xscb) and profit (lr); the product text
// does not apply.
QString MemberConsumptionSummarySql(const TMemberConsumptionFilters& f);
