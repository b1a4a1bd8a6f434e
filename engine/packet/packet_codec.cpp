/*
 * Converts packets between memory, a compact binary row form and JSON, and frames whole messages
 * for the wire. Binary rows are a count followed by tagged cells without row marks, so the field
 * list, which travels in the JSON, is needed to cut them up again. A message with attachments goes
 * out as a magic, the JSON body and the raw rows; one without is plain JSON. WireReader takes
 * bytes as they arrive and passes attachments to RowStreams, while parseWire needs them whole.
 * Thread-local limits bound the rows that decoding may build.
 */
#include "engine/packet/packet_codec.h"

#include "engine/packet/bounded_codec.h"

#include "engine/common/utf8.h"
#include "engine/packet/base64.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// The numbers are written into the rows, so reordering the tags would change what encoded rows
// mean. The two Booleans are whole cells in one byte.
enum Tag : std::uint8_t { TagNull, TagInt, TagFloat, TagFalse, TagTrue, TagText, TagMoney, TagBytes };

void putVarint(std::string& out, std::uint64_t v)
{
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
    while (v >= 0x80) { out.push_back(static_cast<char>((v & 0x7F) | 0x80)); v >>= 7; }
    out.push_back(static_cast<char>(v));
}
// Zigzag form keeps small negative numbers short: 0, -1, 1, -2 are written as 0, 1, 2, 3. The
// shift by 63 gives all ones for a negative number and 0 otherwise.
void putSigned(std::string& out, std::int64_t v) { putVarint(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
void putText(std::string& out, const std::string& s) { putVarint(out, s.size()); out.append(s); }

// Reads bytes that must be complete: any shortfall throws, where Cursor below reports it instead.
// It owns nothing, so the bytes must outlive it.
struct Reader {
    const unsigned char* p;
    const unsigned char* end;

    [[noreturn]] static void fail() { throw PacketError("数据包格式错误"); }
    std::uint8_t byte() { if (p >= end) fail(); return *p++; }
    std::uint64_t varint()
    {
        std::uint64_t v = 0;
        // Ten bytes carry 64 bits; if the tenth still announces another, the number is malformed.
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = byte();
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        fail();
    }
    // Undoes the zigzag: for 3, the half is 1 and the low bit becomes all ones, so the result is
    // -2.
    std::int64_t signedVarint() { std::uint64_t u = varint(); return static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1)); }
    std::string text()
    {
        std::uint64_t n = varint();
        // The length is compared with the bytes left and not added to p, since a huge length would
        // carry the pointer out of range.
        if (n > static_cast<std::uint64_t>(end - p)) fail();
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        return s;
    }
};

// std::visit picks the overload for what a cell holds, so the tag follows the value and not the
// field's declared type.
struct CellWriter {
    std::string& out;
    void operator()(std::monostate) const { out.push_back(TagNull); }
    void operator()(std::int64_t v) const { out.push_back(TagInt); putSigned(out, v); }
    // The eight bytes go out in the machine's own order and are read back by memcpy, so both ends
    // must share that order.
    void operator()(double v) const { out.push_back(TagFloat); char b[8]; std::memcpy(b, &v, 8); out.append(b, 8); }
    void operator()(bool v) const { out.push_back(v ? TagTrue : TagFalse); }
    void operator()(const std::string& v) const { out.push_back(TagText); putText(out, v); }
    void operator()(Money v) const { out.push_back(TagMoney); putSigned(out, v.raw()); }
    void operator()(const Bytes& v) const { out.push_back(TagBytes); putText(out, v.data); }
};

nlohmann::json fieldsToJson(const Packet& packet)
{
    nlohmann::json fields = nlohmann::json::array();
    for (const auto& f : packet.fields)
        fields.push_back({{"name", f.name}, {"type", fieldTypeName(f.type)}, {"size", f.size}});
    return fields;
}

std::vector<FieldDef> fieldsFromJson(const nlohmann::json& json)
{
    if (!json.is_array()) throw PacketError("数据包缺少字段定义");
    std::vector<FieldDef> fields;
    fields.reserve(json.size());
    for (const auto& f : json) {
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string()) throw PacketError("数据包字段定义错误");
        FieldDef def;
        def.name = f["name"].get<std::string>();
        // A wrong type is caught here because value() below would throw the JSON library's own
        // exception instead of PacketError. Both entries may be missing: the type is then string
        // and the size 0.
        if ((f.contains("type") && !f["type"].is_string()) || (f.contains("size") && !f["size"].is_number_integer()))
            throw PacketError("数据包字段定义错误：" + def.name);
        if (!fieldTypeFromName(f.value("type", std::string("string")), def.type)) throw PacketError("数据包字段类型错误：" + def.name);
        def.size = f.value("size", 0);
        fields.push_back(std::move(def));
    }
    return fields;
}

nlohmann::json readableCell(const Value& v, FieldType type)
{
    // The value held decides the spelling. Money becomes a plain JSON number and bytes become
    // base64 text.
    if (isNull(v)) return nullptr;
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* m = std::get_if<Money>(&v)) return m->toDouble();
    (void)type;
    return base64Encode(std::get<Bytes>(v).data);
}

// Amounts and quantities a request may carry: what Money holds, with room to add a few of them up.
constexpr double kLargestNumber = 9.2e14;
// Scaled by 10,000 this is 9.2e18, just below the largest 64-bit signed number of about 9.22e18.
constexpr std::int64_t kLargestWhole = 920000000000000;

[[noreturn]] void refuseNumber(const FieldDef& field)
{
    throw PacketError("数据包字段[" + field.name + "]的数值超出范围（-920000000000000 至 920000000000000），不能保存！");
}

