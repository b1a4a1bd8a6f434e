/*
 * Shows a data set in a table view whose columns can be moved, sized, hidden, frozen and sorted by
 * title click. The model holds the fields and titles, while widths, order, visibility and
 * drop-down settings are kept here under keys made from field names. They are captured before the
 * model's columns change and applied again afterwards, and the same entries are written to and
 * read from an ini file. Frozen columns are a second view on the same model and selection, laid
 * over the left edge and brought into line by layoutFrozen(). The footer covers the bottom of the
 * viewport, so the scroll range and scrollTo() allow for its height.
 */
#include "common/grid/db_grid_eh.h"

#include "common/grid/cell_button.h"
#include "common/grid/grid_find.h"

#include "common/settings/ini_file.h"
#include "common/ui/messages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {

// The system's row and title heights (pixels); a taller font gets the room it needs.
constexpr int kRowHeight = 15;
constexpr int kTitleHeight = 18;
// Used for a column without drop-down settings of its own, and saved as such in its layout.
constexpr int kDefaultDropDownRows = 7;

// Joined with the layout name and the column's key: field dj of an unnamed grid is stored as
// "DBGridEh.Column.dj", the row height as "DBGridEh.RowHeight".
const QString kColumnKeyPart = QStringLiteral(".Column.");
const QString kRowHeightKeyPart = QStringLiteral(".RowHeight");

// The indicator column: the record number of each row and a mark on the current one.
class TIndicatorHeader : public QHeaderView {
public:
    explicit TIndicatorHeader(QTableView* grid) : QHeaderView(Qt::Vertical, grid), grid_(grid) {}

    // Qt measures the captions of up to 200 rows whenever a row comes or goes. Every caption here is a
    // record number, so the widest is the last one and only the count's number of digits changes the hint.
    QSize sizeHint() const override
    {
        const int rows = count();
        const int digits = static_cast<int>(QString::number(rows).size());
        // Going from 99 to 100 rows measures again, going from 100 to 999 does not.
        if (!cachedHint_.isValid() || digits != cachedDigits_) {
            cachedHint_ = rows > 0 ? sectionSizeFromContents(logicalIndex(rows - 1)).expandedTo(sectionSizeFromContents(logicalIndex(0)))
                                   : QHeaderView::sizeHint();
            cachedDigits_ = digits;
        }
        return cachedHint_;
    }

protected:
    bool event(QEvent* e) override
    {
        // The hint is dropped before the base class handles the event, so a size asked for during
        // that handling is already measured with the new font or style.
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) cachedHint_ = QSize();
        return QHeaderView::event(e);
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        if (!grid_ || grid_->currentIndex().row() != logicalIndex) return;
        // The arrow is at most 8 pixels high and stays 6 below the row height: a row of 15 gets
        // the full 8, a row of 8 leaves only 2 and shows no arrow.
        const int h = std::min(rect.height() - 6, 8);
        if (h <= 2) return;
        // The tip lies half the arrow's height to the right of its base, so a height of 8 spans
        // from 3 to 7 pixels after the left edge.
        const QPointF tip(rect.left() + 3 + h / 2.0, rect.center().y() + 0.5);
        QPainterPath arrow;
        arrow.moveTo(rect.left() + 3, tip.y() - h / 2.0);
        arrow.lineTo(tip);
        arrow.lineTo(rect.left() + 3, tip.y() + h / 2.0);
        arrow.closeSubpath();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(arrow, palette().color(QPalette::WindowText));
        painter->restore();
    }

private:
    QPointer<QTableView> grid_;
    // The cache is filled from sizeHint(), which is const, hence mutable.
    mutable QSize cachedHint_;
    mutable int cachedDigits_ = 0;
};

// Cell editors: a drop-down of the column's pick list where it has one; a refused value is reported
// as the data set's error, after the editor has closed.
class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TDBGridEh* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QStringList items = grid_->ColumnPickList(index.column());
        if (items.isEmpty()) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        // Editable, so a value outside the pick list can still be typed.
        box->setEditable(true);
        box->addItems(items);
        box->setMaxVisibleItems(grid_->ColumnDropDownRows(index.column()));
        // A width of 0 leaves the drop-down at the width the combo box gives it.
        if (const int w = grid_->ColumnDropDownWidth(index.column()); w > 0) box->view()->setMinimumWidth(w);
        return box;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // In an editable box this sets the edit text even when the value is not on the pick
            // list, so opening the editor does not swap an unlisted value for a listed one.
            box->setCurrentText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        bool accepted = true;
        if (auto* box = qobject_cast<QComboBox*>(editor)) accepted = model->setData(index, box->currentText(), Qt::EditRole);
        else {
            // The user property is the one Qt marks as the editor's value, such as the text of a
            // line edit, so any standard editor works without being named here.
            const QByteArray property = editor->metaObject()->userProperty().name();
            accepted = model->setData(index, editor->property(property.constData()), Qt::EditRole);
        }
        if (accepted) return;
        // The error text is read now and captured by value, because by the time the timer runs the
        // model may have another one. An empty text means the value was refused without a message.
        // With the grid as context the call is dropped if the grid is destroyed first.
        const QString error = grid_->Model()->LastError();
        if (!error.isEmpty())
            QTimer::singleShot(0, grid_, [error] { Application_ShowException(error); });
    }

private:
    TDBGridEh* grid_;
};

// Layout entries and column extras are looked up by this form, so field names match whatever their
// case; the spelling to be saved is kept in the entry's key.
QString lowerKey(const QString& key) { return key.toLower(); }

