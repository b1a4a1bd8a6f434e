/*
 * Replaces the characters of a UTF-8 text that have a pinyin initial by that letter. pinyinIndex
 * steps through the text with DecodeAt, asks pinyinInitials for one letter, and copies the
 * character's own bytes when there is none. A length of 0 from DecodeAt makes it copy one byte and
 * try again at the next, so the loop always moves on.
 */
#include "engine/common/pinyin_initials.h"

#include "engine/common/pinyin_table.h"

namespace engine {

namespace {

// The code point of the UTF-8 sequence at text[i] and its length in bytes; 0 bytes when the sequence
// is not valid.
char32_t DecodeAt(std::string_view text, std::size_t i, std::size_t& length)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    // Stays 0 until the whole sequence has passed; callers must test the length, since a zero byte
    // also returns code point 0, with length 1.
    length = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    std::size_t extra = 0;
    char32_t ch = 0;
    if (lead >= 0xF0 && lead < 0xF8) {
        extra = 3;
        ch = lead & 0x07;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        extra = 2;
        ch = lead & 0x0F;
    } else if (lead >= 0xC0 && lead < 0xE0) {
        extra = 1;
        ch = lead & 0x1F;
    } else {
        return 0;
    }
    if (i + extra >= text.size()) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each further byte adds six bits: E4 B8 AD goes from 4 to 0x138 to 0x4E2D.
        ch = (ch << 6) | (next & 0x3F);
    }
    length = extra + 1;
    return ch;
}

} // namespace

std::string pinyinInitials(char32_t ch, bool onlyOne)
{
    if (ch < pinyin_tables::kFirstChar || ch > pinyin_tables::kLastChar) return {};
    // Each character has three places in the table; a space ends its letters early, and a space in
    // the first place means no reading.
    const char* entry = pinyin_tables::kSlots + 3 * (ch - pinyin_tables::kFirstChar);
    std::string out;
    for (int i = 0; i < (onlyOne ? 1 : 3) && entry[i] != ' '; ++i) out += entry[i];
    return out;
}

std::string pinyinIndex(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 0;
        const char32_t ch = DecodeAt(utf8, i, length);
        if (length == 0) { // not UTF-8: the byte as it stands
            out += utf8[i++];
            continue;
        }
        // A single byte skips the lookup and is copied as it stands.
        const std::string initial = length > 1 ? pinyinInitials(ch, true) : std::string();
        out += initial.empty() ? std::string(utf8.substr(i, length)) : initial;
        i += length;
    }
    return out;
}

} // namespace engine
