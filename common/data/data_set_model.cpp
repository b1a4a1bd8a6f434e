/*
 * Presents the rows of a TClientDataSet to Qt views, keeps the view's current row and the data
 * set's current record together, and paints a strip of totals under the grid. Data set signals are
 * turned into the begin/end calls Qt expects, with a cached row count and a resolved copy of the
 * columns updated between them. Cell edits go the other way: move, Edit, set the field, Post.
 * Sorting is handed to an index of the data set, whose change signal then resets the model. Footer
 * totals are cached until a change invalidates them, and the repaint that follows asks for them
 * again.
 */
#include "common/data/data_set_model.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>

using engine::FieldType;
using engine::Money;
using engine::Value;

namespace {

const Value kNoValue{};
// Name of the index that sort() creates and removes. The dataSetChanged handler compares the
// active index with it to decide whether the remembered sort column still holds.
const QString kSortIndex = QStringLiteral("px");

// Indexed by exponent and ending at 10^9, so decimals must be capped at 9 before they reach
// fixedText.
constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Fixed-point text of value / 10^scale with the given decimals, rounded half away from zero; no locale,
// no intermediate std::string.
QString fixedText(std::int64_t value, int scale, int decimals)
{
    // Negated as unsigned, because negating the smallest int64 as a signed number would overflow.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Adding half the divisor before dividing rounds the magnitude, so both signs round away from
    // zero: raw 12350 at scale 4 with 2 decimals gives (12350 + 50) / 100 = 124, "1.24", and
    // -12350 gives "-1.24".
    if (decimals < scale) {
        const auto divisor = static_cast<std::uint64_t>(kPow10[scale - decimals]);
        magnitude = (magnitude + divisor / 2) / divisor;
    } else if (decimals > scale) {
        magnitude *= static_cast<std::uint64_t>(kPow10[decimals - scale]);
    }
    // Filled from the end backwards, since the digits come out lowest first. A 64-bit magnitude
    // has at most 20 digits, so digits, point and sign fit easily.
    char16_t buffer[48];
    int p = 48;
    // A negative value that rounds to zero loses its sign: -0.004 with two decimals reads "0.00",
    // not "-0.00".
    const bool negative = value < 0 && magnitude != 0;
    for (int d = 0; d < decimals; ++d) {
        buffer[--p] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    }
    if (decimals > 0) buffer[--p] = u'.';
    // Runs at least once, so a value below one keeps its leading zero: magnitude 5 with two
    // decimals becomes "0.05".
    do {
        buffer[--p] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative) buffer[--p] = u'-';
    return QString(reinterpret_cast<const QChar*>(buffer + p), 48 - p);
}

// Negative decimals mean no fixed format: up to 15 significant digits are shown. Otherwise the
// value is scaled to an integer and shares fixedText's rounding.
QString floatText(double v, int decimals)
{
    if (decimals < 0) return QString::number(v, 'g', 15);
    if (decimals > 9) decimals = 9;
    const double scaled = v * static_cast<double>(kPow10[decimals]);
    // Below 9.0e15 the scaled value fits an int64 and lies within the range where a double holds
    // whole numbers exactly. Larger values, infinities and NaN take Qt's own formatting instead.
    if (std::isfinite(scaled) && std::fabs(scaled) < 9.0e15) return fixedText(std::llround(scaled), decimals, decimals);
    return QString::number(v, 'f', decimals);
}

// Money for editing: every significant decimal, at least two.
QString moneyEditText(Money m)
{
    // Trailing zeros are cut until two decimals remain: "12.3450" becomes "12.345" and "12.0000"
    // becomes "12.00".
    QString text = QString::fromStdString(m.toString(4));
    while (text.endsWith(u'0') && text.indexOf(u'.') >= 0 && text.size() - text.indexOf(u'.') > 3) text.chop(1);
    return text;
}

bool isNumeric(FieldType t) { return t == FieldType::Integer || t == FieldType::Float || t == FieldType::Money; }

} // namespace

// ================================================================================================
// TDataSetModel
// ================================================================================================

TDataSetModel::TDataSetModel(TClientDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent), ds_(dataSet)
{
    connectDataSet();
    resolveColumns();
    // The count is cached rather than read from the data set on each call, because Qt expects
    // rowCount() to change between the begin and end calls, not at the moment the data set
    // changes.
    rowCount_ = ds_ ? ds_->RecordCount() : 0;
}

TDataSetModel::~TDataSetModel() = default;

void TDataSetModel::SetDataSet(TClientDataSet* dataSet)
{
    // The old data set's connections are dropped before ds_ is exchanged, so that its later
    // signals cannot alter a model that now shows another one. The sort mark goes too, as it
    // described the old data set's index.
    beginResetModel();
    for (auto& c : connections_) disconnect(c);
    connections_.clear();
    ds_ = dataSet;
    connectDataSet();
    resolveColumns();
    rowCount_ = ds_ ? ds_->RecordCount() : 0;
    sortColumn_ = -1;
    invalidateFooter();
    endResetModel();
    // Sent after the reset has ended, so a listener such as the cursor link already finds the new
    // rows and columns when it reconnects.
    emit dataSetReplaced(dataSet);
}

