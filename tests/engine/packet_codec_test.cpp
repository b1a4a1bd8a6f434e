// Round trips of data packets through the wire form and the readable form, malformed input, variants and base64.
#include "engine/packet/base64.h"
#include "engine/packet/bounded_codec.h"
#include "engine/packet/packet_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Bytes;
using engine::FieldDef;
using engine::FieldType;
using engine::Money;
using engine::Packet;
using engine::PacketError;
using engine::Row;
using engine::Value;
using nlohmann::json;

// Checks that packets survive encoding and decoding unchanged, and that damaged input ends in
// PacketError and not in a crash or a huge allocation. Small helpers build packets and hand-made
// byte strings; one table of packets feeds the round trips through both JSON forms, and expectSame
// compares the results cell by cell. Encoded rows do not describe their columns, so a packet's
// fields must be set before its rows are decoded. The later tests wrap packets in variants and in
// messages, where the row bytes travel as attachments beside a JSON body, and check the piecewise
// reader and writers against the whole-message functions.
constexpr std::int64_t kCodecMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kCodecMax64 = std::numeric_limits<std::int64_t>::max();

// These helpers name the kind of a cell outright. A bare string literal is a pointer, which older
// variant rules could turn into a bool.
Value null() { return std::monostate{}; }
Value text(std::string s) { return s; }
// Takes the raw count of ten-thousandths, not units: money(500) is 0.05.
Value money(std::int64_t raw) { return Money::fromRaw(raw); }
// Bytes is a type of its own, so a blob and a text with the same content are still different kinds
// of cell.
Value bytes(std::string s) { return Bytes{std::move(s)}; }

std::string allByteValues()
{
    std::string s;
    // The counter is an int because an unsigned char would wrap at 255 and the loop would not end.
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s;
}