// The column lines of `view` go on below its last row down to the bottom of its viewport.
void PaintLinesBelowRows(QTableView* view, const QList<int>& columns)
{
    const int rows = view->model()->rowCount();
    // With no rows the lines start at the top of the viewport; otherwise they start right below
    // the last row, and nothing is drawn when that lies beyond the bottom edge.
    int top = 0;
    if (rows > 0) {
        const int last = view->verticalHeader()->logicalIndex(rows - 1);
        top = view->rowViewportPosition(last) + view->rowHeight(last);
    }
    QWidget* port = view->viewport();
    if (top >= port->height()) return;
    QPainter painter(port);
    QStyleOptionViewItem option;
    option.initFrom(view);
    // The style returns the colour packed in an int, the same value the table uses for its own
    // grid, so the added lines continue the real ones without a change of colour.
    const int gridHint = view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view);
    painter.setPen(QColor::fromRgba(static_cast<QRgb>(gridHint)));
    for (int column : columns) {
        if (view->isColumnHidden(column)) continue;
        // The line runs in the last pixel column of the section: a column at x 50 with width 80
        // gets it at x 129.
        const int x = view->columnViewportPosition(column) + view->columnWidth(column) - 1;
        if (x < 0 || x > port->width()) continue;
        painter.drawLine(x, top, x, port->height());
    }
}

// The text of the cell under the pointer as its hint.
void ShowCellHint(QAbstractItemView* view, QHelpEvent* help)
{
    const QModelIndex index = view->indexAt(help->pos());
    const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
    // An empty cell hides a hint still showing from another cell. The cell's rectangle passed
    // below makes the hint vanish when the pointer leaves that cell.
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, view->viewport(), view->visualRect(index));
}

// True when `pos` (in the view's viewport) lies on the caption button of a button column.
bool OnCaptionButton(QAbstractItemView* view, const QPoint& pos)
{
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid()) return false;
    // An edge button has an empty caption and yields false here, so a double click in its column
    // keeps its usual meaning.
    const auto* button = qobject_cast<TCellButton*>(view->itemDelegateForColumn(index.column()));
    return button && !button->Caption().isEmpty() && button->ButtonRectIn(view->visualRect(index)).contains(pos);
}

} // namespace

// ================================================================================================
// TFrozenView: the frozen columns, drawn over the grid's left edge
// ================================================================================================

class TFrozenView : public QTableView {
public:
    explicit TFrozenView(TDBGridEh* grid) : QTableView(grid), grid_(grid)
    {
        setObjectName(QStringLiteral("FrozenView"));
        // Sharing the model and the selection model gives both views one current cell and one
        // selection, with nothing to copy between them.
        setModel(grid->model());
        setSelectionModel(grid->selectionModel());
        setItemDelegate(grid->itemDelegate());
        // Column delegates set before this view existed are taken over here; later ones arrive
        // through SetColumnDelegate().
        for (int column = 0; column < grid->ColumnCount(); ++column)
            if (QAbstractItemDelegate* d = grid->itemDelegateForColumn(column)) setItemDelegateForColumn(column, d);
        // Clicks here give the focus to the grid: the keys are always the grid's.
        setFocusPolicy(Qt::ClickFocus);
        setFocusProxy(grid);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scroll mode has to match the grid's, since the two scroll bars exchange their values
        // directly and a row-based value would mean another position.
        setVerticalScrollMode(ScrollPerPixel);
        setHorizontalScrollMode(ScrollPerPixel);
        setAutoScroll(false);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        QHeaderView* header = horizontalHeader();
        header->setSectionsClickable(true);
        header->setSectionsMovable(false);
        header->setHighlightSections(false);
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::Interactive);
        // This footer reads the same model as the grid's; layoutFrozen() gives it its place and
        // shows it.
        footer = new TSumFooter(this, grid->Model(), this);
        footer->hide();
    }

    // Runs an edit of a frozen cell here, where the cell can be seen.
    bool EditHere(const QModelIndex& index, EditTrigger trigger, QEvent* event) { return edit(index, trigger, event); }
    // The view's state is protected, so the grid asks through this when it needs to know whether a
    // frozen cell is being edited.
    bool Editing() const { return state() == EditingState; }

    TSumFooter* footer = nullptr;

protected:
    void updateGeometries() override
    {
        // The base class works out a range from this view's own height, which is then overwritten
        // with the grid's, so the order matters. The range is set before the value, or the value
        // could be cut to the old range.
        QTableView::updateGeometries();
        // The grid's scroll range leads (it makes room for the footer strip).
        QScrollBar* mine = verticalScrollBar();
        const QScrollBar* theirs = grid_->verticalScrollBar();
        mine->setRange(theirs->minimum(), theirs->maximum());
        mine->setPageStep(theirs->pageStep());
        mine->setValue(theirs->value());
    }

    void scrollTo(const QModelIndex&, ScrollHint) override {}   // the grid scrolls both

    void paintEvent(QPaintEvent* event) override
    {
        QTableView::paintEvent(event);
        // Only the frozen columns get their lines here; the grid draws those of its other columns
        // itself.
        if (grid_->ExtendVertLines() && showGrid()) PaintLinesBelowRows(this, grid_->FrozenColumns());
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (OnCaptionButton(this, event->position().toPoint())) {
            mousePressEvent(event);
            return;
        }
        QTableView::mouseDoubleClickEvent(event);
    }

    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && grid_->ShowHint()) {
            ShowCellHint(this, static_cast<QHelpEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            // The grid's pop-up menu, at the same place.
            auto* menu = static_cast<QContextMenuEvent*>(event);
            // The position goes through screen coordinates because the two viewports have
            // different origins.
            const QPoint at = grid_->viewport()->mapFromGlobal(viewport()->mapToGlobal(menu->pos()));
            QContextMenuEvent forwarded(menu->reason(), at, menu->globalPos(), menu->modifiers());
            QCoreApplication::sendEvent(grid_->viewport(), &forwarded);
            return true;
        }
        return QTableView::viewportEvent(event);
    }

private:
    TDBGridEh* grid_;
};

// ================================================================================================
// TColumnEh
// ================================================================================================