void TDataSetModel::connectDataSet()
{
    if (!ds_) return;
    TClientDataSet* ds = ds_;
    // Counts the handlers under way for as long as each one runs. A counter rather than a flag
    // lets one handler run inside another without the inner one ending the mark early.
    struct Updating {
        int& n;
        explicit Updating(int& c) : n(c) { ++n; }
        ~Updating() { --n; }
    };
    connections_.push_back(connect(ds, &TClientDataSet::dataSetAboutToChange, this, [this] {
        // Several announcements may come before one dataSetChanged; just the first opens the
        // reset, so that begin and end stay paired.
        if (resetting_) return;
        Updating u(updating_);
        resetting_ = true;
        beginResetModel();
    }));
    connections_.push_back(connect(ds, &TClientDataSet::dataSetChanged, this, [this] {
        Updating u(updating_);
        // A change that arrives without an announcement opens its own reset here, so endResetModel
        // below has its partner in both cases.
        if (!resetting_) beginResetModel();
        resetting_ = false;
        resolveColumns();
        rowCount_ = ds_ ? ds_->RecordCount() : 0;
        // When another index, or none, has become active, the rows no longer follow the column
        // remembered here, and the next ToggleSort on it must start ascending again.
        if (ds_ && ds_->IndexName().compare(kSortIndex, Qt::CaseInsensitive) != 0) sortColumn_ = -1;
        invalidateFooter();
        endResetModel();
    }));
    connections_.push_back(connect(ds, &TClientDataSet::rowsAboutToBeAppended, this, [this](int first, int last) {
        Updating u(updating_);
        beginInsertRows(QModelIndex(), first, last);
    }));
    connections_.push_back(connect(ds, &TClientDataSet::rowsAppended, this, [this](int, int) {
        Updating u(updating_);
        // The new count must be in place between beginInsertRows and endInsertRows, because views
        // ask for rowCount() as soon as the insertion ends. The single-row insert and remove
        // handlers below keep the same order.
        rowCount_ = ds_->RecordCount();
        endInsertRows();
        invalidateFooter();
    }));
    connections_.push_back(connect(ds, &TClientDataSet::rowAboutToBeInserted, this, [this](int row) {
        Updating u(updating_);
        beginInsertRows(QModelIndex(), row, row);
    }));
    connections_.push_back(connect(ds, &TClientDataSet::rowInserted, this, [this](int) {
        Updating u(updating_);
        rowCount_ = ds_->RecordCount();
        endInsertRows();
        invalidateFooter();
    }));
    connections_.push_back(connect(ds, &TClientDataSet::rowAboutToBeRemoved, this, [this](int row) {
        Updating u(updating_);
        beginRemoveRows(QModelIndex(), row, row);
    }));
    connections_.push_back(connect(ds, &TClientDataSet::rowRemoved, this, [this](int) {
        Updating u(updating_);
        rowCount_ = ds_->RecordCount();
        endRemoveRows();
        invalidateFooter();
    }));
    connections_.push_back(connect(ds, &TClientDataSet::rowChanged, this, [this](int row) {
        // The signal can name a row the model has not counted yet, and a model without columns has
        // no valid index to report.
        if (row < 0 || row >= rowCount_ || resolved_.empty()) return;
        // The signal does not say which field changed, so the whole row is reported.
        emit dataChanged(index(row, 0), index(row, static_cast<int>(resolved_.size()) - 1));
        invalidateFooter();
    }));
    connections_.push_back(connect(ds, &QObject::destroyed, this, [this] {
        beginResetModel();
        // The handles can simply be forgotten: Qt removes a sender's connections when the sender
        // is destroyed.
        connections_.clear();
        rowCount_ = 0;
        resetting_ = false;
        resolveColumns();
        invalidateFooter();
        endResetModel();
    }));
}

