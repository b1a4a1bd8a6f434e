/*
 * Fits a line made of three parts to a pixel width and paints it from a cached layout. The parts
 * and the room are kept as given, so a new width or font refits the full name rather than one
 * already shortened. Fitted() decides the text, QLabel holds it, and paintEvent() lays it out
 * again when it differs from the text last drawn.
 */
#include "pos/sale/big_line_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

void TBigLineLabel::SetLine(const QString& caption, const QString& name, const QString& prices, int room)
{
    if (room == room_ && name == name_ && prices == prices_ && caption == caption_ && !text().isEmpty()) return;
    caption_ = caption;
    name_ = name;
    prices_ = prices;
    room_ = room;
    const QString text = Fitted();
    if (text != QLabel::text()) setText(text);
}

void TBigLineLabel::SetRoom(int room)
{
    if (room == room_) return;
    SetLine(caption_, name_, prices_, room);
}

// Kerning and rounding never move a line of text by more than this against its characters' advances.
constexpr qreal kSlack = 4;

// True is a firm yes; false just means that Fitted() must measure. The advances are summed with a
// margin of 4 pixels plus a fiftieth: a sum of 500 needs a room of 514.
bool TBigLineLabel::SurelyFits(const QString& text) const
{
    const QFontMetricsF metrics(font());
    qreal width = 0;
    for (const QChar c : text) {
        // Half of a surrogate pair has no meaningful advance by itself.
        if (c.isSurrogate()) return false;
        auto found = advances_.constFind(c.unicode());
        if (found == advances_.constEnd()) found = advances_.insert(c.unicode(), metrics.horizontalAdvance(c));
        width += *found;
    }
    return width + kSlack + width / 50 <= room_;
}

QString TBigLineLabel::Fitted() const
{
    const QString whole = caption_ + name_ + prices_;
    if (SurelyFits(whole)) return whole;
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(whole) <= room_) return whole;
    // With a room of 400 and 260 taken by caption and prices, the name gets 140. A negative
    // remainder counts as 0.
    const int nameRoom = room_ - metrics.horizontalAdvance(caption_ + prices_);
    return caption_ + metrics.elidedText(name_, Qt::ElideRight, std::max(0, nameRoom)) + prices_;
}

QSize TBigLineLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QFontMetrics metrics(font());
    return {metrics.averageCharWidth() * 8 + margins.left() + margins.right(), metrics.height() + margins.top() + margins.bottom()};
}

QSize TBigLineLabel::minimumSizeHint() const { return {1, sizeHint().height()}; }

void TBigLineLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QString shown = text();
    if (!drawnValid_ || drawnText_ != shown) {
        drawn_ = QStaticText(shown);
        drawn_.setTextFormat(Qt::PlainText);
        drawn_.prepare(QTransform(), font());
        drawnText_ = shown;
        drawnValid_ = true;
    }
    const QRect area = contentsRect();
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QFontMetrics metrics(font());
    painter.drawStaticText(area.left(), area.top() + (area.height() - metrics.height()) / 2, drawn_);
}

void TBigLineLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Must come before Fitted(), which would otherwise add up advances of the old font. The
        // drawn layout is dropped too, as the text itself may stay the same.
        advances_.clear();
        drawnValid_ = false;
        if (!caption_.isEmpty() || !name_.isEmpty()) {
            const QString text = Fitted();
            if (text != QLabel::text()) setText(text);
        }
    }
    QLabel::changeEvent(event);
}
