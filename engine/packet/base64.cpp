/*
 * Converts bytes to padded base64 text and back through lookup tables. The reverse table is built
 * from the alphabet at compile time, so the two directions cannot drift apart. Decoding is strict:
 * a line break or a space makes it return false.
 */
#include "engine/packet/base64.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> makeReverse()
{
    std::array<std::int8_t, 256> table{};
    // -1 marks a character outside the alphabet, which is why the entries are signed.
    for (auto& t : table) t = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kReverse = makeReverse();
} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.resize((bytes.size() + 2) / 3 * 4);
    char* w = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        *w++ = kAlphabet[(n >> 18) & 63];
        *w++ = kAlphabet[(n >> 12) & 63];
        *w++ = kAlphabet[(n >> 6) & 63];
        *w++ = kAlphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    // One byte left over gives two characters and "==", two give three characters and "=".
    if (rest) {
        std::uint32_t n = p[i] << 16;
        if (rest == 2) n |= p[i + 1] << 8;
        *w++ = kAlphabet[(n >> 18) & 63];
        *w++ = kAlphabet[(n >> 12) & 63];
        *w++ = rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        *w++ = '=';
    }
    return out;
}

bool base64Decode(std::string_view text, std::string& out)
{
    out.clear();
    if (text.size() % 4 != 0) return false;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int pad = 0;
        std::uint32_t n = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            // Padding is accepted in the last two places of the last group alone. The shift keeps
            // the earlier bits in position, so the bytes are cut out below as from a full group.
            if (c == '=' && i + 4 == text.size() && k >= 2) { ++pad; n <<= 6; continue; }
            // Nothing but "=" may follow "=", so "QQ=A" is refused. On failure out may already
            // hold the groups decoded before.
            if (pad) return false;
            std::int8_t v = kReverse[static_cast<unsigned char>(c)];
            if (v < 0) return false;
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        out.push_back(static_cast<char>((n >> 16) & 0xFF));
        if (pad < 2) out.push_back(static_cast<char>((n >> 8) & 0xFF));
        if (pad < 1) out.push_back(static_cast<char>(n & 0xFF));
    }
    return true;
}

} // namespace engine
