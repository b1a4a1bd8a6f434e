/*
 * Turns text into pinyin initials one code point at a time. GetStrPYIndex splits the text,
 * GetPYIndex looks a character up and falls back to its input, and PinyinInitials asks the engine.
 */
#include "common/calendar/pinyin_index.h"

#include "engine/common/pinyin_initials.h"

namespace PYIndexUnit {

namespace {

// The code point that starts text at index i, and how many UTF-16 units it takes.
char32_t CodePointAt(const QString& text, qsizetype i, qsizetype* units)
{
    const QChar c = text.at(i);
    // An unpaired surrogate counts as one unit, so the caller's index still advances and the end
    // is not overrun.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    *units = 1;
    return c.unicode();
}

}  // namespace

QString PinyinInitials(char32_t ch, bool OnlyOne)
{
    return QString::fromStdString(engine::pinyinInitials(ch, OnlyOne));
}

QString GetPYIndex(const QString& OneWord, bool OnlyOne)
{
    if (OneWord.isEmpty())
        return QString();
    qsizetype units = 0;
    const QString initials = PinyinInitials(CodePointAt(OneWord, 0, &units), OnlyOne);
    return initials.isEmpty() ? OneWord : initials;
}

QString GetStrPYIndex(const QString& Str)
{
    QString out;
    out.reserve(Str.size());
    for (qsizetype i = 0; i < Str.size();) {
        qsizetype units = 0;
        const char32_t ch = CodePointAt(Str, i, &units);
        const QString one = Str.mid(i, units);
        // Passing a single character makes GetPYIndex's fallback return just that character.
        out += ch > 127 ? GetPYIndex(one, true) : one;
        i += units;
    }
    return out;
}

}  // namespace PYIndexUnit
