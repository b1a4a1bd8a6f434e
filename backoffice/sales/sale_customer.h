#pragma once
// What the sale-side documents (the sale, the sales return) share of their customer: the customer as
// SelectKH loads it (the default customer for an empty id) with its price kind and discount rate,
// the customer picker, and the starting price of a product by the customer's price kind.
#include "engine/common/money.h"

#include <QString>

class QWidget;
class TClientDataSet;

struct TSaleCustomer {
    bool found = false;
    QString id, name, linkman, tel, address, type, note, salesman;
    int priceKind = 0;                                // mrsj (PriceKind)
    engine::Money rate = engine::Money::fromUnits(1); // xszk
    engine::Money balance;                            // C_Money: positive owed, negative prepaid
};

// The customer with that id, or the default customer for an empty id; `found` false when none.
TSaleCustomer ReadSaleCustomer(const QString& id);

// The customer picker "选择客户"; the chosen customer's id, empty when cancelled.
QString PickSaleCustomer(QWidget* parent);

// The price a product row (P_RetailPrice, P_TradePrice1..3, P_ID) starts at for the price kind: a
// customer who has never bought the product (or a failed look-up) pays the retail price, not 0.
double SaleStartingPrice(const TClientDataSet& product, int priceKind, const QString& customerId);
