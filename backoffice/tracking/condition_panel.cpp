/*
 * Pairs a combo box with stacked pages so that choosing an item shows its controls, and reads the
 * numbers typed into them. Items are fixed in the constructor, while pages come one by one through
 * AddPage. The two readers return no value on bad input, and the caller should then run no query.
 */
#include "backoffice/tracking/condition_panel.h"

#include "common/ui/messages.h"
#include "common/ui/number_boxes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

TConditionPanel::TConditionPanel(QWidget* parent, const char* comboName, std::initializer_list<const char*> items) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Items = new QComboBox(this);
    Items->setObjectName(QString::fromLatin1(comboName));
    for (const char* item : items) Items->addItem(QString::fromUtf8(item));
    Items->setCurrentIndex(0);
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("ConditionPages"));
    row->addWidget(Items);
    row->addWidget(Pages, 1);
    // Item and page are linked by index alone, so AddPage must be called once per item, in the
    // order of the items.
    connect(Items, &QComboBox::currentIndexChanged, Pages, &QStackedWidget::setCurrentIndex);
}

QWidget* TConditionPanel::AddPage(std::initializer_list<QWidget*> controls)
{
    auto* page = new QWidget(Pages);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : controls) {
        // The page takes ownership, whatever parent the control was made with.
        control->setParent(page);
        row->addWidget(control);
    }
    row->addStretch();
    Pages->addWidget(page);
    return page;
}

int TConditionPanel::Current() const { return Items->currentIndex(); }

QWidget* ConditionText(QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); }

std::optional<engine::Money> ReadTrackedAmount(QLineEdit* box)
{
    engine::Money amount;
    if (!box->text().trimmed().isEmpty() && ReadMoney(box, amount)) return amount;
    // An empty box never reaches ReadMoney, so its message is given here; typed text that
    // ReadMoney refuses gets no further message from this function.
    if (box->text().trimmed().isEmpty()) {
        InfoBox(QStringLiteral("请输入正确的数字！"));
        box->setFocus();
    }
    return std::nullopt;
}

std::optional<int> ReadTrackedDays(QLineEdit* box)
{
    int days = 0;
    // Unlike the amount, an empty box isn't stopped here.
    if (ReadCount(box, days)) return days;
    return std::nullopt;
}
