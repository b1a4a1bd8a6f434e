/*
 * Shows one product's average cost and lets the user type another. ShowCost fills the labels and
 * the edit before the dialog is shown, Confirm checks the input and closes with acceptance, and
 * NewCost then reads the same edit again. Nothing is saved here: the caller takes the number and
 * acts on it.
 */
#include "backoffice/stock/f_changecb.h"

#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

TF_ChangeCB* F_ChangeCB = nullptr;

TF_ChangeCB::TF_ChangeCB(QWidget* parent) : QDialog(parent)
{
    F_ChangeCB = this;
    setObjectName(QStringLiteral("F_ChangeCB"));
    setWindowTitle(QStringLiteral("调整均价"));
    auto* group = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* grid = new QGridLayout(group);
    Label_spbh = Named(new QLabel(group), "Label_spbh");
    Label_spmc = Named(new QLabel(group), "Label_spmc");
    Label_ck = Named(new QLabel(group), "Label_ck");
    Label_cb = Named(new QLabel(group), "Label_cb");
    int row = 0;
    // Each pair becomes one grid row. The counter moves on only in the second addWidget, so
    // caption and value share a row.
    for (const auto& [caption, value] : {std::pair{"商品编码：", Label_spbh}, std::pair{"商品名称：", Label_spmc},
                                         std::pair{"所在仓库：", Label_ck}, std::pair{"成本均价：", Label_cb}}) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), group), row, 0);
        grid->addWidget(value, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    AdvEdit1 = Named(new QLineEdit(this), "AdvEdit1");
    // The validator limits typing to plain decimals with up to four places. It still lets
    // unfinished text such as an empty edit stand, so Confirm has to check again.
    auto* validator = new QDoubleValidator(0, 1e9, 4, AdvEdit1);
    validator->setNotation(QDoubleValidator::StandardNotation);
    AdvEdit1->setValidator(validator);
    auto* box = new QHBoxLayout;
    box->addWidget(new QLabel(QStringLiteral("输入新的成本均价："), this));
    box->addWidget(AdvEdit1, 1);
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(box);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_ChangeCB::Confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    // Enter in the edit goes to Button1 and so passes through the check in Confirm.
    keys->onEnter(AdvEdit1, Button1);
    resize(360, sizeHint().height());
}

TF_ChangeCB::~TF_ChangeCB()
{
    if (F_ChangeCB == this) F_ChangeCB = nullptr;
}

void TF_ChangeCB::ShowCost(const QString& id, const QString& name, const QString& warehouse, double cost)
{
    Label_spbh->setText(id);
    Label_spmc->setText(name);
    Label_ck->setText(warehouse);
    // Four fixed decimals are written first, then the trailing zeros go, along with the point if
    // nothing follows it: 12.5000 becomes 12.5 and 10.0000 becomes 10. The zero in 10 survives
    // because the match must reach the end of the text.
    const QString plain = QString::number(cost, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    Label_cb->setText(plain + QStringLiteral("元"));
    AdvEdit1->setText(plain);
    AdvEdit1->selectAll();
}

// Meaningful only after the dialog was accepted, since text that is not a number also gives 0
// here.
double TF_ChangeCB::NewCost() const { return AdvEdit1->text().trimmed().toDouble(); }

void TF_ChangeCB::Confirm()
{
    bool number = false;
    // The flag tells a typed 0, which is allowed, from text that failed to convert, which also
    // yields 0. On bad input the dialog stays open with the focus back in the edit.
    const double cost = AdvEdit1->text().trimmed().toDouble(&number);
    if (!number || cost < 0) {
        InfoBox(QStringLiteral("请输入正确的成本均价！"));
        AdvEdit1->setFocus();
        return;
    }
    accept();
}
