#pragma once
// An ESC/POS reading of the bytes a receipt printer receives, of the tests' own (GBK through iconv, not
// the program's converter): the text lines, each picture as one line "[图片 W×R]" (its width in dots and
// its rows in bands of 24), and the drawer pulses.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <iconv.h>

namespace {

struct TEscPosReading {
    QStringList lines;
    int pulses = 0;
    bool unknownCommand = false;
};

QString GbkByIconv(const QByteArray& gbk)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    QByteArray in = gbk, out(gbk.size() * 3 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t left = static_cast<size_t>(in.size()), room = static_cast<size_t>(out.size());
    iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    return QString::fromUtf8(out.constData(), out.size() - static_cast<qsizetype>(room));
}

TEscPosReading ReadEscPos(const QByteArray& b)
{
    TEscPosReading r;
    QByteArray text;
    int pictureWidth = -1, pictureBands = 0;
    auto at = [&b](qsizetype i) { return static_cast<unsigned char>(b.at(i)); };
    for (qsizetype i = 0; i < b.size();) {
        const unsigned char c = at(i);
        if (c == 0x1B && i + 1 < b.size()) {
            const unsigned char cmd = at(i + 1);
            if (cmd == '@') {
                pictureWidth = 0;
                pictureBands = 0;
                i += 2;
            } else if (cmd == '3' && i + 2 < b.size()) {
                // ESC 3 30 ends a picture: its closing LF follows.
                if (at(i + 2) == 30 && pictureWidth >= 0) {
                    r.lines << QStringLiteral("[图片 %1×%2]").arg(pictureWidth).arg(pictureBands);
                    pictureWidth = -1;
                    if (i + 3 < b.size() && at(i + 3) == '\n') ++i;
                }
                i += 3;
            } else if (cmd == '*' && i + 4 < b.size()) {
                const int width = at(i + 3) | (at(i + 4) << 8);
                pictureWidth = width;
                ++pictureBands;
                i += 5 + 3 * width;
            } else if (cmd == 'p' && i + 4 < b.size()) {
                ++r.pulses;
                i += 5;
            } else {
                r.unknownCommand = true;
                i += 2;
            }
            continue;
        }
        if (c == '\n') {
            if (pictureWidth < 0) r.lines << GbkByIconv(text);
            text.clear();
        } else if (pictureWidth < 0) {
            text += static_cast<char>(c);
        }
        ++i;
    }
    if (!text.isEmpty()) r.lines << GbkByIconv(text);
    return r;
}

} // namespace