// Ties a column to a field by name. A column whose field is absent gets field -1 and stays in the
// grid with empty cells. An alignment set on the column wins; otherwise numbers go right and the
// rest left.
void TDataSetModel::resolve(Column& c) const
{
    c.field = ds_ ? ds_->FieldIndex(c.def.FieldName) : -1;
    c.type = c.field >= 0 ? ds_->Fields()[static_cast<std::size_t>(c.field)].type : FieldType::String;
    if (c.def.Alignment) c.alignment = c.def.Alignment;
    else c.alignment = (isNumeric(c.type) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// Must run whenever the field definitions or the column list may have changed, since resolved_
// stores field positions. It keeps resolved_ parallel to columns_, one entry for each, and the
// other methods index both with the same column number.
void TDataSetModel::resolveColumns()
{
    if (defaultColumns_) {
        // Every field; a field that already had a column keeps that column's settings.
        QList<TGridColumn> columns;
        if (ds_)
            for (const auto& f : ds_->Fields()) {
                TGridColumn c;
                c.FieldName = QString::fromStdString(f.name);
                // Matched by name, so a title or width of decimals survives a reload even if the
                // field has moved to another position. Columns of fields that are gone are dropped
                // with their settings.
                for (const auto& old : columns_)
                    if (old.FieldName.compare(c.FieldName, Qt::CaseInsensitive) == 0) { c = old; break; }
                columns << c;
            }
        columns_ = columns;
    }
    resolved_.clear();
    resolved_.reserve(static_cast<std::size_t>(columns_.size()));
    for (const auto& def : columns_) {
        Column c;
        c.def = def;
        resolve(c);
        resolved_.push_back(c);
    }
}

void TDataSetModel::SetColumns(const QList<TGridColumn>& columns)
{
    beginResetModel();
    // An empty list returns the model to one column for each field of the data set.
    defaultColumns_ = columns.isEmpty();
    columns_ = columns;
    resolveColumns();
    sortColumn_ = -1;
    invalidateFooter();
    endResetModel();
}

void TDataSetModel::AddColumn(const TGridColumn& column)
{
    // The first explicit column replaces the automatic ones instead of joining them, which changes
    // the whole column set and therefore needs a reset rather than an insertion.
    if (defaultColumns_) {
        beginResetModel();
        defaultColumns_ = false;
        columns_.clear();
        columns_ << column;
        resolveColumns();
        invalidateFooter();
        endResetModel();
        return;
    }
    const int at = static_cast<int>(columns_.size());
    beginInsertColumns(QModelIndex(), at, at);
    columns_ << column;
    Column c;
    c.def = column;
    resolve(c);
    resolved_.push_back(c);
    invalidateFooter();
    endInsertColumns();
}

void TDataSetModel::AddColumn(const QString& fieldName, const QString& title, bool readOnly)
{
    TGridColumn c;
    c.FieldName = fieldName;
    c.Title = title;
    c.ReadOnly = readOnly;
    AddColumn(c);
}

// Finds the first column on the field, ignoring case, or -1. Two columns may show the same field;
// the later one is not found this way.
int TDataSetModel::ColumnOfField(const QString& fieldName) const
{
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        if (columns_[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TDataSetModel::FieldIndexOfColumn(int column) const
{
    if (column < 0 || column >= static_cast<int>(resolved_.size())) return -1;
    return resolved_[static_cast<std::size_t>(column)].field;
}

void TDataSetModel::SetColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= static_cast<int>(resolved_.size())) return;
    // Both copies are written, here and in the setters below: cells and headers are drawn from
    // resolved_, but resolveColumns rebuilds that from columns_, so a setting put in one alone
    // would be ignored now or lost at the next reload.
    columns_[column].Title = title;
    resolved_[static_cast<std::size_t>(column)].def.Title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TDataSetModel::SetColumnReadOnly(int column, bool readOnly)
{
    if (column < 0 || column >= static_cast<int>(resolved_.size())) return;
    columns_[column].ReadOnly = readOnly;
    resolved_[static_cast<std::size_t>(column)].def.ReadOnly = readOnly;
}

void TDataSetModel::SetColumnDecimals(int column, int decimals)
{
    if (column < 0 || column >= static_cast<int>(resolved_.size())) return;
    columns_[column].Decimals = decimals;
    resolved_[static_cast<std::size_t>(column)].def.Decimals = decimals;
    // With no rows there is no valid last index to report. The footer is invalidated in any case,
    // since its sums are formatted with the same decimals.
    if (rowCount_ > 0) emit dataChanged(index(0, column), index(rowCount_ - 1, column), {Qt::DisplayRole});
    invalidateFooter();
}

void TDataSetModel::SetColumnCheckBox(int column)
{
    if (column < 0 || column >= static_cast<int>(resolved_.size())) return;
    columns_[column].CheckBox = true;
    resolved_[static_cast<std::size_t>(column)].def.CheckBox = true;
    // The text role is reported as well, because data() blanks the text of a column shown as a
    // check box.
    if (rowCount_ > 0) emit dataChanged(index(0, column), index(rowCount_ - 1, column), {Qt::DisplayRole, Qt::CheckStateRole});
}

void TDataSetModel::SetColumnFooter(int column, TFooterKind kind, const QString& text)
{
    if (column < 0 || column >= static_cast<int>(resolved_.size())) return;
    columns_[column].Footer = kind;
    columns_[column].FooterText = text;
    resolved_[static_cast<std::size_t>(column)].def.Footer = kind;
    resolved_[static_cast<std::size_t>(column)].def.FooterText = text;
    invalidateFooter();
}

void TDataSetModel::SetColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= static_cast<int>(resolved_.size())) return;
    columns_[column].Alignment = alignment;
    resolved_[static_cast<std::size_t>(column)].def.Alignment = alignment;
    // Resolving again turns an empty alignment back into the default for the field's type.
    resolve(resolved_[static_cast<std::size_t>(column)]);
    if (rowCount_ > 0) emit dataChanged(index(0, column), index(rowCount_ - 1, column), {Qt::TextAlignmentRole});
}

void TDataSetModel::SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

Qt::Alignment TDataSetModel::ColumnAlignment(int column) const
{
    if (column < 0 || column >= static_cast<int>(resolved_.size())) return Qt::AlignLeft | Qt::AlignVCenter;
    return resolved_[static_cast<std::size_t>(column)].alignment;
}

// --- cells --------------------------------------------------------------------------------------

int TDataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCount_; }
// Cells have no children, so a valid parent has neither rows nor columns.
int TDataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(resolved_.size()); }