TColumnEh& TColumnEh::SetTitle(const QString& title) { grid_->Model()->SetColumnTitle(column_, title); return *this; }
// These setters act at once on the grid or its model through the column's model number and return
// the same object for chaining. The number stays right only as long as no column before it comes
// or goes.
TColumnEh& TColumnEh::SetWidth(int width) { grid_->SetColumnWidth(column_, width); return *this; }
TColumnEh& TColumnEh::SetVisible(bool visible) { grid_->SetColumnVisible(column_, visible); return *this; }
TColumnEh& TColumnEh::SetReadOnly(bool readOnly) { grid_->Model()->SetColumnReadOnly(column_, readOnly); return *this; }
TColumnEh& TColumnEh::SetDecimals(int decimals) { grid_->Model()->SetColumnDecimals(column_, decimals); return *this; }
// A check box column also passes through SetReadOnly(), so a different read-only setting has to be
// made after this call.
TColumnEh& TColumnEh::SetCheckBox()
{
    grid_->Model()->SetColumnCheckBox(column_);
    return SetReadOnly();
}
TColumnEh& TColumnEh::SetFooter(TFooterKind kind, const QString& text) { grid_->Model()->SetColumnFooter(column_, kind, text); return *this; }
TColumnEh& TColumnEh::SetAlignment(Qt::Alignment alignment) { grid_->Model()->SetColumnAlignment(column_, alignment); return *this; }
TColumnEh& TColumnEh::SetPickList(const QStringList& items) { grid_->SetColumnPickList(column_, items); return *this; }

// ================================================================================================
// TDBGridEh
// ================================================================================================

TDBGridEh::TDBGridEh(QWidget* parent)
    : QTableView(parent), model_(new TDataSetModel(nullptr, this)), footer_(nullptr)
{
    setVerticalHeader(new TIndicatorHeader(this));
    setModel(model_);
    setItemDelegate(new TGridDelegate(this));
    // Until this line footer_ is null, although setting the header and the model can already lay
    // out the view; footerHeight() and layoutFooter() test for that.
    footer_ = new TSumFooter(this, model_, this);
    footer_->hide();

    // Pixel scrolling lets the footer strip take exactly its own height at the bottom.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setTabKeyNavigation(true);
    setSelectionMode(SingleSelection);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    // Because titles can be dragged, a column's model number and its place in the grid differ. In
    // this class "column" is the model number and "index" the visual place.
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    connect(header, &QHeaderView::sectionClicked, this, &TDBGridEh::titleClicked);
    // ColumnWidth() reads the kept width, so a column hidden at width 80 is saved with 80 and not
    // with 0.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int oldSize, int newSize) {
        // A section being hidden is first sized to 0: keep the width it shows with.
        if (newSize == 0 && oldSize > 0) hiddenWidths_[logical] = oldSize;
    });
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A font 17 pixels high gives rows of 19 and titles of 23; with a small font the fixed heights
    // apply.
    SetRowHeight(std::max(kRowHeight, fontMetrics().height() + 2));
    SetTitleHeight(std::max(kTitleHeight, fontMetrics().height() + 6));

    // The layout has to be captured while the header still holds the old columns, hence the
    // signals sent before a change.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &TDBGridEh::columnsAboutToChange);
    connect(model_, &QAbstractItemModel::columnsAboutToBeInserted, this, &TDBGridEh::columnsAboutToChange);
    connect(model_, &QAbstractItemModel::columnsAboutToBeRemoved, this, &TDBGridEh::columnsAboutToChange);
    // Slots run in the order they were connected, and the header was connected by setModel()
    // above. It therefore already has its new sections when these slots move and size them.
    connect(model_, &QAbstractItemModel::modelReset, this, &TDBGridEh::modelWasReset);
    connect(model_, &QAbstractItemModel::columnsInserted, this, &TDBGridEh::columnsChanged);
    connect(model_, &QAbstractItemModel::columnsRemoved, this, &TDBGridEh::columnsChanged);
    connect(model_, &TDataSetModel::footerChanged, this, &TDBGridEh::updateFooterShown);
    // The table repaints its cells when the current row changes, but the arrow lies in the
    // vertical header, which needs its own update to move it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { verticalHeader()->viewport()->update(); });
    // The frozen part follows every change of the columns' widths, order and visibility.
    for (auto signal : {&QHeaderView::sectionResized, &QHeaderView::sectionMoved})
        connect(header, signal, this, [this] { if (frozen_) layoutFrozen(); });
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { if (frozen_) layoutFrozen(); });
}

TDBGridEh::~TDBGridEh() = default;

void TDBGridEh::SetDataSet(TClientDataSet* dataSet)
{
    // The old link goes before the model gets another data set, so it cannot act on the new
    // records.
    if (link_) delete link_.data();
    model_->SetDataSet(dataSet);
    if (!dataSet) return;
    link_ = LinkCurrentRecord(this, model_);
    // The link is new and knows nothing of an earlier SetFollowRecordLater(), so the kept choice
    // is handed to it.
    link_->SetFollowLater(followLater_);
    connect(link_.data(), &TDataSetCursorLink::moveRefused, this, [](const QString& text) { Application_ShowException(text); });
}

void TDBGridEh::SetFollowRecordLater(bool later)
{
    followLater_ = later;
    if (link_) link_->SetFollowLater(later);
}

// --- columns ------------------------------------------------------------------------------------

void TDBGridEh::SetColumns(const QList<TGridColumn>& columns) { model_->SetColumns(columns); }

TColumnEh TDBGridEh::AddColumn(const QString& fieldName, const QString& title, int width)
{
    // The declared width becomes the column's layout unless a restored one is waiting for it.
    int repeats = 0;
    // Counts earlier columns of the same field exactly as layoutKey() does, so both arrive at the
    // same key: the second column of field dj becomes "dj#2".
    for (const auto& c : model_->Columns())
        if (c.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) ++repeats;
    const QString key = repeats ? QStringLiteral("%1#%2").arg(fieldName).arg(repeats + 1) : fieldName;
    TColumnLayout& entry = layout_[lowerKey(key)];
    entry.key = key;
    // The entry is completed before the column is added, because the model's change leads to
    // columnsChanged(), which sizes the column from it. A width already known from an ini file or
    // from the grid's earlier layout wins over the declared one.
    if (width > 0 && entry.width <= 0) entry.width = width;
    model_->AddColumn(fieldName, title);
    return TColumnEh(this, model_->columnCount() - 1);
}

