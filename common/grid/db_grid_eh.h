#pragma once
// TDBGridEh: the data-aware grid of every list, picker and document screen. A QTableView over its own
// TDataSetModel, with
//   - columns (field name, title, width, visibility, position in the grid) declared by the form, or every
//     field of the data set when it declares none;
//   - the sum footer row laid out at the bottom of the grid, aligned with the columns (shown when a column
//     has a footer);
//   - a Tag that SetDBGrid reads to give the grid its kind (read-only list, editable line grid, sortable
//     list with hints);
//   - sort markers on the column titles and a title-click handler (DsSort on the lists);
//   - the row indicator with record numbers, pick lists on columns, hints, Enter as Tab;
//   - its layout kept in Grid.ini (RestoreGridLayoutIni / SaveGridLayoutIni).
//   - Ctrl+F opens the find dialog (grid_find.h);
//   - frozen columns: the first FrozenCols() shown columns stay in place while the others scroll;
//   - button columns (cell_button.h): cells that are buttons with a caption.
//
//     DBGridEh1 = new TDBGridEh(this);
//     DBGridEh1->setObjectName("DBGridEh1");
//     DBGridEh1->SetDataSet(&CDS_Spxx);
//     DBGridEh1->AddColumn("P_ID", "商品编号", 80);
//     DBGridEh1->AddColumn("je", "金额", 70).SetFooter(TFooterKind::Sum);
//
// Column numbers are the model's (logical) columns; ColumnIndex() is the position the user sees.
#include "common/data/data_set_model.h"

#include <QFlags>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>

enum TSortMarkerEh { smNoneEh, smDownEh, smUpEh };

// What RestoreGridLayoutIni restores (sort markers never are).
enum TDBGridEhRestoreParam {
    grpColIndexEh = 0x01,
    grpColWidthsEh = 0x02,
    grpColVisibleEh = 0x04,
    grpRowHeightEh = 0x08,
    grpDropDownRowsEh = 0x10,
    grpDropDownWidthEh = 0x20,
};
Q_DECLARE_FLAGS(TDBGridEhRestoreParams, TDBGridEhRestoreParam)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridEhRestoreParams)
constexpr TDBGridEhRestoreParams kAllRestoreParams = TDBGridEhRestoreParams(0x3F);

class TDBGridEh;
class TSumFooter;
class TIniFile;
class TFrozenView;

// A handle on one column of a grid for chained settings: AddColumn(...).SetFooter(...).SetReadOnly().
class TColumnEh {
public:
    TColumnEh(TDBGridEh* grid, int column) : grid_(grid), column_(column) {}
    int Column() const { return column_; }
    TColumnEh& SetTitle(const QString& title);
    TColumnEh& SetWidth(int width);
    TColumnEh& SetVisible(bool visible);
    TColumnEh& SetReadOnly(bool readOnly = true);
    TColumnEh& SetDecimals(int decimals);
    // A number shown as a read-only check box.
    TColumnEh& SetCheckBox();
    TColumnEh& SetFooter(TFooterKind kind, const QString& text = QString());
    TColumnEh& SetAlignment(Qt::Alignment alignment);
    TColumnEh& SetPickList(const QStringList& items);

private:
    TDBGridEh* grid_;
    int column_;
};

