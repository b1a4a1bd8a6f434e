#pragma once
// The grid model: one QAbstractTableModel over a TClientDataSet for QTableView (the system's DBGridEh).
// Columns are chosen fields with titles (by default every field, titled by its name), each editable or
// read-only; editing writes through Edit / Post of the data set. Money shows with 2 decimals, other
// numbers with the decimals chosen per column. Footers (sum, count or a text) per column are given by
// FooterText() and by headerData(section, Qt::Horizontal, FooterRole); TSumFooter draws them under a view.
// A click on a column title sorts (sort() sets the data set's index "px"; the second click descends).
//
// Only data() formats, and only the cells asked for: a view asks for the visible rows alone.
#include "common/data/client_data_set.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractItemView;
class QTableView;

enum class TFooterKind { None, Sum, Count, Text };

struct TGridColumn {
    TGridColumn() = default;
    // {"P_Name", "商品名称"} or {"je", "金额", true}
    TGridColumn(const QString& fieldName, const QString& title = QString(), bool readOnly = false)
        : FieldName(fieldName), Title(title), ReadOnly(readOnly) {}

    QString FieldName;
    QString Title;                     // empty: the field name
    bool ReadOnly = false;
    int Decimals = -1;                 // -1: money 2, float as stored (up to 15 digits); else fixed decimals
    TFooterKind Footer = TFooterKind::None;
    QString FooterText;                // the text of a Text footer
    Qt::Alignment Alignment = {};      // empty: numbers right, text left
    bool CheckBox = false;             // a number shown as a read-only check box (not 0: ticked)
};

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles {
        RawValueRole = Qt::UserRole + 1,   // data(): the cell as a QVariant (money as double)
        FooterRole,                        // headerData(section, Qt::Horizontal, FooterRole): the footer text
        FieldNameRole,                     // headerData(section, Qt::Horizontal, FieldNameRole)
    };

    explicit TDataSetModel(TClientDataSet* dataSet, QObject* parent = nullptr);
    ~TDataSetModel() override;

    TClientDataSet* DataSet() const { return ds_; }
    void SetDataSet(TClientDataSet* dataSet);

    // --- columns -------------------------------------------------------------------------------------
    // An empty list: every field of the data set (the default), following its field definitions; a
    // field keeps the settings (title, footer, decimals...) given to its column across reloads.
    void SetColumns(const QList<TGridColumn>& columns);
    void AddColumn(const TGridColumn& column);
    void AddColumn(const QString& fieldName, const QString& title = QString(), bool readOnly = false);
    const QList<TGridColumn>& Columns() const { return columns_; }
    int ColumnOfField(const QString& fieldName) const;    // -1 when no column shows it
    int FieldIndexOfColumn(int column) const;             // the data set's field index; -1 when absent
    void SetColumnTitle(int column, const QString& title);
    void SetColumnReadOnly(int column, bool readOnly);
    void SetColumnDecimals(int column, int decimals);
    void SetColumnCheckBox(int column);
    void SetColumnFooter(int column, TFooterKind kind, const QString& text = QString());
    void SetColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment ColumnAlignment(int column) const;

    // The whole grid read-only (grids of tag 0) or editable (tag 1).
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }

    // --- footer --------------------------------------------------------------------------------------
    bool HasFooter() const;
    QString FooterText(int column) const;        // formatted as the column shows its cells
    QVariant FooterValue(int column) const;      // sum (double; money exact via FooterMoney), count, text
    engine::Money FooterMoney(int column) const; // the exact sum of a money or integer column
    // A list that holds only the first pages of its rows shows the whole list's figures in its footers:
    // the row count under the count columns and, under a sum column, the sum its field is given here
    // (a sum column without one sums the rows held). Kept until cleared or replaced.
    void SetFooterTotals(int rowCount, const QHash<QString, double>& sums);
    void ClearFooterTotals();
    bool HasFooterTotals() const { return totalsRowCount_ >= 0; }

    // --- rows read as the view needs them ------------------------------------------------------------
    // `more` tells whether rows follow the ones held, `fetch` appends the next of them to the data set;
    // views ask when they are scrolled to the end (canFetchMore / fetchMore).
    void SetMoreRows(std::function<bool()> more, std::function<void()> fetch);
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // --- sorting -------------------------------------------------------------------------------------
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void ToggleSort(int column);                 // first click on a column ascending, the next descending
    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return sortOrder_; }
    bool CanSort(int column) const;              // not the tick column P_SelectZt, nor memo or blob fields

    // Text of the last refused edit (a value that does not fit the field, a refused post).
    QString LastError() const { return lastError_; }
    // True while the model passes on a change of its data set (the cursor link ignores the view then).
    bool UpdatingFromDataSet() const { return updating_ > 0; }

    // --- QAbstractTableModel -------------------------------------------------------------------------
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void footerChanged();
    void dataSetReplaced(TClientDataSet* dataSet);   // SetDataSet gave the model another data set

