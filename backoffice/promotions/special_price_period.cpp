/*
 * Builds and operates the validity part of a special price: three mode buttons that turn the pages
 * of a stack holding a note, a date range and the weekday boxes. BuildPeriod has to run first,
 * since the other methods use the widgets it creates. ShowPeriod loads rq_zt and rq1 to rq3 from a
 * rule and StorePeriod writes them back; StorePeriod tests nothing itself, so CheckPeriod belongs
 * before it. The widgets are the only state, and DateMode and WeekdayMask read them afresh on each
 * call.
 */
#include "backoffice/promotions/special_price_period.h"

#include "common/data/client_data_set.h"
#include "common/ui/messages.h"
#include "engine/pricing/price_rule.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Shared by display, parsing and storing, so a stored day reads back unchanged.
const QString kPeriodDayFormat = QStringLiteral("yyyy-MM-dd");

QLabel* PeriodNote(const QString& text, QWidget* parent, bool annotated)
{
    auto* label = new QLabel(text, parent);
    if (annotated) label->setStyleSheet(QStringLiteral("color: #555;"));
    return label;
}

QRadioButton* ModeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QRadioButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QDateEdit* DateBox(QWidget* parent, const char* name, bool calendar)
{
    auto* box = new QDateEdit(QDate::currentDate(), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDisplayFormat(kPeriodDayFormat);
    box->setCalendarPopup(calendar);
    return box;
}

} // namespace

void TSpecialPricePeriod::BuildPeriod(QWidget* parent, Look look)
{
    const bool annotated = look == Look::Annotated;
    // Adds the stretch behind the widgets already in the layout, so it must be called last. In a
    // vertical layout it pushes them to the top instead of the left.
    const auto packLeft = [annotated](QBoxLayout* layout) { if (annotated) layout->addStretch(); };

    // Radio buttons exclude each other within one parent, so a row of their own keeps these three
    // apart from other radio buttons in the dialog.
    ModeRow = new QWidget(parent);
    RadioButton1 = ModeButton(ModeRow, "RadioButton1", "无特价期限");
    RadioButton2 = ModeButton(ModeRow, "RadioButton2", "该商品按日期限特价");
    RadioButton3 = ModeButton(ModeRow, "RadioButton3", "该商品按指定星期特价");
    // Set before the toggled connections exist, so it turns no page; the stack shows the first
    // page added, which is the matching one.
    RadioButton1->setChecked(true);
    auto* modeLayout = new QHBoxLayout(ModeRow);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) modeLayout->addWidget(r);
    packLeft(modeLayout);

    Notebook1 = new QStackedWidget(parent);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    QLabel* none = PeriodNote(QStringLiteral("该商品无特价期限，特价一直有效。"), Notebook1, annotated);
    if (annotated) {
        none->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        none->setContentsMargins(9, 9, 9, 9);
    }

    auto* range = new QWidget(Notebook1);
    DateTimePicker1 = DateBox(range, "DateTimePicker1", annotated);
    DateTimePicker2 = DateBox(range, "DateTimePicker2", annotated);
    auto* rangeLayout = new QVBoxLayout(range);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("特价日期从："), range));
    dates->addWidget(DateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("至"), range));
    dates->addWidget(DateTimePicker2);
    packLeft(dates);
    rangeLayout->addLayout(dates);
    rangeLayout->addWidget(PeriodNote(QStringLiteral("该商品特价在指定的日期段内有效。"), range, annotated));
    packLeft(rangeLayout);

    // Monday first on the screen, Sunday first in the mask.
    auto* week = new QWidget(Notebook1);
    auto* weekLayout = new QVBoxLayout(week);
    weekLayout->addWidget(PeriodNote(QStringLiteral("该特价在每周的星期几有效。 "), week, annotated));
    auto* days = new QHBoxLayout;
    const char* const dayNames[] = {"CBox2", "CBox3", "CBox4", "CBox5", "CBox6", "CBox7", "CBox1"};
    const char* const dayCaptions[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    // Runs parallel to the two arrays above, so index 0 is CBox2, Monday, and index 6 is CBox1,
    // Sunday. The addresses of the members let the loop store each new box in its own field.
    QCheckBox** boxes[] = {&CBox2, &CBox3, &CBox4, &CBox5, &CBox6, &CBox7, &CBox1};
    for (int i = 0; i < 7; ++i) {
        *boxes[i] = new QCheckBox(QString::fromUtf8(dayCaptions[i]), week);
        (*boxes[i])->setObjectName(QString::fromLatin1(dayNames[i]));
        days->addWidget(*boxes[i]);
    }
    weekLayout->addLayout(days);
    packLeft(weekLayout);

    // The order of these calls sets the page indexes 0, 1 and 2, which have to match the order of
    // pageButtons.
    Notebook1->addWidget(none);
    Notebook1->addWidget(range);
    Notebook1->addWidget(week);
    QRadioButton* const pageButtons[] = {RadioButton1, RadioButton2, RadioButton3};
    for (int page = 0; page < 3; ++page)
        QObject::connect(pageButtons[page], &QRadioButton::toggled, Notebook1, [this, page](bool on) {
            // A change of mode fires toggled twice, for the button going off and the one coming
            // on; only the latter may turn the page. The lambda uses this object, which therefore
            // has to outlive the connection.
            if (on) Notebook1->setCurrentIndex(page);
        });
}

