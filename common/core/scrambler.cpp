/*
 * Scrambles text into hexadecimal digits and back, each byte chained to the one before it. Both
 * directions step through the key with a TKeyWalk in the same rhythm, so they meet the same key
 * character at the same place.
 */
#include "common/core/scrambler.h"

#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

QString KeySetting(const char* key, const char* shipped)
{
    const QString value = TIniFile(ProgramFile(QStringLiteral("SysSetup.ini")))
                              .ReadString(QStringLiteral("user"), QLatin1String(key));
    // An empty setting counts as none, so the default key has at least one character for TKeyWalk
    // to read.
    return value.isEmpty() ? QString::fromLatin1(shipped) : value;
}

// Walks the key as both directions do: its length is that of the key the caller gave, so an empty
// key stays at position 1 of the default key.
class TKeyWalk {
public:
    explicit TKeyWalk(const QString& key) : length_(key.length()), key_(key.isEmpty() ? ScramblerDefaultKey() : key) {}
    int Next()
    {
        position_ = (position_ < length_) ? position_ + 1 : 1;
        return key_.at(position_ - 1).unicode();
    }

private:
    int length_;
    QString key_;
    int position_ = 0;
};

QString Hex(int value) { return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

int HexValue(const QString& digits)
{
    const auto isHexDigit = [](QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); };
    // The digits are tested first because toInt by itself also accepts a sign or a 0x prefix.
    bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isHexDigit);
    const int value = ok ? digits.toInt(&ok, 16) : 0;
    if (!ok)
        throw EConvertError("'" + digits.toStdString() + "' is not a valid hexadecimal value");
    return value;
}

} // namespace

QString EncrypStr(const QString& Src, const QString& Key)
{
    TKeyWalk key(Key);
    int previous = int(QRandomGenerator::global()->bounded(256));
    QString result = Hex(previous);
    for (const QChar c : Src) {
        // With previous 200, 'A' (65) and key character 'k' (107): 265 % 255 is 10, and 10 xor 107
        // is 97, written as 61.
        int v = (c.unicode() + previous) % 255;
        v ^= key.Next();
        result += Hex(v);
        previous = v;
    }
    return result;
}

QString UncrypStr(const QString& Src, const QString& Key)
{
    QString result;
    if (Src.length() <= 2)
        return result;
    TKeyWalk key(Key);
    int previous = HexValue(Src.left(2));
    for (int at = 2; at < Src.length(); at += 2) {
        const int s = HexValue(Src.mid(at, 2));
        const int t = s ^ key.Next();
        // Undoes the remainder: 97 xor 107 is 10, which is below 200, so 10 - 200 + 255 gives 65
        // again.
        result += QChar(char16_t(previous < t ? t - previous : t - previous + 255));
        previous = s;
    }
    return result;
}

QString ScramblerDefaultKey() { return KeySetting("scrambler_key", "korvam"); }

QString CardPasswordKey() { return KeySetting("card_key", "qarmun"); }
