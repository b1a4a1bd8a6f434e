#pragma once
// Unit PYIndexUnit: the pinyin initials of a Chinese text, for U+4E00 to U+9FA5. The
// product edit dialog fills a product's short code with GetStrPYIndex of its name.
#include <QString>

namespace PYIndexUnit {

// The initials of Str, character by character: a character of the table gives the lower-case first
// letter of its common reading; ASCII and every other character (full-width punctuation, characters
// outside U+4E00 to U+9FA5, the few table characters that have no Mandarin reading) stay as they are.
// For example 中文商品A1 gives "zwspA1".
QString GetStrPYIndex(const QString& Str);

// The initial of the first character of OneWord, followed, when OnlyOne is false, by the initials of
// its further readings (at most three letters, e.g. 会 gives "hk"). An empty text gives an empty text;
// a first character outside the table (or without a reading) gives OneWord unchanged.
QString GetPYIndex(const QString& OneWord, bool OnlyOne);

// The same for one code point: the initials, or an empty text when the character has none.
QString PinyinInitials(char32_t ch, bool OnlyOne);

}  // namespace PYIndexUnit
