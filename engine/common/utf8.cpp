/*
 * Checks and decodes one UTF-8 sequence. utf8SequenceLength does all the checking; utf8CodePoint
 * only joins the payload bits and goes by the view's size, so it must be given exactly the
 * accepted bytes, not the rest of the text.
 */
#include "engine/common/utf8.h"

namespace engine {

std::size_t utf8SequenceLength(std::string_view text)
{
    if (text.empty()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range, narrower after some leads
    // C0 and C1 could only begin overlong forms, so they end at 0, as a stray continuation byte
    // does.
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // beyond U+10FFFF
    } else return 0;
    if (text.size() < n) return 0;
    if (at(1) < low || at(1) > high) return 0;
    // Only the second byte has a narrowed range; the later ones may be any continuation byte.
    for (std::size_t i = 2; i < n; ++i)
        if ((at(i) & 0xC0) != 0x80) return 0;
    return n;
}

std::uint32_t utf8CodePoint(std::string_view s)
{
    const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); };
    switch (s.size()) {
    case 1: return at(0);
    case 2: return ((at(0) & 0x1F) << 6) | (at(1) & 0x3F);
    // E2 82 AC gives 0x2000, 0x80 and 0x2C, joined as 0x20AC.
    case 3: return ((at(0) & 0x0F) << 12) | ((at(1) & 0x3F) << 6) | (at(2) & 0x3F);
    default: return ((at(0) & 0x07) << 18) | ((at(1) & 0x3F) << 12) | ((at(2) & 0x3F) << 6) | (at(3) & 0x3F);
    }
}

} // namespace engine