const Value& TDataSetModel::cell(int row, int field) const
{
    // The current record while it is edited shows the edit buffer, as a data-aware grid does.
    if (ds_->State() == dsEdit && row == ds_->CurrentRow()) return ds_->currentValue(field);
    // Reached for an insert too, since the buffer is read in the dsEdit state alone. The caller
    // must have checked ds_, the row and that field is not -1.
    return ds_->value(row, field);
}

QString TDataSetModel::displayText(const Value& v, const Column& c) const
{
    // Chosen by what the value holds, not by the column's type, so a value of another kind than
    // its field still displays. The case numbers rest on the order of the alternatives in
    // engine::Value and must follow any change to it.
    switch (v.index()) {
    case 0: return QString();
    case 1:
        if (c.def.Decimals > 0) return fixedText(std::get<std::int64_t>(v), 0, std::min(c.def.Decimals, 9));
        return fixedText(std::get<std::int64_t>(v), 0, 0);
    case 2: return floatText(std::get<double>(v), c.def.Decimals);
    case 3: return QString(); // shown as a check box
    case 4: {
        const std::string& s = std::get<std::string>(v);
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    }
    case 5: {
        // Money shows two decimals unless the column says otherwise, and at most the four it
        // stores: raw 123456 reads "12.35" by default and "12.3456" with four.
        const int decimals = c.def.Decimals < 0 ? 2 : std::min(c.def.Decimals, 4);
        return fixedText(std::get<Money>(v).raw(), 4, decimals);
    }
    default: return QStringLiteral("(BLOB)");
    }
}

// The text an editor starts with. setData compares the returned text with this one to recognise an
// untouched cell, so it carries more digits than the display and ignores the column's decimals.
QString TDataSetModel::editText(const Value& v, const Column& c) const
{
    (void)c;
    switch (v.index()) {
    case 0: return QString();
    case 1: return QString::number(std::get<std::int64_t>(v));
    case 2: return QString::number(std::get<double>(v), 'g', 15);
    case 3: return std::get<bool>(v) ? QStringLiteral("True") : QStringLiteral("False");
    case 4: return QString::fromUtf8(std::get<std::string>(v));
    case 5: return moneyEditText(std::get<Money>(v));
    default: return QString();
    }
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    if (!ds_ || !index.isValid()) return QVariant();
    const int row = index.row(), col = index.column();
    if (row >= rowCount_ || col >= static_cast<int>(resolved_.size())) return QVariant();
    const Column& c = resolved_[static_cast<std::size_t>(col)];
    if (c.field < 0) return QVariant();
    if (row != lastRow_) {
        // Cells of the same row come in groups, so the hint is given once, when the row first
        // steps down by one. Jumps and upward moves give none.
        if (row == lastRow_ + 1) ds_->prefetchRows(row); // read in order, as a grid scrolling down
        lastRow_ = row;
    }
    if (c.def.CheckBox && c.type != FieldType::Boolean) {
        // A flag stored as a number: ticked when it is not 0, never edited here.
        if (role == Qt::DisplayRole || role == Qt::EditRole) return QString();
        if (role == Qt::CheckStateRole) {
            const Value& v = cell(row, c.field);
            bool on = false;
            // Null, 0, an empty text and the text "0" are unticked; a text such as "00" or "N"
            // counts as ticked.
            if (const auto* i = std::get_if<std::int64_t>(&v)) on = *i != 0;
            else if (const auto* d = std::get_if<double>(&v)) on = *d != 0;
            else if (const auto* t = std::get_if<std::string>(&v)) on = !t->empty() && *t != "0";
            return on ? Qt::Checked : Qt::Unchecked;
        }
    }
    switch (role) {
    case Qt::DisplayRole: return displayText(cell(row, c.field), c);
    case Qt::EditRole:
        // Given as a bool, with null read as false, because a Boolean cell has no text to edit.
        if (c.type == FieldType::Boolean) {
            const Value& v = cell(row, c.field);
            return std::holds_alternative<bool>(v) ? std::get<bool>(v) : false;
        }
        return editText(cell(row, c.field), c);
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.alignment);
    case Qt::CheckStateRole: {
        if (c.type != FieldType::Boolean) return QVariant();
        const Value& v = cell(row, c.field);
        bool on = false;
        if (const auto* b = std::get_if<bool>(&v)) on = *b;
        else if (const auto* i = std::get_if<std::int64_t>(&v)) on = *i != 0;
        return on ? Qt::Checked : Qt::Unchecked;
    }
    // Hands out the value in its own type instead of as text, with money as a double, so a reader
    // can compute with it without parsing.
    case RawValueRole: {
        const Value& v = cell(row, c.field);
        switch (v.index()) {
        case 0: return QVariant();
        case 1: return QVariant::fromValue<qlonglong>(std::get<std::int64_t>(v));
        case 2: return std::get<double>(v);
        case 3: return std::get<bool>(v);
        case 4: return QString::fromUtf8(std::get<std::string>(v));
        case 5: return std::get<Money>(v).toDouble();
        default: return QByteArray::fromStdString(std::get<engine::Bytes>(v).data);
        }
    }
    default: return QVariant();
    }
}