double numberInRange(double v, const FieldDef& field)
{
    if (!(v >= -kLargestNumber && v <= kLargestNumber)) refuseNumber(field); // NaN fails too
    return v;
}

Money moneyInRange(Money m, const FieldDef& field)
{
    // Compared in raw ten-thousandths, so no rounding through double can move an amount across the
    // limit.
    if (m.raw() > kLargestWhole * Money::Scale || m.raw() < -kLargestWhole * Money::Scale) refuseNumber(field);
    return m;
}

// A whole number of a readable money field, checked before it is scaled: 2e15 times 10,000 would wrap.
std::int64_t wholeInRange(const nlohmann::json& j, const FieldDef& field)
{
    // The signed reading is tried last: 18446744073709551615 read as signed would be -1 and pass
    // as in range.
    const bool outside = j.is_number_unsigned()
                             ? j.get<std::uint64_t>() > static_cast<std::uint64_t>(kLargestWhole)
                             : j.get<std::int64_t>() > kLargestWhole || j.get<std::int64_t>() < -kLargestWhole;
    if (outside) refuseNumber(field);
    return j.get<std::int64_t>();
}

Value cellFromReadable(const nlohmann::json& j, const FieldDef& field)
{
    // Null is accepted for every field type; otherwise a value that does not suit its field falls
    // through to the exception at the end.
    if (j.is_null()) return std::monostate{};
    switch (field.type) {
    case FieldType::Integer:
        if (j.is_number_integer()) return j.get<std::int64_t>();
        break;
    case FieldType::Float:
        if (j.is_number()) return j.get<double>();
        break;
    case FieldType::Money:
        // Whole numbers are kept apart from fractions so that they reach Money without passing
        // through double.
        if (j.is_number_integer()) return Money::fromUnits(wholeInRange(j, field));
        if (j.is_number()) return Money::fromDouble(numberInRange(j.get<double>(), field));
        if (j.is_string()) {
            Money m;
            if (Money::parse(j.get<std::string>(), m)) return moneyInRange(m, field);
            // digits that parse refused for their size are out of range, not malformed
            const std::string& t = j.get_ref<const std::string&>();
            if (!t.empty() && t.find_first_not_of("+-0123456789. ") == std::string::npos &&
                t.find_first_of("0123456789") != std::string::npos)
                refuseNumber(field);
        }
        break;
    case FieldType::Boolean:
        if (j.is_boolean()) return j.get<bool>();
        if (j.is_number_integer()) return j.get<std::int64_t>() != 0;
        break;
    case FieldType::Blob:
        if (j.is_string()) { std::string bytes; if (base64Decode(j.get<std::string>(), bytes)) return Bytes{std::move(bytes)}; }
        break;
    // Text, date-time and memo. A whole number is taken as its digits, 12 as "12", but a fraction
    // or a Boolean is refused.
    default:
        if (j.is_string()) return j.get<std::string>();
        if (j.is_number_integer()) return std::to_string(j.get<std::int64_t>());
        break;
    }
    throw PacketError("数据包的值与字段类型不符");
}

} // namespace

// These methods write the same tags and payloads as CellWriter, so one decoder reads both. No row
// mark is written, so each row needs exactly one cell per field, in field order.
void RowWriter::null() { cells_.push_back(TagNull); }
void RowWriter::integer(std::int64_t v) { cells_.push_back(TagInt); putSigned(cells_, v); }
void RowWriter::real(double v) { CellWriter{cells_}(v); }
void RowWriter::boolean(bool v) { cells_.push_back(v ? TagTrue : TagFalse); }
void RowWriter::text(std::string_view v) { cells_.push_back(TagText); putVarint(cells_, v.size()); cells_.append(v); }
void RowWriter::money(Money v) { cells_.push_back(TagMoney); putSigned(cells_, v.raw()); }
void RowWriter::bytes(std::string_view v) { cells_.push_back(TagBytes); putVarint(cells_, v.size()); cells_.append(v); }

namespace {

// The row count goes first but is known last: the writer keeps room for it and fills it in at the end
// as a varint padded to its longest form, which every reader of the form reads as the same number.
constexpr std::size_t kCountSlot = 10;

void putPaddedVarint(char* slot, std::uint64_t v)
{
    // Nine bytes with the continuation bit and a plain tenth: 5 becomes 85, eight times 80, then
    // 00. The varint readers accept ten bytes, so the padding is valid to them.
    for (std::size_t i = 0; i + 1 < kCountSlot; ++i) {
        slot[i] = static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    slot[kCountSlot - 1] = static_cast<char>(v & 0x7F);
}

} // namespace

RowWriter::RowWriter() : RowWriter(std::string()) {}

RowWriter::RowWriter(std::string buffer) : cells_(std::move(buffer))
{
    // Whatever the buffer held is discarded; handing one in serves to reuse its memory. The cells
    // start after the slot.
    cells_.assign(kCountSlot, '\0');
}

// Counts the cells alone, without the room kept for the count.
std::size_t RowWriter::size() const { return cells_.size() - kCountSlot; }

void RowWriter::reserve(std::size_t bytes) { cells_.reserve(bytes + kCountSlot); }

std::string RowWriter::finish()
{
    putPaddedVarint(cells_.data(), rows_);
    std::string out = std::move(cells_);
    // A moved-from string has no defined content, so the slot is laid out again; with the count at
    // zero the writer can begin another set of rows.
    cells_.assign(kCountSlot, '\0');
    rows_ = 0;
    return out;
}

std::string encodeRows(const Packet& packet)
{
    std::string out;
    out.reserve(packet.rows.size() * packet.fields.size() * 8 + 16);
    // The decoder refuses a count above zero when there are no fields, so such a packet must say
    // 0.
    putVarint(out, packet.fields.empty() ? 0 : packet.rows.size()); // a packet without fields holds no rows
    CellWriter writer{out};
    for (const auto& row : packet.rows) {
        for (std::size_t c = 0; c < packet.fields.size(); ++c) {
            // A row shorter than the field list is filled with nulls and a longer one is cut.
            // Without row marks, one cell too few or too many would shift every cell after it.
            if (c < row.size()) std::visit(writer, row[c]);
            else out.push_back(TagNull);
        }
    }
    return out;
}

namespace {

// Reads cells from bytes that may end too soon: a read past the end reports a shortage (and the caller
// waits for more bytes or fails); bytes that cannot be a cell throw PacketError.
struct Cursor {
    const unsigned char* p;
    const unsigned char* end;