QString TDBGridEh::ColumnFieldName(int column) const
{
    if (column < 0 || column >= ColumnCount()) return QString();
    return model_->Columns()[column].FieldName;
}

QString TDBGridEh::ColumnTitle(int column) const { return model_->headerData(column, Qt::Horizontal).toString(); }

int TDBGridEh::ColumnWidth(int column) const
{
    if (!isColumnHidden(column)) return columnWidth(column);
    // A hidden section reports width 0, so the kept width is given instead, or the default when
    // none was kept.
    return hiddenWidths_.value(column, horizontalHeader()->defaultSectionSize());
}

void TDBGridEh::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ColumnCount() || width <= 0) return;
    if (!isColumnHidden(column)) {
        setColumnWidth(column, width);
        return;
    }
    // A hidden section keeps its size for when it shows again: show, size, hide.
    setColumnHidden(column, false);
    setColumnWidth(column, width);
    setColumnHidden(column, true);
}

bool TDBGridEh::ColumnVisible(int column) const { return column >= 0 && column < ColumnCount() && !isColumnHidden(column); }

void TDBGridEh::SetColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= ColumnCount() || visible == !isColumnHidden(column)) return;
    setColumnHidden(column, !visible);
}

int TDBGridEh::ColumnIndex(int column) const { return horizontalHeader()->visualIndex(column); }

void TDBGridEh::SetColumnIndex(int column, int index)
{
    if (column < 0 || column >= ColumnCount()) return;
    // The check above guarantees at least one column, so the upper bound is not below the lower
    // one. moveSection() takes visual places for both arguments, hence the conversion of the
    // column.
    index = std::clamp(index, 0, ColumnCount() - 1);
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(column), index);
}

QList<int> TDBGridEh::ColumnsInGridOrder(bool visibleOnly) const
{
    QList<int> columns;
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (visibleOnly && header->isSectionHidden(column)) continue;
        columns << column;
    }
    return columns;
}

// Creates the entry when there is none, so callers check the column number first. The key comes
// from the field name, which lets pick lists and drop-down sizes survive a reload that numbers the
// columns anew.
TDBGridEh::TColumnExtra& TDBGridEh::extra(int column)
{
    TColumnExtra& e = extras_[lowerKey(layoutKey(column))];
    return e;
}

// Looks up without creating an entry; null means the defaults apply.
const TDBGridEh::TColumnExtra* TDBGridEh::findExtra(int column) const
{
    auto it = extras_.constFind(lowerKey(layoutKey(column)));
    return it == extras_.constEnd() ? nullptr : &it.value();
}

void TDBGridEh::SetColumnPickList(int column, const QStringList& items)
{
    if (column >= 0 && column < ColumnCount()) extra(column).pickList = items;
}

QStringList TDBGridEh::ColumnPickList(int column) const
{
    const TColumnExtra* e = findExtra(column);
    return e ? e->pickList : QStringList();
}

int TDBGridEh::ColumnDropDownRows(int column) const
{
    const TColumnExtra* e = findExtra(column);
    return e ? e->dropDownRows : kDefaultDropDownRows;
}

void TDBGridEh::SetColumnDropDownRows(int column, int rows)
{
    if (column >= 0 && column < ColumnCount() && rows > 0) extra(column).dropDownRows = rows;
}

int TDBGridEh::ColumnDropDownWidth(int column) const
{
    const TColumnExtra* e = findExtra(column);
    return e ? e->dropDownWidth : 0;
}

void TDBGridEh::SetColumnDropDownWidth(int column, int width)
{
    if (column >= 0 && column < ColumnCount() && width >= 0) extra(column).dropDownWidth = width;
}

// --- look ---------------------------------------------------------------------------------------

int TDBGridEh::RowHeight() const { return verticalHeader()->defaultSectionSize(); }

void TDBGridEh::SetRowHeight(int height)
{
    if (height <= 0) return;
    for (QTableView* view : {static_cast<QTableView*>(this), FrozenView()}) {
        if (!view) continue;
        // The minimum is lowered when the wanted height is below it and otherwise left alone: with
        // a minimum of 20, a height of 15 sets it to 15 and a height of 30 keeps 20. It comes
        // before the default size so that the small size is allowed.
        view->verticalHeader()->setMinimumSectionSize(std::min(height, view->verticalHeader()->minimumSectionSize()));
        view->verticalHeader()->setDefaultSectionSize(height);
    }
}

int TDBGridEh::TitleHeight() const { return horizontalHeader()->height(); }

void TDBGridEh::SetTitleHeight(int height)
{
    if (height <= 0) return;
    horizontalHeader()->setFixedHeight(height);
    if (frozen_) {
        // The frozen view starts above the viewport by the height of the titles, so it needs both
        // the new height and a new position.
        frozen_->horizontalHeader()->setFixedHeight(height);
        layoutFrozen();
    }
}

void TDBGridEh::SetExtendVertLines(bool on)
{
    extendVertLines_ = on;
    viewport()->update();
}

void TDBGridEh::SetRowSelect(bool rowSelect)
{
    setSelectionBehavior(rowSelect ? SelectRows : SelectItems);
    setSelectionMode(SingleSelection);
}

void TDBGridEh::SetEditing(bool editing)
{
    // Both sides are switched: the triggers decide whether the view opens an editor, the model
    // whether it takes a value.
    model_->SetReadOnly(!editing);
    setEditTriggers(editing ? (DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked) : NoEditTriggers);
}

bool TDBGridEh::FooterShown() const { return model_->HasFooter(); }

int TDBGridEh::footerHeight() const
{
    if (!footer_) return 0;
    // The footer is never lower than a row, and higher when its own size hint asks for it.
    return std::max(RowHeight(), footer_->sizeHint().height());
}

