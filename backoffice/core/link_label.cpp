#include "backoffice/core/link_label.h"

#include "backoffice/core/appearance.h"

#include <QEvent>
#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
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
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click && isEnabled())
        emit clicked();
}

void TLinkLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateLook();
}