// The one test behind both flags() and setData(), so a cell offered for editing is judged by the
// same rule when it is written. It asks the data set each time, so a change of its read-only flags
// takes effect without telling the model.
bool TDataSetModel::columnEditable(int column) const
{
    if (readOnly_ || !ds_ || column < 0 || column >= static_cast<int>(resolved_.size())) return false;
    const Column& c = resolved_[static_cast<std::size_t>(column)];
    return !c.def.ReadOnly && c.field >= 0 && c.type != FieldType::Blob && !ds_->ReadOnly() && !ds_->FieldReadOnly(c.field);
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (columnEditable(index.column())) {
        // A Boolean is ticked directly in the cell, so it is made checkable and not editable,
        // which would open an editor.
        if (resolved_[static_cast<std::size_t>(index.column())].type == FieldType::Boolean) f |= Qt::ItemIsUserCheckable;
        else f |= Qt::ItemIsEditable;
    }
    return f;
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount_ || !columnEditable(index.column())) return false;
    const Column& c = resolved_[static_cast<std::size_t>(index.column())];
    const bool boolean = c.type == FieldType::Boolean;
    // A Boolean accepts a tick or an edited value; the other types accept an edited value and
    // nothing else.
    if (boolean ? (role != Qt::CheckStateRole && role != Qt::EditRole) : role != Qt::EditRole) return false;
    // Copied out before the data set is touched: the calls below send signals whose handlers may
    // rebuild resolved_, and c would then refer to an entry that is gone.
    const int field = c.field;
    const int row = index.row();

    // Leaving an editor without typing must not post. It would also lose precision: a stored
    // 0.30000000000000004 is edited as "0.3" and would be written back as that.
    if (!boolean && value.toString() == editText(ds_->value(row, field), c)) return true; // unchanged
    TClientDataSet* ds = ds_;
    try {
        // Moving posts a modified record that is still pending, so this step can already fail. It
        // has to come before Edit, which works on the current record.
        if (ds->CurrentRow() != row) ds->MoveTo(row);
        ds->Edit();
        const TField f = ds->Field(field);
        if (boolean) {
            const bool on = role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toBool();
            f.SetAsBoolean(on);
        } else {
            f.SetAsString(value.toString());
        }
        // Each cell is posted at once, so a refusal by BeforePost is reported for the cell that
        // caused it.
        ds->Post();
    } catch (const std::exception& e) {
        // A refusal from any step ends here: the reason is kept in lastError_, the edit is
        // cancelled so that the row shows its posted values, and the view learns of it by the
        // false result.
        lastError_ = QString::fromUtf8(e.what());
        if (ds_) ds_->Cancel();
        return false;
    }
    lastError_.clear();
    return true;
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) return section + 1;
        return QVariant();
    }
    if (section < 0 || section >= static_cast<int>(resolved_.size())) return QVariant();
    const Column& c = resolved_[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole: return c.def.Title.isEmpty() ? c.def.FieldName : c.def.Title;
    // Makes the first click on a column title sort ascending.
    case Qt::InitialSortOrderRole: return static_cast<int>(Qt::AscendingOrder);
    case FooterRole: return FooterText(section);
    case FieldNameRole: return c.def.FieldName;
    default: return QVariant();
    }
}

// --- footer -------------------------------------------------------------------------------------

void TDataSetModel::invalidateFooter()
{
    // The signal is sent if totals had been computed, even when no column has a footer now, so a
    // strip that just lost its last total is repainted. A grid that never used footers stays
    // silent.
    const bool had = footerValid_;
    footerValid_ = false;
    if (had || HasFooter()) emit footerChanged();
}