    bool byte(std::uint8_t& b)
    {
        if (p >= end) return false;
        b = *p++;
        return true;
    }
    bool varint(std::uint64_t& v)
    {
        // On a shortage the cursor has already moved past the bytes it read. readRow puts it back,
        // and RowStream::advance drops it without saving its place.
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b;
            if (!byte(b)) return false;
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        // Ten bytes that all announce another cannot become valid by waiting, so this throws
        // instead of asking for more.
        Reader::fail();
    }
    bool signedVarint(std::int64_t& v)
    {
        std::uint64_t u;
        if (!varint(u)) return false;
        v = static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
        return true;
    }
    bool text(std::string_view& s)
    {
        std::uint64_t n;
        // A length beyond the bytes at hand counts as a shortage, since the rest may still arrive.
        // The view points into the input, so the caller copies it.
        if (!varint(n) || n > static_cast<std::uint64_t>(end - p)) return false;
        s = std::string_view(reinterpret_cast<const char*>(p), n);
        p += n;
        return true;
    }
};

// One row at the cursor; false, with the cursor where it was, when the bytes end inside the row.
bool readRow(Cursor& c, std::size_t width, Row& row)
{
    const unsigned char* start = c.p;
    // The caller moves each finished row away, so the row is emptied and given room afresh every
    // time.
    row.clear();
    row.reserve(width);
    for (std::size_t i = 0; i < width; ++i) {
        std::uint8_t tag;
        std::int64_t n;
        std::string_view s;
        bool ok = c.byte(tag);
        if (ok) {
            switch (tag) {
            case TagNull: row.emplace_back(std::monostate{}); break;
            case TagInt: if ((ok = c.signedVarint(n))) row.emplace_back(n); break;
            case TagFloat:
                if ((ok = c.end - c.p >= 8)) {
                    double d;
                    std::memcpy(&d, c.p, 8);
                    c.p += 8;
                    row.emplace_back(d);
                }
                break;
            case TagFalse: row.emplace_back(false); break;
            case TagTrue: row.emplace_back(true); break;
            case TagText: if ((ok = c.text(s))) row.emplace_back(std::in_place_type<std::string>, s); break;
            case TagMoney: if ((ok = c.signedVarint(n))) row.emplace_back(Money::fromRaw(n)); break;
            case TagBytes: if ((ok = c.text(s))) row.emplace_back(Bytes{std::string(s)}); break;
            // An unknown tag leaves the length of its cell unknown, so nothing after it could be
            // read.
            default: Reader::fail();
            }
        }
        if (!ok) {
            // The cells read so far are dropped; the whole row is read again once more bytes are
            // there.
            c.p = start;
            row.clear();
            return false;
        }
    }
    return true;
}

} // namespace

namespace {
// The largest value stands for no limit. One per thread, so a budget set on one thread leaves
// decoding on another alone.
thread_local std::uint64_t decodedRowsLimit = UINT64_MAX;

std::uint64_t decodedSize(std::uint64_t rows, std::size_t width, std::size_t encodedBytes)
{
    // The caller has already held rows to encodedBytes / width, which keeps the product in
    // proportion to the bytes received. Adding the encoded bytes accounts for the contents of
    // texts and blobs.
    return rows * (sizeof(Row) + width * sizeof(Value)) + encodedBytes;
}
} // namespace

// A nested budget can tighten the outer one but not widen it: 100 inside 50 stays 50. The
// destructor puts the earlier value back, so budgets must end in reverse order on the thread that
// made them.
DecodeBudget::DecodeBudget(std::uint64_t bytes) : previous_(decodedRowsLimit) { decodedRowsLimit = std::min(previous_, bytes); }
DecodeBudget::~DecodeBudget() { decodedRowsLimit = previous_; }

namespace {
thread_local std::uint64_t mostDecodedRows = UINT64_MAX;

// Called for binary and for readable rows, so the limit holds whichever form a packet arrives in.
// A count equal to the limit passes.
void checkRowCount(std::uint64_t rows)
{
    if (rows > mostDecodedRows)
        throw PacketError("数据包有" + std::to_string(rows) + "行，超过每次" + std::to_string(mostDecodedRows) + "行的上限，已拒绝；请分成几次保存");
}
} // namespace

// Nests as DecodeBudget does: the smaller of the outer and the inner limit applies.
RowCountLimit::RowCountLimit(std::uint64_t rows) : previous_(mostDecodedRows) { mostDecodedRows = std::min(previous_, rows); }
RowCountLimit::~RowCountLimit() { mostDecodedRows = previous_; }

RowStream::RowStream(std::vector<FieldDef> fields) { packet_.fields = std::move(fields); }

void RowStream::advance(std::string_view bytes, std::size_t totalBytes)
{
    // bytes must be everything received since the start and not just the newest part, because at_
    // is an offset from the beginning. totalBytes is the full length still expected, against which
    // the count is judged.
    Cursor c{reinterpret_cast<const unsigned char*>(bytes.data()) + at_, reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size()};
    const std::size_t width = packet_.fields.size();
    if (!counted_) {
        // With the count cut off, at_ stays as it was and the count is read again from its first
        // byte next time.
        if (!c.varint(count_)) return;
        // A cell takes a byte at least; no fields, no rows.
        if (width ? count_ > totalBytes / width : count_ != 0) Reader::fail();
        // A cell of one byte becomes a value of many: the decoded size is known before a row is built.
        const std::uint64_t limit = decodedRowsLimit;
        if (decodedSize(count_, width, totalBytes) > limit)
            throw PacketError("数据包过大：解开后超过" + std::to_string(limit / (1024 * 1024)) + "MB的上限");
        checkRowCount(count_);
        counted_ = true;
        // Reserved after the checks above, so a count that merely claims many rows cannot ask for
        // their memory.
        packet_.rows.reserve(count_);
    }
    Row row;
    while (packet_.rows.size() < count_ && readRow(c, width, row)) packet_.rows.push_back(std::move(row));
    // A row cut off by the end of the bytes is not included: at_ then stands at its first byte,
    // and the next call starts there.
    at_ = static_cast<std::size_t>(c.p - reinterpret_cast<const unsigned char*>(bytes.data()));
}

Packet RowStream::finish(std::string_view bytes)
{
    advance(bytes, bytes.size());
    // By now the count must be known, every row complete and no byte left over. A field list of
    // the wrong width usually shows up here.
    if (!counted_ || packet_.rows.size() != count_ || at_ != bytes.size()) Reader::fail();
    // The packet is moved out, so a stream can be finished once.
    return std::move(packet_);
}

void decodeRows(std::string_view bytes, Packet& packet)
{
    // The stream gets a copy of the fields, so packet keeps its old contents when decoding throws.
    RowStream stream(packet.fields);
    packet = stream.finish(bytes);
}

void requireNumbersInRange(const Packet& packet)
{
    // Decoding binary rows takes numbers as they come, without the range checks that money in the
    // readable form gets; this applies the limits afterwards. The numeric columns are gathered
    // once so that each row is tested at those alone.
    const std::size_t width = packet.fields.size();
    std::vector<std::size_t> numeric;
    for (std::size_t c = 0; c < width; ++c)
        if (packet.fields[c].type == FieldType::Float || packet.fields[c].type == FieldType::Money) numeric.push_back(c);
    if (numeric.empty()) return;
    for (const Row& row : packet.rows)
        for (std::size_t c : numeric) {
            // The columns are in ascending order, so once one lies past a short row's end the
            // later ones do too.
            if (c >= row.size()) break;
            if (auto* d = std::get_if<double>(&row[c])) numberInRange(*d, packet.fields[c]);
            else if (auto* m = std::get_if<Money>(&row[c])) moneyInRange(*m, packet.fields[c]);
        }
}

nlohmann::json packetToJson(const Packet& packet)
{
    return {{"fields", fieldsToJson(packet)}, {"data", base64Encode(encodeRows(packet))}};
}

nlohmann::json packetToReadableJson(const Packet& packet)
{
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : packet.rows) {
        nlohmann::json cells = nlohmann::json::array();
        // Short rows are filled with nulls, because reading the readable form back demands as many
        // cells as fields.
        for (std::size_t c = 0; c < packet.fields.size(); ++c)
            cells.push_back(c < row.size() ? readableCell(row[c], packet.fields[c].type) : nullptr);
        rows.push_back(std::move(cells));
    }
    return {{"fields", fieldsToJson(packet)}, {"rows", std::move(rows)}};
}

