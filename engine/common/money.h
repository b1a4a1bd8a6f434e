#pragma once
// Money as the system holds it: a signed 64-bit amount times 10,000 (four decimals, exact).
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
    static Money fromDouble(double value) { return fromRaw(static_cast<std::int64_t>(std::llround(value * Scale))); }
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

private:
    std::int64_t raw_ = 0;
};

// Rounds a floating value to four decimals, as money columns enter a packet.
inline double roundMoney(double value) { return static_cast<double>(std::llround(value * Money::Scale)) / Money::Scale; }

} // namespace engine
