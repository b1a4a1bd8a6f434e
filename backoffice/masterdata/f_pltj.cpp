/*
 * Collects the rates and validity period for a bulk price change, checks them and closes; it
 * stores nothing itself. The caller reads the getters after the dialog is accepted. Button1Click
 * first rewrites each rate box in its checked form, so the getters then parse text known to be a
 * number. CheckBox1 enables the special-price part, and the radio buttons decide both the visible
 * Notebook1 page and the result of DateMode.
 */
#include "backoffice/masterdata/f_pltj.h"

#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/pricing/price_rule.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TF_pltj* F_pltj = nullptr;

namespace {

// Starts at "1.000", no discount, in the same three decimals that CheckRate writes back.
QLineEdit* RateBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(QStringLiteral("1.000"), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Empty or non-numeric text gives 0 here, so the value is meaningful only once CheckRate has gone
// over the box.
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
    // The shared parent GroupBox1 makes the three buttons exclude one another.
    const auto radio = [this](const char* name, const char* caption) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), GroupBox1);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    RadioButton1 = radio("RadioButton1", "无特价期限");
    RadioButton2 = radio("RadioButton2", "该商品按日期限特价");
    RadioButton3 = radio("RadioButton3", "该商品按指定星期特价");
    RadioButton1->setChecked(true);
    Notebook1 = new QStackedWidget(GroupBox1);
    auto* none = new QLabel(QStringLiteral("该商品无特价期限，特价一直有效。"));
    auto* range = new QWidget;
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), range);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker2 = new QDateEdit(QDate::currentDate(), range);
    DateTimePicker2->setObjectName("DateTimePicker2");
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* rangeLayout = new QVBoxLayout(range);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("特价日期从：")));
    dates->addWidget(DateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("至")));
    dates->addWidget(DateTimePicker2);
    rangeLayout->addLayout(dates);
    rangeLayout->addWidget(new QLabel(QStringLiteral("该商品特价在指定的日期段内有效。")));
    auto* week = new QWidget;
    auto* weekLayout = new QVBoxLayout(week);
    weekLayout->addWidget(new QLabel(QStringLiteral("该特价在每周的星期几有效。 ")));
    auto* days = new QHBoxLayout;
    // Three parallel arrays, read with the same index. The week is shown from Monday, but the
    // numbering starts at Sunday: index 0 is CBox2 for Monday, index 6 is CBox1 for Sunday.
    // Reordering one array without the others would put a caption on the wrong day.
    const char* const names[] = {"CBox2", "CBox3", "CBox4", "CBox5", "CBox6", "CBox7", "CBox1"};
    const char* const captions[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    // Addresses of the members, because the loop below is what creates the boxes and sets the
    // pointers.
    QCheckBox** boxes[] = {&CBox2, &CBox3, &CBox4, &CBox5, &CBox6, &CBox7, &CBox1};
    for (int i = 0; i < 7; ++i) {
        *boxes[i] = new QCheckBox(QString::fromUtf8(captions[i]), week);
        (*boxes[i])->setObjectName(QString::fromLatin1(names[i]));
        days->addWidget(*boxes[i]);
    }
    weekLayout->addLayout(days);
    // The page order has to match the indexes in the radio handlers and the values of DateMode.
    // The first page added becomes the current one, which fits RadioButton1 being checked already.
    Notebook1->addWidget(none);
    Notebook1->addWidget(range);
    Notebook1->addWidget(week);
    // Each change toggles two buttons, one off and one on; only the one switched on selects a
    // page.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) Notebook1->setCurrentIndex(0); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) Notebook1->setCurrentIndex(1); });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) { if (on) Notebook1->setCurrentIndex(2); });
    connect(CheckBox1, &QCheckBox::toggled, this, &TF_pltj::SpecialToggled);

    auto* form = new QFormLayout(GroupBox1);
    form->addRow(QStringLiteral("零售折扣："), AdvEdit1);
    form->addRow(CheckBox1);
    form->addRow(QStringLiteral("普通折扣："), AdvEdit2);
    form->addRow(QStringLiteral("会员折扣："), AdvEdit3);
    form->addRow(new QLabel(QStringLiteral("启用特价后，系统会根据折扣自动算出相应的金额。")));
    auto* modes = new QHBoxLayout;
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) modes->addWidget(r);
    form->addRow(QStringLiteral("特价商品期限"), modes);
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
    // CheckBox1 starts unchecked and has sent no signal yet, so the disabled state is set by hand.
    SpecialToggled(false);
}

TF_pltj::~TF_pltj()
{
    if (F_pltj == this) F_pltj = nullptr;
}

// AdvEdit1 is left out because the retail rate applies with or without a special price. Disabling
// Notebook1 also disables the dates and weekday boxes on its pages.
void TF_pltj::SpecialToggled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{AdvEdit2, AdvEdit3, RadioButton1, RadioButton2, RadioButton3, Notebook1})
        w->setEnabled(on);
}

double TF_pltj::RetailRate() const { return RateOf(AdvEdit1); }
double TF_pltj::SpecialRate() const { return RateOf(AdvEdit2); }
double TF_pltj::MemberSpecialRate() const { return RateOf(AdvEdit3); }

// Gives 1 for a date range, 2 for weekdays and 0 for no limit. It ignores CheckBox1, so ask that
// box first, as Button1Click does.
int TF_pltj::DateMode() const
{
    if (RadioButton2->isChecked()) return 1;
    if (RadioButton3->isChecked()) return 2;
    return 0;
}

// Passed from Sunday to Saturday, not in the order shown on screen: Monday and Wednesday put their
// 1 at positions 2 and 4.
QString TF_pltj::WeekdayMask() const
{
    return QString::fromStdString(engine::pricing::weekdayMask({CBox1->isChecked(), CBox2->isChecked(), CBox3->isChecked(),
                                                                CBox4->isChecked(), CBox5->isChecked(), CBox6->isChecked(),
                                                                CBox7->isChecked()}));
}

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
    // The box shows the rate that will be used: an empty box becomes "1.000", and so does 1.2.
    box->setText(QString::number(rate, 'f', 3));
    return true;
}

void TF_pltj::Button1Click()
{
    // The special rates are checked even while their boxes are disabled, so all three getters
    // return usable rates after accept. The first refused box ends the save.
    for (QLineEdit* box : {AdvEdit1, AdvEdit2, AdvEdit3})
        if (!CheckRate(box)) return;
    // Equal dates pass and give a special price for a single day.
    if (CheckBox1->isChecked() && DateMode() == 1 && DateTimePicker2->date() < DateTimePicker1->date()) {
        InfoBox(QStringLiteral("特价开始日期大于截止日期，请重新设置！"));
        DateTimePicker1->setFocus();
        return;
    }
    // A mask without a 1 would leave the special price with no valid day. Focus goes to CBox2, the
    // first box in the row.
    if (CheckBox1->isChecked() && DateMode() == 2 && !WeekdayMask().contains(QLatin1Char('1'))) {
        InfoBox(QStringLiteral("请选择特价商品的星期！"));
        CBox2->setFocus();
        return;
    }
    accept();
}
