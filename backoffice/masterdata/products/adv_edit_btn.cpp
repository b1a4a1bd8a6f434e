/*
 * Lays a square button inside the right end of a line edit and passes its click on as the box's
 * own signal.
 */
#include "backoffice/masterdata/products/adv_edit_btn.h"

#include <QToolButton>

TAdvEditBtn::TAdvEditBtn(QWidget* parent, const QString& buttonCaption) : QLineEdit(parent)
{
    button_ = new QToolButton(this);
    button_->setText(buttonCaption);
    button_->setCursor(Qt::ArrowCursor);
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::clicked, this, &TAdvEditBtn::ClickBtn);
}

void TAdvEditBtn::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int side = height() - 4;
    button_->setGeometry(width() - side - 2, 2, side, side);
    // With a height of 24 the button is 20 wide and the margin 22, so text stops where the button
    // begins.
    setTextMargins(0, 0, side + 2, 0);
}
