#pragma once
// The one place that knows how a data packet is encoded, for the server and both programs alike.
//
// On the wire a packet is a JSON object {"fields":[{"name","type","size"}...],"data":"<base64>"} whose
// data holds the rows in a compact binary form. The readable form {"fields":[...],"rows":[[...]]} is
// accepted as well, so that a packet can be written by hand in a test or a tool.
#include "engine/packet/packet.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

struct PacketError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string encodeRows(const Packet& packet);
void decodeRows(std::string_view bytes, Packet& packet); // packet.fields must be set; throws PacketError

nlohmann::json packetToJson(const Packet& packet);
Packet packetFromJson(const nlohmann::json& json); // throws PacketError
nlohmann::json packetToReadableJson(const Packet& packet);

// A variant parameter: null when empty, a packet object, or a base64 string of bytes.
nlohmann::json variantToJson(const Variant& value);
Variant variantFromJson(const nlohmann::json& json); // throws PacketError

} // namespace engine
