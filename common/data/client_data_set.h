#pragma once
// The client data set: the rows of a query or a document held by a screen, as a Delphi programmer knows
// TClientDataSet. Field definitions (name, type, size), rows stored as engine::Row, a current record,
// the states Browse / Edit / Insert, an index by field names, a filter, locate, sums, and loading from and
// saving to an engine::Packet. Field names are found without regard to case.
//
//     CDS.setData(std::move(packet));              // Select_SQL: replaces everything, field defs included
//     CDS.First();
//     while (!CDS.Eof()) { total += CDS.FieldByName("je").AsMoney(); CDS.Next(); }
//     CDS.Append(); CDS.FieldByName("P_ID").SetAsString("001"); CDS.Post();
//
// Values are converted to QString / numbers only in the field accessor; the rows keep the packet's values.
// Text compares and sorts without regard to ASCII case (as SQLite's NOCASE), otherwise by code point;
// dates are text and compare as text; money is exact (four decimals).
#include "engine/common/money.h"
#include "engine/packet/packet.h"

#include <QByteArray>
#include <QDateTime>
#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

// An error of a data set (wrong state, unknown field, a value that does not fit the field).
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

class TClientDataSet;

// A light accessor of one field of the active record (the current record, the edit buffer while editing,
// or the record being tested by a filter). Valid while the data set keeps its field definitions.
class TField {
public:
    TField() = default;
    TField(TClientDataSet* dataSet, int index) : ds_(dataSet), index_(index) {}

    bool isValid() const { return ds_ != nullptr; }
    int Index() const { return index_; }
    QString FieldName() const;
    engine::FieldType DataType() const;
    int Size() const;
    TClientDataSet* DataSet() const { return ds_; }

    bool IsNull() const;
    QString AsString() const;         // null gives ""; money without trailing zeros; Boolean "True"/"False"
    int AsInteger() const;            // null gives 0; float and money are rounded
    qint64 AsLargeInt() const;
    double AsFloat() const;
    engine::Money AsMoney() const;    // exact for money fields
    engine::Money AsCurrency() const { return AsMoney(); }
    bool AsBoolean() const;
    QDateTime AsDateTime() const;     // from the text "yyyy-mm-dd[ hh:mm[:ss]]"; invalid when null
    QByteArray AsBytes() const;
    QVariant Value() const;           // null QVariant for null; money as double
    const engine::Value& RawValue() const;

    // Setters convert to the field's own type; they require the data set in Edit or Insert state.
    // An empty text sets a numeric, money, Boolean or date field to null.
    void SetAsString(const QString& value) const;
    void SetAsInteger(qint64 value) const;
    void SetAsLargeInt(qint64 value) const { SetAsInteger(value); }
    void SetAsFloat(double value) const;
    void SetAsMoney(engine::Money value) const;
    void SetAsCurrency(engine::Money value) const { SetAsMoney(value); }
    void SetAsBoolean(bool value) const;
    void SetAsDateTime(const QDateTime& value) const; // stored as "yyyy-MM-dd hh:mm:ss"
    void SetAsBytes(const QByteArray& value) const;
    void SetValue(const QVariant& value) const;       // null QVariant clears
    void SetRawValue(engine::Value value) const;      // stored as given
    // The source's value through this field's own setter (SetAsString(source.AsString()) for a text
    // field, SetAsMoney(source.AsMoney()) for money ...); a value the source already holds in this
    // field's type is copied as it is, without a conversion on the way.
    void Assign(const TField& source) const;
    void Clear() const;                               // sets null

    // A read-only field refuses every setter ("Field 'X' cannot be modified").
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly) const;
    bool CanModify() const;                           // neither the field nor its data set is read-only

private:
    TClientDataSet* ds_ = nullptr;
    int index_ = -1;
};

class TClientDataSet : public QObject {
    Q_OBJECT
public:
    using FilterFunc = std::function<bool(const TClientDataSet&)>;
    using RecordEvent = std::function<void(TClientDataSet&)>;

    explicit TClientDataSet(QObject* parent = nullptr);
    ~TClientDataSet() override;

