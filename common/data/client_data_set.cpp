/*
 * Keeps a table of rows in memory with a cursor, an edit buffer and an optional sorted or filtered
 * view. Rows stay in rows_ in load order; while an index or filter is on, view_ lists load
 * positions in display order, and cur_ counts display positions. Edit, Append and Insert prepare
 * buffer_, field writes go there, and Post moves it into rows_ or Cancel drops it. TField handles
 * read through activeRow, so they follow the cursor, the buffer or the row a filter is testing.
 * Changes are announced by signals, which are gathered while controls are disabled.
 */
#include "common/data/client_data_set.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using engine::FieldType;
using engine::Money;
using engine::Value;

namespace {

const Value kNull{};

const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");

[[noreturn]] void fail(const QString& text) { throw EDatabaseError(text); }

bool isTextType(FieldType t) { return t == FieldType::String || t == FieldType::Memo || t == FieldType::DateTime; }

unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Text order: ASCII letters without regard to case (as SQLite's NOCASE), everything else by code point
// (the byte order of UTF-8 is the code point order).
int compareText(const std::string& a, const std::string& b, bool caseInsensitive = true)
{
    const std::size_t n = std::min(a.size(), b.size());
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = pa[i], cb = pb[i];
        // Letters are folded only where the bytes differ. "Ab" against "aC": A and a fold to the
        // same letter, then b (98) is below c (99), which gives -1.
        if (ca == cb) continue;
        if (caseInsensitive) {
            ca = foldAscii(ca);
            cb = foldAscii(cb);
            if (ca == cb) continue;
        }
        return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool startsWithText(const std::string& text, const std::string& prefix, bool caseInsensitive)
{
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(prefix[i]);
        if (caseInsensitive) { a = foldAscii(a); b = foldAscii(b); }
        if (a != b) return false;
    }
    return true;
}

template <typename T> int cmp3(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Leaves out untouched for null, text and blobs, so callers must test the result before they read
// it. The case numbers are the places of the kinds in the Value variant; a change of their order
// would break each switch on index() here.
bool numericKind(const Value& v, double& out)
{
    switch (v.index()) {
    case 1: out = static_cast<double>(std::get<std::int64_t>(v)); return true;
    case 2: out = std::get<double>(v); return true;
    case 3: out = std::get<bool>(v) ? 1.0 : 0.0; return true;
    case 5: out = std::get<Money>(v).toDouble(); return true;
    default: return false;
    }
}

// Null first; values of one kind by their own order; numbers of different kinds as numbers.
int compareValues(const Value& a, const Value& b)
{
    const std::size_t ka = a.index(), kb = b.index();
    if (ka == kb) {
        switch (ka) {
        case 0: return 0;
        case 1: return cmp3(std::get<std::int64_t>(a), std::get<std::int64_t>(b));
        case 2: return cmp3(std::get<double>(a), std::get<double>(b));
        case 3: return cmp3(std::get<bool>(a), std::get<bool>(b));
        case 4: return compareText(std::get<std::string>(a), std::get<std::string>(b));
        case 5: return cmp3(std::get<Money>(a).raw(), std::get<Money>(b).raw());
        default: return cmp3(std::get<engine::Bytes>(a).data, std::get<engine::Bytes>(b).data);
        }
    }
    if (ka == 0) return -1;
    if (kb == 0) return 1;
    if (ka == 1 && kb == 5) return cmp3(Money::fromUnits(std::get<std::int64_t>(a)).raw(), std::get<Money>(b).raw());
    if (ka == 5 && kb == 1) return cmp3(std::get<Money>(a).raw(), Money::fromUnits(std::get<std::int64_t>(b)).raw());
    double da, db;
    if (numericKind(a, da) && numericKind(b, db)) return cmp3(da, db);
    // Kinds without a common measure are ordered by their place in the variant, so an integer cell
    // comes before a text cell.
    return cmp3(ka, kb);
}

// Four decimals with the trailing zeros cut: 12.5000 becomes 12.5 and 12.0000 becomes 12. The
// point is looked for first, because otherwise the zeros of a whole number such as 100 would be
// cut as well.
QString moneyText(Money m)
{
    QString text = QString::fromStdString(m.toString(4));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text;
}

QString floatText(double v) { return QString::number(v, 'g', 15); }

// --- reading a stored value -------------------------------------------------------------------------

QString toQString(const Value& v)
{
    switch (v.index()) {
    case 0: return QString();
    case 1: return QString::number(std::get<std::int64_t>(v));
    case 2: return floatText(std::get<double>(v));
    case 3: return std::get<bool>(v) ? QStringLiteral("True") : QStringLiteral("False");
    case 4: return QString::fromUtf8(std::get<std::string>(v));
    case 5: return moneyText(std::get<Money>(v));
    // Latin-1 maps each byte to one character, and fromString goes back the same way, so a blob
    // survives the trip through text.
    default: return QString::fromLatin1(std::get<engine::Bytes>(v).data);
    }
}

// Blank text counts as 0, and text that is not wholly an integer throws with the untrimmed
// original in the message. "3.5" is refused, not rounded.
qint64 parseInteger(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    qint64 n = t.toLongLong(&ok);
    if (!ok) fail(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return n;
}

double parseFloat(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    bool ok = false;
    double d = t.toDouble(&ok);
    if (!ok) fail(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return d;
}

Money parseMoney(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return Money();
    Money m;
    if (!Money::parse(t.toStdString(), m)) fail(QStringLiteral("'%1' is not a valid currency value").arg(text));
    return m;
}

bool parseBool(const QString& text)
{
    const QString t = text.trimmed();
    static const char* yes[] = {"true", "t", "yes", "y", "1", "-1"};
    static const char* no[] = {"false", "f", "no", "n", "0", ""};
    for (const char* s : yes) if (t.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
    for (const char* s : no) if (t.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return false;
    fail(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

qint64 roundToInt(double d)
{
    // llround has no defined result outside the range of qint64, so such values, infinities and
    // NaN are refused first. The bound lies a little under the largest qint64, about 9.223e18.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) fail(QStringLiteral("'%1' is not a valid integer value").arg(floatText(d)));
    return std::llround(d);
}

qint64 moneyUnits(Money m)
{
    // Rounds halves away from zero, as llround does for doubles. Integer division cuts toward
    // zero, so negative amounts are rounded on their positive side: -2.5 gives -3, while adding
    // half to the negative raw value would give -2.
    const std::int64_t raw = m.raw();
    const std::int64_t half = Money::Scale / 2;
    return raw >= 0 ? (raw + half) / Money::Scale : -((-raw + half) / Money::Scale);
}

// Null reads as 0, so a caller that must tell null from 0 has to ask IsNull. Text is parsed at
// each read and throws when it is no integer.
qint64 toInt(const Value& v)
{
    switch (v.index()) {
    case 0: return 0;
    case 1: return std::get<std::int64_t>(v);
    case 2: return roundToInt(std::get<double>(v));
    case 3: return std::get<bool>(v) ? 1 : 0;
    case 4: return parseInteger(QString::fromUtf8(std::get<std::string>(v)));
    case 5: return moneyUnits(std::get<Money>(v));
    default: fail(QStringLiteral("A blob field has no integer value"));
    }
}

double toFloat(const Value& v)
{
    switch (v.index()) {
    case 0: return 0.0;
    case 1: return static_cast<double>(std::get<std::int64_t>(v));
    case 2: return std::get<double>(v);
    case 3: return std::get<bool>(v) ? 1.0 : 0.0;
    case 4: return parseFloat(QString::fromUtf8(std::get<std::string>(v)));
    case 5: return std::get<Money>(v).toDouble();
    default: fail(QStringLiteral("A blob field has no floating point value"));
    }
}

Money toMoney(const Value& v)
{
    switch (v.index()) {
    case 0: return Money();
    case 1: return Money::fromUnits(std::get<std::int64_t>(v));
    case 2: return Money::fromDouble(std::get<double>(v));
    case 3: return Money::fromUnits(std::get<bool>(v) ? 1 : 0);
    case 4: return parseMoney(QString::fromUtf8(std::get<std::string>(v)));
    case 5: return std::get<Money>(v);
    default: fail(QStringLiteral("A blob field has no currency value"));
    }
}

bool toBool(const Value& v)
{
    switch (v.index()) {
    case 0: return false;
    case 1: return std::get<std::int64_t>(v) != 0;
    case 2: return std::get<double>(v) != 0.0;
    case 3: return std::get<bool>(v);
    case 4: return parseBool(QString::fromUtf8(std::get<std::string>(v)));
    case 5: return std::get<Money>(v).raw() != 0;
    default: fail(QStringLiteral("A blob field has no boolean value"));
    }
}

// --- making a value of a field's type ----------------------------------------------------------------

Value fromString(FieldType type, const QString& text)
{
    // String and Memo fields keep empty text as empty text and a Blob becomes empty bytes, whereas
    // the other types turn blank text into null.
    switch (type) {
    case FieldType::String:
    case FieldType::Memo: return text.toStdString();
    case FieldType::DateTime: if (text.trimmed().isEmpty()) return kNull; return text.toStdString();
    case FieldType::Blob: return engine::Bytes{text.toLatin1().toStdString()};
    default: break;
    }
    if (text.trimmed().isEmpty()) return kNull;
    switch (type) {
    case FieldType::Integer: return static_cast<std::int64_t>(parseInteger(text));
    case FieldType::Float: return parseFloat(text);
    case FieldType::Money: return parseMoney(text);
    case FieldType::Boolean: return parseBool(text);
    default: return kNull;
    }
}

Value fromInteger(FieldType type, qint64 n)
{
    switch (type) {
    case FieldType::Integer: return static_cast<std::int64_t>(n);
    case FieldType::Float: return static_cast<double>(n);
    case FieldType::Money: return Money::fromUnits(n);
    case FieldType::Boolean: return n != 0;
    default: return fromString(type, QString::number(n));
    }
}

Value fromFloat(FieldType type, double d)
{
    switch (type) {
    case FieldType::Integer: return static_cast<std::int64_t>(roundToInt(d));
    case FieldType::Float: return d;
    case FieldType::Money: return Money::fromDouble(d);
    case FieldType::Boolean: return d != 0.0;
    default: return fromString(type, floatText(d));
    }
}

Value fromMoney(FieldType type, Money m)
{
    switch (type) {
    case FieldType::Integer: return static_cast<std::int64_t>(moneyUnits(m));
    case FieldType::Float: return m.toDouble();
    case FieldType::Money: return m;
    case FieldType::Boolean: return m.raw() != 0;
    default: return fromString(type, moneyText(m));
    }
}

Value fromBool(FieldType type, bool b)
{
    switch (type) {
    case FieldType::Integer: return static_cast<std::int64_t>(b ? 1 : 0);
    case FieldType::Float: return b ? 1.0 : 0.0;
    case FieldType::Money: return Money::fromUnits(b ? 1 : 0);
    case FieldType::Boolean: return b;
    default: return fromString(type, b ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

// An invalid time gives empty text, which fromString makes null in a DateTime field. hh counts 24
// hours here, because the format has no AM/PM part.
QString dateTimeText(const QDateTime& dt) { return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString(); }

Value fromVariant(FieldType type, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return kNull;
    switch (v.typeId()) {
    case QMetaType::Bool: return fromBool(type, v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: return fromInteger(type, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return fromFloat(type, v.toDouble());
    case QMetaType::QDateTime: return fromString(type, dateTimeText(v.toDateTime()));
    case QMetaType::QDate: return fromString(type, v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QByteArray:
        if (type == FieldType::Blob) return engine::Bytes{v.toByteArray().toStdString()};
        return fromString(type, QString::fromUtf8(v.toByteArray()));
    default: return fromString(type, v.toString());
    }
}

Value fromBytes(FieldType type, const QByteArray& bytes)
{
    if (type == FieldType::Blob) return engine::Bytes{bytes.toStdString()};
    return fromString(type, QString::fromUtf8(bytes));
}

QStringList splitFieldNames(const QString& names)
{
    QStringList out;
    for (const QString& part : names.split(u';', Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

// The cell of a text field as text, whatever kind it was stored as.
std::string cellText(const Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return toQString(v).toStdString();
}

} // namespace

// ================================================================================================
// TField
// ================================================================================================

QString TField::FieldName() const { return ds_->fieldNames_[static_cast<std::size_t>(index_)]; }
FieldType TField::DataType() const { return ds_->fields_[static_cast<std::size_t>(index_)].type; }
int TField::Size() const { return ds_->fields_[static_cast<std::size_t>(index_)].size; }

// The readers below all start from this value. A closed or empty data set has no active row and
// reads as null, which yields empty text, 0 or False instead of an error.
const Value& TField::RawValue() const { return ds_->currentValue(index_); }
bool TField::IsNull() const { return engine::isNull(RawValue()); }
QString TField::AsString() const { return toQString(RawValue()); }
int TField::AsInteger() const { return static_cast<int>(toInt(RawValue())); }
qint64 TField::AsLargeInt() const { return toInt(RawValue()); }
double TField::AsFloat() const { return toFloat(RawValue()); }
Money TField::AsMoney() const { return toMoney(RawValue()); }
bool TField::AsBoolean() const { return toBool(RawValue()); }

QDateTime TField::AsDateTime() const
{
    const engine::Value& v = RawValue();
    if (engine::isNull(v)) return QDateTime();
    const QString text = toQString(v).trimmed();
    // The whole text must fit one of these formats; a date alone gives midnight. Text that fits
    // none throws, unlike null, which gives an invalid QDateTime.
    for (const char* format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm", "yyyy-MM-dd"}) {
        QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid()) return dt;
    }
    fail(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

QByteArray TField::AsBytes() const
{
    const engine::Value& v = RawValue();
    if (const auto* b = std::get_if<engine::Bytes>(&v)) return QByteArray::fromStdString(b->data);
    if (const auto* s = std::get_if<std::string>(&v)) return QByteArray::fromStdString(*s);
    return AsString().toUtf8();
}

QVariant TField::Value() const
{
    const engine::Value& v = RawValue();
    switch (v.index()) {
    case 0: return QVariant();
    case 1: return QVariant::fromValue<qlonglong>(std::get<std::int64_t>(v));
    case 2: return std::get<double>(v);
    case 3: return std::get<bool>(v);
    case 4: return QString::fromUtf8(std::get<std::string>(v));
    // An amount leaves as a double here, so code that needs exact money has to use AsMoney.
    case 5: return std::get<Money>(v).toDouble();
    default: return QByteArray::fromStdString(std::get<engine::Bytes>(v).data);
    }
}

// The right side of an assignment is evaluated first, so text that cannot be converted throws
// before editableCell marks the record as modified. fieldSet comes last, when listeners can
// already read the new cell.
void TField::SetAsString(const QString& value) const { ds_->editableCell(index_) = fromString(DataType(), value); ds_->fieldSet(); }
void TField::SetAsInteger(qint64 value) const { ds_->editableCell(index_) = fromInteger(DataType(), value); ds_->fieldSet(); }
void TField::SetAsFloat(double value) const { ds_->editableCell(index_) = fromFloat(DataType(), value); ds_->fieldSet(); }
void TField::SetAsMoney(Money value) const { ds_->editableCell(index_) = fromMoney(DataType(), value); ds_->fieldSet(); }
void TField::SetAsBoolean(bool value) const { ds_->editableCell(index_) = fromBool(DataType(), value); ds_->fieldSet(); }
void TField::SetAsDateTime(const QDateTime& value) const { SetAsString(dateTimeText(value)); }
void TField::SetAsBytes(const QByteArray& value) const { ds_->editableCell(index_) = fromBytes(DataType(), value); ds_->fieldSet(); }
void TField::SetValue(const QVariant& value) const { ds_->editableCell(index_) = fromVariant(DataType(), value); ds_->fieldSet(); }
void TField::SetRawValue(engine::Value value) const { ds_->editableCell(index_) = std::move(value); ds_->fieldSet(); }

void TField::Assign(const TField& source) const
{
    // A cell that already has the target's kind is copied raw, which keeps its full precision.
    // Other cells go through the reader of the target's type, so null arrives there as empty text,
    // 0 or False, while DateTime and Blob fields take it over as null.
    const engine::Value& value = source.RawValue();
    switch (DataType()) {
    case FieldType::String:
    case FieldType::Memo:
        if (std::holds_alternative<std::string>(value)) return SetRawValue(value);
        return SetAsString(source.AsString());
    case FieldType::Float:
        if (std::holds_alternative<double>(value)) return SetRawValue(value);
        return SetAsFloat(source.AsFloat());
    case FieldType::Money:
        if (std::holds_alternative<Money>(value)) return SetRawValue(value);
        return SetAsMoney(source.AsMoney());
    case FieldType::Integer:
        if (std::holds_alternative<std::int64_t>(value)) return SetRawValue(value);
        return SetAsInteger(source.AsLargeInt());
    case FieldType::Boolean:
        if (std::holds_alternative<bool>(value)) return SetRawValue(value);
        return SetAsBoolean(source.AsBoolean());
    default: return SetValue(source.Value());
    }
}
void TField::Clear() const { ds_->editableCell(index_) = kNull; ds_->fieldSet(); }
bool TField::ReadOnly() const { return ds_->FieldReadOnly(index_); }
void TField::SetReadOnly(bool readOnly) const { ds_->SetFieldReadOnly(index_, readOnly); }
bool TField::CanModify() const { return !ds_->ReadOnly() && !ReadOnly(); }

// ================================================================================================
// TClientDataSet
// ================================================================================================

TClientDataSet::TClientDataSet(QObject* parent) : QObject(parent) {}
TClientDataSet::~TClientDataSet() = default;

// --- notifications ------------------------------------------------------------------------------

#define DK_NOTIFY(flag, call) do { if (disabled_) { flag = true; } else { emit call; } } while (0)

// Calls nest: only the EnableControls that brings the count back to 0 sends anything. Until then
// DK_NOTIFY sets one flag per group of signals, so a thousand row changes end as one reset.
void TClientDataSet::DisableControls() { ++disabled_; }

void TClientDataSet::EnableControls()
{
    if (disabled_ == 0) return;
    if (--disabled_ > 0) return;
    // The flags are copied and cleared before any signal goes out, so a listener that itself
    // disables and enables the controls does not send the same news again.
    const bool data = pendingData_, cursor = pendingCursor_, state = pendingState_;
    pendingData_ = pendingCursor_ = pendingState_ = false;
    // Row signals that were held back are not replayed; a full reset stands in for them. The
    // cursor is announced last, when listeners already know the new rows.
    if (data) {
        emit dataSetAboutToChange();
        emit dataSetChanged();
    }
    if (state) emit stateChanged(state_);
    if (data || cursor) emit currentChanged(cur_);
}

void TClientDataSet::setState(TDataSetState state)
{
    if (state_ == state) return;
    state_ = state;
    DK_NOTIFY(pendingState_, stateChanged(state_));
}

void TClientDataSet::setCurrent(int pos, bool force)
{
    // force is for cases where the number stays the same but another record now stands there:
    // deleting row 2 of 5 leaves the cursor at 2, on the record that followed.
    if (pos == cur_ && !force) return;
    cur_ = pos;
    DK_NOTIFY(pendingCursor_, currentChanged(cur_));
}

void TClientDataSet::fieldSet()
{
    // A record being inserted has no displayed row before Post, so only writes to an existing row
    // are announced.
    if (state_ == dsEdit && cur_ >= 0) DK_NOTIFY(pendingData_, rowChanged(cur_));
}

// --- field definitions and contents -------------------------------------------------------------

void TClientDataSet::AddFieldDef(const QString& name, FieldType type, int size)
{
    engine::FieldDef def;
    def.name = name.toStdString();
    def.type = type;
    def.size = size;
    fieldDefs_.push_back(std::move(def));
}

void TClientDataSet::CreateDataSet()
{
    std::vector<engine::FieldDef> fields = fieldDefs_;
    replaceContents(std::move(fields), {});
}

void TClientDataSet::setData(engine::Packet packet) { replaceContents(std::move(packet.fields), std::move(packet.rows)); }

engine::Packet TClientDataSet::data() const
{
    engine::Packet packet;
    packet.fields = fields_;
    packet.rows = rows_;
    return packet;
}

void TClientDataSet::CopyFrom(const TClientDataSet& source)
{
    if (&source == this) return;
    // The parameters of replaceContents are values, so the source keeps its own rows. An index, a
    // filter or an unfinished edit of the source does not come over.
    replaceContents(source.fields_, source.rows_);
}

// CreateDataSet, setData, CopyFrom and EmptyDataSet all end here. An unfinished edit is dropped
// without being posted, while the filter and a usable index of this data set are applied to the
// new rows.
void TClientDataSet::replaceContents(std::vector<engine::FieldDef> fields, std::vector<engine::Row> rows)
{
    DK_NOTIFY(pendingData_, dataSetAboutToChange());
    buffer_.clear();
    modified_ = false;
    editRow_ = insertAt_ = -1;
    // A query run again gives the same fields: their names are kept as they were worked out.
    if (fields != fields_ || fieldNames_.size() != fields.size()) {
        static quint64 versions = 0; // the UI thread's data sets
        // Each changed field list gets a number that no other data set has received, so a cache
        // such as TFieldsByName can tell from the number alone whether its field indexes still
        // hold.
        fieldsVersion_ = ++versions;
        fields_ = std::move(fields);
        fieldNames_.clear();
        fieldNames_.reserve(fields_.size());
        fieldNameKeys_.clear();
        fieldNameKeys_.reserve(fields_.size());
        for (const auto& f : fields_) {
            fieldNames_.push_back(QString::fromStdString(f.name));
            fieldNameKeys_.push_back(fieldNameKey(fieldNames_.back()));
        }
    }
    if (fieldDefs_ != fields_) fieldDefs_ = fields_;
    // Read-only marks are cleared at every load, even when the fields are the same, so callers
    // have to set them again afterwards.
    fieldReadOnly_.assign(fields_.size(), 0);
    rows_ = std::move(rows);
    // Later code reaches cells by field index without testing the row's length, so short rows are
    // filled with null and long ones cut.
    const std::size_t width = fields_.size();
    for (auto& r : rows_)
        if (r.size() != width) r.resize(width);

    // An index whose fields still exist is kept; otherwise the rows show in load order.
    keys_.clear();
    try {
        if (!indexName_.isEmpty()) {
            for (const auto& def : indexDefs_)
                if (def.name.compare(indexName_, Qt::CaseInsensitive) == 0)
                    keys_ = resolveKeys(def.fields, def.descFields, def.descending);
        } else if (!indexFieldNames_.isEmpty()) {
            keys_ = resolveKeys(indexFieldNames_, indexDescFields_, false);
        }
    } catch (const EDatabaseError&) {
        // The names go along with the keys, or the next load would try the failed index again.
        keys_.clear();
        indexName_.clear();
        indexFieldNames_.clear();
        indexDescFields_.clear();
    }
    state_ = dsBrowse; // before the filter runs, so that it reads the rows under test
    try {
        rebuildView();
    } catch (...) {
        // If the filter throws, the new rows stay and are shown unfiltered in load order, so that
        // cursor and view agree when the exception reaches the caller.
        viewActive_ = false;
        view_.clear();
        cur_ = rows_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = rows_.empty();
        DK_NOTIFY(pendingData_, dataSetChanged());
        throw;
    }
    cur_ = visibleCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = cur_ < 0;
    DK_NOTIFY(pendingData_, dataSetChanged());
    DK_NOTIFY(pendingState_, stateChanged(state_));
    DK_NOTIFY(pendingCursor_, currentChanged(cur_));
}

void TClientDataSet::AppendRows(std::vector<engine::Row> rows)
{
    checkActive();
    // A running edit is finished first, as posting it can add a row and so shift the positions
    // worked out below.
    CheckBrowseMode();
    if (rows.empty()) return;
    const std::size_t width = fields_.size();
    for (auto& r : rows)
        if (r.size() != width) r.resize(width);
    const int first = static_cast<int>(rows_.size());
    const int last = first + static_cast<int>(rows.size()) - 1;
    const bool wasEmpty = visibleCount() == 0;
    // Without index or filter the new rows are simply the last ones, so listeners can keep what
    // they have. While signals are held back the other path is taken, which notes a full reset.
    if (!viewActive_ && !disabled_) {
        emit rowsAboutToBeAppended(first, last);
        for (auto& r : rows) rows_.push_back(std::move(r));
        emit rowsAppended(first, last);
    } else {
        // Under an index or a filter the new rows land among the others: the views start again.
        const int currentRow = cur_ >= 0 ? rowIndexAt(cur_) : -1;
        DK_NOTIFY(pendingData_, dataSetAboutToChange());
        for (auto& r : rows) rows_.push_back(std::move(r));
        rebuildView();
        // Display positions have changed, so the cursor finds its record again by its load
        // position, which appending leaves as it was.
        if (currentRow >= 0 && viewActive_) {
            const auto at = std::find(view_.begin(), view_.end(), currentRow);
            cur_ = at == view_.end() ? 0 : static_cast<int>(at - view_.begin());
        }
        DK_NOTIFY(pendingData_, dataSetChanged());
    }
    if (wasEmpty && visibleCount() > 0) {
        cur_ = 0;
        bof_ = true;
        eof_ = false;
        DK_NOTIFY(pendingCursor_, currentChanged(cur_));
    }
}

void TClientDataSet::EmptyDataSet()
{
    checkActive();
    std::vector<engine::FieldDef> fields = fields_;
    replaceContents(std::move(fields), {});
}

void TClientDataSet::Close()
{
    // An unfinished edit is thrown away. Field definitions and indexes are kept, so FieldIndex
    // still answers and CreateDataSet can open the same layout again.
    if (state_ == dsInactive) return;
    DK_NOTIFY(pendingData_, dataSetAboutToChange());
    buffer_.clear();
    modified_ = false;
    rows_.clear();
    view_.clear();
    viewActive_ = false;
    cur_ = -1;
    bof_ = eof_ = true;
    state_ = dsInactive;
    DK_NOTIFY(pendingData_, dataSetChanged());
    DK_NOTIFY(pendingState_, stateChanged(state_));
    DK_NOTIFY(pendingCursor_, currentChanged(cur_));
}

// --- fields -------------------------------------------------------------------------------------

// A key of a name in ASCII that is the same for every spelling of it in upper or lower case, so that
// names are compared only where their keys agree (a line append looks up every field by name); 0 for
// a name with other characters, which is compared with every name.
std::uint32_t TClientDataSet::fieldNameKey(const QString& name)
{
    std::uint32_t key = 2166136261u;
    for (const QChar c : name) {
        char16_t u = c.unicode();
        if (u >= 0x80) return 0;
        if (u >= u'A' && u <= u'Z') u = static_cast<char16_t>(u + 32);
        key = (key ^ u) * 16777619u;
    }
    // 0 is the mark for names outside ASCII, so a hash that happens to be 0 is moved to 1.
    // Different names that share a key do no harm, since FieldIndex still compares their
    // characters.
    return key == 0 ? 1 : key;
}

// Two names in ASCII of the same length, compared without regard to case.
bool TClientDataSet::sameAsciiName(const QString& a, const QString& b)
{
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t p = x[i].unicode(), q = y[i].unicode();
        if (p == q) continue;
        if (p >= u'A' && p <= u'Z') p = static_cast<char16_t>(p + 32);
        if (q >= u'A' && q <= u'Z') q = static_cast<char16_t>(q + 32);
        if (p != q) return false;
    }
    return true;
}

int TClientDataSet::FieldIndex(const QString& name) const
{
    const qsizetype length = name.size();
    const std::uint32_t key = fieldNameKey(name);
    for (std::size_t i = 0; i < fieldNames_.size(); ++i) {
        const std::uint32_t own = fieldNameKeys_[i];
        // Only two keys that are both set can rule a name out; a 0 on either side sends the pair
        // on to the full comparison. With duplicate names the first field is returned.
        if (key != 0 && own != 0 && own != key) continue;
        const QString& f = fieldNames_[i];
        if (f.size() != length) continue;
        if (key != 0 && own != 0 ? sameAsciiName(f, name) : f.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    return -1;
}

TField TClientDataSet::Field(int index) const
{
    if (index < 0 || index >= FieldCount()) fail(QStringLiteral("Field index out of range"));
    // The handle is a data set and an index, not a value, so it follows the cursor. The const_cast
    // lets a const data set hand out handles that can write, but each write still has to pass the
    // checks in editableCell.
    return TField(const_cast<TClientDataSet*>(this), index);
}

TField TClientDataSet::FieldByName(const QString& name) const
{
    const int index = FieldIndex(name);
    if (index < 0) fail(QStringLiteral("Field '%1' not found").arg(name));
    return TField(const_cast<TClientDataSet*>(this), index);
}

TField TClientDataSet::FindField(const QString& name) const
{
    const int index = FieldIndex(name);
    if (index < 0) return TField();
    return TField(const_cast<TClientDataSet*>(this), index);
}

const engine::Row* TClientDataSet::activeRow() const
{
    // The order matters: a row under test wins over the edit buffer, and the buffer over the
    // stored row. A filter thus sees the row it is asked about, and other readers see values that
    // are entered but not yet posted.
    if (filterRow_) return filterRow_;
    if (state_ == dsEdit || state_ == dsInsert) return &buffer_;
    if (cur_ >= 0) return &rows_[static_cast<std::size_t>(rowIndexAt(cur_))];
    return nullptr;
}

const Value& TClientDataSet::currentValue(int field) const
{
    const engine::Row* r = activeRow();
    if (!r || field < 0 || static_cast<std::size_t>(field) >= r->size()) return kNull;
    return (*r)[static_cast<std::size_t>(field)];
}

const Value& TClientDataSet::value(int row, int field) const
{
    // Reads the stored row without moving the cursor, so values of an unfinished edit do not show
    // here, and a position out of range gives null.
    if (row < 0 || row >= visibleCount() || field < 0 || field >= FieldCount()) return kNull;
    return rows_[static_cast<std::size_t>(rowIndexAt(row))][static_cast<std::size_t>(field)];
}

QString TClientDataSet::StringAt(int row, int field) const { return toQString(value(row, field)); }
double TClientDataSet::FloatAt(int row, int field) const { return toFloat(value(row, field)); }
Money TClientDataSet::MoneyAt(int row, int field) const { return toMoney(value(row, field)); }
int TClientDataSet::IntegerAt(int row, int field) const { return static_cast<int>(toInt(value(row, field))); }
bool TClientDataSet::BooleanAt(int row, int field) const { return toBool(value(row, field)); }

const engine::Row& TClientDataSet::row(int row) const
{
    if (row < 0 || row >= visibleCount()) fail(QStringLiteral("Record index out of range"));
    return rows_[static_cast<std::size_t>(rowIndexAt(row))];
}

void TClientDataSet::prefetchRows(int row) const
{
    // Three stages, each a few rows further ahead than the next: the row object (whose address the view
    // gives), its cells (whose address the row object gives), and the text of its cells.
    const int count = visibleCount();
    // At row 100 the row object of 112, the cells of 106 and the texts of 103 are requested, so
    // each stage finds the address it needs already on its way into the cache. Prefetching changes
    // no result.
    constexpr int kRowAhead = 12, kCellsAhead = 6, kTextAhead = 3;
    if (row + kRowAhead < count) __builtin_prefetch(&rows_[static_cast<std::size_t>(rowIndexAt(row + kRowAhead))]);
    if (row + kCellsAhead < count) {
        const engine::Row& r = rows_[static_cast<std::size_t>(rowIndexAt(row + kCellsAhead))];
        const char* cells = reinterpret_cast<const char*>(r.data());
        const std::size_t bytes = r.size() * sizeof(Value);
        for (std::size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(cells + offset);
    }
    if (row + kTextAhead < count) {
        // Short texts usually lie inside the string object itself and came in with the cells;
        // longer ones have memory of their own.
        for (const Value& v : rows_[static_cast<std::size_t>(rowIndexAt(row + kTextAhead))])
            if (const auto* s = std::get_if<std::string>(&v))
                if (s->size() > 15) __builtin_prefetch(s->data());
    }
}

bool TClientDataSet::FieldReadOnly(int field) const
{
    return field >= 0 && static_cast<std::size_t>(field) < fieldReadOnly_.size() && fieldReadOnly_[static_cast<std::size_t>(field)];
}

void TClientDataSet::SetFieldReadOnly(int field, bool readOnly)
{
    if (field < 0 || field >= FieldCount()) fail(QStringLiteral("Field index out of range"));
    fieldReadOnly_[static_cast<std::size_t>(field)] = readOnly ? 1 : 0;
}

engine::Value& TClientDataSet::editableCell(int field)
{
    // The returned cell belongs to buffer_, so it must be written before the next Post or Cancel.
    // Writing an equal value also sets modified_.
    checkEditing();
    if (FieldReadOnly(field)) fail(QStringLiteral("Field '%1' cannot be modified").arg(fieldNames_[static_cast<std::size_t>(field)]));
    modified_ = true;
    return buffer_[static_cast<std::size_t>(field)];
}

void TClientDataSet::checkActive() const
{
    if (state_ == dsInactive) fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TClientDataSet::checkCanModify() const
{
    if (readOnly_) fail(QStringLiteral("Cannot modify a read-only dataset"));
}

void TClientDataSet::checkEditing() const
{
    if (state_ != dsEdit && state_ != dsInsert) fail(kNotEditing);
}

// --- navigation ---------------------------------------------------------------------------------

void TClientDataSet::CheckBrowseMode()
{
    // Leaving a record posts it if something was written and drops it otherwise, so an appended
    // record that nobody filled in vanishes. An exception from Post passes through, and the
    // caller's move does not take place.
    if (state_ == dsEdit || state_ == dsInsert) {
        if (modified_) Post();
        else Cancel();
    }
}

void TClientDataSet::MoveTo(int row)
{
    CheckBrowseMode();
    const int count = visibleCount();
    if (count == 0) return;
    row = std::clamp(row, 0, count - 1);
    bof_ = eof_ = false;
    setCurrent(row);
}

void TClientDataSet::First()
{
    CheckBrowseMode();
    const int count = visibleCount();
    // An empty data set is at its start and its end at once, with the cursor at -1, so a loop that
    // runs until Eof makes no round.
    bof_ = true;
    eof_ = count == 0;
    setCurrent(count ? 0 : -1);
}

void TClientDataSet::Last()
{
    CheckBrowseMode();
    const int count = visibleCount();
    eof_ = true;
    bof_ = count == 0;
    setCurrent(count - 1);
}

void TClientDataSet::Next()
{
    CheckBrowseMode();
    const int count = visibleCount();
    // Eof is set by the step beyond the last row, not on reaching it. With 3 rows the cursor goes
    // 0, 1, 2; the third Next leaves it at 2 and sets eof_, so a loop handles the last row too.
    if (cur_ < count - 1) {
        bof_ = eof_ = false;
        setCurrent(cur_ + 1);
    } else {
        eof_ = true;
        if (count == 0) bof_ = true;
    }
}

void TClientDataSet::Prior()
{
    CheckBrowseMode();
    if (cur_ > 0) {
        bof_ = eof_ = false;
        setCurrent(cur_ - 1);
    } else {
        bof_ = true;
        if (visibleCount() == 0) eof_ = true;
    }
}

void TClientDataSet::MoveBy(int distance)
{
    if (distance == 0) return;
    CheckBrowseMode();
    const int count = visibleCount();
    if (count == 0) { bof_ = eof_ = true; return; }
    // Added in 64 bits, since a large distance could overflow int. With 8 rows, cursor 5 and
    // distance 10, target is 15: the cursor stops at 7 with eof_ set.
    const long long target = static_cast<long long>(cur_) + distance;
    bof_ = eof_ = false;
    if (target >= count) { eof_ = true; setCurrent(count - 1); }
    else if (target < 0) { bof_ = true; setCurrent(0); }
    else setCurrent(static_cast<int>(target));
}

// --- editing ------------------------------------------------------------------------------------

void TClientDataSet::startNewRecord(bool append)
{
    checkActive();
    checkCanModify();
    // A record still being edited is finished first, since posting it can change both rows_ and
    // cur_, from which insertAt_ is taken.
    CheckBrowseMode();
    buffer_.assign(fields_.size(), kNull);
    // This is a load position: Insert goes before the current record, Append and an empty view go
    // to the end. Under an index or filter, Post works out separately where the record shows.
    insertAt_ = (append || cur_ < 0) ? static_cast<int>(rows_.size()) : rowIndexAt(cur_);
    editRow_ = -1;
    setState(dsInsert);
    // The handler runs in insert mode so that it can fill in defaults through the fields.
    // modified_ is cleared afterwards, so defaults alone do not count as input and CheckBrowseMode
    // still drops the record.
    if (OnNewRecord) OnNewRecord(*this);
    modified_ = false;
}

void TClientDataSet::Append() { startNewRecord(true); }
void TClientDataSet::Insert() { startNewRecord(false); }

void TClientDataSet::Edit()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    checkCanModify();
    // There is nothing to edit, so a new record is started and the caller ends up in dsInsert.
    if (visibleCount() == 0) { Insert(); return; }
    editRow_ = rowIndexAt(cur_);
    buffer_ = rows_[static_cast<std::size_t>(editRow_)];
    modified_ = false;
    setState(dsEdit);
}

void TClientDataSet::Cancel()
{
    if (state_ != dsEdit && state_ != dsInsert) return;
    const bool wasEdit = state_ == dsEdit;
    const bool wasModified = modified_;
    buffer_.clear();
    modified_ = false;
    editRow_ = insertAt_ = -1;
    // The state changes before rowChanged is sent, because in edit mode activeRow would read the
    // emptied buffer. The row was announced with its edited values before, so it is announced
    // again with the stored ones.
    setState(dsBrowse);
    if (wasEdit && wasModified && cur_ >= 0) DK_NOTIFY(pendingData_, rowChanged(cur_));
}

bool TClientDataSet::lessRows(const engine::Row& a, int ia, const engine::Row& b, int ib) const
{
    for (const auto& k : keys_) {
        int c = compareValues(a[static_cast<std::size_t>(k.field)], b[static_cast<std::size_t>(k.field)]);
        if (c != 0) return k.descending ? c > 0 : c < 0;
    }
    return ia < ib;
}

// The position in the view (with the entry at skipPos left out) where a record with these values and
// this load position belongs. Existing records at load positions >= rowIndex come after it.
int TClientDataSet::findPosition(const engine::Row& values, int rowIndex, int skipPos) const
{
    const int n = static_cast<int>(view_.size()) - (skipPos >= 0 ? 1 : 0);
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        // Translates a position in the shortened view into one in the full view. With skipPos 1 in
        // a view of 3, positions 0 and 1 stand for entries 0 and 2.
        const int pos = (skipPos >= 0 && mid >= skipPos) ? mid + 1 : mid;
        const int j = view_[static_cast<std::size_t>(pos)];
        // "new before existing j": keys first, then the load order (j >= rowIndex means j is later).
        bool before = false;
        bool decided = false;
        for (const auto& k : keys_) {
            int c = compareValues(values[static_cast<std::size_t>(k.field)], rows_[static_cast<std::size_t>(j)][static_cast<std::size_t>(k.field)]);
            if (c != 0) { before = k.descending ? c > 0 : c < 0; decided = true; break; }
        }
        // With equal keys, or none under a plain filter, the load position decides. Equal
        // positions count as before, since on an insert the record now at rowIndex is about to
        // move up by one.
        if (!decided) before = rowIndex <= j;
        if (before) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}

bool TClientDataSet::passesFilter(const engine::Row& r) const
{
    if (!filtered_ || !filter_) return true;
    // The previous row is put back when the function ends, also through an exception, so a filter
    // function that calls Lookup or causes another test does not lose its own row.
    struct Guard {
        const engine::Row*& slot;
        const engine::Row* saved;
        ~Guard() { slot = saved; }
    } guard{filterRow_, filterRow_};
    filterRow_ = &r;
    return filter_(*this);
}

void TClientDataSet::Post()
{
    if (state_ != dsEdit && state_ != dsInsert) return;
    // The handler can still fill in or refuse values. Nothing has been stored up to the filter
    // test below, so an exception from either leaves the record in editing with its input.
    if (BeforePost) BeforePost(*this);
    const bool filtering = filtered_ && filter_;
    const bool passes = passesFilter(buffer_);

    if (state_ == dsInsert) {
        const int insertAt = insertAt_;
        int pos = -1;
        if (viewActive_) {
            // A record that the filter rejects is stored all the same, but pos stays -1, so no row
            // signal is sent for it.
            if (passes) pos = findPosition(buffer_, insertAt, -1);
        } else {
            pos = insertAt;
        }
        // Set directly and not through setState, so that stateChanged goes out only when row and
        // cursor are in place. In browse mode listeners also read stored rows and not the buffer
        // that is about to be moved away.
        state_ = dsBrowse;
        modified_ = false;
        insertAt_ = -1;
        if (pos >= 0) DK_NOTIFY(pendingData_, rowAboutToBeInserted(pos));
        rows_.insert(rows_.begin() + insertAt, std::move(buffer_));
        buffer_.clear();
        if (viewActive_) {
            // The entries are load positions, and those from insertAt on have moved up by one.
            // With insertAt 2, a view of 3, 0, 2 becomes 4, 0, 3 before the new entry 2 goes in.
            for (int& v : view_)
                if (v >= insertAt) ++v;
            if (pos >= 0) view_.insert(view_.begin() + pos, insertAt);
        }
        if (pos >= 0) {
            DK_NOTIFY(pendingData_, rowInserted(pos));
            bof_ = eof_ = false;
            setCurrent(pos, true);
        } else if (cur_ < 0 && visibleCount() > 0) {
            setCurrent(0);
        } else if (cur_ >= 0) {
            setCurrent(cur_, true); // the record before which it was inserted is still current
        }
        DK_NOTIFY(pendingState_, stateChanged(state_));
        return;
    }

    // dsEdit
    const int rowIndex = editRow_;
    const int oldPos = cur_;
    state_ = dsBrowse;
    modified_ = false;
    editRow_ = -1;
    // The edited record no longer passes the filter: it keeps its new values in rows_ and leaves
    // only the view. The cursor ends on the record that moved up, or on the last one with eof_ set
    // when none followed.
    if (filtering && !passes) {
        rows_[static_cast<std::size_t>(rowIndex)] = std::move(buffer_);
        buffer_.clear();
        DK_NOTIFY(pendingData_, rowAboutToBeRemoved(oldPos));
        view_.erase(view_.begin() + oldPos);
        DK_NOTIFY(pendingData_, rowRemoved(oldPos));
        const int count = visibleCount();
        eof_ = oldPos >= count;
        bof_ = count == 0;
        setCurrent(count == 0 ? -1 : std::min(oldPos, count - 1), true);
    } else if (!keys_.empty()) {
        // The search must come before the move, which takes the values out of buffer_. Its result
        // counts positions without the old entry, so it fits the view after the erase below.
        const int newPos = findPosition(buffer_, rowIndex, oldPos);
        rows_[static_cast<std::size_t>(rowIndex)] = std::move(buffer_);
        buffer_.clear();
        if (newPos == oldPos) {
            DK_NOTIFY(pendingData_, rowChanged(oldPos));
        } else {
            DK_NOTIFY(pendingData_, rowAboutToBeRemoved(oldPos));
            view_.erase(view_.begin() + oldPos);
            DK_NOTIFY(pendingData_, rowRemoved(oldPos));
            DK_NOTIFY(pendingData_, rowAboutToBeInserted(newPos));
            view_.insert(view_.begin() + newPos, rowIndex);
            DK_NOTIFY(pendingData_, rowInserted(newPos));
            bof_ = eof_ = false;
            setCurrent(newPos, true);
        }
    } else {
        rows_[static_cast<std::size_t>(rowIndex)] = std::move(buffer_);
        buffer_.clear();
        DK_NOTIFY(pendingData_, rowChanged(oldPos));
    }
    DK_NOTIFY(pendingState_, stateChanged(state_));
}

void TClientDataSet::Delete()
{
    checkActive();
    // A record not yet posted exists only in the buffer, so deleting it means cancelling it.
    if (state_ == dsInsert) { Cancel(); return; }
    checkCanModify();
    if (state_ == dsEdit) Cancel();
    if (visibleCount() == 0) fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const int pos = cur_;
    const int rowIndex = rowIndexAt(pos);
    DK_NOTIFY(pendingData_, rowAboutToBeRemoved(pos));
    rows_.erase(rows_.begin() + rowIndex);
    if (viewActive_) {
        view_.erase(view_.begin() + pos);
        // Load positions behind the removed row close up: with row 1 removed, a view of 2, 0
        // becomes 1, 0.
        for (int& v : view_)
            if (v > rowIndex) --v;
    }
    // The cursor moves onto a row that still exists before anyone hears of the removal: a listener
    // that reads the current record (a total, a display) must not read past the end of the rows.
    const int count = visibleCount();
    // When the last row is deleted, the cursor falls back to the new last one and eof_ is set, so
    // a loop that deletes until Eof comes to an end.
    const int next = count == 0 ? -1 : std::min(pos, count - 1);
    bof_ = count == 0;
    eof_ = count == 0 || pos >= count;
    cur_ = next;
    DK_NOTIFY(pendingData_, rowRemoved(pos));
    setCurrent(next, true);
}

// --- index and filter ---------------------------------------------------------------------------

std::vector<TClientDataSet::SortKey> TClientDataSet::resolveKeys(const QString& fieldNames, const QString& descFields,
                                                                 bool descending) const
{
    std::vector<SortKey> keys;
    const QStringList desc = splitFieldNames(descFields);
    for (const QString& name : splitFieldNames(fieldNames)) {
        const int index = FieldIndex(name);
        if (index < 0) fail(QStringLiteral("Field '%1' not found").arg(name));
        // A field sorts downwards if the whole index does or if descFields names it. "name;qty"
        // with descFields "qty" gives name ascending and qty descending; a name in descFields that
        // is not among the keys has no effect.
        bool d = descending;
        for (const QString& n : desc)
            if (n.compare(name, Qt::CaseInsensitive) == 0) d = true;
        keys.push_back({index, d});
    }
    return keys;
}

void TClientDataSet::applyIndex(std::vector<SortKey> keys)
{
    CheckBrowseMode();
    // The current record is remembered by load position, since display positions change with the
    // order.
    const int currentRowIndex = cur_ >= 0 ? rowIndexAt(cur_) : -1;
    DK_NOTIFY(pendingData_, dataSetAboutToChange());
    keys_ = std::move(keys);
    try {
        rebuildView();
    } catch (...) {
        keys_.clear();
        viewActive_ = false;
        view_.clear();
        cur_ = rows_.empty() ? -1 : 0;
        DK_NOTIFY(pendingData_, dataSetChanged());
        throw;
    }
    int pos = -1;
    if (currentRowIndex >= 0) {
        if (!viewActive_) pos = currentRowIndex;
        else {
            auto it = std::find(view_.begin(), view_.end(), currentRowIndex);
            if (it != view_.end()) pos = static_cast<int>(it - view_.begin());
        }
    }
    if (pos < 0 && visibleCount() > 0) pos = 0;
    cur_ = pos;
    bof_ = eof_ = pos < 0;
    DK_NOTIFY(pendingData_, dataSetChanged());
    DK_NOTIFY(pendingCursor_, currentChanged(cur_));
}

void TClientDataSet::SetIndexFieldNames(const QString& fieldNames, const QString& descFields)
{
    // Resolved before any member changes, so an unknown field throws and leaves the present index
    // in force. An empty list gives no keys and so the load order.
    std::vector<SortKey> keys = resolveKeys(fieldNames, descFields, false);
    indexFieldNames_ = keys.empty() ? QString() : fieldNames;
    indexDescFields_ = keys.empty() ? QString() : descFields;
    // A field list and a named index exclude each other; replaceContents looks at the name first,
    // so a name left here would win at the next load.
    indexName_.clear();
    applyIndex(std::move(keys));
}

void TClientDataSet::AddIndex(const QString& name, const QString& fieldNames, bool descending, const QString& descFields)
{
    if (name.trimmed().isEmpty()) fail(QStringLiteral("An index needs a name"));
    resolveKeys(fieldNames, descFields, descending); // the fields must exist
    for (auto& def : indexDefs_) {
        if (def.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (def.name.compare(indexName_, Qt::CaseInsensitive) == 0) fail(QStringLiteral("Index '%1' is in use").arg(name));
            def.fields = fieldNames;
            def.descFields = descFields;
            def.descending = descending;
            return;
        }
    }
    indexDefs_.push_back({name, fieldNames, descFields, descending});
}

void TClientDataSet::DeleteIndex(const QString& name)
{
    // The index in use is switched off first, which brings back the load order; otherwise
    // indexName_ would name a definition that no longer exists.
    if (!indexName_.isEmpty() && indexName_.compare(name, Qt::CaseInsensitive) == 0) SetIndexName(QString());
    indexDefs_.erase(std::remove_if(indexDefs_.begin(), indexDefs_.end(),
                                    [&](const IndexDef& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; }),
                     indexDefs_.end());
}

bool TClientDataSet::HasIndex(const QString& name) const
{
    return std::any_of(indexDefs_.begin(), indexDefs_.end(),
                       [&](const IndexDef& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void TClientDataSet::SetIndexName(const QString& name)
{
    std::vector<SortKey> keys;
    // An empty name leaves the keys empty and so turns the index off. A given name is looked up
    // and its fields resolved before the members change, so an error keeps the present order.
    if (!name.isEmpty()) {
        const IndexDef* found = nullptr;
        for (const auto& def : indexDefs_)
            if (def.name.compare(name, Qt::CaseInsensitive) == 0) found = &def;
        if (!found) fail(QStringLiteral("Index '%1' not found").arg(name));
        keys = resolveKeys(found->fields, found->descFields, found->descending);
    }
    indexName_ = name;
    indexFieldNames_.clear();
    indexDescFields_.clear();
    applyIndex(std::move(keys));
}

void TClientDataSet::rebuildView()
{
    const bool filtering = filtered_ && filter_;
    if (keys_.empty() && !filtering) {
        viewActive_ = false;
        // Display and load positions are now the same numbers and no list is needed. The swap
        // frees its memory, which clear would hold on to.
        std::vector<int>().swap(view_);
        return;
    }
    // Built aside because the filter function can throw; view_ then still holds the earlier list.
    std::vector<int> view;
    view.reserve(rows_.size());
    const int n = static_cast<int>(rows_.size());
    for (int i = 0; i < n; ++i)
        if (!filtering || passesFilter(rows_[static_cast<std::size_t>(i)])) view.push_back(i);

    if (!keys_.empty()) sortView(view);
    view_ = std::move(view);
    viewActive_ = true;
}

// Sorts view (load positions) by the index keys; ties fall back to the later keys and then to the load
// order, which makes the order that of a stable sort. The first key's cell decorates each entry, so that
// most comparisons touch one value only.
void TClientDataSet::sortView(std::vector<int>& view) const
{
    const std::size_t f0 = static_cast<std::size_t>(keys_[0].field);
    const bool desc0 = keys_[0].descending;
    // Decides between rows that are equal in the first key. The last resort is the lower load
    // position, also in a descending sort, so no two rows are equal and std::sort, which is not
    // stable, has just one possible result.
    auto rest = [this](int a, int b) {
        for (std::size_t k = 1; k < keys_.size(); ++k) {
            const auto f = static_cast<std::size_t>(keys_[k].field);
            int c = compareValues(rows_[static_cast<std::size_t>(a)][f], rows_[static_cast<std::size_t>(b)][f]);
            if (c != 0) return keys_[k].descending ? c > 0 : c < 0;
        }
        return a < b;
    };

    // One pass finds out whether the first key holds only text and null, and how much room the
    // folded texts will take. The kinds in the cells count here, not the declared field type.
    bool textOrNull = true;
    std::size_t total = 0, nulls = 0;
    for (int i : view) {
        const Value& v = rows_[static_cast<std::size_t>(i)][f0];
        if (const auto* s = std::get_if<std::string>(&v)) total += s->size();
        else if (engine::isNull(v)) ++nulls;
        else { textOrNull = false; break; }
    }

    if (!textOrNull) {
        struct Item {
            const Value* key;
            int index;
        };
        std::vector<Item> items;
        items.reserve(view.size());
        for (int i : view) items.push_back({&rows_[static_cast<std::size_t>(i)][f0], i});
        std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
            int c = compareValues(*a.key, *b.key);
            if (c != 0) return desc0 ? c > 0 : c < 0;
            return rest(a.index, b.index);
        });
        for (std::size_t i = 0; i < items.size(); ++i) view[i] = items[i].index;
        return;
    }

    // Text keys (and nulls, which come first): the case is folded once into one contiguous buffer, and the
    // first eight bytes of each key kept as a number, so that most comparisons are one integer compare
    // and the others one memcmp inside a buffer that stays in the cache.
    struct TextItem {
        std::uint64_t prefix;
        std::uint32_t offset;
        std::uint32_t length;
        int index;
    };
    std::string arena;
    arena.resize(total);
    std::vector<TextItem> text;
    std::vector<int> nullRows;
    text.reserve(view.size() - nulls);
    nullRows.reserve(nulls);
    std::size_t offset = 0;
    for (int index : view) {
        const std::string* s = std::get_if<std::string>(&rows_[static_cast<std::size_t>(index)][f0]);
        if (!s) { nullRows.push_back(index); continue; }
        char* out = arena.data() + offset;
        std::uint64_t prefix = 0;
        for (std::size_t i = 0; i < s->size(); ++i) {
            const unsigned char c = foldAscii(static_cast<unsigned char>((*s)[i]));
            out[i] = static_cast<char>(c);
            // The first byte goes into the top bits, so comparing the numbers gives the byte
            // order. "AB" folds to the bytes 0x61 and 0x62 and becomes 0x6162000000000000; short
            // texts are filled up with zeros.
            if (i < 8) prefix |= static_cast<std::uint64_t>(c) << (56 - 8 * i);
        }
        text.push_back({prefix, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(s->size()), index});
        offset += s->size();
    }
    const char* base = arena.data();
    auto compareFolded = [base](const TextItem& a, const TextItem& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        const std::uint32_t n = std::min(a.length, b.length);
        // With equal prefixes the first eight bytes need no second look, so the comparison goes on
        // at byte 8. Texts that agree over their common length are ordered by length, the shorter
        // first, as in compareText.
        if (n > 8) {
            const int c = std::memcmp(base + a.offset + 8, base + b.offset + 8, n - 8);
            if (c != 0) return c;
        }
        return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
    };
    std::sort(text.begin(), text.end(), [&](const TextItem& a, const TextItem& b) {
        const int c = compareFolded(a, b);
        if (c != 0) return desc0 ? c > 0 : c < 0;
        return rest(a.index, b.index);
    });
    std::sort(nullRows.begin(), nullRows.end(), rest);
    // Nulls are the smallest values: first when ascending, last when descending.
    std::size_t at = 0;
    if (!desc0) for (int i : nullRows) view[at++] = i;
    for (const TextItem& t : text) view[at++] = t.index;
    if (desc0) for (int i : nullRows) view[at++] = i;
}

void TClientDataSet::SetFilter(FilterFunc filter)
{
    filter_ = std::move(filter);
    // A function set while filtering is off is kept for later. While filtering is on it takes
    // effect at once, and an empty function then shows all rows.
    if (filtered_) Refilter();
}

void TClientDataSet::SetFiltered(bool filtered)
{
    if (filtered_ == filtered) return;
    filtered_ = filtered;
    Refilter();
}

void TClientDataSet::Refilter()
{
    if (state_ == dsInactive) return;
    CheckBrowseMode();
    DK_NOTIFY(pendingData_, dataSetAboutToChange());
    try {
        rebuildView();
    } catch (...) {
        // Filtering is turned off before the second attempt, so that it does not call the function
        // that has just thrown.
        filtered_ = false;
        rebuildView();
        cur_ = visibleCount() ? 0 : -1;
        bof_ = true;
        eof_ = cur_ < 0;
        DK_NOTIFY(pendingData_, dataSetChanged());
        throw;
    }
    cur_ = visibleCount() ? 0 : -1; // as Delphi: a filter change goes to the first record
    bof_ = true;
    eof_ = cur_ < 0;
    DK_NOTIFY(pendingData_, dataSetChanged());
    DK_NOTIFY(pendingCursor_, currentChanged(cur_));
}

// --- locate and sums ----------------------------------------------------------------------------

int TClientDataSet::findRecord(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) const
{
    const QStringList names = splitFieldNames(keyFields);
    if (names.isEmpty()) return -1;
    QVariantList values;
    if (names.size() == 1 && keyValues.typeId() != QMetaType::QVariantList) values << keyValues;
    else values = keyValues.toList();
    if (values.size() != names.size()) fail(QStringLiteral("Locate: %1 fields but %2 values").arg(names.size()).arg(values.size()));

    struct Probe {
        int field;
        bool text;
        Value value;
        std::string textValue;
    };
    std::vector<Probe> probes;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int f = FieldIndex(names[i]);
        if (f < 0) fail(QStringLiteral("Field '%1' not found").arg(names[i]));
        // The declared type decides: text fields are compared as text under the given options, the
        // others by a value converted once to the field's kind.
        Probe p{f, isTextType(fields_[static_cast<std::size_t>(f)].type), {}, {}};
        const QVariant& v = values[i];
        if (v.isValid() && !v.isNull()) {
            if (p.text) p.textValue = v.toString().toStdString();
            else {
                try { p.value = fromVariant(fields_[static_cast<std::size_t>(f)].type, v); }
                catch (const EDatabaseError&) { return -1; } // a value that the field cannot hold matches nothing
                // Blank text for a number field converts to null, so the search is then for an
                // empty cell.
                if (engine::isNull(p.value)) p.text = false;
            }
        } else {
            p.text = false;
        }
        probes.push_back(std::move(p));
    }
    const bool nocase = options.testFlag(loCaseInsensitive);
    const bool partial = options.testFlag(loPartialKey);
    const int count = visibleCount();
    // Goes through the rows in display order, so the first match in that order is returned and
    // rows hidden by a filter are passed over.
    for (int pos = 0; pos < count; ++pos) {
        const engine::Row& r = rows_[static_cast<std::size_t>(rowIndexAt(pos))];
        bool match = true;
        for (const auto& p : probes) {
            const Value& cell = r[static_cast<std::size_t>(p.field)];
            if (p.text) {
                // A null cell does not match a text, not even an empty one; a caller who looks for
                // empty cells has to pass a null value, which finds null and empty text alike.
                if (engine::isNull(cell)) { match = false; break; }
                const std::string* s = std::get_if<std::string>(&cell);
                std::string converted;
                if (!s) { converted = cellText(cell); s = &converted; }
                match = partial ? startsWithText(*s, p.textValue, nocase) : compareText(*s, p.textValue, nocase) == 0;
            } else if (engine::isNull(p.value)) {
                match = engine::isNull(cell) || (std::holds_alternative<std::string>(cell) && std::get<std::string>(cell).empty());
            } else {
                match = !engine::isNull(cell) && compareValues(cell, p.value) == 0;
            }
            if (!match) break;
        }
        if (match) return pos;
    }
    return -1;
}

bool TClientDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    checkActive();
    // A running edit is posted or cancelled even when nothing is found; the cursor itself moves
    // only on a match.
    CheckBrowseMode();
    const int pos = findRecord(keyFields, keyValues, options);
    if (pos < 0) return false;
    bof_ = eof_ = false;
    setCurrent(pos);
    return true;
}

QVariant TClientDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) const
{
    // Neither moves the cursor nor ends an edit. No options are passed, so texts must agree in
    // full and in upper and lower case.
    const int pos = findRecord(keyFields, keyValues, {});
    const QStringList names = splitFieldNames(resultFields);
    QVariantList results;
    for (const QString& name : names) {
        // Comes before the test of pos, so an unknown result field throws even when no record
        // matches.
        const int field = FieldByName(name).Index();
        if (pos < 0) { results << QVariant(); continue; }
        struct Guard {
            const engine::Row*& slot;
            const engine::Row* saved;
            ~Guard() { slot = saved; }
        } guard{filterRow_, filterRow_};
        // Makes the field read the found record instead of the current one; the guard sets it back
        // after each field.
        filterRow_ = &rows_[static_cast<std::size_t>(rowIndexAt(pos))];
        results << TField(const_cast<TClientDataSet*>(this), field).Value();
    }
    if (names.size() == 1) return results.value(0);
    return results;
}

Money TClientDataSet::SumMoney(int field) const
{
    if (field < 0 || field >= FieldCount()) fail(QStringLiteral("Field index out of range"));
    // Adds raw integer units of the displayed rows, so no rounding of doubles builds up over many
    // amounts.
    std::int64_t raw = 0;
    const int count = visibleCount();
    const auto f = static_cast<std::size_t>(field);
    for (int pos = 0; pos < count; ++pos) {
        const Value& v = rows_[static_cast<std::size_t>(rowIndexAt(pos))][f];
        switch (v.index()) {
        case 5: raw += std::get<Money>(v).raw(); break;
        case 1: raw += std::get<std::int64_t>(v) * Money::Scale; break;
        case 2: raw += Money::fromDouble(std::get<double>(v)).raw(); break;
        case 4: {
            // Text that is no amount adds nothing and raises no error, and null, boolean and blob
            // cells are left out below.
            Money m;
            if (Money::parse(std::get<std::string>(v), m)) raw += m.raw();
            break;
        }
        default: break;
        }
    }
    return Money::fromRaw(raw);
}

double TClientDataSet::Sum(int field) const
{
    if (field < 0 || field >= FieldCount()) fail(QStringLiteral("Field index out of range"));
    const FieldType type = fields_[static_cast<std::size_t>(field)].type;
    if (type == FieldType::Money) return SumMoney(field).toDouble();
    const int count = visibleCount();
    const auto f = static_cast<std::size_t>(field);
    if (type == FieldType::Integer) {
        std::int64_t total = 0;
        for (int pos = 0; pos < count; ++pos) {
            const Value& v = rows_[static_cast<std::size_t>(rowIndexAt(pos))][f];
            if (const auto* i = std::get_if<std::int64_t>(&v)) total += *i;
        }
        return static_cast<double>(total);
    }
    double total = 0.0;
    for (int pos = 0; pos < count; ++pos) {
        const Value& v = rows_[static_cast<std::size_t>(rowIndexAt(pos))][f];
        double d;
        if (numericKind(v, d)) total += d;
        else if (const auto* s = std::get_if<std::string>(&v)) {
            bool ok = false;
            // Text counts only if the whole of it is a number, so one stray text does not spoil
            // the total.
            d = QString::fromUtf8(*s).toDouble(&ok);
            if (ok) total += d;
        }
    }
    return total;
}

Money TClientDataSet::SumMoney(const QString& fieldName) const { return SumMoney(FieldByName(fieldName).Index()); }
double TClientDataSet::Sum(const QString& fieldName) const { return Sum(FieldByName(fieldName).Index()); }

QStringList FieldTexts(TClientDataSet& cds, const QString& field)
{
    QStringList texts;
    texts.reserve(cds.RecordCount());
    // The handle is taken once and reads whichever record is current. After the loop the cursor
    // stands on the last record, and each move is announced unless the caller has disabled the
    // controls.
    const TField f = cds.FieldByName(field);
    for (cds.First(); !cds.Eof(); cds.Next()) texts << f.AsString();
    return texts;
}

QString FieldText(const TClientDataSet& ds, const char* field)
{
    const QString name = QString::fromUtf8(field);
    return ds.IsEmpty() || !ds.HasField(name) ? QString() : ds.FieldByName(name).AsString();
}

TFieldsByName::TFieldsByName(std::initializer_list<const char*> names)
{
    for (const char* name : names) names_.push_back(QString::fromLatin1(name));
}

TField TFieldsByName::operator()(const TClientDataSet& dataSet, int which)
{
    // Indexes are looked up by name once per field list and then reused. The version numbers come
    // from one counter for all data sets, so passing another loaded data set renews them as well.
    if (dataSet.FieldsVersion() != version_ || indexes_.empty()) {
        indexes_.clear();
        for (const QString& name : names_) indexes_.push_back(dataSet.FieldIndex(name));
        version_ = dataSet.FieldsVersion();
    }
    const int index = indexes_[static_cast<std::size_t>(which)];
    // A name that was not found is kept as -1; FieldByName then looks once more and throws with
    // the name in its message.
    return index >= 0 ? dataSet.Field(index) : dataSet.FieldByName(names_[static_cast<std::size_t>(which)]);
}
