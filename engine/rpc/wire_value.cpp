/*
 * Checks JSON values against the kinds and ranges of remote-method parameters and turns a checked
 * number into Money. The order of calls matters: fitsKind looks at the JSON type alone,
 * withinRange then reads the number relying on that type, and moneyFromJson checks nothing itself.
 */
#include "engine/rpc/wire_value.h"

#include <cstdint>

namespace engine::rpc {

bool fitsKind(const nlohmann::json& value, Kind kind)
{
    switch (kind) {
    case Kind::Text:
    case Kind::DateTime: return value.is_string() || value.is_null();
    // 5 fits but 5.0 does not: a number written with a decimal point is parsed as a float.
    case Kind::Int: return value.is_number_integer();
    case Kind::Bool: return value.is_boolean();
    case Kind::Money: return value.is_number();
    case Kind::Variant: return value.is_null() || value.is_object() || value.is_string();
    }
    return false;
}

bool withinRange(const nlohmann::json& value, Kind kind)
{
    if (kind == Kind::Int) {
        // Tested before the signed read below, which would turn a value above INT64_MAX into a
        // negative one.
        if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
        auto v = value.get<std::int64_t>();
        return v >= INT32_MIN && v <= INT32_MAX;
    }
    if (kind == Kind::Money) {
        constexpr double kLargest = 9.2e14; // INT64_MAX / 10,000, rounded down
        if (value.is_number_float()) {
            double d = value.get<double>();
            // NaN is the one value for which d == d is false.
            return d == d && d >= -kLargest && d <= kLargest;
        }
        if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kLargest);
        auto v = value.get<std::int64_t>();
        return v >= -static_cast<std::int64_t>(kLargest) && v <= static_cast<std::int64_t>(kLargest);
    }
    return true;
}

// These limits repeat those of withinRange and must change with them.
const char* rangeText(Kind kind)
{
    if (kind == Kind::Int) return "-2147483648 至 2147483647";
    if (kind == Kind::Money) return "-920000000000000 至 920000000000000";
    return "";
}

Money moneyFromJson(const nlohmann::json& value)
{
    if (value.is_number_integer()) return Money::fromUnits(value.get<std::int64_t>());
    return Money::fromDouble(value.get<double>());
}

} // namespace engine::rpc
