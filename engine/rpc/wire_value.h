#pragma once
// How each kind of remote-method parameter travels in the JSON body.
#include "engine/common/money.h"
#include "engine/packet/packet.h"
#include "engine/rpc/method_catalogue.h"

#include <nlohmann/json.hpp>
#include <string>

namespace engine::rpc {

// True when the JSON value can stand for a parameter of that kind (null is accepted for text,
// date-time and variant, where it means empty).
bool fitsKind(const nlohmann::json& value, Kind kind);

// True when a value that fits the kind also lies within its range: int is 32-bit, money a signed
// 64-bit count of ten-thousandths. Text of the range for a message.
bool withinRange(const nlohmann::json& value, Kind kind);
const char* rangeText(Kind kind);

inline nlohmann::json moneyToJson(Money m) { return m.toDouble(); }
Money moneyFromJson(const nlohmann::json& value);

} // namespace engine::rpc