std::string randomBytes(std::size_t n, unsigned seed)
{
    // The generator's sequence is fixed by the standard, so the same seed gives the same bytes on
    // each run and a failure can be repeated.
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

// Each cell becomes a row of its own, so the number of cells is the number of rows.
Packet onlyField(FieldDef def, std::vector<Value> cells)
{
    Packet p;
    p.fields.push_back(std::move(def));
    for (auto& c : cells) p.rows.push_back(Row{std::move(c)});
    return p;
}

// Wire form: packetToJson -> text -> parse -> packetFromJson.
Packet viaWire(const Packet& p) { return engine::packetFromJson(json::parse(engine::packetToJson(p).dump())); }
// Readable form: packetToReadableJson -> text -> parse -> packetFromJson.
Packet viaReadable(const Packet& p) { return engine::packetFromJson(json::parse(engine::packetToReadableJson(p).dump())); }

// Holds a recipe for the packet, not the packet, so the large blob and the many rows exist only
// while their own case runs.
struct RoundTripCase {
    std::string name;
    std::function<Packet()> make;
    bool readable = true; // false where the readable form cannot carry the values exactly (documented below)
};

// A case added here joins the wire round trip, and the readable one too unless it is marked
// otherwise.
std::vector<RoundTripCase> roundTripCases()
{
    return {
        {"string with size", [] {
             return onlyField({"P_Name", FieldType::String, 40}, {text("婴儿奶粉 900克"), text("a"), text(std::string(40, 'x'))});
         }},
        {"integer incl. int64 min and max", [] {
             // The values sit at the edges of common widths: 127 and 128 around seven bits,
             // 2147483647 and 4294967296 around 32 bits. At the int64 minimum, plain negation
             // would overflow.
             return onlyField({"sl", FieldType::Integer, 0},
                 {Value(std::int64_t{0}), Value(std::int64_t{1}), Value(std::int64_t{-1}), Value(std::int64_t{127}),
                  Value(std::int64_t{128}), Value(std::int64_t{-129}), Value(std::int64_t{2147483647}),
                  Value(std::int64_t{-2147483648LL}), Value(std::int64_t{4294967296LL}), Value(kCodecMax64), Value(kCodecMin64),
                  Value(kCodecMax64 - 1), Value(kCodecMin64 + 1)});
         }},
        {"float incl. negative, -0.0 and large", [] {
             // Covers the largest finite double, the smallest normal one and the smallest
             // subnormal one. 3.0 must stay a float cell although it is a whole number.
             return onlyField({"zk", FieldType::Float, 0},
                 {Value(0.0), Value(-0.0), Value(1.5), Value(-1.5), Value(0.1), Value(-0.30000000000000004), Value(3.0),
                  Value(1e20), Value(-1e20), Value(1.7976931348623157e308), Value(-1.7976931348623157e308),
                  Value(4.9406564584124654e-324), Value(2.2250738585072014e-308), Value(123456789.123456789),
                  Value(std::numeric_limits<double>::epsilon())});
         }},
        {"money with four decimals", [] {
             // The largest amount has 15 digits, which still pass exactly through a JSON number
             // read as a double.
             return onlyField({"je", FieldType::Money, 0},
                 {money(0), money(1), money(-1), money(500), money(123000), money(-123456), money(1005000),
                  money(10000000000000LL),        // 1,000,000,000.0000
                  money(10000000000001LL),        // 1,000,000,000.0001
                  money(-10000000000001LL),
                  money(999999999999999LL)});     // 99,999,999,999.9999
         }},
        {"money at the limits of the raw amount (wire only)", [] {
             // 123456789012345678 has 18 digits, more than a double can hold, hence wire only. The
             // wire form also carries the int64 minimum, an amount that Money::parse refuses as
             // text.
             return onlyField({"je", FieldType::Money, 0}, {money(kCodecMax64), money(kCodecMin64), money(kCodecMax64 - 1), money(123456789012345678LL)});
         }, false},
        {"boolean", [] { return onlyField({"jy", FieldType::Boolean, 0}, {Value(true), Value(false), null()}); }},
        {"date-time text", [] {
             // Dates travel as plain text: a date without a time must come back without one.
             return onlyField({"rq", FieldType::DateTime, 0}, {text("2024-02-29 23:59:59"), text("2000-01-01 00:00:00"),
                 text("2024-01-01"), null()});
         }},
        {"memo", [] {
             // Mixes multi-byte characters with CR LF line ends, which must not be normalised on
             // the way.
             std::string big;
             for (int i = 0; i < 5000; ++i) big += "第" + std::to_string(i) + "行\r\n";
             return onlyField({"bz", FieldType::Memo, 0}, {text(big), text(""), text("一\n二\n三")});
         }},
        {"blob with all 256 byte values", [] {
             // The empty blob, the single zero byte and null are three different cells and must
             // stay so.
             return onlyField({"Image", FieldType::Blob, 0}, {bytes(allByteValues()), bytes(""), bytes(std::string(1, '\0')),
                 bytes("\xFF\xFE"), null()});
         }},
        {"large 5 MB blob", [] { return onlyField({"Image", FieldType::Blob, 0}, {bytes(randomBytes(5 * 1024 * 1024, 7))}); }},
        {"Chinese and other non-ASCII text", [] {
             return onlyField({"名称", FieldType::String, 50}, {text("婴儿纸尿裤（L码）"), text("¥12.30，满100减20"),
                 text("👶🍼"), text("Ä€✓")});
         }},
        {"quotes, backslashes and control characters", [] {
             // Zero is left out of this run because it has its own text below, built with an
             // explicit length of 10 so that it does not stop at the zero byte.
             std::string controls;
             for (int c = 1; c < 32; ++c) controls.push_back(static_cast<char>(c));
             controls.push_back('\x7F');
             return onlyField({"s", FieldType::String, 200}, {text("it's \"quoted\""), text("C:\\path\\to\\file"),
                 text("\\\"\\\\\""), text(controls), text(std::string("nul\0inside", 10)), text("'; drop table spxx; --"),
                 text("\\u0041 is not A"), text("</script>")});
         }},
        {"empty string versus null", [] {
             // Each column holds both an empty text and a null, so a codec that merged the two
             // would fail in any of the three text-like types.
             Packet p;
             p.fields = {{"a", FieldType::String, 10}, {"b", FieldType::Memo, 0}, {"c", FieldType::DateTime, 0}};
             p.rows = {{text(""), null(), text("")}, {null(), text(""), null()}, {null(), null(), null()}};
             return p;
         }},
        {"every type in one row, and a row of nulls", [] {
             Packet p;
             p.fields = {{"P_ID", FieldType::String, 20}, {"sl", FieldType::Integer, 0}, {"zk", FieldType::Float, 0},
                 {"je", FieldType::Money, 0}, {"jy", FieldType::Boolean, 0}, {"rq", FieldType::DateTime, 0},
                 {"bz", FieldType::Memo, 0}, {"tp", FieldType::Blob, 0}};
             // The row of nulls stands between two full rows: a null that consumed the wrong
             // number of bytes would shift everything in the third row.
             p.rows = {{text("0001"), Value(std::int64_t{3}), Value(0.85), money(128800), Value(true), text("2024-05-01 10:00:00"),
                           text("备注"), bytes(allByteValues())},
                 {null(), null(), null(), null(), null(), null(), null(), null()},
                 {text("0002"), Value(std::int64_t{-3}), Value(-0.0), money(-1), Value(false), text("2024-05-02"), text(""), bytes("")}};
             return p;
         }},
        {"empty packet: fields, no rows", [] {
             Packet p;
             p.fields = {{"P_ID", FieldType::String, 20}, {"je", FieldType::Money, 0}, {"tp", FieldType::Blob, 0}};
             return p;
         }},
        {"no fields, no rows", [] { return Packet{}; }},
        {"field names and sizes kept", [] {
             Packet p;
             p.fields = {{"A", FieldType::String, 0}, {"b_c", FieldType::String, 255}, {"中文字段", FieldType::String, 8000},
                 {"x y", FieldType::Integer, 4}};
             // The first field has size 0 and still carries a character: the size travels with the
             // field and does not cut the cell.
             p.rows = {{text("1"), text("2"), text("3"), Value(std::int64_t{4})}};
             return p;
         }},
        {"many rows", [] {
             Packet p;
             p.fields = {{"id", FieldType::Integer, 0}, {"name", FieldType::String, 30}, {"je", FieldType::Money, 0}};
             // The amounts run from negative to positive, turning at row 4051 (4051 * 12345 -
             // 50000000 = 9595), and 20000 rows need a three-byte row count.
             for (int i = 0; i < 20000; ++i)
                 p.rows.push_back({Value(std::int64_t{i}), text("商品" + std::to_string(i)), money(i * 12345LL - 50000000)});
             return p;
         }},
    };
}

// An ASSERT here leaves only this helper, and the calling test goes on. Sizes are compared before
// anything is indexed. Packets holding NaN cannot be compared this way, since NaN is not equal to
// itself.
void expectSame(const Packet& got, const Packet& want)
{
    ASSERT_EQ(got.fields, want.fields);
    ASSERT_EQ(got.rows.size(), want.rows.size());
    for (std::size_t r = 0; r < want.rows.size(); ++r) {
        ASSERT_EQ(got.rows[r].size(), want.rows[r].size()) << "row " << r;
        for (std::size_t c = 0; c < want.rows[r].size(); ++c) {
            const Value& g = got.rows[r][c];
            const Value& w = want.rows[r][c];
            // This has to come before std::get, which throws when the cell holds another kind.
            ASSERT_EQ(g.index(), w.index()) << "row " << r << " col " << c << ": the cell changed its kind";
            if (auto* d = std::get_if<double>(&w)) {
                // Bit-exact, so that -0.0 stays -0.0.
                const double gd = std::get<double>(g);
                // Equality alone would take 0.0 for -0.0, so the sign is compared separately.
                EXPECT_EQ(std::signbit(gd), std::signbit(*d)) << "row " << r << " col " << c;
                EXPECT_EQ(gd, *d) << "row " << r << " col " << c;
            } else if (auto* m = std::get_if<Money>(&w)) {
                EXPECT_EQ(std::get<Money>(g).raw(), m->raw()) << "row " << r << " col " << c;
            } else {
                EXPECT_TRUE(g == w) << "row " << r << " col " << c;
            }
        }
    }
    EXPECT_TRUE(got == want);
}

} // namespace

