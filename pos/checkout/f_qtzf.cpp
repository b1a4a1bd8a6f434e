/*
 * Shows a fixed amount, takes a short remark and reports OK or cancel through QDialog's accept and
 * reject; the amount is display only, and Remark() reads the edit box itself, so the dialog object
 * must still exist when the remark is fetched.
 */
#include "pos/checkout/f_qtzf.h"

#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_qtzf::TF_qtzf(const QString& caption, engine::Money amount, QWidget* parent) : QDialog(parent)
{
    setObjectName("F_qtzf");
    setWindowTitle(caption);
    Label_je = new QLabel(QString::fromStdString(amount.toString(2)), this);
    Label_je->setObjectName("Label_je");
    QFont big = Label_je->font();
    big.setPointSize(18);
    big.setBold(true);
    Label_je->setFont(big);
    Edit_bz = new QLineEdit(this);
    Edit_bz->setObjectName("Edit_bz");
    Edit_bz->setMaxLength(20);
    Button1 = NewButton(this, QStringLiteral("确定(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("支付金额："), Label_je);
    form->addRow(QStringLiteral("备注："), Edit_bz);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({Button1, Button2}));
    auto* keys = new TKeyMap(this);
    // F5 and Enter in the remark box are both tied to Button1, and nothing checks the text, so an
    // empty remark is accepted too.
    keys->on(Qt::Key_F5, Button1).onEnter(Edit_bz, Button1);
    Edit_bz->setFocus();
}

QString TF_qtzf::Remark() const { return Edit_bz->text(); }