void TDBGridEh::updateFooterShown()
{
    // Footer changes that leave the strip shown or hidden as before need no new geometry.
    if (FooterShown() == footerWasShown_) return;
    footerWasShown_ = FooterShown();
    updateGeometries();
}

// The footer lies over the bottom strip of the viewport; the rows can scroll one strip further, so the
// last one is never hidden behind it.
void TDBGridEh::layoutFooter()
{
    if (!footer_) return;   // while the view is being set up
    footerWasShown_ = FooterShown();
    if (!footerWasShown_) {
        footer_->hide();
        return;
    }
    const QRect area = viewport()->geometry();
    const int h = footerHeight();
    // TSumFooter measures its cells from the view's left edge: it starts at x = 0.
    footer_->setGeometry(0, area.bottom() - h + 1, area.right() + 1, h);
    footer_->show();
    footer_->raise();
    QScrollBar* bar = verticalScrollBar();
    // With rows 300 pixels long in a viewport of 200 and a footer of 19, the range ends at 119.
    // Scrolled that far, the last row ends at 181, exactly where the strip begins.
    const int maximum = std::max(0, verticalHeader()->length() - (area.height() - h));
    if (bar->maximum() != maximum) bar->setRange(0, maximum);
    bar->setPageStep(std::max(1, area.height() - h));
}

void TDBGridEh::updateGeometries()
{
    // The table bounds the rows' scroll range by the viewport's whole height, which would pull rows
    // scrolled down to clear the footer strip back under it; the strip lengthens the range again, and
    // the rows keep their place in it.
    const int down = verticalScrollBar()->value();
    QTableView::updateGeometries();
    layoutFooter();
    // In the example of 300, 200 and 19 the base class cuts a value of 119 to 100; it is set back
    // here, once layoutFooter() has raised the maximum to 119 again.
    if (verticalScrollBar()->value() != down) verticalScrollBar()->setValue(down);
    if (frozen_) layoutFrozen();
}

void TDBGridEh::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (frozen_) layoutFrozen();
}

void TDBGridEh::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* across = horizontalScrollBar();
    // The base class knows nothing of the frozen view and may scroll sideways to reveal a cell
    // that is in sight there; this value undoes that.
    const int before = across->value();
    QTableView::scrollTo(index, hint);
    if (index.isValid() && FrozenWidth() > 0) {
        if (IsFrozenColumn(index.column())) {
            across->setValue(before);   // a frozen cell is always in sight
        } else {
            // A cell that would lie under the frozen columns comes out to their right.
            const int left = visualRect(index).left();
            // With 120 pixels frozen, a cell starting at 40 makes the grid scroll back by 80,
            // which puts its left edge at 120.
            if (left < FrozenWidth()) across->setValue(across->value() - (FrozenWidth() - left));
        }
    }
    if (!index.isValid() || !FooterShown()) return;
    // The base class counts the strip under the footer as visible. With a viewport of 200 and a
    // footer of 19 the limit is 181, and a cell whose bottom is at 190 scrolls 10 further, to 180.
    // A cell as high as the remaining room or higher is left where it is.
    const int limit = viewport()->height() - footerHeight();
    const QRect r = visualRect(index);
    if (r.height() < limit && r.bottom() >= limit)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + r.bottom() - limit + 1);
}

void TDBGridEh::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Find) && state() != EditingState) {
        event->accept();
        ShowGridFind(this);
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && enterAsTab_ && state() != EditingState && event->modifiers() == Qt::NoModifier) {
        // Takes the step the Tab key would take. The key is accepted even when there is no next
        // cell, so the base class does not handle it as well.
        const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
        if (next.isValid()) setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// A record appended in the grid and left untouched is dropped when the focus leaves the grid.
void TDBGridEh::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // A pop-up taking the focus, an open editor, or focus moving to a child such as the frozen
    // view does not count as leaving, so the new record stays.
    if (event->reason() == Qt::PopupFocusReason || state() == EditingState) return;
    QWidget* now = QApplication::focusWidget();
    if (now && isAncestorOf(now)) return;
    TClientDataSet* ds = DataSet();
    if (ds && ds->State() == dsInsert && !ds->Modified()) ds->Cancel();
}

void TDBGridEh::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (extendVertLines_ && showGrid()) PaintLinesBelowRows(this, ColumnsInGridOrder(true));
}

bool TDBGridEh::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && showHint_) {
        ShowCellHint(this, static_cast<QHelpEvent*>(event));
        return true;
    }
    return QTableView::viewportEvent(event);
}