TEST(PacketCodec, RoundTripThroughTheWireForm)
{
    for (const auto& c : roundTripCases()) {
        SCOPED_TRACE(c.name);
        const Packet p = c.make();
        expectSame(viaWire(p), p);
        // The rows alone, without JSON around them.
        Packet q;
        // decodeRows takes the number of columns from these fields; the encoded bytes do not hold
        // it.
        q.fields = p.fields;
        engine::decodeRows(engine::encodeRows(p), q);
        expectSame(q, p);
    }
}

TEST(PacketCodec, RoundTripThroughTheReadableForm)
{
    for (const auto& c : roundTripCases()) {
        // Leaves out the money limits, which have too many digits for a JSON number.
        if (!c.readable) continue;
        SCOPED_TRACE(c.name);
        const Packet p = c.make();
        expectSame(viaReadable(p), p);
    }
}

TEST(PacketCodec, WireFormShape)
{
    Packet p = onlyField({"P_ID", FieldType::String, 20}, {text("0001")});
    const json j = engine::packetToJson(p);
    // The key names and type names are what another program reads, so they are fixed here and not
    // only by a round trip. at() throws on a missing key, whereas operator[] on a const object
    // requires the key to exist.
    ASSERT_TRUE(j.is_object());
    ASSERT_TRUE(j.at("fields").is_array());
    EXPECT_EQ(j["fields"][0]["name"], "P_ID");
    EXPECT_EQ(j["fields"][0]["type"], "string");
    EXPECT_EQ(j["fields"][0]["size"], 20);
    EXPECT_TRUE(j.at("data").is_string());

    const json r = engine::packetToReadableJson(p);
    EXPECT_EQ(r.at("rows"), json::parse(R"([["0001"]])"));
}

TEST(PacketCodec, ReadableFormWrittenByHand)
{
    const json j = json::parse(R"({
        "fields":[{"name":"P_ID","type":"string","size":20},{"name":"sl","type":"integer"},
                  {"name":"je","type":"money"},{"name":"jy","type":"boolean"},{"name":"tp","type":"blob"},
                  {"name":"zk","type":"float"},{"name":"rq","type":"datetime"},{"name":"bz","type":"memo"}],
        "rows":[["0001", 3, 12.3456, true, "Zm9v", 0.5, "2024-01-02 03:04:05", "备注"],
                ["0002", -4, "100.50", 1, "", 2, null, null],
                [null, null, 7, 0, null, -0.0, null, ""]]})");
    // packetFromJson takes both forms: this one has rows where the wire form has data. Numbers are
    // read by the type of their field, so 7 becomes raw 70000 in a money column and 2 becomes 2.0
    // in a float column.
    const Packet p = engine::packetFromJson(j);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.fields[1].size, 0) << "size defaults to 0";
    EXPECT_EQ(std::get<std::string>(p.rows[0][0]), "0001");
    EXPECT_EQ(std::get<std::int64_t>(p.rows[0][1]), 3);
    EXPECT_EQ(std::get<Money>(p.rows[0][2]).raw(), 123456);
    EXPECT_EQ(std::get<bool>(p.rows[0][3]), true);
    EXPECT_EQ(std::get<Bytes>(p.rows[0][4]).data, "foo");
    EXPECT_EQ(std::get<double>(p.rows[0][5]), 0.5);
    EXPECT_EQ(std::get<std::string>(p.rows[0][6]), "2024-01-02 03:04:05");
    EXPECT_EQ(std::get<Money>(p.rows[1][2]).raw(), 1005000) << "money given as text";
    EXPECT_EQ(std::get<bool>(p.rows[1][3]), true) << "1 as a flag";
    EXPECT_EQ(std::get<Bytes>(p.rows[1][4]).data, "");
    EXPECT_EQ(std::get<double>(p.rows[1][5]), 2.0) << "an integer in a float field";
    EXPECT_TRUE(engine::isNull(p.rows[2][0]));
    EXPECT_EQ(std::get<Money>(p.rows[2][2]).raw(), 70000) << "a whole number of money";
    EXPECT_EQ(std::get<bool>(p.rows[2][3]), false);
    // The sign of -0.0 has to survive both the JSON parser and the conversion to a cell.
    EXPECT_TRUE(std::signbit(std::get<double>(p.rows[2][5])));
    EXPECT_EQ(std::get<std::string>(p.rows[2][7]), "");
}

TEST(PacketCodec, ShortRowsArePaddedWithNull)
{
    Packet p;
    p.fields = {{"a", FieldType::String, 5}, {"b", FieldType::Integer, 0}};
    // The row has one cell for two fields. The writing side fills the gap in both forms; a
    // readable text whose rows are short is refused by packetFromJson, as the malformed cases
    // below show.
    p.rows = {{text("x")}};
    const Packet wire = viaWire(p);
    ASSERT_EQ(wire.rows.size(), 1u);
    ASSERT_EQ(wire.rows[0].size(), 2u);
    EXPECT_TRUE(engine::isNull(wire.rows[0][1]));
    const Packet readable = viaReadable(p);
    ASSERT_EQ(readable.rows[0].size(), 2u);
    EXPECT_TRUE(engine::isNull(readable.rows[0][1]));
}

TEST(PacketCodec, FieldTypeNamesAndLookupByName)
{
    // The bound covers the type values 0 to 7. A type added after them needs a higher bound here
    // to be tested.
    for (int t = 0; t < 8; ++t) {
        const auto type = static_cast<FieldType>(t);
        FieldType back = FieldType::String;
        ASSERT_TRUE(engine::fieldTypeFromName(engine::fieldTypeName(type), back)) << t;
        EXPECT_EQ(back, type);
    }
    FieldType out;
    EXPECT_TRUE(engine::fieldTypeFromName("MONEY", out));
    EXPECT_EQ(out, FieldType::Money);
    EXPECT_FALSE(engine::fieldTypeFromName("decimal", out));

    Packet p;
    p.fields = {{"P_ID", FieldType::String, 20}, {"P_Name", FieldType::String, 40}};
    EXPECT_EQ(p.fieldIndex("p_id"), 0);
    EXPECT_EQ(p.fieldIndex("P_NAME"), 1);
    // A prefix of a name is not a match, although upper and lower case are treated alike.
    EXPECT_EQ(p.fieldIndex("P_"), -1);
}

