#pragma once
// The one place that knows how a data packet is encoded, for the server and both programs alike.
//
// A packet is a JSON object {"fields":[{"name","type","size"}...], ...} with its rows in one of three
// forms: "attachment":k, the rows in a compact binary form carried beside the JSON body of a framed
// message (what the programs and the server send); "data":"<base64>", the same bytes inside the JSON;
// or "rows":[[...]], readable, so that a packet can be written by hand in a test or a tool.
//
// A framed message is "DKF1", the body's length (4 bytes, little endian), the JSON body, then each
// attachment as its length (8 bytes, little endian) and its bytes. A message without attachments is
// sent as plain JSON.
#include "engine/packet/packet.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

struct PacketError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string encodeRows(const Packet& packet);

// Writes rows cell by cell in the binary form, for code that produces rows without building a Packet.
class RowWriter {
public:
    RowWriter();
    explicit RowWriter(std::string buffer); // writes into `buffer`, keeping the room it has
    void null();
    void integer(std::int64_t v);
    void real(double v);
    void boolean(bool v);
    void text(std::string_view v);
    void money(Money v);
    void bytes(std::string_view v);
    void endRow() { ++rows_; }
    std::uint64_t rowCount() const { return rows_; }
    std::size_t size() const; // bytes of cells written so far
    // The memory the cells' buffer holds, and room for `bytes` cells in all made now rather than as they come.
    std::size_t capacity() const { return cells_.capacity(); }
    void reserve(std::size_t bytes);
    std::string finish(); // the encoded rows; the writer is empty afterwards

private:
    std::string cells_;
    std::uint64_t rows_ = 0;
};
void decodeRows(std::string_view bytes, Packet& packet); // packet.fields must be set; throws PacketError

// What a request may carry: every amount and quantity (Float and Money cells, whatever form carried
// them) within -920000000000000 .. 920000000000000. Throws PacketError naming the field otherwise. The
// codec itself round-trips every value; the server applies this to what its callers send.
void requireNumbersInRange(const Packet& packet);

// Decodes rows while their bytes are still arriving: advance() takes the bytes so far (the same string,
// grown) and decodes every row they hold whole.
class RowStream {
public:
    explicit RowStream(std::vector<FieldDef> fields);
    void advance(std::string_view bytesSoFar, std::size_t totalBytes); // throws PacketError
    Packet finish(std::string_view allBytes);                            // throws PacketError unless whole

private:
    Packet packet_;
    std::size_t at_ = 0;
    bool counted_ = false;
    std::uint64_t count_ = 0;
};

nlohmann::json packetToJson(const Packet& packet);
Packet packetFromJson(const nlohmann::json& json); // throws PacketError
nlohmann::json packetToReadableJson(const Packet& packet);

// A variant parameter: null when empty, a packet object, or a base64 string of bytes.
nlohmann::json variantToJson(const Variant& value);
Variant variantFromJson(const nlohmann::json& json); // throws PacketError

// A remote-method request or answer: the JSON body and the binary attachments its packets refer to.
struct WireMessage {
    WireMessage() = default;
    WireMessage(nlohmann::json b, std::vector<std::string> a = {}) : body(std::move(b)), attachments(std::move(a)) {}

    nlohmann::json body;
    std::vector<std::string> attachments;
    // The attachments' rows already decoded as they arrived (by WireReader), by attachment; may be empty.
    std::vector<std::shared_ptr<const Packet>> packets;
};

inline constexpr const char* kFramedContentType = "application/x-drovik-frame";
inline constexpr const char* kJsonContentType = "application/json; charset=utf-8";

std::string serializeWire(const WireMessage& message); // framed when there are attachments
// The same bytes as pieces to be written one after another; the attachments move in without a copy.
std::vector<std::string> serializeWirePieces(WireMessage&& message);
const char* wireContentType(const WireMessage& message);
WireMessage parseWire(std::string_view bytes);          // either form; throws PacketError
// Puts the rows of every packet in the message into its JSON body in the readable form and drops the
// attachments, for clients that ask for plain JSON.
void makeReadable(WireMessage& message);

// Reads a message as it arrives in pieces: each attachment is read straight into a string of its own
// size, so a large answer is neither grown nor copied as a whole.
class WireReader {
public:
    void expect(std::size_t totalBytes); // a hint, from the length the peer announced
    void feed(const char* data, std::size_t size);
    WireMessage finish(); // throws PacketError when the bytes do not form a whole message

private:
    enum class State { Start, Plain, BodySize, Body, AttachmentSize, Attachment };
    bool need(const char*& data, std::size_t& size, std::size_t bytes); // collects fixed-size fields
    void bodyDone();
    State state_ = State::Start;
    std::string small_; // the magic and the size fields, as they come
    std::string body_;
    std::size_t wanted_ = 0;
    std::size_t expected_ = 0;
    std::vector<std::string> attachments_;
    nlohmann::json parsed_;
    std::map<std::size_t, RowStream> streams_;
};

// Variants in a message: packets put their rows into the message's attachments.
nlohmann::json variantToWire(const Variant& value, std::vector<std::string>& attachments);
Variant variantFromWire(const nlohmann::json& json, const std::vector<std::string>& attachments);
// The same, taking the packet WireReader decoded already when there is one.
Variant variantFromMessage(const nlohmann::json& json, const WireMessage& message);
// A packet whose rows were encoded already (straight from a query), without building its rows.
nlohmann::json encodedPacketToWire(const std::vector<FieldDef>& fields, std::string rows, std::vector<std::string>& attachments);

} // namespace engine
