/*
 * Converts Money to and from decimal text with integers alone, so that no binary fraction enters.
 * parse gathers whole units and decimals apart, rounds, and joins them into the raw amount,
 * setting out only on success. toString scales the raw amount down to the wanted decimals. Their
 * ties differ: parse rounds to even, toString away from zero.
 */
#include "engine/common/money.h"

#include <cstdlib>

namespace engine {

bool Money::parse(const std::string& text, Money& out)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) { negative = text[i] == '-'; ++i; }
    std::int64_t units = 0;
    int digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Stops before units * 10 can overflow; the exact limit is tested below, once the fraction
        // is known.
        if (units > (INT64_MAX / Scale) / 10) return false;
        units = units * 10 + (text[i++] - '0');
        ++digits;
    }
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    int fifth = 0;       // the first digit past the fourth decimal
    bool beyond = false; // a non-zero digit after it
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            const int digit = text[i] - '0';
            if (fractionDigits < 4) fraction = fraction * 10 + digit;
            else if (fractionDigits == 4) fifth = digit;
            else beyond = beyond || digit != 0;
            ++fractionDigits;
            ++i; ++digits;
        }
    }
    while (i < text.size() && text[i] == ' ') ++i;
    // A lone sign or point has no digits and fails, while "5." and ".5" pass.
    if (digits == 0 || i != text.size()) return false;
    // Brings the decimals to ten-thousandths: ".5" has read 5, which becomes 5000.
    for (int d = fractionDigits < 4 ? fractionDigits : 4; d < 4; ++d) fraction *= 10;
    // Further decimals round as every amount does: half to even.
    if (fifth > 5 || (fifth == 5 && (beyond || fraction % 2 != 0))) ++fraction;
    // Tested after rounding, because fraction may have reached 10000: 1.99995 gives 9999 + 1,
    // which the sum below carries to a raw 20000.
    if (units > (INT64_MAX - fraction) / Scale) return false; // beyond the range of the raw amount
    std::int64_t raw = units * Scale + fraction;
    out = fromRaw(negative ? -raw : raw);
    return true;
}

std::string Money::toString(int decimals) const
{
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    std::int64_t divisor = 1;
    for (int d = decimals; d < 4; ++d) divisor *= 10;
    std::int64_t magnitude = raw_ < 0 ? -raw_ : raw_;
    // Adding half the divisor rounds the magnitude: raw 12350 at two decimals gives (12350 + 50) /
    // 100 = 124, shown as "1.24".
    std::int64_t scaled = (magnitude + divisor / 2) / divisor;
    std::int64_t unitScale = 1;
    for (int d = 0; d < decimals; ++d) unitScale *= 10;
    std::string text = std::to_string(scaled / unitScale);
    if (decimals > 0) {
        std::string fraction = std::to_string(scaled % unitScale);
        // Restores leading zeros lost in the number: 105 hundredths leave 5, written as "05".
        text += '.' + std::string(decimals - fraction.size(), '0') + fraction;
    }
    // An amount that rounds to zero gets no minus sign: raw -40 at two decimals is "0.00".
    if (raw_ < 0 && scaled != 0) text.insert(text.begin(), '-');
    return text;
}

} // namespace engine