// --- malformed input --------------------------------------------------------------------------------

namespace {

// Pairs sound field definitions with any data text, so that a failure comes from the data.
json wireWithData(const json& fields, const std::string& data) { return {{"fields", fields}, {"data", data}}; }

json oneTextField() { return json::parse(R"([{"name":"a","type":"string","size":10}])"); }

// Writes the low seven bits first and sets the high bit on each byte that has a successor. 1000
// gives 0xE8 0x07; the largest 64-bit value takes ten bytes.
std::string varint(std::uint64_t v)
{
    std::string out;
    while (v >= 0x80) { out.push_back(static_cast<char>((v & 0x7F) | 0x80)); v >>= 7; }
    out.push_back(static_cast<char>(v));
    return out;
}

// Covers each of the eight types and both 64-bit limits. The order of the columns matters: a
// variant test replaces the money cell at row 1, column 3.
Packet allTypesPacket()
{
    Packet p;
    p.fields = {{"s", FieldType::String, 20}, {"i", FieldType::Integer, 0}, {"f", FieldType::Float, 0},
        {"m", FieldType::Money, 0}, {"b", FieldType::Boolean, 0}, {"d", FieldType::DateTime, 0},
        {"t", FieldType::Memo, 0}, {"x", FieldType::Blob, 0}};
    p.rows = {{text("婴儿"), Value(kCodecMin64), Value(-2.5), money(-123456), Value(true), text("2024-01-01 00:00:00"), text("memo"),
                  bytes(std::string("\x00\x01\x02", 3))},
        {null(), Value(std::int64_t{300}), Value(1e300), money(kCodecMax64), Value(false), null(), text(""), bytes("")}};
    return p;
}

} // namespace

TEST(PacketCodec, BadBase64Throws)
{
    // Covers wrong lengths, misplaced padding, white space and the URL alphabet. The last text is
    // four bytes long, so its length passes and the bytes themselves must be refused. It is not
    // valid UTF-8 either, which is fine as long as this JSON is not dumped.
    for (const char* data : {"!!!!", "QUJ", "QUJD=", "Q===", "=QUJ", "QU=J", "QUJD\n", "QUJD QUJD", "QU-_", "\xE4\xB8\xAD\xE6"}) {
        SCOPED_TRACE(data);
        EXPECT_THROW(engine::packetFromJson(wireWithData(oneTextField(), data)), PacketError);
    }
}

TEST(PacketCodec, EveryTruncationOfTheDataThrows)
{
    const Packet p = allTypesPacket();
    const std::string full = engine::encodeRows(p);
    // Starts at zero bytes: empty data is an error too, because a packet without rows still has a
    // row count of one zero byte.
    for (std::size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE("first " + std::to_string(n) + " of " + std::to_string(full.size()) + " bytes");
        Packet q;
        q.fields = p.fields;
        EXPECT_THROW(engine::decodeRows(std::string_view(full).substr(0, n), q), PacketError);
        EXPECT_THROW(engine::packetFromJson(wireWithData(engine::packetToJson(p)["fields"], engine::base64Encode(full.substr(0, n)))),
            PacketError);
    }
}

TEST(PacketCodec, TrailingBytesThrow)
{
    const Packet p = allTypesPacket();
    Packet q;
    q.fields = p.fields;
    // All rows decode correctly here, so the error can only come from checking that nothing is
    // left over.
    EXPECT_THROW(engine::decodeRows(engine::encodeRows(p) + '\0', q), PacketError);
}

TEST(PacketCodec, WrongTagThrows)
{
    // One row, one cell: tags 0..7 are known; anything else is an error.
    for (int tag : {8, 9, 0x7F, 0x80, 0xFF}) {
        SCOPED_TRACE(tag);
        Packet q;
        q.fields = {{"a", FieldType::String, 10}};
        // A row count of one, the tag, then eight zero bytes: enough for a float, the fixed
        // eight-byte cell, so a misread tag would not simply run out of data.
        const std::string data = varint(1) + std::string(1, static_cast<char>(tag)) + std::string(8, '\0');
        EXPECT_THROW(engine::decodeRows(data, q), PacketError);
        EXPECT_THROW(engine::packetFromJson(wireWithData(oneTextField(), engine::base64Encode(data))), PacketError);
    }
}

TEST(PacketCodec, LyingLengthsThrow)
{
    Packet q;
    q.fields = {{"a", FieldType::String, 10}};
    // A row count far beyond the data.
    EXPECT_THROW(engine::decodeRows(varint(1ULL << 40), q), PacketError);
    // With the largest count, multiplying by a cell or row size wraps around, so a limit computed
    // that way would let it pass.
    EXPECT_THROW(engine::decodeRows(varint(~0ULL), q), PacketError);
    // A text that claims more bytes than there are.
    EXPECT_THROW(engine::decodeRows(varint(1) + std::string(1, '\x05') + varint(1000) + "abc", q), PacketError);
    // Position plus this length wraps around to a small number. The length has to be compared with
    // the bytes that remain.
    EXPECT_THROW(engine::decodeRows(varint(1) + std::string(1, '\x07') + varint(~0ULL) + "abc", q), PacketError);
    // A varint that never ends.
    EXPECT_THROW(engine::decodeRows(std::string(11, '\x80'), q), PacketError);
    // A 64-bit varint needs at most ten bytes, so twelve with the high bit set must be refused
    // inside an integer cell, as eleven are in the row count above.
    EXPECT_THROW(engine::decodeRows(varint(1) + std::string(1, '\x01') + std::string(12, '\xFF'), q), PacketError);
    // A float cut short.
    EXPECT_THROW(engine::decodeRows(varint(1) + std::string(1, '\x02') + "1234567", q), PacketError);
}