bool TDataSetModel::HasFooter() const
{
    for (const auto& c : resolved_)
        if (c.def.Footer != TFooterKind::None) return true;
    return false;
}

QVariant TDataSetModel::FooterValue(int column) const
{
    if (column < 0 || column >= static_cast<int>(resolved_.size())) return QVariant();
    if (!footerValid_) {
        // Computed once per change, when a footer is first asked for: one pass per summed column.
        footerValues_.assign(resolved_.size(), QVariant());
        // Kept beside the QVariant values so that money totals can be printed from exact Money.
        // Both lists are sized to the columns here, so whatever changes the number of columns must
        // invalidate the footer before the next read.
        footerMoney_.assign(resolved_.size(), Money());
        for (std::size_t i = 0; i < resolved_.size(); ++i) {
            const Column& c = resolved_[i];
            switch (c.def.Footer) {
            case TFooterKind::None: break;
            case TFooterKind::Text: footerValues_[i] = c.def.FooterText; break;
            case TFooterKind::Count: footerValues_[i] = totalsRowCount_ >= 0 ? totalsRowCount_ : ds_ ? ds_->RecordCount() : 0; break;
            case TFooterKind::Sum:
                // Totals supplied from outside replace the local sum, for a list that holds just
                // part of its rows. A field without a supplied total falls through to the sum of
                // the loaded rows.
                if (totalsRowCount_ >= 0) {
                    const auto total = totalsSums_.constFind(c.def.FieldName.toLower());
                    if (total != totalsSums_.constEnd()) {
                        footerMoney_[i] = Money::fromDouble(*total);
                        footerValues_[i] = c.type == FieldType::Money || c.type == FieldType::Integer ? footerMoney_[i].toDouble() : *total;
                        break;
                    }
                }
                if (!ds_ || c.field < 0) break;
                // Integers are summed through Money as well, which keeps the sum exact where
                // adding doubles could round.
                if (c.type == FieldType::Money || c.type == FieldType::Integer) {
                    footerMoney_[i] = ds_->SumMoney(c.field);
                    footerValues_[i] = footerMoney_[i].toDouble();
                } else {
                    footerValues_[i] = ds_->Sum(c.field);
                    footerMoney_[i] = Money::fromDouble(footerValues_[i].toDouble());
                }
                break;
            }
        }
        footerValid_ = true;
    }
    return footerValues_[static_cast<std::size_t>(column)];
}

Money TDataSetModel::FooterMoney(int column) const
{
    if (column < 0 || column >= static_cast<int>(resolved_.size())) return Money();
    // Called for its effect alone: it fills footerMoney_ if the cache is stale.
    FooterValue(column);
    return footerMoney_[static_cast<std::size_t>(column)];
}

void TDataSetModel::SetFooterTotals(int rowCount, const QHash<QString, double>& sums)
{
    // -1 stands for no supplied totals, so a negative count is raised to 0 and the call still
    // switches them on. The names are lower-cased to match the lookup in FooterValue.
    totalsRowCount_ = std::max(rowCount, 0);
    totalsSums_.clear();
    for (auto it = sums.constBegin(); it != sums.constEnd(); ++it) totalsSums_.insert(it.key().toLower(), it.value());
    invalidateFooter();
}

void TDataSetModel::ClearFooterTotals()
{
    // Nothing was supplied, so the cache stays valid and no repaint is asked for.
    if (totalsRowCount_ < 0) return;
    totalsRowCount_ = -1;
    totalsSums_.clear();
    invalidateFooter();
}

void TDataSetModel::SetMoreRows(std::function<bool()> more, std::function<void()> fetch)
{
    moreRows_ = std::move(more);
    fetchRows_ = std::move(fetch);
}

bool TDataSetModel::canFetchMore(const QModelIndex& parent) const
{
    // The callback is asked last, once the cheap conditions have passed. Both callbacks must be
    // set, and a fetch under way answers no.
    return !parent.isValid() && !fetching_ && moreRows_ && fetchRows_ && moreRows_();
}

void TDataSetModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    // A view asks again while the rows it asked for are inserted: one page at a time.
    fetching_ = true;
    // Clears the flag when the scope is left, also when fetchRows_ throws; otherwise one failed
    // page would stop all later ones.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{fetching_};
    fetchRows_();
}

QString TDataSetModel::FooterText(int column) const
{
    const QVariant v = FooterValue(column);
    if (!v.isValid()) return QString();
    const Column& c = resolved_[static_cast<std::size_t>(column)];
    switch (c.def.Footer) {
    case TFooterKind::Text: return v.toString();
    case TFooterKind::Count: return c.def.FooterText + QString::number(v.toInt());   // "记录数：3" in a list of one column
    case TFooterKind::Sum:
        // Formatted from the exact Money, not from the double in v, so large totals keep their
        // last decimals.
        if (c.type == FieldType::Money) return fixedText(FooterMoney(column).raw(), 4, c.def.Decimals < 0 ? 2 : std::min(c.def.Decimals, 4));
        if (c.type == FieldType::Integer) {
            // Brings the sum back from money units to whole numbers: a sum of 12 is raw 120000
            // with four decimals, and dividing by the scale gives 12.
            const std::int64_t units = FooterMoney(column).raw() / Money::Scale;
            return fixedText(units, 0, c.def.Decimals > 0 ? std::min(c.def.Decimals, 9) : 0);
        }
        return floatText(v.toDouble(), c.def.Decimals);
    default: return QString();
    }
}