namespace {

Packet packetFromAnyJson(const nlohmann::json& json, const std::vector<std::string>* attachments)
{
    if (!json.is_object() || !json.contains("fields")) throw PacketError("数据包格式错误");
    Packet packet;
    packet.fields = fieldsFromJson(json["fields"]);
    // The first entry present decides: attachment, then data, then rows. A packet with none of
    // them is valid and has no rows. Without an attachment list, an attachment number is refused.
    if (auto att = json.find("attachment"); att != json.end()) {
        if (!attachments || !att->is_number_unsigned() || att->get<std::size_t>() >= attachments->size())
            throw PacketError("数据包格式错误");
        decodeRows((*attachments)[att->get<std::size_t>()], packet);
    } else if (auto data = json.find("data"); data != json.end()) {
        if (!data->is_string()) throw PacketError("数据包格式错误");
        std::string bytes;
        if (!base64Decode(data->get_ref<const std::string&>(), bytes)) throw PacketError("数据包格式错误");
        decodeRows(bytes, packet);
    } else if (auto rows = json.find("rows"); rows != json.end()) {
        if (!rows->is_array()) throw PacketError("数据包格式错误");
        // The readable rows already exist as JSON, but the count is still checked before any of
        // them becomes a Row.
        checkRowCount(rows->size());
        for (const auto& r : *rows) {
            if (!r.is_array() || r.size() != packet.fields.size()) throw PacketError("数据包的行与字段数不符");
            Row row;
            row.reserve(r.size());
            for (std::size_t c = 0; c < r.size(); ++c) row.push_back(cellFromReadable(r[c], packet.fields[c]));
            packet.rows.push_back(std::move(row));
        }
    }
    return packet;
}

void putFixed(std::string& out, std::uint64_t value, int bytes)
{
    // Lowest byte first, whatever the machine's own order: 258 in four bytes is 02 01 00 00.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t getFixed(std::string_view in, std::size_t at, int bytes)
{
    // The caller must have checked that the bytes from at onwards are there; nothing is tested
    // here.
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

// No JSON text can begin with "D", so these four bytes tell the framed form from plain JSON.
constexpr std::string_view kFrameMagic = "DKF1";

} // namespace

Packet packetFromJson(const nlohmann::json& json) { return packetFromAnyJson(json, nullptr); }

std::string serializeWire(const WireMessage& message)
{
    // With the replace handler, text that is not valid UTF-8 gets replacement characters; the
    // default handler would throw and lose the whole message.
    std::string body = message.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (message.attachments.empty()) return body;
    // A body of 100 bytes with one attachment of 50 takes 4 + 4 + 100 + 8 + 50 = 166 bytes.
    std::size_t total = kFrameMagic.size() + 4 + body.size();
    for (const auto& a : message.attachments) total += 8 + a.size();
    std::string out;
    out.reserve(total);
    out.append(kFrameMagic);
    putFixed(out, body.size(), 4);
    out.append(body);
    for (const auto& a : message.attachments) {
        putFixed(out, a.size(), 8);
        out.append(a);
    }
    return out;
}

std::vector<std::string> serializeWirePieces(WireMessage&& message)
{
    std::vector<std::string> pieces;
    std::string body = message.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (message.attachments.empty()) {
        pieces.push_back(std::move(body));
        return pieces;
    }
    // Joined in order, the pieces are the same bytes serializeWire gives, but the attachments are
    // moved and not copied. Each has a piece before it with its length, and the first such piece
    // also holds the magic and the body.
    pieces.reserve(2 * message.attachments.size());
    std::string head;
    head.reserve(kFrameMagic.size() + 4 + body.size() + 8);
    head.append(kFrameMagic);
    putFixed(head, body.size(), 4);
    head.append(body);
    for (auto& a : message.attachments) {
        putFixed(head, a.size(), 8);
        pieces.push_back(std::move(head));
        pieces.push_back(std::move(a));
        // The string was moved from, so it is cleared before the next length is written into it.
        head.clear();
    }
    message.attachments.clear();
    return pieces;
}

namespace {

void readableInPlace(nlohmann::json& value, const std::vector<std::string>& attachments, int depth)
{
    // The body is depth 0, so packets are found down to depth 8 and deeper values stay as they
    // are. The bound also ends the recursion on deeply nested input.
    if (depth > 8) return;
    if (value.is_object() && value.contains("attachment") && value.contains("fields")) {
        // The rows are fully decoded on the way, so the limits set on this thread apply here too.
        value = packetToReadableJson(packetFromAnyJson(value, &attachments));
        return;
    }
    if (value.is_array() || value.is_object())
        for (auto& item : value) readableInPlace(item, attachments, depth + 1);
}

} // namespace

void makeReadable(WireMessage& message)
{
    if (message.attachments.empty()) return;
    readableInPlace(message.body, message.attachments, 0);
    message.attachments.clear();
}

// Has to be called before feed to take effect: the number reserves the body and caps the
// attachment lengths. With 0 the lengths are not capped.
void WireReader::expect(std::size_t totalBytes) { expected_ = totalBytes; }

bool WireReader::need(const char*& data, std::size_t& size, std::size_t bytes)
{
    // A length field may be split between two pieces, so its bytes are gathered in small_. False
    // means the piece is used up; on true the caller reads the number and must clear small_ for
    // the next one.
    std::size_t take = std::min(size, bytes - small_.size());
    small_.append(data, take);
    data += take;
    size -= take;
    return small_.size() == bytes;
}

void WireReader::feed(const char* data, std::size_t size)
{
    // Pieces may break anywhere. Each state takes what belongs to it and leaves the rest of the
    // piece to the next turn of the loop.
    while (size > 0) {
        switch (state_) {
        case State::Start:
            // The first bytes tell the framed form from plain JSON.
            small_.push_back(*data++);
            --size;
            // At the first byte that differs from the magic the message is plain JSON, and the
            // bytes held back so far must go to the body first or its beginning would be lost.
            if (small_.size() > kFrameMagic.size() || kFrameMagic.substr(0, small_.size()) != small_) {
                body_.reserve(expected_);
                body_.append(small_);
                small_.clear();
                state_ = State::Plain;
            } else if (small_.size() == kFrameMagic.size()) {
                small_.clear();
                state_ = State::BodySize;
            }
            break;
        case State::Plain:
            body_.append(data, size);
            size = 0;
            break;
        case State::BodySize:
            if (!need(data, size, 4)) break;
            wanted_ = getFixed(small_, 0, 4);
            small_.clear();
            body_.reserve(wanted_);
            state_ = State::Body;
            break;
        case State::Body: {
            std::size_t take = std::min(size, wanted_ - body_.size());
            body_.append(data, take);
            data += take;
            size -= take;
            if (body_.size() == wanted_) {
                bodyDone();
                state_ = State::AttachmentSize;
            }
            break;
        }
        case State::AttachmentSize: {
            if (!need(data, size, 8)) break;
            std::uint64_t n = getFixed(small_, 0, 8);
            small_.clear();
            // An attachment cannot be longer than the whole message; checked before its memory is
            // reserved.
            if (expected_ && n > expected_) throw PacketError("数据格式错误");
            wanted_ = static_cast<std::size_t>(n);
            // Attachments are stored in order of arrival, and that position is the number the
            // body's "attachment" entries refer to.
            attachments_.emplace_back().reserve(wanted_);
            state_ = State::Attachment;
            break;
        }
        case State::Attachment: {
            std::string& a = attachments_.back();
            std::size_t take = std::min(size, wanted_ - a.size());
            a.append(data, take);
            data += take;
            size -= take;
            // The stream is given the attachment from its start, with its full length. It keeps an
            // offset and no pointer, so the string may move as it grows.
            if (auto it = streams_.find(attachments_.size() - 1); it != streams_.end()) it->second.advance(a, wanted_);
            if (a.size() == wanted_) state_ = State::AttachmentSize;
            break;
        }
        }
    }
}

WireMessage WireReader::finish()
{
    WireMessage message;
    if (state_ == State::Start && small_.empty()) throw PacketError("请求格式错误");
    if (state_ == State::Start || state_ == State::Plain) {
        // What is left in this state is an incomplete magic such as "DK", which the JSON parse
        // then refuses.
        if (state_ == State::Start) body_ = std::move(small_);
        message.body = nlohmann::json::parse(body_, nullptr, false);
        if (message.body.is_discarded()) throw PacketError("请求格式错误");
        return message;
    }
    // A framed message may end only between attachments, so one cut inside a length or an
    // attachment is refused. A body that failed to parse in bodyDone is reported here as well.
    if (state_ != State::AttachmentSize || !small_.empty() || parsed_.is_discarded()) throw PacketError("数据格式错误");
    message.body = std::move(parsed_);
    // Lined up with the attachments by index; an entry stays null where no stream decoded the
    // rows.
    message.packets.resize(attachments_.size());
    for (auto& [k, stream] : streams_) {
        // The body named an attachment that did not arrive.
        if (k >= attachments_.size()) throw PacketError("数据包格式错误");
        message.packets[k] = std::make_shared<const Packet>(stream.finish(attachments_[k]));
    }
    message.attachments = std::move(attachments_);
    return message;
}

// The body comes before the attachments: its packets say how to decode the rows as they arrive.
void WireReader::bodyDone()
{
    parsed_ = nlohmann::json::parse(body_, nullptr, false);
    // Nothing is thrown at this point; finish finds the discarded value and refuses the message.
    if (parsed_.is_discarded()) return;
    std::vector<const nlohmann::json*> todo{&parsed_};
    while (!todo.empty()) {
        const nlohmann::json* v = todo.back();
        todo.pop_back();
        if (v->is_object()) {
            auto att = v->find("attachment");
            auto fields = v->find("fields");
            // The first packet to name an attachment fixes the fields its rows are decoded with. A
            // later one naming the same number gets no second stream.
            if (att != v->end() && fields != v->end() && att->is_number_unsigned() && !streams_.count(att->get<std::size_t>())) {
                streams_.emplace(att->get<std::size_t>(), RowStream(fieldsFromJson(*fields)));
                continue;
            }
        }
        // Once 64 values are waiting, further containers are not opened. A packet missed that way
        // is not lost: variantFromMessage decodes it from the raw attachment.
        if (v->is_structured() && todo.size() < 64)
            for (const auto& item : *v) todo.push_back(&item);
    }
}

// Uses the same test as serializeWire. Ask before calling serializeWirePieces, which empties the
// attachments and would turn the answer into plain JSON.
const char* wireContentType(const WireMessage& message) { return message.attachments.empty() ? kJsonContentType : kFramedContentType; }

namespace {

// A tree of JSON values takes many times the text's bytes ("[0,0,...]" about sixteen times and more):
// the parse counts the values it builds and stops at the limit.
nlohmann::json parseBounded(std::string_view text, std::uint64_t limit)
{
    // Without a limit the parse runs without the callback, which would otherwise be called for
    // every value.
    if (limit == UINT64_MAX) return nlohmann::json::parse(text, nullptr, false);
    std::uint64_t values = 0;
    auto count = [&](int, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // Each value counts once, a container when it opens; keys and closing brackets do not
        // count. [1,{"a":2}] counts 4.
        if (event == nlohmann::json::parse_event_t::value || event == nlohmann::json::parse_event_t::object_start ||
            event == nlohmann::json::parse_event_t::array_start) {
            if (++values > limit) throw PacketError("请求数据过大：JSON的值超过" + std::to_string(limit) + "个的上限");
        }
        return true;
    };
    return nlohmann::json::parse(text, count, false);
}

} // namespace

WireMessage parseWire(std::string_view bytes) { return parseWireBounded(bytes, UINT64_MAX); }

WireMessage parseWireBounded(std::string_view bytes, std::uint64_t maxJsonValues)
{
    WireMessage message;
    // Input shorter than the magic compares unequal and is treated as JSON.
    if (bytes.substr(0, kFrameMagic.size()) != kFrameMagic) {
        message.body = parseBounded(bytes, maxJsonValues);
        if (message.body.is_discarded()) throw PacketError("请求格式错误");
        return message;
    }
    std::size_t at = kFrameMagic.size();
    if (bytes.size() < at + 4) throw PacketError("数据格式错误");
    std::size_t bodySize = getFixed(bytes, at, 4);
    at += 4;
    if (bodySize > bytes.size() - at) throw PacketError("数据格式错误");
    message.body = parseBounded(bytes.substr(at, bodySize), maxJsonValues);
    if (message.body.is_discarded()) throw PacketError("数据格式错误");
    at += bodySize;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) throw PacketError("数据格式错误");
        std::uint64_t size = getFixed(bytes, at, 8);
        at += 8;
        // Compared with the bytes left and not added to at, since a length near the 64-bit maximum
        // would wrap round and pass.
        if (size > bytes.size() - at) throw PacketError("数据格式错误");
        // The rows are only copied here, not decoded: packets stays empty, and variantFromWire
        // decodes them when a value is asked for.
        message.attachments.emplace_back(bytes.substr(at, size));
        at += size;
    }
    return message;
}