TEST(PacketCodec, RowsClaimedWithoutFieldsThrowInsteadOfExhaustingMemory)
{
    // A packet without fields whose data claims an enormous number of rows must be refused, not allocated.
    for (std::uint64_t count : {1ULL << 32, 1ULL << 40, ~0ULL}) {
        SCOPED_TRACE(count);
        Packet q;
        EXPECT_THROW(engine::decodeRows(varint(count), q), PacketError);
        EXPECT_THROW(engine::packetFromJson(wireWithData(json::array(), engine::base64Encode(varint(count)))), PacketError);
    }
}

TEST(PacketCodec, APacketWithoutFieldsHoldsNoRows)
{
    // Rows without fields carry nothing; the wire form sends none, so that a receiver never has to trust a bare count.
    Packet p;
    p.rows = {{}, {}, {}};
    // The three empty rows are dropped on writing, leaving the single byte of a row count of zero.
    EXPECT_EQ(engine::encodeRows(p), std::string(1, '\0'));
    const Packet back = viaWire(p);
    EXPECT_TRUE(back.fields.empty());
    EXPECT_TRUE(back.rows.empty());
    Packet q;
    EXPECT_THROW(engine::decodeRows(varint(1), q), PacketError);
    // The same packet decodes after the failed attempt, and a count of zero is the one count
    // accepted without fields.
    EXPECT_NO_THROW(engine::decodeRows(varint(0), q));
}

TEST(PacketCodec, MalformedJsonThrowsPacketError)
{
    // Each text is valid JSON with the wrong shape. The cell cases mark how far conversion goes:
    // money may come as text, but not with a decimal comma, and a flag may be 0 or 1, but not 0.5
    // or a text.
    const std::vector<std::string> bad = {
        R"([])",
        R"("text")",
        R"(null)",
        R"(42)",
        R"({})",
        R"({"rows":[]})",
        R"({"fields":null})",
        R"({"fields":{}})",
        R"({"fields":"a"})",
        R"({"fields":[1]})",
        R"({"fields":[{}]})",
        R"({"fields":[{"name":5}]})",
        R"({"fields":[{"name":null}]})",
        R"({"fields":[{"name":"a","type":"decimal"}]})",
        R"({"fields":[{"name":"a","type":5}]})",
        R"({"fields":[{"name":"a","type":null}]})",
        R"({"fields":[{"name":"a","type":"string","size":"10"}]})",
        R"({"fields":[{"name":"a","type":"string","size":[]}]})",
        R"({"fields":[{"name":"a","type":"string","size":null}]})",
        R"({"fields":[],"data":5})",
        R"({"fields":[],"data":null})",
        R"({"fields":[],"rows":{}})",
        R"({"fields":[],"rows":"x"})",
        // rows and fields that do not match
        R"({"fields":[{"name":"a"}],"rows":[[]]})",
        R"({"fields":[{"name":"a"}],"rows":[["x","y"]]})",
        R"({"fields":[{"name":"a"},{"name":"b"}],"rows":[["x","y"],["x"]]})",
        R"({"fields":[],"rows":[["x"]]})",
        R"({"fields":[{"name":"a"}],"rows":["x"]})",
        R"({"fields":[{"name":"a"}],"rows":[null]})",
        // cells that do not fit their field
        R"({"fields":[{"name":"a","type":"integer"}],"rows":[["12"]]})",
        R"({"fields":[{"name":"a","type":"integer"}],"rows":[[1.5]]})",
        R"({"fields":[{"name":"a","type":"integer"}],"rows":[[true]]})",
        R"({"fields":[{"name":"a","type":"float"}],"rows":[["1.5"]]})",
        R"({"fields":[{"name":"a","type":"money"}],"rows":[["12,30"]]})",
        R"({"fields":[{"name":"a","type":"money"}],"rows":[["abc"]]})",
        R"({"fields":[{"name":"a","type":"money"}],"rows":[[true]]})",
        R"({"fields":[{"name":"a","type":"boolean"}],"rows":[["true"]]})",
        R"({"fields":[{"name":"a","type":"boolean"}],"rows":[[0.5]]})",
        R"({"fields":[{"name":"a","type":"blob"}],"rows":[["not base64!"]]})",
        R"({"fields":[{"name":"a","type":"blob"}],"rows":[[12]]})",
        R"({"fields":[{"name":"a","type":"string"}],"rows":[[true]]})",
        R"({"fields":[{"name":"a","type":"string"}],"rows":[[1.5]]})",
        R"({"fields":[{"name":"a","type":"string"}],"rows":[[{}]]})",
        R"({"fields":[{"name":"a","type":"datetime"}],"rows":[[[]]]})",
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        // A typing error in the table would raise the JSON library's own exception, which is not a
        // PacketError and so fails the test.
        EXPECT_THROW(engine::packetFromJson(json::parse(text)), PacketError);
    }
}

TEST(PacketCodec, RandomBytesNeverCrash)
{
    // Whatever the bytes, decoding either succeeds or throws PacketError.
    std::mt19937 gen(20240501);
    for (int round = 0; round < 20000; ++round) {
        // Runs through packets of 0 to 3 fields, so data without any field is tried as well.
        const std::size_t width = round % 4;
        Packet q;
        for (std::size_t c = 0; c < width; ++c) q.fields.push_back({"f" + std::to_string(c), static_cast<FieldType>(gen() % 8), 0});
        std::string data = randomBytes(gen() % 40, gen());
        // A random first byte mostly claims more rows than 40 bytes can hold and fails at once. A
        // count of 0 to 3 in every second round lets the decoder reach the cells.
        if (!data.empty() && round % 2) data[0] = static_cast<char>(gen() % 4); // a plausible row count
        try {
            engine::decodeRows(data, q);
            // When decoding succeeds, each row must have exactly one cell per field.
            for (const auto& row : q.rows) ASSERT_EQ(row.size(), width);
        } catch (const PacketError&) {
        } catch (const std::exception& e) {
            // PacketError is caught first, so what arrives here is another kind, such as a failed
            // allocation or a length error from the standard library.
            FAIL() << "round " << round << ": " << typeid(e).name() << ": " << e.what();
        }
    }
}

