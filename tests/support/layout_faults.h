#pragma once
// What a person would see as broken in a window, by the widgets' geometry: a control outside its
// parent (cut off), outside a scroll area's view in a direction that does not scroll, a label or
// button narrower than its text.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFocusFrame>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStringList>
#include <QTextDocument>
#include <QtMath>
#include <QToolButton>
#include <QWidget>

namespace testing_support {

// The object names from `root` down to `w`, class names where a widget has none.
inline QString PathOf(const QWidget* w, const QWidget* root)
{
    QStringList names;
    for (const QWidget* p = w; p && p != root; p = p->parentWidget())
        names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    return names.join(QLatin1Char('/'));
}

// The room a label's text takes: plain text by the font, rich text as laid out by a text document.
inline QRect TextRect(const QLabel* label, int width)
{
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return QFontMetrics(label->font()).boundingRect(QRect(0, 0, width, 100000),
                                                        label->wordWrap() ? int(Qt::TextWordWrap) : 0, label->text());
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    document.setHtml(label->text());
    if (label->wordWrap()) document.setTextWidth(width);
    return QRect(0, 0, qCeil(label->wordWrap() ? document.size().width() : document.idealWidth()),
                 qCeil(document.size().height()));
}

inline QStringList LayoutFaults(QWidget* root)
{
    QStringList faults;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(root) || qobject_cast<QFocusFrame*>(w))
            continue;
        QWidget* parent = w->parentWidget();
        const QString name = PathOf(w, root);
        auto* area = parent->parentWidget() ? qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
        if (area && area->viewport() == parent) {
            if (w->geometry().right() >= parent->width() && !area->horizontalScrollBar()->isVisibleTo(root))
                faults << name + QStringLiteral(" is wider than its view, which does not scroll across");
            if (w->geometry().bottom() >= parent->height() && !area->verticalScrollBar()->isVisibleTo(root))
                faults << name + QStringLiteral(" is taller than its view, which does not scroll down");
        } else if (!parent->rect().contains(w->geometry())) {
            faults << name + QStringLiteral(" lies outside its parent");
        }
        const QFontMetrics metrics(w->font());
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            const QRect room = label->contentsRect();
            const QRect text = TextRect(label, room.width());
            if (text.width() > room.width() || text.height() > room.height())
                faults << name + QStringLiteral(" is too small for its text \"%1\" (%2x%3 for %4x%5)")
                                     .arg(label->text()).arg(room.width()).arg(room.height()).arg(text.width()).arg(text.height());
        }
        if (auto* button = qobject_cast<QToolButton*>(w); button && !button->text().isEmpty()
                                                           && (button->toolButtonStyle() != Qt::ToolButtonIconOnly
                                                               || button->icon().isNull())) {
            int extra = button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? button->iconSize().width() : 0;
            // A button with a menu draws its arrow in the right-hand corner while the caption stays
            // centred: the caption needs the arrow's room on both sides.
            if (button->menu() && button->popupMode() != QToolButton::MenuButtonPopup)
                extra += 2 * button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
            if (metrics.horizontalAdvance(button->text()) + extra > button->width())
                faults << name + QStringLiteral(" is narrower than its caption \"%1\"").arg(button->text());
        } else if (auto* push = qobject_cast<QAbstractButton*>(w); push && !push->text().isEmpty()
                                                                   && !qobject_cast<QToolButton*>(w)) {
            QString caption = push->text();
            caption.remove(QLatin1Char('&'));
            if (metrics.horizontalAdvance(caption) > push->width())
                faults << name + QStringLiteral(" is narrower than its caption \"%1\"").arg(push->text());
        }
    }
    return faults;
}

} // namespace testing_support