nlohmann::json encodedPacketToWire(const std::vector<FieldDef>& fields, std::string rows, std::vector<std::string>& attachments)
{
    Packet header;
    header.fields = fields;
    // Pushed first, so the number written below is the last index. The rows must have been encoded
    // with exactly these fields, as nothing compares the two here.
    attachments.push_back(std::move(rows));
    return {{"fields", fieldsToJson(header)}, {"attachment", attachments.size() - 1}};
}

nlohmann::json variantToWire(const Variant& value, std::vector<std::string>& attachments)
{
    // Only a packet becomes an attachment; picture bytes and an empty value stay inside the JSON.
    if (value.isPacket()) return encodedPacketToWire(value.packet->fields, encodeRows(*value.packet), attachments);
    return variantToJson(value);
}

Variant variantFromMessage(const nlohmann::json& json, const WireMessage& message)
{
    if (json.is_object()) {
        auto att = json.find("attachment");
        if (att != json.end() && att->is_number_unsigned() && att->get<std::size_t>() < message.packets.size()) {
            const auto& decoded = message.packets[att->get<std::size_t>()];
            // The rows decoded on arrival are shared, without a copy, provided this value states
            // the same fields they were decoded with. Otherwise the raw attachment is decoded
            // again with its own fields.
            if (decoded && json.contains("fields") && decoded->fields == fieldsFromJson(json["fields"])) {
                Variant v;
                v.packet = decoded;
                return v;
            }
        }
    }
    return variantFromWire(json, message.attachments);
}

