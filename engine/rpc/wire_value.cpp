#include "engine/rpc/wire_value.h"

namespace engine::rpc {

bool fitsKind(const nlohmann::json& value, Kind kind)
{
    switch (kind) {
    case Kind::Text:
    case Kind::DateTime: return value.is_string() || value.is_null();
    case Kind::Int: return value.is_number_integer();
    case Kind::Bool: return value.is_boolean();
    case Kind::Money: return value.is_number();
    case Kind::Variant: return value.is_null() || value.is_object() || value.is_string();
    }
    return false;
}

Money moneyFromJson(const nlohmann::json& value)
{
    if (value.is_number_integer()) return Money::fromUnits(value.get<std::int64_t>());
    return Money::fromDouble(value.get<double>());
}

} // namespace engine::rpc
