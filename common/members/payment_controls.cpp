/*
 * Creates the payment controls of a dialog, fills the account combo, restores its last choice and
 * connects the add button and the settings link. Nothing is put into a layout here; the caller
 * arranges the returned controls. The account controls belong to the group, the print controls to
 * the form.
 */
#include "common/members/payment_controls.h"

#include "common/lists/combo_fillers.h"
#include "common/members/remembered_choices.h"
#include "common/print/f_print_setup.h"
#include "common/ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

std::function<QString(QWidget* parent)> AddSaleSettlement;

TPaymentControls NewPaymentControls(QWidget* form, QWidget* group, const char* accountName, const QString& accountKey)
{
    TPaymentControls c{};
    c.account = new QComboBox(group);
    c.account->setObjectName(QString::fromLatin1(accountName));
    c.addAccount = new QToolButton(group);
    c.addAccount->setObjectName(QStringLiteral("SpeedButton1"));
    c.addAccount->setText(QStringLiteral("…"));
    c.addAccount->setToolTip(QStringLiteral("添加收款账户"));
    c.addAccount->setAccessibleName(QStringLiteral("添加收款账户"));
    c.addAccount->setFocusPolicy(Qt::NoFocus);
    // Decided once, here: AddSaleSettlement must be set before the controls are made, or the
    // button stays disabled.
    c.addAccount->setEnabled(static_cast<bool>(AddSaleSettlement));
    c.print = new QCheckBox(QStringLiteral("保存后打印小票"), form);
    c.print->setObjectName(QStringLiteral("CheckBox1"));
    c.printSetup = new QLabel(QStringLiteral("<a href=\"#\">打印设置</a>"), form);
    c.printSetup->setObjectName(QStringLiteral("Label_Print"));

    QList<bool> owed;
    Load_Settlement(c.account, owed, 1);
    // Must follow the loading, because a remembered name can be chosen only when it is already an
    // item.
    RememberComboChoice(form, c.account, accountKey);
    // The lambda captures this pointer because c is a local that is gone when the click comes.
    QComboBox* account = c.account;
    QObject::connect(c.addAccount, &QToolButton::clicked, form, [form, account] {
        const QString name = AddSaleSettlement ? AddSaleSettlement(form) : QString();
        if (name.isEmpty()) return;
        // A name already listed is not added twice, only selected.
        if (account->findText(name) < 0) account->addItem(name);
        account->setCurrentText(name);
    });
    QObject::connect(c.printSetup, &QLabel::linkActivated, form, [form] {
        TF_Print_Setup setup(form);
        ShowModal(setup);
    });
    return c;
}
