/*
 * Handles group captions that stand above a grid's column titles. SetTitleBands stores a map from
 * lower-case field name to caption as a dynamic property of the grid, and that map is the one
 * state which the painting and the query functions read. TTitleBandStrip, a child widget of a
 * header, follows the header's size and works out the runs of equal captions afresh at every
 * paint, so it keeps no record of moved, hidden or resized columns.
 */
#include "common/grid/title_bands.h"

#include "common/grid/db_grid_eh.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QVariantMap>

namespace {

constexpr const char* kBandProperty = "dkTitleBands";

QVariantMap BandsOf(const TDBGridEh* grid) { return grid->property(kBandProperty).toMap(); }

// Draws the band row over the upper half of one header: each run of adjacent shown sections under the
// same band gets one box with the caption. It lets every mouse event through to the header.
class TTitleBandStrip : public QWidget {
public:
    TTitleBandStrip(TDBGridEh* grid, QHeaderView* header, bool frozenPart)
        : QWidget(header), grid_(grid), header_(header), frozenPart_(frozenPart)
    {
        setObjectName(QStringLiteral("TitleBandStrip"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The columns' own titles go to the bottom so that the upper half stays free for the band
        // boxes.
        header->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        header->installEventFilter(this);
        // Resizing or moving a section shifts the boxes but not the header's own size, so a
        // repaint is enough here; a geometry change needs Place().
        for (auto signal : {&QHeaderView::sectionResized, &QHeaderView::sectionMoved})
            connect(header, signal, this, [this] { update(); });
        connect(header, &QHeaderView::geometriesChanged, this, [this] { Place(); });
        if (QScrollBar* bar = grid->horizontalScrollBar()) connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
        Place();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // No layout manages the strip, so it follows the header through these events. The header
        // already has its new size when Resize arrives, and the base class returns false, so the
        // header still handles the event itself.
        if (watched == header_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) Place();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        const QVariantMap bands = BandsOf(grid_);
        QPainter painter(this);
        int visual = 0;
        // Walking in visual order makes the runs follow what the user sees after dragging columns.
        // With the captions A, A, none, B the loop paints sections 0 to 1 as one box, passes over
        // 2 and paints 3 alone. A section that is not shown ends the run.
        while (visual < header_->count()) {
            const int logical = header_->logicalIndex(visual);
            const QString band = Shown(logical) ? bands.value(FieldOf(logical)).toString() : QString();
            int last = visual;
            if (!band.isEmpty())
                while (last + 1 < header_->count() && Shown(header_->logicalIndex(last + 1)) &&
                       bands.value(FieldOf(header_->logicalIndex(last + 1))).toString() == band)
                    ++last;
            if (!band.isEmpty()) PaintBand(painter, band, visual, last);
            visual = last + 1;
        }
    }

private:
    void Place()
    {
        // Integer division rounds down, so a header 45 pixels high gives a strip of 22. raise()
        // keeps the strip above the header's viewport, which is a sibling widget.
        setGeometry(0, 0, header_->width(), header_->height() / 2);
        raise();
        update();
    }

    bool Shown(int logical) const
    {
        // logicalIndex() can give -1 for a position without a section, so that is ruled out before
        // the header is asked about it.
        if (logical < 0 || header_->isSectionHidden(logical) || header_->sectionSize(logical) <= 0) return false;
        // The grid's own header does not draw the band over columns its frozen part shows.
        return frozenPart_ || !grid_->IsFrozenColumn(logical);
    }

    // Lower case here matches the keys stored by SetTitleBands, so the case of field names does
    // not matter.
    QString FieldOf(int logical) const { return grid_->ColumnFieldName(logical).toLower(); }

    void PaintBand(QPainter& painter, const QString& band, int firstVisual, int lastVisual)
    {
        const int first = header_->logicalIndex(firstVisual), last = header_->logicalIndex(lastVisual);
        // Viewport positions already take scrolling into account, so left may be negative. A last
        // section at 80 that is 60 wide gives a right edge of 140.
        const int left = header_->sectionViewportPosition(first);
        const int right = header_->sectionViewportPosition(last) + header_->sectionSize(last);
        QStyleOptionHeader option;
        option.initFrom(header_);
        option.rect = QRect(left, 0, right - left, height());
        option.text = band;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &option, &painter, header_);
    }

    TDBGridEh* grid_;
    QHeaderView* header_;
    bool frozenPart_;
};

void AddBandStrip(TDBGridEh* grid, QHeaderView* header, bool frozenPart)
{
    if (!header || header->findChild<TTitleBandStrip*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new TTitleBandStrip(grid, header, frozenPart);
}

} // namespace

void SetTitleBands(TDBGridEh* grid, const QList<TTitleBand>& bands)
{
    QVariantMap byField;
    // A field listed in two bands ends up under the later one, since insert() replaces the earlier
    // caption.
    for (const TTitleBand& band : bands)
        for (const QString& field : band.fields) byField.insert(field.toLower(), band.caption);
    // This has to be read before setProperty, as the property is missing only until the first
    // call. A title height of 24 becomes 48 then, and stays 48 when the bands are replaced.
    const bool first = !grid->property(kBandProperty).isValid();
    grid->setProperty(kBandProperty, byField);
    if (first) grid->SetTitleHeight(grid->TitleHeight() * 2);
    AddBandStrip(grid, grid->horizontalHeader(), false);
    if (grid->FrozenView()) AddBandStrip(grid, grid->FrozenView()->horizontalHeader(), true);
}

QString TitleBandOf(const TDBGridEh* grid, int column)
{
    return BandsOf(grid).value(grid->ColumnFieldName(column).toLower()).toString();
}

bool HasTitleBands(const TDBGridEh* grid) { return !BandsOf(grid).isEmpty(); }