TEST(PacketCodec, FlippedBytesNeverCrash)
{
    const Packet p = allTypesPacket();
    const std::string full = engine::encodeRows(p);
    for (std::size_t i = 0; i < full.size(); ++i) {
        // The values include known tags, 0x08 as the first unknown one, and 0x7F and 0x80 on
        // either side of the varint continuation bit. Some changes still give valid data, so no
        // error is demanded.
        for (int v : {0x00, 0x01, 0x05, 0x07, 0x08, 0x7F, 0x80, 0xFF}) {
            std::string data = full;
            data[i] = static_cast<char>(v);
            Packet q;
            q.fields = p.fields;
            try {
                engine::decodeRows(data, q);
            } catch (const PacketError&) {
            } catch (const std::exception& e) {
                FAIL() << "byte " << i << " = " << v << ": " << e.what();
            }
        }
    }
}

// --- variants --------------------------------------------------------------------------------------

TEST(PacketVariant, EmptyIsNull)
{
    const engine::Variant empty;
    EXPECT_TRUE(empty.isEmpty());
    const json j = engine::variantToJson(empty);
    EXPECT_TRUE(j.is_null());
    // Goes through the text null and back, and must end as neither a packet nor bytes, not even
    // empty ones.
    const engine::Variant back = engine::variantFromJson(json::parse(j.dump()));
    EXPECT_TRUE(back.isEmpty());
    EXPECT_FALSE(back.isPacket());
    EXPECT_FALSE(back.isBytes());
}

TEST(PacketVariant, PacketRoundTrips)
{
    const Packet p = allTypesPacket();
    const json j = engine::variantToJson(engine::Variant::ofPacket(p));
    EXPECT_TRUE(j.is_object());
    const engine::Variant back = engine::variantFromJson(json::parse(j.dump()));
    ASSERT_TRUE(back.isPacket());
    EXPECT_FALSE(back.isBytes());
    // The assertion above has to stand before this line, since packet is dereferenced here.
    expectSame(*back.packet, p);

    // An empty packet is still a packet, not an empty variant.
    Packet fieldsOnly;
    fieldsOnly.fields = {{"a", FieldType::String, 1}};
    const engine::Variant v = engine::variantFromJson(json::parse(engine::variantToJson(engine::Variant::ofPacket(fieldsOnly)).dump()));
    ASSERT_TRUE(v.isPacket());
    EXPECT_EQ(*v.packet, fieldsOnly);

    // The readable form is accepted as a variant too (money within the range a JSON number carries exactly).
    Packet r = p;
    // Replaces the largest raw amount, which has 19 digits, by -1,000,000,000.0001, which a double
    // carries exactly.
    r.rows[1][3] = money(-10000000000001LL);
    const engine::Variant readable = engine::variantFromJson(json::parse(engine::packetToReadableJson(r).dump()));
    ASSERT_TRUE(readable.isPacket());
    expectSame(*readable.packet, r);
}

TEST(PacketVariant, BytesRoundTrip)
{
    // The empty string must come back as bytes of length zero, not as an empty variant. The PNG
    // signature holds CR LF and a byte above 0x7F, which text handling would damage.
    for (const std::string& b : {allByteValues(), std::string(), std::string("\x89PNG\r\n\x1a\n", 8), randomBytes(5 * 1024 * 1024, 11)}) {
        SCOPED_TRACE(b.size());
        const json j = engine::variantToJson(engine::Variant::ofBytes(b));
        ASSERT_TRUE(j.is_string());
        const engine::Variant back = engine::variantFromJson(json::parse(j.dump()));
        ASSERT_TRUE(back.isBytes());
        EXPECT_FALSE(back.isPacket());
        // Compared inside EXPECT_TRUE so that a failure does not print five megabytes.
        EXPECT_TRUE(*back.bytes == b);
    }
}

TEST(PacketVariant, MalformedThrows)
{
    // The kind of JSON value decides the variant: null is empty, a string is base64 bytes and an
    // object is a packet. Numbers, flags and arrays have no meaning here, and an object still
    // needs its fields.
    for (const char* text : {R"("not base64!")", R"("QUJ")", "42", "true", "[]", "[1,2]", "1.5", R"({"rows":[]})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(engine::variantFromJson(json::parse(text)), PacketError);
    }
}

// --- base64 ----------------------------------------------------------------------------------------

TEST(Base64, Rfc4648TestVectors)
{
    // The lengths 0 to 6 cover each remainder of three twice or more: one byte over gives two
    // padding signs, two bytes over give one.
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(engine::base64Encode(plain), encoded);
        // Decoding must replace what the output held, not append to it, even when the encoded text
        // is empty.
        std::string decoded = "left over";
        ASSERT_TRUE(engine::base64Decode(encoded, decoded));
        EXPECT_EQ(decoded, plain);
    }
}

TEST(Base64, AlphabetEnds)
{
    // These three bytes split into the six-bit groups 62, 63, 62, 63, the last two characters of
    // the alphabet.
    EXPECT_EQ(engine::base64Encode(std::string("\xFB\xFF\xBF", 3)), "+/+/");
    EXPECT_EQ(engine::base64Encode(std::string("\x00\x00\x00", 3)), "AAAA");
    EXPECT_EQ(engine::base64Encode(std::string("\xFF\xFF\xFF", 3)), "////");
    // One byte of ones gives the groups 63 and 48, the second filled up with four zero bits, hence
    // the slash and the w.
    EXPECT_EQ(engine::base64Encode(std::string("\xFF", 1)), "/w==");
    EXPECT_EQ(engine::base64Encode(std::string("\xFF\xFF", 2)), "//8=");
    std::string out;
    ASSERT_TRUE(engine::base64Decode("+/+/", out));
    EXPECT_EQ(out, std::string("\xFB\xFF\xBF", 3));
}

TEST(Base64, AllByteValuesAndLargeInputRoundTrip)
{
    // 256 bytes leave one over a multiple of three, 5 MB plus one leaves none, and 5 MB plus two
    // leaves one again.
    for (const std::string& b : {allByteValues(), randomBytes(5 * 1024 * 1024 + 1, 3), randomBytes(5 * 1024 * 1024 + 2, 4)}) {
        const std::string e = engine::base64Encode(b);
        // Three bytes become four characters, with a partial group rounded up: 256 bytes give 86
        // groups and 344 characters.
        EXPECT_EQ(e.size(), (b.size() + 2) / 3 * 4);
        std::string d;
        ASSERT_TRUE(engine::base64Decode(e, d));
        EXPECT_TRUE(d == b);
    }
}

