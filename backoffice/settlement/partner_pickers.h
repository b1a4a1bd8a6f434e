#pragma once
// The customer and supplier pickers as the vouchers and the accounts open them: the picker's search
// run once, shown modally; on OK the chosen partner's id and name.
#include <QString>

class QWidget;

bool PickCustomer(QWidget* parent, QString& id, QString& name);
bool PickSupplier(QWidget* parent, QString& id, QString& name);
