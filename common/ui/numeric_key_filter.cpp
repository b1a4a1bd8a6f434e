/*
 * Decides for each key press whether its character may enter the box. eventFilter works out the
 * text and caret as they would stand with the selection removed, and Accepts judges the typed
 * character against them. Answering true from eventFilter swallows the key; false lets it go on to
 * the box.
 */
#include "common/ui/numeric_key_filter.h"

#include <QKeyEvent>
#include <QLineEdit>

TNumericKeyFilter::TNumericKeyFilter(QLineEdit* box, int decimals, const QString& emptyText)
    : QObject(box), box_(box), decimals_(decimals), emptyText_(emptyText)
{
    box->installEventFilter(this);
}

bool TNumericKeyFilter::Accepts(const QString& text, int caret, QChar key, int decimals)
{
    const bool hasSign = text.contains(QLatin1Char('+')) || text.contains(QLatin1Char('-'));
    const int point = text.indexOf(QLatin1Char('.'));
    if (key == QLatin1Char('+') || key == QLatin1Char('-')) return caret == 0 && !hasSign;
    if (key == QLatin1Char('.')) {
        if (point >= 0) return false;
        // A point typed here would stand before the sign, as in ".-5".
        if (hasSign && caret == 0) return false;
        // What lies right of the caret becomes the decimals: with 2 allowed, a point typed into
        // "1234" passes at caret 2 ("12.34") but not at caret 1, where 3 characters would follow.
        return text.length() - caret <= decimals;
    }
    if (key.isDigit() && key.unicode() < 128) {
        // For "1.25" this counts 4 - 1 - 1 = 2 decimals, so with 2 allowed a further digit after
        // the point is refused.
        if (point >= 0 && caret > point) return text.length() - point - 1 < decimals;
        return true;
    }
    return false;
}

bool TNumericKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_) return false;
    if (event->type() == QEvent::FocusOut && !emptyText_.isEmpty() && box_->text().isEmpty()) {
        box_->setText(emptyText_);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace) return false;
    const QString typed = key->text();
    if (typed.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (typed.size() != 1 || !typed.front().isPrint()) return false; // Tab, Enter, Esc: not typing
    // What the box would hold around the caret once a selection is replaced.
    QString text = box_->text();
    int caret = box_->cursorPosition();
    if (box_->hasSelectedText()) {
        caret = box_->selectionStart();
        text.remove(caret, box_->selectedText().size());
    }
    return !Accepts(text, caret, typed.front(), decimals_);
}
