#pragma once
// Pinyin initials of a text, for the short codes that searches match ("姓名简码"): a character of
// U+4E00 to U+9FA5 gives the lower-case first letter of its common reading; every other character
// (ASCII, punctuation, characters outside the table or without a reading) stays as it is.
#include <string>
#include <string_view>

namespace engine {

// The initial of one character, followed, when onlyOne is false, by those of its further readings (at
// most three letters); empty when the character has none.
std::string pinyinInitials(char32_t ch, bool onlyOne);

// The initials of a UTF-8 text, character by character ("中文商品A1" gives "zwspA1"). Bytes that are
// no valid UTF-8 stay as they are.
std::string pinyinIndex(std::string_view utf8);

} // namespace engine
