#pragma once
// The controls every member payment dialog has: the account list (sale-side payment methods, the
// choice remembered under `accountKey`) with its unlabelled button that adds a payment method, the box
// "保存后打印小票" and the link "打印设置" that opens the receipt printer settings.
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QString;
class QToolButton;
class QWidget;

struct TPaymentControls {
    QComboBox* account;
    QToolButton* addAccount;
    QCheckBox* print;
    QLabel* printSetup;
};

TPaymentControls NewPaymentControls(QWidget* form, QWidget* group, const char* accountName, const QString& accountKey);

// Adds a sale-side payment method on the spot and answers its name (empty when cancelled); the back
// office sets it to its payment-method dialog. While it is unset the add button is disabled.
extern std::function<QString(QWidget* parent)> AddSaleSettlement;