void TDBGridEh::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Two quick clicks on a caption button are two presses of it, not a double click on the row.
    if (OnCaptionButton(this, event->position().toPoint())) {
        // Handled as a press, so the release that follows runs the action a second time.
        mousePressEvent(event);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

bool TDBGridEh::Editing() const { return state() == EditingState || (frozen_ && frozen_->Editing()); }

// Keys reach the grid even when the current cell is frozen, because the frozen view hands its
// focus to the grid, so this is where edits are sent on. While the frozen view is hidden its width
// counts as 0 and the grid edits the cell itself.
bool TDBGridEh::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A frozen cell is edited where it is seen.
    if (frozen_ && index.isValid() && IsFrozenColumn(index.column()) && FrozenWidth() > 0)
        return frozen_->EditHere(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}

// --- button columns -----------------------------------------------------------------------------

TColumnEh TDBGridEh::AddButtonColumn(const QString& name, const QString& caption, std::function<void(int row)> action,
                                     const QString& title, int width)
{
    // The name takes the place of a field name, so the width, place and visibility of a button
    // column are kept and saved like those of other columns.
    TColumnEh column = AddColumn(name, title.isEmpty() ? caption : title, width);
    column.SetReadOnly();
    TCellButton::InstallCaption(this, column.Column(), caption, std::move(action));
    return column;
}

// Both views use the same delegate object, since a column may be drawn by either, depending on the
// frozen count. Views do not take ownership, so the delegate has to live as long as the grid.
void TDBGridEh::SetColumnDelegate(int column, QAbstractItemDelegate* delegate)
{
    setItemDelegateForColumn(column, delegate);
    if (frozen_) frozen_->setItemDelegateForColumn(column, delegate);
}

// --- frozen columns -----------------------------------------------------------------------------

void TDBGridEh::SetFrozenCols(int count)
{
    frozenCols_ = std::max(0, count);
    // The second view is made on first need and then kept. Setting the count back to 0 only hides
    // it, through layoutFrozen() finding no width to show.
    if (frozenCols_ > 0 && !frozen_) {
        frozen_ = new TFrozenView(this);
        QHeaderView* header = frozen_->horizontalHeader();
        header->setFixedHeight(TitleHeight());
        connect(header, &QHeaderView::sectionClicked, this, &TDBGridEh::titleClicked);
        // Widening a frozen column widens the grid's.
        connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
            if (!syncingFrozen_ && width > 0) SetColumnWidth(column, width);
        });
        QScrollBar* mine = verticalScrollBar();
        QScrollBar* theirs = frozen_->verticalScrollBar();
        // Linking the two bars both ways does not loop, because a bar emits valueChanged only when
        // its value really changes. The range goes one way only, since the grid's includes the
        // room for the footer.
        connect(mine, &QScrollBar::valueChanged, theirs, &QScrollBar::setValue);
        connect(theirs, &QScrollBar::valueChanged, mine, &QScrollBar::setValue);
        connect(mine, &QScrollBar::rangeChanged, theirs, &QScrollBar::setRange);
        // Mouse signals of the frozen view are sent out again as the grid's own, so code connected
        // to the grid needs no knowledge of the second view.
        for (auto signal : {&QAbstractItemView::pressed, &QAbstractItemView::clicked, &QAbstractItemView::doubleClicked,
                            &QAbstractItemView::activated})
            connect(frozen_, signal, this, signal);
        // The row height and the sort mark may have been set before this view existed; repeating
        // the current ones brings them to it.
        SetRowHeight(RowHeight());
        setSortIndicators();
    }
    if (frozen_) layoutFrozen();
}

QList<int> TDBGridEh::FrozenColumns() const
{
    if (frozenCols_ <= 0) return {};
    // Hidden columns do not use up the count: with 2 frozen and the order A, B, C, D where A is
    // hidden, B and C are frozen.
    QList<int> columns = ColumnsInGridOrder(true);
    if (columns.size() > frozenCols_) columns.resize(frozenCols_);
    return columns;
}

bool TDBGridEh::IsFrozenColumn(int column) const { return FrozenColumns().contains(column); }

int TDBGridEh::FrozenWidth() const
{
    // isHidden() is true only after an explicit hide, so the width also counts while the window
    // itself is not on screen yet.
    if (!frozen_ || frozen_->isHidden()) return 0;
    return frozen_->width();
}

QTableView* TDBGridEh::FrozenView() const { return frozen_; }

TSumFooter* TDBGridEh::FrozenFooter() const { return frozen_ ? frozen_->footer : nullptr; }

// The frozen view shows the grid's frozen columns, in its order and at its widths, and nothing else.
void TDBGridEh::syncFrozenColumns()
{
    QHeaderView* mine = horizontalHeader();
    QHeaderView* theirs = frozen_->horizontalHeader();
    if (theirs->count() != mine->count()) return;   // the frozen view is still taking the model's change
    const QList<int> frozen = FrozenColumns();
    // Resizing a section below emits sectionResized; without this flag the handler would write the
    // width back to the grid, whose own signal would start layoutFrozen() again in the middle of
    // the loop.
    syncingFrozen_ = true;
    // Places are settled from left to right. A column still to be placed lies further right, so
    // moving it leaves the places already settled untouched.
    for (int visual = 0; visual < mine->count(); ++visual) {
        const int column = mine->logicalIndex(visual);
        if (theirs->visualIndex(column) != visual) theirs->moveSection(theirs->visualIndex(column), visual);
    }
    for (int column = 0; column < mine->count(); ++column) {
        const bool shown = frozen.contains(column);
        // Equal values mean the section is in the wrong state, since one says hidden and the other
        // says shown.
        if (theirs->isSectionHidden(column) == shown) theirs->setSectionHidden(column, !shown);
        if (shown && theirs->sectionSize(column) != mine->sectionSize(column)) theirs->resizeSection(column, mine->sectionSize(column));
    }
    syncingFrozen_ = false;
}

void TDBGridEh::syncFrozenLook()
{
    // The palette and font are set only when they differ, because setting them sends change events
    // to the view.
    if (frozen_->palette() != palette()) frozen_->setPalette(palette());
    if (frozen_->font() != font()) frozen_->setFont(font());
    frozen_->setShowGrid(showGrid());
    frozen_->setSelectionBehavior(selectionBehavior());
    frozen_->setSelectionMode(selectionMode());
    frozen_->setEditTriggers(editTriggers());
    frozen_->setDragEnabled(dragEnabled());
}

void TDBGridEh::layoutFrozen()
{
    syncFrozenColumns();
    syncFrozenLook();
    int width = 0;
    // Frozen columns are visible ones, so a total of 0 means that there are none, and the view is
    // hidden.
    for (int column : FrozenColumns()) width += columnWidth(column);
    const QRect area = viewport()->geometry();
    if (width <= 0 || area.width() <= 0) {
        frozen_->hide();
        return;
    }
    const int titles = horizontalHeader()->height();
    // The top moves up by the title height so that the frozen header covers the grid's titles.
    // With the viewport at y 18, a height of 200 and titles of 18, the view runs from y 0 with
    // height 218.
    frozen_->setGeometry(area.left(), area.top() - titles, std::min(width, area.width()), area.height() + titles);
    frozen_->show();
    frozen_->raise();
    TSumFooter* footer = frozen_->footer;
    if (FooterShown()) {
        const int h = footerHeight();
        // Coordinates here are the frozen view's own. In the example of 218 with a footer of 19
        // the strip starts at 199, the same line as the grid's footer, so the two read as one.
        footer->setGeometry(0, frozen_->height() - h, frozen_->width(), h);
        footer->show();
        footer->raise();
    } else {
        footer->hide();
    }
}