void TSpecialPricePeriod::EnablePeriod(bool on)
{
    // Disabling does not clear the choice: DateMode still reports the checked button.
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, RadioButton3, Notebook1}) w->setEnabled(on);
}

int TSpecialPricePeriod::DateMode() const
{
    using engine::pricing::SpecialPriceDateMode;
    if (RadioButton2->isChecked()) return static_cast<int>(SpecialPriceDateMode::DateRange);
    if (RadioButton3->isChecked()) return static_cast<int>(SpecialPriceDateMode::Weekdays);
    return static_cast<int>(SpecialPriceDateMode::NoLimit);
}

QString TSpecialPricePeriod::WeekdayMask() const
{
    // The order is Sunday to Saturday, not that of the screen: with Monday and Friday checked, the
    // second and sixth values are true.
    return QString::fromStdString(engine::pricing::weekdayMask({CBox1->isChecked(), CBox2->isChecked(), CBox3->isChecked(),
                                                                CBox4->isChecked(), CBox5->isChecked(), CBox6->isChecked(),
                                                                CBox7->isChecked()}));
}

bool TSpecialPricePeriod::CheckPeriod()
{
    // Equal dates pass and give a special price of one day. The pickers are compared only in range
    // mode, as the other modes do not depend on them.
    if (RadioButton2->isChecked() && DateTimePicker2->date() < DateTimePicker1->date()) {
        InfoBox(QStringLiteral("特价开始日期大于截止日期，请重新设置！"));
        DateTimePicker1->setFocus();
        return false;
    }
    if (RadioButton3->isChecked() && !WeekdayMask().contains(QLatin1Char('1'))) {
        InfoBox(QStringLiteral("请选择特价商品的星期！"));
        // CBox2 is Monday, the first box on the screen.
        CBox2->setFocus();
        return false;
    }
    return true;
}

void TSpecialPricePeriod::ShowPeriod(const TClientDataSet& rule)
{
    const auto text = [&](const char* field) { return rule.FieldByName(QString::fromLatin1(field)).AsString(); };
    switch (rule.FieldByName(QStringLiteral("rq_zt")).AsInteger()) {
    case static_cast<int>(engine::pricing::SpecialPriceDateMode::DateRange): {
        // When this changes the mode, the toggled connection also brings up the matching page, so
        // no page is set here.
        RadioButton2->setChecked(true);
        // The first ten characters drop a time behind the day. Text that does not parse gives an
        // invalid date, and the picker then keeps the date it had.
        const QDate from = QDate::fromString(text("rq1").left(10), kPeriodDayFormat), to = QDate::fromString(text("rq2").left(10), kPeriodDayFormat);
        if (from.isValid()) DateTimePicker1->setDate(from);
        if (to.isValid()) DateTimePicker2->setDate(to);
        break;
    }
    case static_cast<int>(engine::pricing::SpecialPriceDateMode::Weekdays): {
        RadioButton3->setChecked(true);
        const QString mask = text("rq3");
        QCheckBox* const days[] = {CBox1, CBox2, CBox3, CBox4, CBox5, CBox6, CBox7};
        // Past the end of the text mid returns an empty string, so a short or empty mask clears
        // the remaining boxes: "01" checks only CBox2, Monday.
        for (int i = 0; i < 7; ++i) days[i]->setChecked(mask.mid(i, 1) == QLatin1String("1"));
        break;
    }
    default:
        // Takes any other value as well, so an unknown mode shows as a price without limit.
        RadioButton1->setChecked(true);
    }
}

void TSpecialPricePeriod::StorePeriod(TClientDataSet& rule, bool special) const
{
    rule.FieldByName(QStringLiteral("rq_zt")).SetAsInteger(DateMode());
    // Both dates are written in every mode, so their presence does not mean that a range applies;
    // rq_zt decides that.
    rule.FieldByName(QStringLiteral("rq1")).SetAsString(DateTimePicker1->date().toString(kPeriodDayFormat));
    rule.FieldByName(QStringLiteral("rq2")).SetAsString(DateTimePicker2->date().toString(kPeriodDayFormat));
    // The mask is kept only for a special price in weekday mode; otherwise rq3 is emptied, so an
    // earlier mask does not linger. rq_zt above is stored whatever special says.
    rule.FieldByName(QStringLiteral("rq3")).SetAsString(special && RadioButton3->isChecked() ? WeekdayMask() : QString());
}