    // --- field definitions, opening, loading and saving ---------------------------------------------
    // FieldDefs are the declared definitions; CreateDataSet makes them the fields of an empty data set.
    const std::vector<engine::FieldDef>& FieldDefs() const { return fieldDefs_; }
    void AddFieldDef(const QString& name, engine::FieldType type, int size = 0);
    void ClearFieldDefs() { fieldDefs_.clear(); }
    void CreateDataSet();
    // Replaces the whole contents, field definitions included; the packet's rows are moved in.
    // The state becomes Browse and the first record current. An index whose fields still exist is kept.
    void setData(engine::Packet packet);
    // All rows in load order (not the index order, not filtered), without a pending edit.
    engine::Packet data() const;
    // Makes this data set a copy of the other's field definitions and rows.
    void CopyFrom(const TClientDataSet& source);
    // Adds rows of the same fields after the last one (the next page of a list read a page at a time);
    // the current record stays where it is. A pending edit is posted first.
    void AppendRows(std::vector<engine::Row> rows);
    void EmptyDataSet();          // removes every row, keeps the fields
    void Close();                 // removes every row; the data set becomes inactive
    bool Active() const { return state_ != dsInactive; }

    // --- fields --------------------------------------------------------------------------------------
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    const std::vector<engine::FieldDef>& Fields() const { return fields_; }
    TField Field(int index) const;                    // by position; throws when out of range
    TField FieldByName(const QString& name) const;    // throws "Field 'name' not found"
    TField FindField(const QString& name) const;      // an invalid accessor when absent
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }
    int FieldIndex(const QString& name) const;        // -1 when absent
    // Moves on whenever the fields are defined anew (in any data set of the run), so that positions
    // found by name can be kept as long as it stays the same.
    quint64 FieldsVersion() const { return fieldsVersion_; }

    // --- current record ------------------------------------------------------------------------------
    int RecordCount() const { return visibleCount(); }
    bool IsEmpty() const { return visibleCount() == 0; }
    int RecNo() const { return cur_ + 1; }            // 1-based; 0 when empty
    void SetRecNo(int recNo) { MoveTo(recNo - 1); }
    int CurrentRow() const { return cur_; }           // 0-based position in the view; -1 when empty
    void MoveTo(int row);                             // clamped to the rows
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }

    // --- editing -------------------------------------------------------------------------------------
    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }
    void Append();                // a new record at the end
    void Insert();                // a new record before the current one
    void Edit();                  // on an empty data set: Insert
    void Post();                  // nothing in Browse
    void Cancel();                // nothing in Browse
    void Delete();                // the current record; the next one becomes current
    // Navigation, Append, Insert, Locate and index changes post a modified pending record first
    // (and cancel an unmodified one), as Delphi's CheckBrowseMode.
    void CheckBrowseMode();

    // A read-only data set refuses Append, Insert, Edit and Delete ("Cannot modify a read-only dataset").
    // Field read-only flags last until the fields are replaced (setData, CreateDataSet, CopyFrom).
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool ReadOnly() const { return readOnly_; }
    bool FieldReadOnly(int field) const;
    void SetFieldReadOnly(int field, bool readOnly);

    RecordEvent OnNewRecord;      // runs after Append / Insert, may set default values
    RecordEvent BeforePost;       // may throw to refuse the post (the record stays in edit)

    // --- index ---------------------------------------------------------------------------------------
    // IndexFieldNames "P_Name;P_ID"; the fields named in descFields sort descending. Empty: load order.
    void SetIndexFieldNames(const QString& fieldNames, const QString& descFields = QString());
    QString IndexFieldNames() const { return indexFieldNames_; }
    // Named indexes, as AddIndex(Name, Fields, [ixDescending], DescFields) of Delphi.
    void AddIndex(const QString& name, const QString& fieldNames, bool descending = false,
                  const QString& descFields = QString());
    void DeleteIndex(const QString& name);
    bool HasIndex(const QString& name) const;
    void SetIndexName(const QString& name);           // empty: load order
    QString IndexName() const { return indexName_; }

    // --- filter --------------------------------------------------------------------------------------
    // The predicate reads the record under test through FieldByName / TField of this data set.
    void SetFilter(FilterFunc filter);
    void SetFiltered(bool filtered);
    bool Filtered() const { return filtered_; }
    void Refilter();              // applies the filter again (after the data its predicate uses changed)

    // --- searching and sums --------------------------------------------------------------------------
    // One field and a value, or "A;B" and a QVariantList. Makes the found record current.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = {});
    // The value of resultFields ("A" or "A;B", then a QVariantList) of the first record that matches,
    // without moving the current record; a null QVariant (or nulls) when none matches.
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) const;
    // Sums over the visible rows (filter applied), posted values. Money and integer sums are exact.
    engine::Money SumMoney(const QString& fieldName) const;
    double Sum(const QString& fieldName) const;
    engine::Money SumMoney(int fieldIndex) const;
    double Sum(int fieldIndex) const;

    // --- controls ------------------------------------------------------------------------------------
    // While disabled, no signal is sent; EnableControls then sends one dataSetChanged and currentChanged.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }

    // --- fast access for grids and loops (row = position in the view, as CurrentRow) -------------------
    const engine::Value& value(int row, int field) const;    // posted value
    const engine::Value& currentValue(int field) const;      // the active record's value (edit buffer)
    const engine::Row& row(int row) const;
    // A posted value read as TField reads it, without moving the current record (so without a signal).
    QString StringAt(int row, int field) const;
    double FloatAt(int row, int field) const;
    engine::Money MoneyAt(int row, int field) const;
    int IntegerAt(int row, int field) const;
    bool BooleanAt(int row, int field) const;
    // A hint that rows from this one on are about to be read in order (a grid scrolling down): fetches
    // the memory of the next rows ahead of time. Costs nothing visible when the rows are read otherwise.
    void prefetchRows(int row) const;

