#pragma once
// Money as the system holds it: a signed 64-bit amount times 10,000 (four decimals, exact).
#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <string>

namespace engine {

class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw) { Money m; m.raw_ = raw; return m; }
    // Rounds to four decimals by roundScaled; the value must be within range (isMoneyValue).
    static Money fromDouble(double value) { return fromRaw(static_cast<std::int64_t>(roundScaled(value * Scale))); }
    static constexpr Money fromUnits(std::int64_t units) { return fromRaw(units * Scale); }
    // Parses "12", "-12.3456", "0.05"; returns false on anything else.
    static bool parse(const std::string& text, Money& out);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / Scale; }
    // Fixed text with the given number of decimals (0..4), rounded half away from zero.
    std::string toString(int decimals = 2) const;

    constexpr Money operator+(Money o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Money operator-(Money o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Money operator-() const { return fromRaw(-raw_); }
    Money& operator+=(Money o) { raw_ += o.raw_; return *this; }
    Money& operator-=(Money o) { raw_ -= o.raw_; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

    // The one rounding rule of money: to the nearest whole number, a tie to the even one. A value
    // within a few units in the last place of a tie counts as the tie, since decimal ties such as
    // 2.00005 x 10000 are not exact in binary.
    static double roundScaled(double scaled)
    {
        const double below = std::floor(scaled);
        const double fraction = scaled - below;
        const double tolerance = std::max(1e-9, std::fabs(scaled) * 3e-16);
        if (std::fabs(fraction - 0.5) <= tolerance) return std::fmod(below, 2.0) == 0 ? below : below + 1;
        return std::round(scaled);
    }

private:
    std::int64_t raw_ = 0;
};

// The largest amount in yuan that Money holds (INT64_MAX / Scale, rounded down to whole yuan).
inline constexpr double kMoneyLimit = 922337203685477.0;

// Two floating amounts closer than half the last of the four decimals are the same amount.
inline constexpr double kMoneyEpsilon = 0.00005;

// Whether a floating value is an amount that Money holds: finite and within its range.
inline bool isMoneyValue(double value) { return std::isfinite(value) && std::fabs(value) < kMoneyLimit; }

// Rounds a floating value to four decimals, as money columns enter a packet.
inline double roundMoney(double value) { return Money::roundScaled(value * Money::Scale) / Money::Scale; }

} // namespace engine