TEST(Base64, RejectsWhatIsNotBase64)
{
    for (const char* text : {"Z", "Zg", "Zg=", "Zm9vY", "Zg=a", "Z===", "====", "=Zg=", "Zg==Zg==", "Zm9v!A==", "Zm9v\n", " Zm9v",
             "Zm-_", "Zm9v\xC3\xA4==", "Zm8=Zm8="}) {
        SCOPED_TRACE(text);
        std::string out;
        EXPECT_FALSE(engine::base64Decode(text, out));
    }
    std::string out;
    // The explicit length keeps the zero byte inside the view; built from a plain pointer, the
    // text would end after two characters.
    EXPECT_FALSE(engine::base64Decode(std::string_view("Zm\0v", 4), out));
}

namespace {

// Packet i gets 50 * (i + 1) rows, so the packets differ and an exchange of attachments would
// show. Their places in the result array match their attachment numbers, which the tests below use
// as indexes.
engine::WireMessage sampleMessage(int attachments)
{
    engine::WireMessage m;
    m.body = {{"result", json::array()}};
    for (int i = 0; i < attachments; ++i) {
        Packet p;
        p.fields = {{"name", FieldType::String, 20}, {"price", FieldType::Money, 0}, {"pic", FieldType::Blob, 0}};
        for (int r = 0; r < 50 * (i + 1); ++r) p.rows.push_back({text("奶粉" + std::to_string(r)), money(r * 12345), bytes(allByteValues())});
        // variantToWire puts the row bytes into m.attachments and returns what stands for the
        // packet in the body. The order of these calls sets the order of the attachments.
        m.body["result"].push_back(engine::variantToWire(engine::Variant::ofPacket(p), m.attachments));
    }
    m.body["result"].push_back(0);
    return m;
}

std::string joined(const std::vector<std::string>& pieces)
{
    std::string all;
    for (const auto& p : pieces) all += p;
    return all;
}

} // namespace

TEST(WireMessage, PiecesAreTheSameBytesAsTheWholeMessage)
{
    for (int n : {0, 1, 3}) {
        engine::WireMessage m = sampleMessage(n);
        // Must come before the next line, which moves the message away.
        const std::string whole = engine::serializeWire(m);
        EXPECT_EQ(joined(engine::serializeWirePieces(std::move(m))), whole) << n;
    }
}

TEST(WireMessage, AReaderFedInAnyPiecesGivesTheParsedMessage)
{
    // With 0 packets there are no attachments, so the message without them goes through the reader
    // as well.
    for (int n : {0, 1, 3}) {
        const std::string bytes = engine::serializeWire(sampleMessage(n));
        const engine::WireMessage want = engine::parseWire(bytes);
        // Steps of 1, 3 and 7 bytes cut through the eight-byte lengths, and the last step hands
        // over everything in one piece.
        for (std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{4096}, bytes.size()}) {
            engine::WireReader reader;
            // Tells the reader the total length before the first piece arrives.
            reader.expect(bytes.size());
            for (std::size_t at = 0; at < bytes.size(); at += step) reader.feed(bytes.data() + at, std::min(step, bytes.size() - at));
            engine::WireMessage got = reader.finish();
            EXPECT_EQ(got.body, want.body) << n << " by " << step;
            EXPECT_EQ(got.attachments, want.attachments) << n << " by " << step;
            // The rows were decoded as they came, into the packets the body names.
            for (int k = 0; k < n; ++k) {
                ASSERT_TRUE(got.packets.at(k)) << k;
                // The left side uses the packets the reader built while it was fed, the right side
                // decodes the attachments afterwards. The temporary variants live until the end of
                // this statement, so the references stay valid during the comparison.
                expectSame(*engine::variantFromMessage(got.body["result"][k], got).packet,
                           *engine::variantFromWire(want.body["result"][k], want.attachments).packet);
            }
        }
    }
}

TEST(WireMessage, AReaderRefusesATruncatedOrEmptyMessage)
{
    const std::string bytes = engine::serializeWire(sampleMessage(1));
    // Cuts at nothing at all, twice inside the first eight bytes, further on, and one byte before
    // the end. expect() is not called, so the reader has to notice the missing bytes by itself.
    for (std::size_t cut : {std::size_t{0}, std::size_t{2}, std::size_t{6}, std::size_t{40}, bytes.size() - 1}) {
        engine::WireReader reader;
        reader.feed(bytes.data(), cut);
        EXPECT_THROW(reader.finish(), PacketError) << cut;
    }
    engine::WireReader lying;
    lying.expect(100);
    // Keeps the eight bytes ahead of the body and the body itself, so that the next bytes fed are
    // read as the length of the first attachment.
    std::string frame = bytes.substr(0, 8 + engine::parseWire(bytes).body.dump().size());
    frame += std::string("\xff\xff\xff\xff\xff\xff\xff\x7f", 8); // an attachment larger than the whole answer
    // The refusal comes from feed, as soon as the length is known and before a buffer of that size
    // is set up; waiting for finish would be too late.
    EXPECT_THROW(lying.feed(frame.data(), frame.size()), PacketError);
}

TEST(WireMessage, ReadableFormCarriesTheSamePackets)
{
    engine::WireMessage framed = sampleMessage(2);
    engine::WireMessage readable = engine::parseWire(engine::serializeWire(framed));
    engine::makeReadable(readable);
    EXPECT_TRUE(readable.attachments.empty());
    // With the rows moved into the body there are no attachments left to frame.
    readable = engine::parseWire(engine::serializeWire(readable)); // plain JSON now
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(readable.body["result"][i].contains("rows"));
        // The readable packet is given an empty attachment list, which proves that it refers to
        // none.
        expectSame(*engine::variantFromWire(readable.body["result"][i], {}).packet,
                   *engine::variantFromWire(framed.body["result"][i], framed.attachments).packet);
    }
}