Variant variantFromWire(const nlohmann::json& json, const std::vector<std::string>& attachments)
{
    if (json.is_object()) return Variant::ofPacket(packetFromAnyJson(json, &attachments));
    return variantFromJson(json);
}

nlohmann::json variantToJson(const Variant& value)
{
    if (value.isPacket()) return packetToJson(*value.packet);
    if (value.isBytes()) return base64Encode(*value.bytes);
    return nullptr;
}

Variant variantFromJson(const nlohmann::json& json)
{
    if (json.is_null()) return {};
    // No attachments are at hand here, so an object that names one is refused.
    if (json.is_object()) return Variant::ofPacket(packetFromJson(json));
    if (json.is_string()) {
        std::string bytes;
        if (!base64Decode(json.get_ref<const std::string&>(), bytes)) throw PacketError("图片数据格式错误");
        return Variant::ofBytes(std::move(bytes));
    }
    throw PacketError("参数格式错误");
}

// --- the readable form, written as it is converted ------------------------------------------------

namespace {

void appendJsonString(std::string& out, std::string_view text)
{
    // Most text needs no escape: it goes as it is, once its UTF-8 is checked byte by byte.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // 0 means the text cannot go out as it is: a control character, a quote, a backslash, or a
        // sequence for which utf8SequenceLength gives 0.
        std::size_t n = c < 0x80 ? (c >= 0x20 && c != '"' && c != '\\' ? 1 : 0) : utf8SequenceLength(text.substr(i));
        if (n == 0) {
            // Nothing has been appended yet, so the library can write the whole text, with escapes
            // and replacement characters.
            out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
        i += n;
    }
    out.push_back('"');
    out.append(text);
    out.push_back('"');
}

void appendDouble(std::string& out, double v)
{
    // JSON has no spelling for NaN or infinity; the library's dump writes null for them too.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buffer[64];
    // The library's own number writer, so that an amount is spelled here as dump would spell it.
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, end);
}

