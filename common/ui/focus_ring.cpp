/*
 * Draws one rounded outline around the control that has the keyboard focus. InstallFocusRing
 * connects the application's focusChanged signal to Follow, which swaps an inner editor for its
 * visible control, asks ShowsFocusRing, and then moves or detaches the frame kept in Ring(). The
 * frame is created for the first control that qualifies, not at installation.
 */
#include "common/ui/focus_ring.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

constexpr int kRingWidth = 2;

class TFocusRingFrame : public QFocusFrame {
public:
    using QFocusFrame::QFocusFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!widget())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor::fromRgb(kFocusRingRgb), kRingWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so each side moves in by half its width, 2 / 2.0 = 1, or
        // the frame's edge would clip the stroke.
        const qreal inset = kRingWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4, 4);
    }
};

QPointer<QFocusFrame>& Ring()
{
    // Widgets own the frame and can take it down with them; the pointer then reads null and Follow
    // creates another.
    static QPointer<QFocusFrame> ring;
    return ring;
}

// The control a person sees as focused: a combo box or spin box rather than its inner line edit.
QWidget* FocusedControl(QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (QWidget* parent = widget->parentWidget())
        if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent))
            return parent;
    return widget;
}

void Follow(QWidget* now)
{
    QWidget* control = FocusedControl(now);
    if (!control || !ShowsFocusRing(control)) {
        if (Ring())
            Ring()->setWidget(nullptr);
        return;
    }
    if (!Ring())
        Ring() = new TFocusRingFrame(control);   // QFocusFrame places itself beside the control
    Ring()->setWidget(control);
}

} // namespace

bool ShowsFocusRing(const QWidget* control)
{
    if (!control || control->isWindow() || !(control->focusPolicy() & Qt::TabFocus))
        return false;
    const Qt::WindowType window = control->window()->windowType();
    if (window == Qt::Popup || window == Qt::ToolTip)
        return false;
    // Starts at the parent, so a grid itself still gets the ring while an editor inside it does
    // not.
    for (const QWidget* w = control->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w))
            return false;
    return true;
}

QFocusFrame* FocusRing() { return Ring(); }

void InstallFocusRing()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) { Follow(now); });
    // The signal reports later changes only, so a control that already has the focus is handled
    // here.
    Follow(QApplication::focusWidget());
}
