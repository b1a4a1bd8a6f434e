/*
 * Lays out and paints the two cards of a home page, one with a grid of buttons and one with a
 * column of links. The Add methods only record controls; SetScale then computes geometry, fonts
 * and the fixed panel size from the base lengths below. Painting reads the same scale and the
 * controls' current geometry, so captions, arrows and bullets follow the layout. Controls must
 * therefore be added before the SetScale call that is to place them.
 */
#include "backoffice/core/home/home_panels.h"

#include "backoffice/core/appearance.h"
#include "backoffice/core/link_label.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// Sizes at scale 1.
constexpr int Margin = 20;
constexpr int TitleHeight = 46;
constexpr int SectionHeight = 26;
constexpr int BaseCellWidth = 150;
constexpr int CellHeight = 112;
constexpr int ButtonWidth = 116;
constexpr int ButtonHeight = 100;
constexpr int IconSize = 46;
constexpr int LinkPanelWidth = 212;
constexpr int LinkHeight = 29;

// Multiplies the application font's point size, so it needs a font sized in points: pointSizeF()
// returns -1 for one sized in pixels.
QFont ScaledFont(qreal scale, qreal factor = 1.0, bool bold = false)
{
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * scale * factor);
    font.setBold(bold);
    return font;
}

void PaintCard(QPainter& painter, const QRect& rect, const QString& title, const QColor& accent, qreal scale)
{
    const auto s = [scale](int length) { return qRound(length * scale); };
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset puts the one-pixel border on pixel centres, so it is drawn sharp and is
    // not cut off at the widget's edge.
    card.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(card, Look::Card);
    painter.setPen(QPen(Look::CardBorder, 1));
    painter.drawPath(card);

    // The title with a short bar of the page's colour before it and a rule below it.
    painter.fillRect(QRect(s(Margin), s(15), 4, s(18)), accent);
    painter.setFont(ScaledFont(scale, 1.15, true));
    painter.setPen(QColor(0x1f, 0x2d, 0x3d));
    painter.drawText(QRect(s(Margin) + 12, s(8), rect.width() - 2 * s(Margin), s(32)), Qt::AlignVCenter | Qt::AlignLeft,
                     title);
    painter.setPen(QPen(QColor(0xe6, 0xeb, 0xf1), 1));
    painter.drawLine(s(Margin), s(TitleHeight) - 4, rect.width() - s(Margin), s(TitleHeight) - 4);
}

void PaintArrow(QPainter& painter, QPointF from, QPointF to)
{
    painter.setPen(QPen(Look::Muted, 2, Qt::SolidLine, Qt::RoundCap));
    // The line stops 5 pixels before the tip, inside the 9-pixel head, so its round end does not
    // blunt the point.
    painter.drawLine(from, QPointF(to.x() - 5, to.y()));
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to.x() - 9, to.y() - 5);
    head.lineTo(to.x() - 9, to.y() + 5);
    head.closeSubpath();
    painter.fillPath(head, Look::Muted);
}

} // namespace

// --- TButtonPanel -----------------------------------------------------------------------------------

TButtonPanel::TButtonPanel(const QString& title, const QColor& accent, int columns, QWidget* parent)
    : QWidget(parent), title_(title), accent_(accent), columns_(columns)
{
    // The normal state has a transparent border as wide as the hover border, so a button's
    // contents do not shift when the pointer enters.
    setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid transparent; border-radius: 8px; background: transparent;"
        " padding-top: 6px; color: #1f2d3d; }"
        "QToolButton:hover { background: #eaf2fb; border-color: #b9d3ee; }"
        "QToolButton:pressed { background: #d6e6f7; }"
        "QToolButton:disabled { color: #a0a8b2; }"));
}

// Divides what lies between the side margins; the remainder of the division stays unused at the
// right. A width of 799 with six columns at scale 1 gives (799 - 40) / 6 = 126. The max() prevents
// a division by zero.
int TButtonPanel::CellWidth() const { return (width_ - 2 * Scaled(Margin)) / std::max(columns_, 1); }

// Gives the area for the button only; the row's caption band lies directly above it. At scale 1,
// row 1 has its cells at 46 + 138 + 26 = 210 and its caption from 184 to 210.
QRect TButtonPanel::CellRect(int row, int column) const
{
    const int top = Scaled(TitleHeight + row * (SectionHeight + CellHeight) + SectionHeight);
    return QRect(Scaled(Margin) + column * CellWidth(), top, CellWidth(), Scaled(CellHeight));
}

QToolButton* TButtonPanel::AddButton(const QString& name, const QString& caption, const QString& glyph, int row,
                                     int column)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCursor(Qt::PointingHandCursor);
    buttons_.append({button, row, column, glyph});
    // Only buttons make the panel taller: it keeps the highest row used, so skipped rows count,
    // but a caption in a row without buttons adds no height.
    rows_ = std::max(rows_, row + 1);
    return button;
}

void TButtonPanel::AddSection(int row, const QString& caption) { sections_.append(qMakePair(row, caption)); }

void TButtonPanel::AddArrow(QToolButton* from, QToolButton* to) { arrows_.append(qMakePair(from, to)); }

QSize TButtonPanel::BaseSize() const
{
    return QSize(2 * Margin + columns_ * BaseCellWidth, TitleHeight + rows_ * (SectionHeight + CellHeight) + Margin / 2);
}

