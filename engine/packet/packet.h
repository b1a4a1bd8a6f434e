#pragma once
// A data packet: the contents of a client data set as they travel between the programs and the server.
#include "engine/common/money.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class FieldType : std::uint8_t {
    String,   // text with a size (characters)
    Integer,  // 64-bit signed
    Float,
    Money,    // four decimals, exact
    Boolean,
    DateTime, // text "yyyy-mm-dd hh:mm:ss" (or a shorter date)
    Memo,     // text without a size
    Blob,     // bytes
};

const char* fieldTypeName(FieldType type);
bool fieldTypeFromName(const std::string& name, FieldType& out);

struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;
    bool operator==(const FieldDef&) const = default;
};

// Bytes of a blob, kept apart from text so that both round-trip as what they are.
struct Bytes {
    std::string data;
    bool operator==(const Bytes&) const = default;
};

// One cell: null, integer, float, Boolean, text (also date-time and memo), money or bytes.
using Value = std::variant<std::monostate, std::int64_t, double, bool, std::string, Money, Bytes>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

using Row = std::vector<Value>;

struct Packet {
    std::vector<FieldDef> fields;
    std::vector<Row> rows;

    int fieldIndex(const std::string& name) const; // without regard to case; -1 when absent
    bool operator==(const Packet&) const = default;
};

// An OleVariant parameter: empty, a data packet, or the bytes of a picture.
struct Variant {
    std::shared_ptr<const Packet> packet;
    std::shared_ptr<const std::string> bytes;

    static Variant ofPacket(Packet p) { Variant v; v.packet = std::make_shared<const Packet>(std::move(p)); return v; }
    static Variant ofBytes(std::string b) { Variant v; v.bytes = std::make_shared<const std::string>(std::move(b)); return v; }
    bool isEmpty() const { return !packet && !bytes; }
    bool isPacket() const { return packet != nullptr; }
    bool isBytes() const { return bytes != nullptr; }
};

bool equalsIgnoreCase(const std::string& a, const std::string& b);

} // namespace engine
