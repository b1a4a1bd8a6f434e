#include "pos/till_period_controls.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

QDateTimeEdit* NewTillTimePicker(QWidget* parent, const char* name)
{
    auto* picker = new QDateTimeEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    picker->setCalendarPopup(true);
    return picker;
}

QToolButton* NewTillQuickButton(QWidget* parent, const QString& caption, std::function<void(TTillQuick)> chosen)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("SpeedButton1"));
    button->setText(caption);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    for (TTillQuick quick : kTillQuicks) menu->addAction(TillQuickCaption(quick), button, [chosen, quick] { chosen(quick); });
    button->setMenu(menu);
    // Room for the caption beside the menu arrow.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + 28);
    return button;
}

QHBoxLayout* LayOutTillDocumentFilters(QWidget* parent, QDateTimeEdit* from, QDateTimeEdit* to, QToolButton* quick,
                                       QLineEdit* number, QComboBox* clerk, QPushButton* act, QPushButton* close)
{
    auto* row = new QHBoxLayout(parent);
    row->addWidget(new QLabel(QStringLiteral("查询日期："), parent));
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), parent));
    row->addWidget(to);
    row->addWidget(quick);
    row->addWidget(new QLabel(QStringLiteral("单据号码："), parent));
    row->addWidget(number);
    row->addWidget(new QLabel(QStringLiteral("经办人："), parent));
    row->addWidget(clerk);
    row->addWidget(act);
    row->addWidget(close);
    return row;
}