void TButtonPanel::SetScale(qreal scale, int width)
{
    // Never so narrow that the buttons would touch.
    const int narrowest = qRound(2 * Margin * scale) + columns_ * qRound((ButtonWidth + 8) * scale);
    // With six columns at scale 1 the lower limit is 40 + 6 * 124 = 784, so a request for 700
    // becomes 784, while 0 gives the natural 940.
    width = width <= 0 ? NaturalWidth(scale) : std::max(width, narrowest);
    // Resizing the page calls this often, so an unchanged layout is left alone. scale_ starts at
    // 0, which lets the first call through.
    if (qFuzzyCompare(scale, scale_) && width == width_)
        return;
    // Both must be stored before the loop, because Scaled and CellRect read them.
    scale_ = scale;
    width_ = width;
    const int icon = Scaled(IconSize);
    const QFont font = ScaledFont(scale, 1.05);
    for (const TButtonPlace& place : buttons_) {
        const QRect cell = CellRect(place.row, place.column);
        const QSize size(Scaled(ButtonWidth), Scaled(ButtonHeight));
        place.button->setGeometry(QRect(cell.topLeft() + QPoint((cell.width() - size.width()) / 2,
                                                                (cell.height() - size.height()) / 2),
                                        size));
        place.button->setIcon(TileIcon(place.glyph, accent_, icon));
        place.button->setIconSize(QSize(icon, icon));
        place.button->setFont(font);
    }
    // The width is already in final pixels, whereas BaseSize is in lengths of scale 1 and still
    // has to be scaled.
    setFixedSize(width_, Scaled(BaseSize().height()));
    update();
}

void TButtonPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintCard(painter, rect(), title_, accent_, scale_);

    // PaintCard leaves its bold title font on the painter; the captions, and the measuring of
    // their width below, need the plain one.
    painter.setFont(ScaledFont(scale_));
    for (const auto& [row, caption] : sections_) {
        const QRect cell = CellRect(row, 0);
        const QRect band(Scaled(Margin), cell.y() - Scaled(SectionHeight), width() - 2 * Scaled(Margin), Scaled(SectionHeight));
        painter.setPen(Look::Muted);
        painter.drawText(band.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
        // The caption starts 4 pixels into the band, so the rule begins 8 pixels after the end of
        // its text.
        const int textEnd = band.x() + 12 + painter.fontMetrics().horizontalAdvance(caption);
        painter.setPen(QPen(QColor(0xec, 0xf0, 0xf4), 1));
        painter.drawLine(textEnd, band.center().y() + 1, band.right(), band.center().y() + 1);
    }
    for (const auto& [from, to] : arrows_) {
        const QRect a = from->geometry();
        const QRect b = to->geometry();
        // At scale 1, cells of 150 pixels leave a difference of 35 between neighbouring buttons,
        // enough for an arrow; cells of 126 leave 11, so it is dropped. A target to the left of
        // its source gives a negative difference and is skipped too.
        if (b.left() - a.right() < Scaled(24))
            continue;   // columns closed up: no room for an arrow
        const qreal y = a.y() + Scaled(6) + from->iconSize().height() / 2.0;   // level with the pictures
        PaintArrow(painter, QPointF(a.right() + 4, y), QPointF(b.left() - 3, y));
    }
}

// --- TLinkPanel -------------------------------------------------------------------------------------

TLinkPanel::TLinkPanel(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {}

TLinkLabel* TLinkPanel::AddLink(const QString& name, const QString& caption)
{
    auto* link = new TLinkLabel(caption, this);
    link->setObjectName(name);
    link->setToolTip(caption);
    links_.append(link);
    return link;
}

QSize TLinkPanel::BaseSize() const
{
    return QSize(LinkPanelWidth, TitleHeight + int(links_.size()) * LinkHeight + Margin / 2 + 4);
}

void TLinkPanel::SetScale(qreal scale)
{
    if (qFuzzyCompare(scale, scale_))
        return;
    scale_ = scale;
    const QFont font = ScaledFont(scale);
    for (int i = 0; i < links_.size(); ++i) {
        TLinkLabel* link = links_[i];
        QFont linkFont = font;
        // The new font replaces the label's previous one, so the underline is decided again here:
        // enabled links get it, disabled ones do not.
        linkFont.setUnderline(link->isEnabled());
        link->setFont(linkFont);
        // Scaling the whole offset keeps rounding errors from adding up. At scale 1.1 the fifth
        // link starts at 162 * 1.1, rounded to 178; adding rounded heights would give 51 + 4 * 32
        // = 179.
        link->setGeometry(Scaled(Margin + 14), Scaled(TitleHeight + i * LinkHeight),
                          Scaled(LinkPanelWidth - 2 * Margin - 14), Scaled(LinkHeight));
    }
    setFixedSize(Scaled(BaseSize().width()), Scaled(BaseSize().height()));
    update();
}

void TLinkPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintCard(painter, rect(), title_, Look::Link, scale_);
    // A small bullet before each link.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xb9, 0xd3, 0xee));
    // The bullets sit 25 base pixels from the left, in the space before the links, which start at
    // 34. Adding 0.5 moves from the whole-pixel coordinate of center() to the middle of that
    // pixel.
    for (const TLinkLabel* link : links_)
        painter.drawEllipse(QPointF(Scaled(Margin + 5), link->geometry().center().y() + 0.5), 2.5 * scale_, 2.5 * scale_);
}
