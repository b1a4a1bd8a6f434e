/*
 * Takes a new upper or lower stock limit for one product. ShowLimit sets captions and values and
 * has to run before the dialog is shown, since the constructor leaves the labels and the title
 * empty. Confirm accepts only a usable number, and the caller then fetches it with Limit and
 * stores it itself.
 */
#include "backoffice/stock/f_kc_bjsl.h"

#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "common/ui/numeric_key_filter.h"

#include <QGridLayout>

#include <cmath>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_KC_BJSL* F_KC_BJSL = nullptr;

namespace {
// Fifteen significant digits keep large quantities out of exponent form and hide binary
// remainders: 1234567.5 stays as it is, where the default of six digits would give 1.23457e+06,
// and 0.1 + 0.2 shows as 0.3.
QString LimitNumberText(double value) { return QString::number(value, 'g', 15); }
} // namespace

TF_KC_BJSL::TF_KC_BJSL(QWidget* parent) : QDialog(parent)
{
    F_KC_BJSL = this;
    setObjectName(QStringLiteral("F_KC_BJSL"));
    auto* grid = new QGridLayout;
    Label_mc = Named(new QLabel(this), "Label_mc");
    Label_kc = Named(new QLabel(this), "Label_kc");
    Label_sx = Named(new QLabel(this), "Label_sx");
    Label_sxz = Named(new QLabel(this), "Label_sxz");
    Label_edit = Named(new QLabel(this), "Label_edit");
    AdvEdit1 = Named(new QLineEdit(this), "AdvEdit1");
    // A limit is a quantity in the main unit, as exact as stock quantities are kept.
    new TNumericKeyFilter(AdvEdit1, 4);
    grid->addWidget(new QLabel(QStringLiteral("商品名称："), this), 0, 0);
    grid->addWidget(Label_mc, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("库存数量："), this), 1, 0);
    grid->addWidget(Label_kc, 1, 1);
    grid->addWidget(Label_sx, 2, 0);
    grid->addWidget(Label_sxz, 2, 1);
    grid->addWidget(Label_edit, 3, 0);
    grid->addWidget(AdvEdit1, 3, 1);
    grid->setColumnStretch(1, 1);
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_KC_BJSL::Confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->onEnter(AdvEdit1, Button1);
    resize(320, sizeHint().height());
}

TF_KC_BJSL::~TF_KC_BJSL()
{
    if (F_KC_BJSL == this) F_KC_BJSL = nullptr;
}

// One flag switches the title and both captions together, so the dialog cannot name one limit and
// ask for the other. The edit starts with the current limit selected, so typing replaces it and
// confirming at once returns the old value.
void TF_KC_BJSL::ShowLimit(bool upper, const QString& name, double stock, double limit)
{
    setWindowTitle(upper ? QStringLiteral("修改库存上限") : QStringLiteral("修改库存下限"));
    Label_sx->setText(upper ? QStringLiteral("库存上限：") : QStringLiteral("库存下限："));
    Label_edit->setText(upper ? QStringLiteral("输入库存上限：") : QStringLiteral("输入库存下限："));
    Label_mc->setText(name);
    Label_kc->setText(LimitNumberText(stock));
    Label_sxz->setText(LimitNumberText(limit));
    AdvEdit1->setText(LimitNumberText(limit));
    AdvEdit1->selectAll();
}

// Converts the text again without a check, so it relies on Confirm having accepted it; unreadable
// text would give 0.
double TF_KC_BJSL::Limit() const { return AdvEdit1->text().trimmed().toDouble(); }

void TF_KC_BJSL::Confirm()
{
    bool number = false;
    const double value = AdvEdit1->text().trimmed().toDouble(&number);
    if (!number || !std::isfinite(value) || value < 0 || value > 999999999) {
        InfoBox(QStringLiteral("请输入正确的数量！"));
        AdvEdit1->setFocus();
        return;
    }
    accept();
}