class TDBGridEh : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    using TTitleClick = std::function<void(TDBGridEh* grid, int column)>;

    explicit TDBGridEh(QWidget* parent = nullptr);
    ~TDBGridEh() override;

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // --- data ----------------------------------------------------------------------------------------
    void SetDataSet(TClientDataSet* dataSet);
    TClientDataSet* DataSet() const { return model_->DataSet(); }
    TDataSetModel* Model() const { return model_; }
    // The grid's current row follows the data set's current record at the next turn of the event loop,
    // together with the grid's delayed layout of new rows (TDataSetCursorLink::SetFollowLater).
    void SetFollowRecordLater(bool later);
    // Lays out the rows now where the grid has a layout of new rows still to do.
    void LayOutPendingRows() { executeDelayedItemsLayout(); }

    // --- columns -------------------------------------------------------------------------------------
    // Replaces the declared columns (an empty list: every field of the data set).
    void SetColumns(const QList<TGridColumn>& columns);
    TColumnEh AddColumn(const QString& fieldName, const QString& title = QString(), int width = -1);
    TColumnEh Columns(int column) { return TColumnEh(this, column); }
    int ColumnCount() const { return model_->columnCount(); }
    int ColumnOfField(const QString& fieldName) const { return model_->ColumnOfField(fieldName); }
    QString ColumnFieldName(int column) const;
    QString ColumnTitle(int column) const;     // the caption as shown (the field name when none is given)
    int ColumnWidth(int column) const;         // also of a hidden column: the width it shows with
    void SetColumnWidth(int column, int width);
    bool ColumnVisible(int column) const;
    void SetColumnVisible(int column, bool visible);
    int ColumnIndex(int column) const;         // position in the grid, from 0
    void SetColumnIndex(int column, int index);
    // The columns in the order the grid shows them; visibleOnly leaves out the hidden ones.
    QList<int> ColumnsInGridOrder(bool visibleOnly = false) const;

    // A column of buttons showing `caption` (the title, unless one is given); a click on a row's button,
    // or Space on its cell, runs `action` with the row. The column shows no data of the data set.
    TColumnEh AddButtonColumn(const QString& name, const QString& caption, std::function<void(int row)> action,
                              const QString& title = QString(), int width = -1);
    // Draws and edits the cells of `column` through `delegate`, in the frozen part as well.
    void SetColumnDelegate(int column, QAbstractItemDelegate* delegate);

    // --- frozen columns ------------------------------------------------------------------------------
    // The first `count` shown columns in grid order stay in place at the left edge while the others
    // scroll sideways; 0: none (the default). They are drawn by a second view over the grid's left edge
    // that shares its model and selection; clicks there act on the grid, the keys stay with the grid.
    int FrozenCols() const { return frozenCols_; }
    void SetFrozenCols(int count);
    QList<int> FrozenColumns() const;               // the logical columns frozen now
    bool IsFrozenColumn(int column) const;
    int FrozenWidth() const;                        // pixels the frozen columns take; 0 when none
    QTableView* FrozenView() const;                 // null until columns are frozen
    TSumFooter* FrozenFooter() const;               // the footer under the frozen columns

    // Pick lists: an editable column with a pick list edits through a drop-down of its items.
    void SetColumnPickList(int column, const QStringList& items);
    QStringList ColumnPickList(int column) const;
    int ColumnDropDownRows(int column) const;          // rows the drop-down shows; 7 unless set
    void SetColumnDropDownRows(int column, int rows);
    int ColumnDropDownWidth(int column) const;         // 0: as wide as the column
    void SetColumnDropDownWidth(int column, int width);

    // --- look ----------------------------------------------------------------------------------------
    int RowHeight() const;
    void SetRowHeight(int height);
    int TitleHeight() const;
    void SetTitleHeight(int height);
    TSumFooter* Footer() const { return footer_; }
    bool FooterShown() const;
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool on) { showHint_ = on; }
    bool EnterAsTab() const { return enterAsTab_; }
    void SetEnterAsTab(bool on) { enterAsTab_ = on; }
    bool ExtendVertLines() const { return extendVertLines_; }
    void SetExtendVertLines(bool on);
    // Whole-row selection without editing (lists) or cell editing (line grids).
    void SetRowSelect(bool rowSelect);
    void SetEditing(bool editing);
    using QTableView::edit;   // edit(index): a frozen cell opens its editor in the frozen part
    // True while a cell editor is open (in the frozen part as well).
    bool Editing() const;

    // --- sorting by title click ----------------------------------------------------------------------
    TSortMarkerEh SortMarker(int column) const;
    void SetSortMarker(int column, TSortMarkerEh marker);   // the other columns lose theirs
    void ClearSortMarkers();
    // Marks the clicked title before the handler runs: none or up becomes down, down becomes up.
    bool AutoSortMarking() const { return autoSortMarking_; }
    void SetAutoSortMarking(bool on) { autoSortMarking_ = on; }
    // The title-click handler (DsSort on the lists); empty: a click only raises TitleBtnClick.
    TTitleClick OnTitleBtnClick;
    // Clicks a title as the user does (tests, keyboard).
    void ClickTitle(int column);

    // --- layout in an INI file -----------------------------------------------------------------------
    // Restores what `params` names from the grid's keys in `section`. Columns not yet in the grid (a grid
    // whose columns come with its data) take their layout when they appear.
    void RestoreGridLayoutIni(TIniFile& ini, const QString& section, TDBGridEhRestoreParams params = kAllRestoreParams);
    // Writes the layout of every column (and those remembered for columns not shown now) to `section`;
    // other keys of the section stay unless deleteSection.
    void SaveGridLayoutIni(TIniFile& ini, const QString& section, bool deleteSection = false);
    // The name the grid's keys start with: its objectName.
    QString LayoutName() const;

signals:
    void TitleBtnClick(int column);

protected:
    void updateGeometries() override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TFrozenView;
    struct TColumnLayout {
        QString key;             // the key's spelling in the file: the field name (and "#2"... for a repeat)
        int index = -1;
        int width = -1;
        int visible = -1;        // -1 unknown, 0 hidden, 1 shown
        int dropDownRows = -1;
        int dropDownWidth = -1;
    };
    struct TColumnExtra {
        QStringList pickList;
        int dropDownRows = 7;
        int dropDownWidth = 0;
    };

    void titleClicked(int column);
    void columnsAboutToChange();
    void columnsChanged();
    void modelWasReset();
    void captureLayout();
    void resetHeader();
    void applyLayout(TDBGridEhRestoreParams params);
    QStringList columnSignature() const;
    QString layoutKey(int column) const;
    TColumnExtra& extra(int column);
    const TColumnExtra* findExtra(int column) const;
    void updateFooterShown();
    void layoutFooter();
    int footerHeight() const;
    void layoutFrozen();
    void syncFrozenColumns();
    void syncFrozenLook();
    void setSortIndicators();

    TDataSetModel* model_;
    TSumFooter* footer_;
    int tag_ = 0;
    bool showHint_ = false;
    bool enterAsTab_ = true;
    bool extendVertLines_ = true;
    bool autoSortMarking_ = true;
    int sortColumn_ = -1;
    TSortMarkerEh sortMarker_ = smNoneEh;
    QStringList signature_;                       // the fields of the columns the header was set up for
    QHash<QString, TColumnLayout> layout_;        // by layout key: restored or last seen
    QHash<QString, TColumnExtra> extras_;         // by layout key
    QHash<int, int> hiddenWidths_;                // logical column -> width before it was hidden
    QPointer<TDataSetCursorLink> link_;
    bool footerWasShown_ = false;
    bool followLater_ = false;
    int frozenCols_ = 0;
    TFrozenView* frozen_ = nullptr;
    bool syncingFrozen_ = false;
};
