/*
 * Makes a label behave as a link for mouse and keyboard. A press is remembered in pressed_ and the
 * release decides whether it was a click, while every change of the enabled state restyles the
 * text.
 */
#include "backoffice/core/link_label.h"

#include "backoffice/core/appearance.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::StrongFocus);
    UpdateLook();
}

void TLinkLabel::UpdateLook()
{
    QFont f = font();
    f.setUnderline(isEnabled());
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, isEnabled() ? Look::Link : QColor(0xa0, 0xa8, 0xb2));
    setPalette(p);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Both press and release must be left-button and the release inside the label, so dragging off
    // it cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click && isEnabled())
        emit clicked();
}

void TLinkLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Auto-repeat falls through to QLabel, so holding Enter emits clicked() once.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && isEnabled() && !event->isAutoRepeat()) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TLinkLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateLook();
}
