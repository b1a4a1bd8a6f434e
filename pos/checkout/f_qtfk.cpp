/*
 * Shows the name and amount of an other payment and lets the cashier note a remark before
 * confirming it. No money is moved here: accepting the dialog is what TF_jz::OtherPayment takes as
 * paid, and it then reads Remark.
 */
#include "pos/checkout/f_qtfk.h"

#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Qtfk::TF_Qtfk(const QString& payName, engine::Money amount, QWidget* parent) : QDialog(parent)
{
    setObjectName("F_Qtfk");
    setWindowTitle(QStringLiteral("其它支付1"));
    Label_zffs = new QLabel(payName, this);
    Label_zffs->setObjectName("Label_zffs");
    Label_je = new QLabel(QString::fromStdString(amount.toString(2)), this);
    Label_je->setObjectName("Label_je");
    QFont big = Label_je->font();
    big.setPointSize(18);
    big.setBold(true);
    Label_je->setFont(big);
    Edit_bz = new QLineEdit(this);
    Edit_bz->setObjectName("Edit_bz");
    // Caps the remark at 20 characters as it is typed, so Remark cannot return more.
    Edit_bz->setMaxLength(20);
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("支付方式："), Label_zffs);
    form->addRow(QStringLiteral("付款金额："), Label_je);
    form->addRow(QStringLiteral("备注信息："), Edit_bz);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({Button1, Button2}));
    auto* keys = new TKeyMap(this);
    // Enter in the remark saves as F5 does, so the payment can be confirmed from the keyboard.
    keys->on(Qt::Key_F5, Button1).onEnter(Edit_bz, Button1);
    Edit_bz->setFocus();
}

// Reads the field directly, so call it while the dialog object still exists; closing the dialog
// does not clear it.
QString TF_Qtfk::Remark() const { return Edit_bz->text(); }