// --- sorting by title click ---------------------------------------------------------------------

TSortMarkerEh TDBGridEh::SortMarker(int column) const { return column == sortColumn_ ? sortMarker_ : smNoneEh; }

// A marker of smNoneEh or a column out of range clears the marking instead of being ignored. Only
// one column carries a marker at a time.
void TDBGridEh::SetSortMarker(int column, TSortMarkerEh marker)
{
    if (column < 0 || column >= ColumnCount() || marker == smNoneEh) {
        ClearSortMarkers();
        return;
    }
    sortColumn_ = column;
    sortMarker_ = marker;
    setSortIndicators();
}

void TDBGridEh::ClearSortMarkers()
{
    sortColumn_ = -1;
    sortMarker_ = smNoneEh;
    setSortIndicators();
}

void TDBGridEh::setSortIndicators()
{
    for (QTableView* view : {static_cast<QTableView*>(this), FrozenView()}) {
        if (!view) continue;
        QHeaderView* header = view->horizontalHeader();
        header->setSortIndicatorShown(sortColumn_ >= 0);
        // Ascending ("down", smDownEh) shows ▲ and descending ▼. The program's style (Fusion) draws Qt's
        // AscendingOrder as ▼, so the header is told the other order.
        if (sortColumn_ < 0) header->setSortIndicator(-1, Qt::AscendingOrder);
        else header->setSortIndicator(sortColumn_, sortMarker_ == smDownEh ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

// Takes the same path as a mouse click on the title, with markers, signal and callback.
void TDBGridEh::ClickTitle(int column)
{
    if (column >= 0 && column < ColumnCount()) titleClicked(column);
}

void TDBGridEh::titleClicked(int column)
{
    // Only titles that sort carry markers: a line grid, the tick column and memo columns show none.
    if (OnTitleBtnClick && autoSortMarking_ && model_->CanSort(column))
        SetSortMarker(column, SortMarker(column) == smDownEh ? smUpEh : smDownEh);
    else if (sortColumn_ >= 0)
        SetSortMarker(sortColumn_, sortMarker_); // the header may have flipped its own indicator
    else
        ClearSortMarkers();
    // The marker is already changed here, so a handler can read the new direction from
    // SortMarker(). A first click on a column gives smDownEh, the next smUpEh, then smDownEh
    // again.
    emit TitleBtnClick(column);
    if (OnTitleBtnClick) OnTitleBtnClick(this, column);
}

// --- columns coming and going, layout -----------------------------------------------------------

QString TDBGridEh::LayoutName() const { return objectName().isEmpty() ? QStringLiteral("DBGridEh") : objectName(); }

// Columns of fields dj, sl and DJ get the keys "dj", "sl" and "DJ#2". The number counts earlier
// columns of the same field regardless of case, so a key depends on the model's order and not on
// where the user has moved the column.
QString TDBGridEh::layoutKey(int column) const
{
    const auto& columns = model_->Columns();
    if (column < 0 || column >= columns.size()) return QString();
    const QString& field = columns[column].FieldName;
    int repeats = 0;
    for (int c = 0; c < column; ++c)
        if (columns[c].FieldName.compare(field, Qt::CaseInsensitive) == 0) ++repeats;
    return repeats ? QStringLiteral("%1#%2").arg(field).arg(repeats + 1) : field;
}

// Only the field names and their order count, so a changed title does not make the columns look
// new.
QStringList TDBGridEh::columnSignature() const
{
    QStringList fields;
    for (const auto& c : model_->Columns()) fields << c.FieldName.toLower();
    return fields;
}

void TDBGridEh::captureLayout()
{
    // Bounded by both counts, as the header can be out of step with the model for a moment.
    // Entries of columns not in the model now are left as they are, so they can be used when such
    // a column returns.
    for (int column = 0; column < ColumnCount() && column < horizontalHeader()->count(); ++column) {
        const QString key = layoutKey(column);
        const QString lower = lowerKey(key);
        TColumnLayout& entry = layout_[lower];
        entry.key = key;
        entry.index = ColumnIndex(column);
        entry.width = ColumnWidth(column);
        // Written as 1 or 0 because applyLayout() reads a negative value as not known.
        entry.visible = ColumnVisible(column) ? 1 : 0;
        const auto extra = extras_.constFind(lower);
        entry.dropDownRows = extra == extras_.constEnd() ? kDefaultDropDownRows : extra->dropDownRows;
        entry.dropDownWidth = extra == extras_.constEnd() ? 0 : extra->dropDownWidth;
    }
}

void TDBGridEh::columnsAboutToChange()
{
    // An empty signature means that no columns have been laid out yet, so the header holds nothing
    // worth keeping.
    if (!signature_.isEmpty()) captureLayout();
}

void TDBGridEh::modelWasReset()
{
    // Returns early when the same fields come back, so the steps a reset needs in any case follow
    // here.
    columnsChanged();
    TClientDataSet* ds = DataSet();
    // A reload drops the sort ("px"), and with it the marker.
    if (!ds || ds->IndexName().compare(QLatin1String("px"), Qt::CaseInsensitive) != 0) ClearSortMarkers();
    updateFooterShown();
    if (frozen_) layoutFrozen();
}

void TDBGridEh::columnsChanged()
{
    const QStringList signature = columnSignature();
    // The same fields in the same order keep the header as the user arranged it.
    if (signature == signature_) return;
    signature_ = signature;
    // The marker is tied to a column number, which may now stand for another field.
    ClearSortMarkers();
    // The header goes to its plain state first, because applyLayout() touches only what an entry
    // knows and would otherwise leave traces of the previous columns.
    resetHeader();
    applyLayout(kAllRestoreParams);
    updateFooterShown();
    if (frozen_) layoutFrozen();
}

// Every section shown, in the model's order, at the default width: the state a layout applies to.
void TDBGridEh::resetHeader()
{
    QHeaderView* header = horizontalHeader();
    // The kept widths go by column number and would be given to the wrong field after a change.
    hiddenWidths_.clear();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) header->setSectionHidden(column, false);
        if (header->visualIndex(column) != column) header->moveSection(header->visualIndex(column), column);
        header->resizeSection(column, header->defaultSectionSize());
    }
}

void TDBGridEh::applyLayout(TDBGridEhRestoreParams params)
{
    const int count = std::min(ColumnCount(), horizontalHeader()->count());
    struct Placed {
        int column, index;
    };
    std::vector<Placed> placed;
    std::vector<int> rest;
    for (int column = 0; column < count; ++column) {
        auto it = layout_.constFind(lowerKey(layoutKey(column)));
        if (it == layout_.constEnd()) {
            rest.push_back(column);
            continue;
        }
        const TColumnLayout& e = it.value();
        // A value that is unknown, or not selected in params, leaves the column as it stands.
        if ((params & grpColWidthsEh) && e.width > 0) SetColumnWidth(column, e.width);
        if ((params & grpColVisibleEh) && e.visible >= 0) SetColumnVisible(column, e.visible == 1);
        if ((params & grpDropDownRowsEh) && e.dropDownRows > 0) SetColumnDropDownRows(column, e.dropDownRows);
        if ((params & grpDropDownWidthEh) && e.dropDownWidth >= 0) SetColumnDropDownWidth(column, e.dropDownWidth);
        if (e.index >= 0) placed.push_back({column, e.index});
        else rest.push_back(column);
    }
    if (!(params & grpColIndexEh) || placed.empty()) return;
    // Columns with a known position first, in that order; the others after them, as they stand.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.index < b.index; });
    // Sorted by their present places before anything is moved, as the moves below would change
    // what ColumnIndex() returns.
    std::stable_sort(rest.begin(), rest.end(), [this](int a, int b) { return ColumnIndex(a) < ColumnIndex(b); });
    int visual = 0;
    // Stored places serve only as an order: A with 5, B with 2 and C without one end up as B, A, C
    // at 0, 1, 2. Gaps left by missing columns close up, and equal places keep the model's order.
    for (const Placed& p : placed) SetColumnIndex(p.column, visual++);
    for (int column : rest) SetColumnIndex(column, visual++);
}

void TDBGridEh::RestoreGridLayoutIni(TIniFile& ini, const QString& section, TDBGridEhRestoreParams params)
{
    const QString prefix = LayoutName() + kColumnKeyPart;
    QSet<QString> placed;   // the columns the file gives a position
    for (const QString& key : ini.ReadSection(section)) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive) || key.size() == prefix.size()) continue;
        const QStringList parts = ini.ReadString(section, key).split(QLatin1Char(','));
        // Yields -1 for a part that is missing or not a number, and the tests below then keep the
        // entry's old value. The parts are place, width, visible, drop-down rows and drop-down
        // width, so "3,80,1" sets the first three and leaves the rest alone.
        auto part = [&parts](int i) {
            bool ok = false;
            const int v = i < parts.size() ? parts[i].trimmed().toInt(&ok) : -1;
            return ok ? v : -1;
        };
        const QString columnKey = key.mid(prefix.size());
        // Creates an entry even when the grid has no such column yet; it waits in layout_ until
        // AddColumn() or the data set brings the field.
        TColumnLayout& entry = layout_[lowerKey(columnKey)];
        entry.key = columnKey;
        if ((params & grpColIndexEh) && part(0) >= 0) {
            entry.index = part(0);
            placed.insert(lowerKey(columnKey));
        }
        if ((params & grpColWidthsEh) && part(1) > 0) entry.width = part(1);
        if ((params & grpColVisibleEh) && (part(2) == 0 || part(2) == 1)) entry.visible = part(2);
        if ((params & grpDropDownRowsEh) && part(3) > 0) entry.dropDownRows = part(3);
        if ((params & grpDropDownWidthEh) && part(4) >= 0) entry.dropDownWidth = part(4);
    }
    // The file's order counts: a position known only from the grid as it stood gives way to it.
    if (!placed.isEmpty())
        for (auto it = layout_.begin(); it != layout_.end(); ++it)
            if (!placed.contains(it.key())) it->index = -1;
    if (params & grpRowHeightEh) {
        // Missing or unusable row heights leave the present one.
        const int height = ini.ReadInteger(section, LayoutName() + kRowHeightKeyPart, -1);
        if (height > 0) SetRowHeight(height);
    }
    applyLayout(params);
}

