/*
 * Builds the pickers, the quick-range button and the filter grid shared by the till's list
 * screens. The caller creates the input widgets and passes them in; the layout places them and
 * adds just its own labels. Qt parents own what is created here.
 */
#include "pos/till_period_controls.h"

#include <QDateTimeEdit>
#include <QGridLayout>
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
    // The callback and the pick are copied into each action's lambda, because both are out of
    // scope by the time the menu is used. The button is the context object, so the connection ends
    // with it.
    for (TTillQuick quick : kTillQuicks) menu->addAction(TillQuickCaption(quick), button, [chosen, quick] { chosen(quick); });
    button->setMenu(menu);
    // Room for the caption beside the menu arrow.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + 28);
    return button;
}

// Building the grid on the parent installs it as the parent's layout, so the parent must not have
// one already.
QGridLayout* LayOutTillDocumentFilters(QWidget* parent, QDateTimeEdit* from, QDateTimeEdit* to, QToolButton* quick,
                                       QLineEdit* number, QComboBox* clerk, QPushButton* act, QPushButton* close)
{
    // Two rows, so that the filters and the buttons fit a screen of 800 pixels.
    auto* grid = new QGridLayout(parent);
    auto* period = new QHBoxLayout;
    period->addWidget(from);
    period->addWidget(new QLabel(QStringLiteral("至"), parent));
    period->addWidget(to);
    period->addWidget(quick);
    period->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("查询日期："), parent), 0, 0);
    // Spans columns 1 to 3, above the number field and the clerk group.
    grid->addLayout(period, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("单据号码："), parent), 1, 0);
    grid->addWidget(number, 1, 1);
    auto* rest = new QHBoxLayout;
    rest->addWidget(new QLabel(QStringLiteral("经办人："), parent));
    rest->addWidget(clerk);
    rest->addStretch();
    rest->addWidget(act);
    rest->addWidget(close);
    grid->addLayout(rest, 1, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return grid;
}