signals:
    void dataSetAboutToChange();          // contents, order or fields are about to change entirely
    void dataSetChanged();
    void rowsAboutToBeAppended(int first, int last); // AppendRows without an index or a filter
    void rowsAppended(int first, int last);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);             // values of one row (or the edit buffer of the current row)
    void currentChanged(int row);         // the current record moved (or the data set was replaced)
    void stateChanged(TDataSetState state);

private:
    friend class TField;
    struct SortKey {
        int field;
        bool descending;
    };
    struct IndexDef {
        QString name, fields, descFields;
        bool descending = false;
    };

    int visibleCount() const { return viewActive_ ? static_cast<int>(view_.size()) : static_cast<int>(rows_.size()); }
    int rowIndexAt(int pos) const { return viewActive_ ? view_[static_cast<std::size_t>(pos)] : pos; }
    const engine::Row* activeRow() const;
    engine::Value& editableCell(int field);
    void checkActive() const;
    void checkEditing() const;
    void checkCanModify() const;
    void setState(TDataSetState state);
    void setCurrent(int pos, bool force = false);
    void startNewRecord(bool append);
    std::vector<SortKey> resolveKeys(const QString& fieldNames, const QString& descFields, bool descending) const;
    void applyIndex(std::vector<SortKey> keys);
    void fieldSet();
    void rebuildView();
    void sortView(std::vector<int>& view) const;
    int findRecord(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) const;
    bool passesFilter(const engine::Row& row) const;
    bool lessRows(const engine::Row& a, int ia, const engine::Row& b, int ib) const;
    int findPosition(const engine::Row& row, int rowIndex, int skipPos) const;
    void replaceContents(std::vector<engine::FieldDef> fields, std::vector<engine::Row> rows);
    static std::uint32_t fieldNameKey(const QString& name);
    static bool sameAsciiName(const QString& a, const QString& b);

    std::vector<engine::FieldDef> fieldDefs_;
    std::vector<engine::FieldDef> fields_;
    std::vector<QString> fieldNames_;
    std::vector<std::uint32_t> fieldNameKeys_; // fieldNameKey of each name
    quint64 fieldsVersion_ = 0;
    std::vector<char> fieldReadOnly_;
    bool readOnly_ = false;
    std::vector<engine::Row> rows_;       // load order
    std::vector<int> view_;               // positions -> rows_ while an index or a filter is active
    bool viewActive_ = false;

    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    TDataSetState state_ = dsInactive;
    bool modified_ = false;
    engine::Row buffer_;                  // the record being edited or inserted
    int editRow_ = -1;                    // rows_ index being edited
    int insertAt_ = -1;                   // rows_ index where an inserted record goes

    std::vector<SortKey> keys_;
    QString indexFieldNames_;
    QString indexDescFields_;
    QString indexName_;
    std::vector<IndexDef> indexDefs_;

    FilterFunc filter_;
    bool filtered_ = false;
    mutable const engine::Row* filterRow_ = nullptr;

    int disabled_ = 0;
    bool pendingData_ = false;     // contents changed while controls were disabled
    bool pendingCursor_ = false;
    bool pendingState_ = false;
};

// Fields of data sets found by their names once for each definition of the fields, for code that
// reads or fills the same fields of a row over and over (a scan's lookup row and its line).
class TFieldsByName {
public:
    TFieldsByName(std::initializer_list<const char*> names);
    // The field of the `which`-th name in `dataSet`; a name it lacks fails as FieldByName does.
    TField operator()(const TClientDataSet& dataSet, int which);

private:
    std::vector<QString> names_;
    std::vector<int> indexes_;
    quint64 version_ = 0;
};

// The texts of one field of every row, from the first row to the last (moves the cursor).
QStringList FieldTexts(TClientDataSet& cds, const QString& field);
// The text of `field` in the current row; empty when there is no row or no such field.
QString FieldText(const TClientDataSet& ds, const char* field);
