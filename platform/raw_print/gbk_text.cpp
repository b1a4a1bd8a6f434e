#include "platform/raw_print/gbk_text.h"

#include <iconv.h>

#include <cerrno>

namespace {

// Converts with iconv; a character the target cannot hold is written as "?".
QByteArray Convert(const char* to, const char* from, const QByteArray& input, const QByteArray& replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return QByteArray();
    QByteArray out;
    out.reserve(input.size() * 2);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    char buffer[512];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(sizeof buffer - outLeft));
        if (done == size_t(-1) && errno != E2BIG) {
            // Skip one character of the input (a UTF-8 sequence or one byte) and write the replacement.
            const unsigned char lead = static_cast<unsigned char>(*in);
            size_t skip = 1;
            if (std::string_view(from) == "UTF-8") skip = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            else if (lead >= 0x81 && inLeft >= 2) skip = 2;
            skip = std::min(skip, inLeft);
            in += skip;
            inLeft -= skip;
            out.append(replacement);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

QByteArray ToGbk(const QString& text) { return Convert("GBK", "UTF-8", text.toUtf8(), QByteArrayLiteral("?")); }

QString FromGbk(const QByteArray& bytes) { return QString::fromUtf8(Convert("UTF-8", "GBK", bytes, QByteArrayLiteral("\xEF\xBF\xBD"))); }

bool IsGbkLeadByte(const QByteArray& text, qsizetype index)
{
    qsizetype i = 0;
    while (i < index) {
        const auto b = static_cast<unsigned char>(text[i]);
        i += (b >= 0x81 && b <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    }
    if (i != index || index >= text.size()) return false;
    const auto b = static_cast<unsigned char>(text[index]);
    return b >= 0x81 && b <= 0xFE && index + 1 < text.size();
}

QByteArray LeftStrEx(const QByteArray& AText, int ACount)
{
    if (ACount <= 0) return QByteArray();
    if (AText.size() <= ACount) return AText + QByteArray(ACount - AText.size(), ' ');
    // Byte ACount (from 1) is at index ACount - 1: when it starts a character, that character is left out.
    if (IsGbkLeadByte(AText, ACount - 1)) return AText.left(ACount - 1);
    return AText.left(ACount);
}
