#pragma once
// What the purchase-side documents (the goods receipt, the purchase return) share of their supplier:
// the supplier as SelectGhs loads it (the default supplier for an empty id) with its balance, and the
// supplier picker.
#include "engine/common/money.h"

#include <QString>

class QWidget;

struct TPurchaseSupplier {
    bool found = false;
    QString id, name, linkman, tel, address;
    engine::Money balance; // Provide_Money: positive owed to the supplier, negative our prepayment
};

TPurchaseSupplier ReadPurchaseSupplier(const QString& id);

// The supplier picker "选择供货商"; the chosen supplier's id, empty when cancelled.
QString PickPurchaseSupplier(QWidget* parent);