// --- sorting ------------------------------------------------------------------------------------

bool TDataSetModel::CanSort(int column) const
{
    // Also the guard for sort(): a refused column leaves the present order as it is.
    if (!ds_ || !ds_->Active() || column < 0 || column >= static_cast<int>(resolved_.size())) return false;
    const Column& c = resolved_[static_cast<std::size_t>(column)];
    if (c.field < 0 || c.type == FieldType::Memo || c.type == FieldType::Blob) return false;
    return c.def.FieldName.compare(QLatin1String("P_SelectZt"), Qt::CaseInsensitive) != 0;
}

void TDataSetModel::sort(int column, Qt::SortOrder order)
{
    if (!ds_) return;
    if (column < 0) {
        // Back to load order, but just when the active index is the one made here; an index chosen
        // by other code is left in place.
        if (ds_->IndexName().compare(kSortIndex, Qt::CaseInsensitive) == 0) ds_->SetIndexName(QString());
        ds_->DeleteIndex(kSortIndex);
        sortColumn_ = -1;
        return;
    }
    if (!CanSort(column)) return;
    const QString field = resolved_[static_cast<std::size_t>(column)].def.FieldName;
    // As DsSort: drop the old index, add "px" on the column's field, make it the index.
    if (!ds_->IndexName().isEmpty()) ds_->SetIndexName(QString());
    // Has to go before AddIndex, since the name is reused for whichever column and direction is
    // sorted next.
    ds_->DeleteIndex(kSortIndex);
    ds_->AddIndex(kSortIndex, field, order == Qt::DescendingOrder);
    ds_->SetIndexName(kSortIndex);
    // Set last on purpose: clearing the index above sends dataSetChanged, whose handler resets
    // sortColumn_ to -1.
    sortColumn_ = column;
    sortOrder_ = order;
}

void TDataSetModel::ToggleSort(int column)
{
    // Turns to descending only on a repeated call for the column already sorted ascending; each
    // other case starts ascending.
    const Qt::SortOrder order = (column == sortColumn_ && sortOrder_ == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    sort(column, order);
}

// ================================================================================================
// TDataSetCursorLink
// ================================================================================================

TDataSetCursorLink::TDataSetCursorLink(QAbstractItemView* view, TDataSetModel* model)
    : QObject(view), view_(view), model_(model)
{
    // Comes before the connection below because setModel gives the view a new selection model.
    // Replacing the view's model later would leave this link listening to the old one.
    if (view->model() != model) view->setModel(model);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // A cleared selection is ignored, so the data set keeps its current record when
                // the view has none.
                if (current.isValid()) viewRowChanged(current.row());
            });
    followDataSet();
    connect(model, &TDataSetModel::dataSetReplaced, this, [this] { followDataSet(); SyncViewFromDataSet(); });
    // A reset makes the view forget its current index, so it is set again from the data set.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { SyncViewFromDataSet(); });
    SyncViewFromDataSet();
}

void TDataSetCursorLink::followDataSet()
{
    // Without this a replaced data set would go on moving the view. On the first call there is
    // nothing connected yet and the call does nothing.
    disconnect(dataSetConnection_);
    if (TClientDataSet* ds = model_ ? model_->DataSet() : nullptr)
        dataSetConnection_ = connect(ds, &TClientDataSet::currentChanged, this, [this](int) {
            if (!followLater_) {
                SyncViewFromDataSet();
                return;
            }
            // In the deferred mode a burst of moves queues one update, which reads the current
            // record when it runs: after a loop over 500 rows the view goes once, to the last
            // position.
            if (syncPending_) return;
            syncPending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    syncPending_ = false;
                    SyncViewFromDataSet();
                },
                Qt::QueuedConnection);
        });
}