TEST(RowWriter, RowsWrittenCellByCellDecodeToThePacket)
{
    // 127 and 128 rows lie on either side of the step from a one-byte to a two-byte row count, and
    // 20000 rows take three. The count stands first in the data, although the writer learns it
    // only when the last row has ended.
    for (int rows : {0, 1, 127, 128, 20000}) {
        engine::RowWriter w(std::string(1 << 16, 'x')); // a reused buffer's old bytes do not leak in
        Packet want;
        want.fields = {{"n", FieldType::Integer, 0}, {"t", FieldType::String, 10}};
        for (int r = 0; r < rows; ++r) {
            w.integer(r);
            w.text("行" + std::to_string(r));
            // Cells carry no column number, so they must be written in field order, one for each
            // field, before the row is ended.
            w.endRow();
            want.rows.push_back({Value(std::int64_t{r}), text("行" + std::to_string(r))});
        }
        Packet got;
        got.fields = want.fields;
        engine::decodeRows(w.finish(), got);
        expectSame(got, want);
    }
}

namespace {

// The text a ReadableWriter gives, taken in pieces of `step` bytes.
std::string writtenInPieces(engine::ReadableWriter& writer, std::size_t step)
{
    std::string all;
    // next() appends to the text and says whether there is more to come, so the condition does all
    // the work.
    while (writer.next(all, step)) {}
    return all;
}

// The packet stands between a text and a number, so a writer must copy ordinary values through as
// well as expand the packet.
engine::WireMessage messageOf(const Packet& p)
{
    engine::WireMessage m;
    m.body = {{"result", json::array({"说明", engine::variantToWire(engine::Variant::ofPacket(p), m.attachments), 0})}};
    return m;
}

} // namespace

TEST(ReadableWriter, WritesWhatMakeReadableMakesWhateverThePieces)
{
    Packet odd;
    odd.fields = {{"t", FieldType::String, 10}, {"f", FieldType::Float, 0}, {"m", FieldType::Money, 0}, {"b", FieldType::Blob, 0}};
    // The texts hold broken UTF-8 beside valid characters, and NaN has no JSON number. Such cells
    // cannot come back as they were, so both sides are compared as JSON and not with expectSame.
    odd.rows = {{text("x\xC3\n\"q\"\\"), 1.0, money(-12345), bytes(allByteValues())},
                {text("奶粉\x7f\x01"), std::nan(""), money(kCodecMax64), null()},
                {text(std::string("\xF0\x9F\x8D\xBC\xC0\xAF", 6)), 1e300, money(0), bytes("")}};
    for (const Packet& p : {allTypesPacket(), odd, Packet{}}) {
        engine::WireMessage expected = messageOf(p);
        engine::makeReadable(expected);
        const json want = json::parse(engine::serializeWire(expected));
        for (std::size_t step : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 20}) {
            // Writing uses up the writer, so each step size starts with a message of its own.
            engine::ReadableWriter writer(messageOf(p));
            // The largest limit amounts to none here. The size is measured before a single byte is
            // written and must match the text exactly.
            const std::uint64_t size = writer.measure(UINT64_MAX);
            const std::string text = writtenInPieces(writer, step);
            EXPECT_EQ(text.size(), size) << step;
            // Compared after parsing, so the order of keys and the spelling of a number may differ
            // from the tree-built text.
            EXPECT_EQ(json::parse(text), want) << step;
        }
    }
}

TEST(ReadableWriter, MeasureRefusesATextBeyondTheLimitAndMalformedRows)
{
    Packet p;
    p.fields = {{"n", FieldType::Integer, 0}};
    for (int i = 0; i < 1000; ++i) p.rows.push_back({std::int64_t{123456}});
    engine::ReadableWriter big(messageOf(p));
    // The digits alone take 6 * 1000 = 6000 bytes, well above the limit of 4000, before any
    // brackets and commas.
    EXPECT_THROW(big.measure(4000), PacketError);

    engine::WireMessage bad = messageOf(p);
    // The row count still says 1000, but the last integer is cut short. Measuring therefore has to
    // walk through the rows and cannot rely on the count.
    bad.attachments[0].resize(bad.attachments[0].size() - 2);
    // With no effective limit on the size, the error can only come from the damaged rows.
    EXPECT_THROW(engine::ReadableWriter(std::move(bad)).measure(UINT64_MAX), PacketError);
}

TEST(DecodeBudget, RowsBeyondItAreRefusedBeforeTheyAreBuilt)
{
    Packet p;
    p.fields = {{"x", FieldType::String, 1}};
    // A null takes one byte, so the encoded rows come to about 100 KB, a tenth of the budget
    // below. Only their decoded size exceeds it.
    p.rows.assign(100'000, Row{null()});
    const std::string rows = engine::encodeRows(p);
    {
        // The budget is not passed to decodeRows: it applies while this object is alive, and the
        // inner braces end it before the second decode.
        engine::DecodeBudget budget(1 << 20); // 100,000 one-byte cells take several megabytes decoded
        Packet out;
        out.fields = p.fields;
        EXPECT_THROW(engine::decodeRows(rows, out), PacketError);
    }
    Packet out;
    out.fields = p.fields;
    EXPECT_NO_THROW(engine::decodeRows(rows, out)); // without a budget, as the programs decode
    EXPECT_EQ(out.rows.size(), 100'000u);
}

TEST(WireMessage, AJsonBodyOfTooManyValuesIsRefusedBeforeItsTreeIsBuilt)
{
    // Builds an array of 5001 zeros in about 10 KB of text. Each value takes two bytes here but a
    // whole node in a tree, so the length of the text says little about the memory needed.
    std::string many = "[0";
    for (int i = 0; i < 5000; ++i) many += ",0";
    many += "]";
    EXPECT_THROW(engine::parseWireBounded(many, 1000), PacketError);
    // The same text passes under a higher limit, which shows that the number of values was the
    // reason for the refusal above.
    EXPECT_EQ(engine::parseWireBounded(many, 10'000).body.size(), 5001u);
}