private:
    struct Column {
        TGridColumn def;
        int field = -1;
        engine::FieldType type = engine::FieldType::String;
        Qt::Alignment alignment;
    };

    void connectDataSet();
    void resolveColumns();
    void resolve(Column& c) const;
    void invalidateFooter();
    QString displayText(const engine::Value& v, const Column& c) const;
    QString editText(const engine::Value& v, const Column& c) const;
    const engine::Value& cell(int row, int field) const;
    bool columnEditable(int column) const;

    QPointer<TClientDataSet> ds_;
    QList<TGridColumn> columns_;
    std::vector<Column> resolved_;
    bool defaultColumns_ = true;
    bool readOnly_ = false;
    int rowCount_ = 0;
    bool resetting_ = false;
    int updating_ = 0;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QString lastError_;
    mutable int lastRow_ = -1;
    mutable bool footerValid_ = false;
    mutable std::vector<QVariant> footerValues_;
    mutable std::vector<engine::Money> footerMoney_;
    int totalsRowCount_ = -1;
    QHash<QString, double> totalsSums_; // by field name in lower case
    std::function<bool()> moreRows_;
    std::function<void()> fetchRows_;
    bool fetching_ = false;
    std::vector<QMetaObject::Connection> connections_;
};

// Keeps the data set's current record and the view's current row together, both ways.
class TDataSetCursorLink : public QObject {
    Q_OBJECT
public:
    TDataSetCursorLink(QAbstractItemView* view, TDataSetModel* model);
    void SyncViewFromDataSet();
    // The view follows a move of the data set's current record at the next turn of the event loop
    // (several moves once), when the view lays out the rows just added anyway, instead of at once: a
    // screen that appends a line per scan does not lay its rows out and scroll at every step of it.
    // The view's own moves still move the data set at once.
    void SetFollowLater(bool later) { followLater_ = later; }

signals:
    void moveRefused(const QString& text);   // the pending record could not be posted when the view moved

private:
    void viewRowChanged(int row);
    void followDataSet();

    QPointer<QAbstractItemView> view_;
    QPointer<TDataSetModel> model_;
    QMetaObject::Connection dataSetConnection_;
    bool syncing_ = false;
    bool followLater_ = false;
    bool syncPending_ = false;
};

// Links a view (with the model set on it) to the model's data set; the link belongs to the view.
TDataSetCursorLink* LinkCurrentRecord(QAbstractItemView* view, TDataSetModel* model);

// Title-click sorting on a view of a TDataSetModel: a click sorts ascending, the next click on the same
// title descending. Unlike a bare setSortingEnabled(true) it does not sort by the first column at once.
void EnableTitleSort(QTableView* view);

// The sum footer row drawn under a QTableView, aligned with its columns; the grid services lay it out.
class TSumFooter : public QWidget {
    Q_OBJECT
public:
    TSumFooter(QTableView* view, TDataSetModel* model, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QTableView> view_;
    QPointer<TDataSetModel> model_;
};