void appendInteger(std::string& out, std::int64_t v)
{
    // The longest value, -9223372036854775808, takes 20 characters.
    char buffer[24];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

// One row of binary cells as a readable JSON array; the cursor moves past it.
void appendReadableRow(std::string& out, Reader& in, std::size_t width)
{
    // Goes from bytes to text without building a Row. Each cell must be spelled as readableCell
    // and dump would, so a change to one form needs the same change in the other.
    out.push_back('[');
    for (std::size_t c = 0; c < width; ++c) {
        if (c) out.push_back(',');
        switch (in.byte()) {
        case TagNull: out += "null"; break;
        case TagInt: appendInteger(out, in.signedVarint()); break;
        case TagFloat: {
            if (in.end - in.p < 8) Reader::fail();
            double d;
            std::memcpy(&d, in.p, 8);
            in.p += 8;
            appendDouble(out, d);
            break;
        }
        case TagFalse: out += "false"; break;
        case TagTrue: out += "true"; break;
        case TagText: {
            std::uint64_t n = in.varint();
            if (n > static_cast<std::uint64_t>(in.end - in.p)) Reader::fail();
            appendJsonString(out, std::string_view(reinterpret_cast<const char*>(in.p), n));
            in.p += n;
            break;
        }
        case TagMoney: appendDouble(out, Money::fromRaw(in.signedVarint()).toDouble()); break;
        case TagBytes: {
            std::uint64_t n = in.varint();
            if (n > static_cast<std::uint64_t>(in.end - in.p)) Reader::fail();
            out.push_back('"');
            out += base64Encode(std::string(reinterpret_cast<const char*>(in.p), n));
            out.push_back('"');
            in.p += n;
            break;
        }
        default: Reader::fail();
        }
    }
    out.push_back(']');
}

std::string dumpReadable(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool isAttachedPacket(const nlohmann::json& value)
{
    return value.is_object() && value.contains("fields") && value.contains("attachment");
}

} // namespace

ReadableWriter::ReadableWriter(WireMessage message) : attachments_(std::move(message.attachments))
{
    // addValue appends to the last segment, so there must be one before it is called.
    segments_.emplace_back();
    addValue(message.body, 0);
}

// The same walk as makeReadable: packets are found down to the same depth.
void ReadableWriter::addValue(const nlohmann::json& value, int depth)
{
    if (depth <= 8 && isAttachedPacket(value)) {
        const auto& att = value["attachment"];
        if (!att.is_number_unsigned() || att.get<std::size_t>() >= attachments_.size()) throw PacketError("数据包格式错误");
        Segment rows;
        rows.fields = fieldsFromJson(value["fields"]);
        rows.attachment = static_cast<int>(att.get<std::size_t>());
        Packet header;
        header.fields = rows.fields;
        // A packet becomes three segments: text up to the opening of "rows", the rows themselves,
        // and new text starting with "]}" that collects what follows. {"a":packet,"b":1} thus ends
        // in the text ]},"b":1}.
        segments_.back().text += "{\"fields\":" + dumpReadable(fieldsToJson(header)) + ",\"rows\":[";
        segments_.push_back(std::move(rows));
        segments_.emplace_back().text = "]}";
        return;
    }
    if (depth <= 8 && value.is_array()) {
        segments_.back().text.push_back('[');
        bool first = true;
        for (const auto& item : value) {
            if (!first) segments_.back().text.push_back(',');
            first = false;
            addValue(item, depth + 1);
        }
        segments_.back().text.push_back(']');
        return;
    }
    if (depth <= 8 && value.is_object()) {
        segments_.back().text.push_back('{');
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) segments_.back().text.push_back(',');
            first = false;
            segments_.back().text += dumpReadable(key) + ":";
            addValue(item, depth + 1);
        }
        segments_.back().text.push_back('}');
        return;
    }
    // Plain values, and anything below depth 8, are written whole as text.
    segments_.back().text += dumpReadable(value);
}

