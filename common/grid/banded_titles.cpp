/*
 * Paints column titles of the form "band|title" in two rows by giving a header its own proxy
 * style. The style is asked for one section at a time, so a section draws its own title below and
 * only its slice of the shared band above, and the slices join into one cell. A property on the
 * header marks it as done, so the entry point can be called again, for instance once a frozen view
 * exists, without doubling the title height twice.
 */
#include "common/grid/banded_titles.h"

#include "common/grid/db_grid_eh.h"

#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionHeader>

namespace {

QString BandOf(const QString& title)
{
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : title.left(bar);
}

QString OwnTitleOf(const QString& title)
{
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    return bar < 0 ? title : title.mid(bar + 1);
}

QString HeaderTitle(const QHeaderView* header, int logical)
{
    return header->model() ? header->model()->headerData(logical, header->orientation(), Qt::DisplayRole).toString() : QString();
}

class TBandedTitleStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        const auto* header = qobject_cast<const QHeaderView*>(widget);
        const auto* section = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (element != CE_Header || !header || !section || header->orientation() != Qt::Horizontal) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QString title = HeaderTitle(header, section->section);
        const QString band = BandOf(title);
        if (band.isNull()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QRect whole = section->rect;
        const int half = whole.height() / 2;
        QStyleOptionHeader own(*section);
        // An odd height gives the extra pixel to the lower row: 37 splits into 18 and 19.
        own.rect = QRect(whole.left(), whole.top() + half, whole.width(), whole.height() - half);
        own.text = OwnTitleOf(title);
        QProxyStyle::drawControl(element, &own, painter, widget);

        // The band over the run of shown neighbours with the same band, clipped to this column.
        const int at = header->visualIndex(section->section);
        int first = at, last = at;
        // Returns true when the section belongs to the band, and sets stop at the first shown one
        // that does not. A hidden section returns false without setting stop, so the band runs on
        // across it.
        auto sameBand = [&](int visual, bool& stop) {
            const int logical = header->logicalIndex(visual);
            if (logical < 0 || header->isSectionHidden(logical)) return false;
            stop = BandOf(HeaderTitle(header, logical)) != band;
            return !stop;
        };
        bool stop = false;
        for (int v = at - 1; v >= 0 && !stop; --v)
            if (sameBand(v, stop)) first = v;
        stop = false;
        for (int v = at + 1; v < header->count() && !stop; ++v)
            if (sameBand(v, stop)) last = v;
        const int left = header->sectionViewportPosition(header->logicalIndex(first));
        const int lastLogical = header->logicalIndex(last);
        const int right = header->sectionViewportPosition(lastLogical) + header->sectionSize(lastLogical);
        QStyleOptionHeader top(*section);
        // The rectangle covers the whole run, so the caption is centred over all its columns:
        // widths 80 and 100 give 180, of which a section paints its own part through the clip
        // below.
        top.rect = QRect(left, whole.top(), right - left, half);
        top.text = band;
        top.textAlignment = Qt::AlignCenter;
        top.position = QStyleOptionHeader::OnlyOneSection;
        top.sortIndicator = QStyleOptionHeader::None;
        painter->save();
        painter->setClipRect(QRect(whole.left(), whole.top(), whole.width(), half), Qt::IntersectClip);
        QProxyStyle::drawControl(element, &top, painter, widget);
        painter->restore();
    }
};

void BandHeader(QHeaderView* header)
{
    if (!header || header->property("bandedTitles").toBool()) return;
    header->setProperty("bandedTitles", true);
    auto* style = new TBandedTitleStyle;
    // A widget does not own the style set on it; the parent deletes this one with the header.
    style->setParent(header);
    header->setStyle(style);
}

} // namespace

void UseBandedTitles(TDBGridEh* grid)
{
    // Read before BandHeader() sets the property; read afterwards it would be true even on the
    // first call and the height would not double.
    const bool first = !grid->horizontalHeader()->property("bandedTitles").toBool();
    BandHeader(grid->horizontalHeader());
    if (QTableView* frozen = grid->FrozenView()) BandHeader(frozen->horizontalHeader());
    if (first) grid->SetTitleHeight(grid->TitleHeight() * 2);
    grid->horizontalHeader()->viewport()->update();
}
