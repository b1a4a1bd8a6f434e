/*
 * Takes one coefficient for a part that is being bundled or split, the captions and the zero
 * message following the flag given to the constructor. ShowPart fills the labels and the number,
 * and Coefficient reads the number back from the field. F5, the save button and Enter in the field
 * all lead to Confirm, which accepts the dialog only when the number is not zero.
 */
#include "backoffice/inventory/f_cfsl.h"

#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_cfsl* F_cfsl = nullptr;

TF_cfsl::TF_cfsl(bool bundle, QWidget* parent) : QDialog(parent), bundle_(bundle)
{
    F_cfsl = this;
    setObjectName(QStringLiteral("F_cfsl"));
    setWindowTitle(bundle ? QStringLiteral("输入捆绑数量") : QStringLiteral("输入拆分数量"));
    auto* group = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* grid = new QGridLayout(group);
    Label_spbh = new QLabel(group);
    Label_spmc = new QLabel(group);
    Label_gg = new QLabel(group);
    Label_xh = new QLabel(group);
    int row = 0;
    for (const auto& [caption, value] : {std::pair{"商品编码：", Label_spbh}, std::pair{"商品名称：", Label_spmc},
                                         std::pair{"规    格：", Label_gg}, std::pair{"型    号：", Label_xh}}) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), group), row, 0);
        grid->addWidget(value, row++, 1);
    }
    AdvEdit1 = new QLineEdit(QStringLiteral("1.000"), this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setValidator(new QDoubleValidator(0, 1e9, 3, AdvEdit1));
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* box = new QHBoxLayout;
    box->addWidget(new QLabel(bundle ? QStringLiteral("捆绑系数：") : QStringLiteral("拆分系数："), this));
    box->addWidget(AdvEdit1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(box);
    layout->addWidget(new QLabel(bundle ? QStringLiteral("多少个该商品捆绑成一个被捆商品") : QStringLiteral("一个被拆商品可以拆成多少个该商品"), this));
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_cfsl::Confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1).onEnter(AdvEdit1, Button1);
}

TF_cfsl::~TF_cfsl()
{
    // A dialog created later may have taken over the global pointer, so it is cleared only while
    // it still names this one.
    if (F_cfsl == this) F_cfsl = nullptr;
}

void TF_cfsl::ShowPart(const QString& id, const QString& name, const QString& type, const QString& brand, double coefficient)
{
    Label_spbh->setText(id);
    Label_spmc->setText(name);
    Label_gg->setText(type);
    Label_xh->setText(brand);
    // Three fixed decimals match the validator: 2.5 shows as 2.500, while 0.0004 becomes 0.000,
    // which Confirm then refuses.
    AdvEdit1->setText(QString::number(coefficient, 'f', 3));
}

double TF_cfsl::Coefficient() const { return AdvEdit1->text().toDouble(); }

void TF_cfsl::Confirm()
{
    if (Coefficient() == 0) {
        InfoBox(bundle_ ? QStringLiteral("捆绑系数不能为0！") : QStringLiteral("拆分系数不能为0！"));
        AdvEdit1->setFocus();
        return;
    }
    accept();
}