void TDataSetCursorLink::SyncViewFromDataSet()
{
    if (syncing_ || !view_ || !model_ || !model_->DataSet()) return;
    TClientDataSet* ds = model_->DataSet();
    // Skipped while a loop runs with controls disabled; EnableControls sends currentChanged
    // afterwards, which brings the view up to date.
    if (ds->ControlsDisabled()) return;
    // Setting the view's index fires currentRowChanged, and the flag stops viewRowChanged from
    // sending that move back to the data set.
    syncing_ = true;
    const int row = ds->CurrentRow();
    QItemSelectionModel* selection = view_->selectionModel();
    // The data set may already stand on a row the model has not taken in yet, for which no valid
    // index exists.
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0) {
        selection->clearCurrentIndex();
    } else if (selection->currentIndex().row() != row) {
        // The column is kept, so stepping through records moves the cursor straight down; it falls
        // back to the first when that column no longer exists.
        int column = selection->currentIndex().isValid() ? selection->currentIndex().column() : 0;
        if (column >= model_->columnCount()) column = 0;
        view_->setCurrentIndex(model_->index(row, column));
    }
    syncing_ = false;
}

void TDataSetCursorLink::viewRowChanged(int row)
{
    // While rows are inserted or removed the view shifts its own current row. Those moves are not
    // the user's and must not reach the data set.
    if (syncing_ || !model_ || model_->UpdatingFromDataSet()) return;
    TClientDataSet* ds = model_->DataSet();
    if (!ds || ds->CurrentRow() == row) return;
    syncing_ = true;
    QString refused;
    try {
        // Leaving a record posts its pending edit, and a refused post throws, which keeps the data
        // set where it was.
        ds->MoveTo(row);
    } catch (const std::exception& e) {
        refused = QString::fromUtf8(e.what());
    }
    // Cleared before the call below, because SyncViewFromDataSet returns at once while the flag is
    // set.
    syncing_ = false;
    if (!refused.isEmpty()) {
        SyncViewFromDataSet(); // back to the record that could not be left
        emit moveRefused(refused);
    }
}

// The link is a child of the view and is deleted with it, so the caller may ignore the returned
// pointer.
TDataSetCursorLink* LinkCurrentRecord(QAbstractItemView* view, TDataSetModel* model) { return new TDataSetCursorLink(view, model); }

void EnableTitleSort(QTableView* view)
{
    QHeaderView* header = view->horizontalHeader();
    header->setSortIndicator(-1, Qt::AscendingOrder); // no column sorted yet: the rows stay as loaded
    header->setSectionsClickable(true);
    // Switching sorting on sorts at once by the header's indicator, which is why the indicator is
    // cleared first: sort() then gets column -1 and removes no index but its own.
    view->setSortingEnabled(true);
}

// ================================================================================================
// TSumFooter
// ================================================================================================

TSumFooter::TSumFooter(QTableView* view, TDataSetModel* model, QWidget* parent)
    : QWidget(parent), view_(view), model_(model)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Used for whatever changes a total or shifts a column, so the cells stay under their columns.
    // update() merges several requests into one paint, so a column drag costs little.
    auto repaint = [this] { update(); };
    connect(model, &TDataSetModel::footerChanged, this, repaint);
    connect(model, &QAbstractItemModel::modelReset, this, repaint);
    connect(model, &QAbstractItemModel::columnsInserted, this, repaint);
    QHeaderView* header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

// The height is one line of text plus a margin; the width is nominal, as the size policy stretches
// it.
QSize TSumFooter::sizeHint() const { return QSize(100, fontMetrics().height() + 6); }

void TSumFooter::paintEvent(QPaintEvent*)
{
    if (!view_ || !model_) return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    QHeaderView* header = view_->horizontalHeader();
    // The footer spans the view's width; the cells start where the view's viewport starts.
    const int origin = view_->viewport()->mapTo(view_.data(), QPoint(0, 0)).x() +
                       (view_->parentWidget() == parentWidget() ? view_->x() - x() : 0);
    // Both limits are in the footer's own coordinates. If the viewport starts 31 pixels inside the
    // view, the view lies at x 10 and the footer at x 0, the cells start at 31 + 10 - 0 = 41.
    const int right = origin + view_->viewport()->width();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    // Walks the columns in the order they are seen and maps each to its model column, so columns
    // the user has dragged keep their totals.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (header->isSectionHidden(section)) continue;
        const int left = origin + header->sectionViewportPosition(section);
        const int w = header->sectionSize(section);
        // Columns scrolled wholly out of sight are skipped, which also saves asking for their
        // text.
        if (left >= right || left + w <= origin) continue;
        const QRect cellRect(left, 1, w, height() - 1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(cellRect.right(), 1, cellRect.right(), height());
        const QString text = model_->FooterText(section);
        if (text.isEmpty()) continue;
        painter.setPen(palette().color(QPalette::WindowText));
        const Qt::Alignment a = model_->ColumnAlignment(section);
        // A column scrolled halfway out starts left of origin; clipping keeps its total from
        // running under the row header or past the viewport.
        painter.setClipRect(cellRect.intersected(QRect(origin, 0, right - origin, height())));
        // The total takes the column's horizontal alignment so that it lines up with the figures
        // above, and is centred vertically whatever the cells use.
        painter.drawText(cellRect.adjusted(3, 0, -4, 0), static_cast<int>((a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), text);
        painter.setClipping(false);
    }
}
