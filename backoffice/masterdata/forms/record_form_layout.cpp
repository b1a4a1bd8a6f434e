/*
 * Places labelled controls on a grid, two pairs to a row, and keeps a cursor (row_, column_) for
 * the next free place. Each creating method names its control and hands it to place(); check boxes
 * are only collected until Finish puts them and the buttons at the bottom. Finish therefore comes
 * last, and once.
 */
#include "backoffice/masterdata/forms/record_form_layout.h"

#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "common/ui/form_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TRecordFormLayout::TRecordFormLayout(QWidget* form, QWidget* page) : owner_(page ? page : form)
{
    outer_ = new QVBoxLayout(owner_);
    grid_ = new QGridLayout;
    // Grid columns 0 and 2 hold the captions; 1 and 3 hold the controls and share the spare width.
    grid_->setColumnStretch(1, 1);
    grid_->setColumnStretch(3, 1);
    grid_->setColumnMinimumWidth(1, 150);
    grid_->setColumnMinimumWidth(3, 150);
    outer_->addLayout(grid_);
}

void TRecordFormLayout::place(QWidget* control, const QString& label, bool wide)
{
    // A wide control never starts in a half-filled row: after one narrow box in row 0, it goes to
    // row 1 and the right half of row 0 stays empty.
    if (wide && column_ != 0) { ++row_; column_ = 0; }
    auto* caption = new QLabel(label, owner_);
    caption->setBuddy(control);
    last_ = control;
    // column_ counts pairs, not grid columns: pair 1 has its caption in column 2 and its control
    // in column 3.
    grid_->addWidget(caption, row_, column_ * 2, Qt::AlignRight | Qt::AlignVCenter);
    if (wide) {
        // Spans columns 1 to 3. column_ is 0 here, so the next control starts at the left of the
        // following row.
        grid_->addWidget(control, row_, 1, 1, 3);
        ++row_;
        return;
    }
    grid_->addWidget(control, row_, column_ * 2 + 1);
    if (++column_ == 2) { column_ = 0; ++row_; }
}

QLineEdit* TRecordFormLayout::Edit(const char* name, const QString& label, bool wide)
{
    auto* box = new QLineEdit(owner_);
    box->setObjectName(QString::fromLatin1(name));
    place(box, label, wide);
    return box;
}

TAdvEditBtn* TRecordFormLayout::EditBtn(const char* name, const QString& label, bool wide)
{
    auto* box = new TAdvEditBtn(owner_);
    box->setObjectName(QString::fromLatin1(name));
    place(box, label, wide);
    return box;
}

QComboBox* TRecordFormLayout::Combo(const char* name, const QString& label, bool editable, bool wide)
{
    auto* combo = new QComboBox(owner_);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(editable);
    place(combo, label, wide);
    return combo;
}

void TRecordFormLayout::Add(QWidget* control, const QString& label, bool wide) { place(control, label, wide); }

QToolButton* TRecordFormLayout::ButtonBeside(QWidget* control, const char* name, const QString& caption, const QString& hint)
{
    // The control must still sit directly in the grid. After this call it is inside a nested
    // layout, so it can take one button only.
    const int index = grid_->indexOf(control);
    int r = 0, c = 0, rs = 0, cs = 0;
    grid_->getItemPosition(index, &r, &c, &rs, &cs);
    grid_->removeWidget(control);
    auto* cell = new QHBoxLayout;
    cell->setContentsMargins(0, 0, 0, 0);
    cell->addWidget(control, 1);
    auto* button = new QToolButton(owner_);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    cell->addWidget(button);
    grid_->addLayout(cell, r, c, rs, cs);
    return button;
}

QCheckBox* TRecordFormLayout::Check(const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, owner_);
    box->setObjectName(QString::fromLatin1(name));
    checks_.push_back(box);
    return box;
}

void TRecordFormLayout::Finish(std::initializer_list<QCheckBox*> extraChecks, std::initializer_list<QPushButton*> buttons)
{
    // The bottom row comes last in the tab and Enter order, whenever its controls were made.
    auto* checks = new QHBoxLayout;
    // Links each widget behind the previous one; last_ starts as the last control that was placed
    // on the grid.
    auto follow = [this](QWidget* w) {
        if (last_) QWidget::setTabOrder(last_, w);
        last_ = w;
    };
    for (QCheckBox* box : checks_) { checks->addWidget(box); follow(box); }
    for (QCheckBox* box : extraChecks) { checks->addWidget(box); follow(box); }
    checks->addStretch();
    outer_->addLayout(checks);
    for (QPushButton* b : buttons) follow(b);
    outer_->addLayout(ButtonRow(buttons));
}