void ReadableWriter::rewind()
{
    segment_ = 0;
    at_ = 0;
    rowsLeft_ = 0;
    inRows_ = false;
    firstRow_ = true;
}

bool ReadableWriter::produce(std::string& out, std::size_t bytes)
{
    // Counted from what out already holds, so a caller may keep appending to one string.
    const std::size_t until = out.size() + bytes;
    while (segment_ < segments_.size() && out.size() < until) {
        Segment& seg = segments_[segment_];
        if (seg.attachment < 0) {
            out += seg.text;
            ++segment_;
            continue;
        }
        const std::string& rows = attachments_[static_cast<std::size_t>(seg.attachment)];
        // The reader is set up again on every visit from at_, which is the place kept between
        // calls.
        Reader in{reinterpret_cast<const unsigned char*>(rows.data()) + at_, reinterpret_cast<const unsigned char*>(rows.data()) + rows.size()};
        // The count stands once at the head of the rows; inRows_ keeps a resumed attachment from
        // reading it a second time.
        if (!inRows_) {
            rowsLeft_ = in.varint();
            // The same bound as in RowStream: a cell takes at least one byte, so 100 bytes with 4
            // fields cannot hold more than 25 rows.
            if (seg.fields.empty() ? rowsLeft_ != 0 : rowsLeft_ > rows.size() / seg.fields.size()) Reader::fail();
            inRows_ = true;
            firstRow_ = true;
        }
        // The size is tested between rows, so a piece can exceed the request by as much as its
        // last row.
        while (rowsLeft_ > 0 && out.size() < until) {
            if (!firstRow_) out.push_back(',');
            firstRow_ = false;
            appendReadableRow(out, in, seg.fields.size());
            --rowsLeft_;
        }
        at_ = static_cast<std::size_t>(in.p - reinterpret_cast<const unsigned char*>(rows.data()));
        if (rowsLeft_ == 0) {
            // Bytes after the last row mean that count, fields and rows do not belong together.
            if (at_ != rows.size()) Reader::fail();
            inRows_ = false;
            at_ = 0;
            ++segment_;
        }
    }
    return segment_ < segments_.size();
}

std::uint64_t ReadableWriter::measure(std::uint64_t maxBytes, const std::function<void()>& check)
{
    // The pass starts at the beginning and rewinds afterwards, so next then writes the whole text.
    // Measure before next has returned false, because by then the rows are gone.
    rewind();
    std::uint64_t total = 0;
    std::string scratch;
    scratch.reserve(1 << 16);
    for (bool more = true; more;) {
        scratch.clear();
        more = produce(scratch, 1 << 16);
        total += scratch.size();
        // Tested after each piece, so a text that is too long ends the pass early and is not
        // converted to its end.
        if (total > maxBytes) throw PacketError("查询结果超过" + std::to_string(maxBytes / (1024 * 1024)) + "MB的上限，请缩小查询范围");
        if (check) check();
    }
    rewind();
    return total;
}

bool ReadableWriter::next(std::string& out, std::size_t bytes)
{
    // The last piece arrives together with the result false, so the caller must use out before it
    // stops. Later calls append nothing and return false again.
    produce(out, bytes);
    if (segment_ < segments_.size()) return true;
    // All written: the rows are no longer needed.
    std::vector<std::string>().swap(attachments_);
    return false;
}

std::uint64_t ReadableWriter::heldBytes() const
{
    std::uint64_t n = 0;
    // The sum falls to 0 once next has written everything. The text segments are not counted.
    for (const auto& a : attachments_) n += a.size();
    return n;
}

} // namespace engine