void TDBGridEh::SaveGridLayoutIni(TIniFile& ini, const QString& section, bool deleteSection)
{
    // Brings the entries up to date with what the user has moved, sized or hidden since the last
    // capture.
    captureLayout();
    // Erases the whole section, including keys that other grids or code have stored in it.
    if (deleteSection) ini.EraseSection(section);
    const QString prefix = LayoutName() + kColumnKeyPart;
    // The pointers lead into layout_, which must not gain or lose entries until the writing is
    // done.
    QList<const TColumnLayout*> entries;
    // Entries of fields the grid does not show at present are written too, so their layout is not
    // lost when the section is erased.
    for (const TColumnLayout& e : std::as_const(layout_))
        if (!e.key.isEmpty()) entries << &e;
    std::sort(entries.begin(), entries.end(), [](const TColumnLayout* a, const TColumnLayout* b) {
        // Written in grid order; the key decides between entries with the same place, so the
        // result does not depend on the container's order.
        return a->index != b->index ? a->index < b->index : a->key < b->key;
    });
    for (const TColumnLayout* entry : entries) {
        const TColumnLayout& e = *entry;
        ini.WriteString(section, prefix + e.key,
                        QStringLiteral("%1,%2,%3,%4,%5").arg(e.index).arg(e.width).arg(e.visible).arg(e.dropDownRows).arg(e.dropDownWidth));
    }
    ini.WriteInteger(section, LayoutName() + kRowHeightKeyPart, RowHeight());
}
