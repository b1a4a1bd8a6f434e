#pragma once
// The customer and supplier pickers as the vouchers and the accounts open them: the picker's search
// run once (with `search` in its search box), shown modally; on OK the chosen partner's id and name.
// With a search text that finds exactly one partner, that partner is taken without showing the picker.
#include <QString>

class QWidget;

bool PickCustomer(QWidget* parent, QString& id, QString& name, const QString& search = QString());
bool PickSupplier(QWidget* parent, QString& id, QString& name, const QString& search = QString());
