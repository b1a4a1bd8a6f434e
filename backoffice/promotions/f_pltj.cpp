/*
 * Collects three discount rates and an optional special-price period for several products at once,
 * and saves nothing itself. The period controls come from the inherited TSpecialPricePeriod, and
 * CheckBox1 switches them together with the two special rates. Saving rewrites each rate box as a
 * checked number before accept(), so the rate getters, which simply parse the boxes, are meant to
 * be read after the dialog was accepted.
 */
#include "backoffice/promotions/f_pltj.h"

#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/pricing/price_rule.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TF_pltj* F_pltj = nullptr;

namespace {

QLineEdit* RateBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(QStringLiteral("1.000"), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

double RateOf(const QLineEdit* box) { return box->text().trimmed().toDouble(); }

} // namespace

TF_pltj::TF_pltj(QWidget* parent) : QDialog(parent)
{
    F_pltj = this;
    setObjectName("F_pltj");
    setWindowTitle(QStringLiteral("批量调价"));
    GroupBox1 = new QGroupBox(QStringLiteral("批量调价"), this);
    AdvEdit1 = RateBox(GroupBox1, "AdvEdit1");
    CheckBox1 = new QCheckBox(QStringLiteral("启用特价商品"), GroupBox1);
    CheckBox1->setObjectName("CheckBox1");
    AdvEdit2 = RateBox(GroupBox1, "AdvEdit2");
    AdvEdit3 = RateBox(GroupBox1, "AdvEdit3");
    // Has to run before the form is filled, because ModeRow and Notebook1 added below belong to
    // the period controls.
    BuildPeriod(GroupBox1, Look::Plain);
    connect(CheckBox1, &QCheckBox::toggled, this, &TF_pltj::SpecialToggled);

    auto* form = new QFormLayout(GroupBox1);
    form->addRow(QStringLiteral("零售折扣："), AdvEdit1);
    form->addRow(CheckBox1);
    form->addRow(QStringLiteral("普通折扣："), AdvEdit2);
    form->addRow(QStringLiteral("会员折扣："), AdvEdit3);
    form->addRow(new QLabel(QStringLiteral("启用特价后，系统会根据折扣自动算出相应的金额。")));
    form->addRow(QStringLiteral("特价商品期限"), ModeRow);
    form->addRow(Notebook1);
    Button1 = NewButton(this, QStringLiteral("保存(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TF_pltj::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1);
    // CheckBox1 starts unticked and sends no signal for that, so the disabled state is set by
    // hand.
    SpecialToggled(false);
}

TF_pltj::~TF_pltj()
{
    if (F_pltj == this) F_pltj = nullptr;
}

void TF_pltj::SpecialToggled(bool on)
{
    AdvEdit2->setEnabled(on);
    AdvEdit3->setEnabled(on);
    EnablePeriod(on);
}

double TF_pltj::RetailRate() const { return RateOf(AdvEdit1); }
double TF_pltj::SpecialRate() const { return RateOf(AdvEdit2); }
double TF_pltj::MemberSpecialRate() const { return RateOf(AdvEdit3); }

// An empty rate is 1 and one above 1 becomes 1; 0 or below (or no number) is refused.
bool TF_pltj::CheckRate(QLineEdit* box)
{
    const QString text = box->text().trimmed();
    bool ok = text.isEmpty();
    double rate = ok ? 1.0 : text.toDouble(&ok);
    if (!ok || !engine::pricing::rateAccepted(rate)) {
        InfoBox(QStringLiteral("折扣必须大于0，请重新输入！"));
        box->setFocus();
        box->selectAll();
        return false;
    }
    rate = engine::pricing::storedRate(rate);
    // Writing the result back is what passes it to the getters: 1.2 becomes 1.000 and 0.85 becomes
    // 0.850.
    box->setText(QString::number(rate, 'f', 3));
    return true;
}

void TF_pltj::Button1Click()
{
    // All three rates are checked even when special prices are off, so each getter returns a
    // usable rate; the period is checked only when it applies.
    for (QLineEdit* box : {AdvEdit1, AdvEdit2, AdvEdit3})
        if (!CheckRate(box)) return;
    if (CheckBox1->isChecked() && !CheckPeriod()) return;
    accept();
}
