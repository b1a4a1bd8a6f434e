/*
 * Turns a picture into printer commands in one pass, at construction. Both constructors end in
 * Build, which either stores the complete byte sequence or leaves it empty, so a partial picture
 * never reaches the receipt.
 */
#include "pos/print/pos_print_bmp.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace {

// Pure green gives about 150 and stays white; pure red gives about 77 and prints black.
bool DotIsBlack(QRgb pixel)
{
    if (qAlpha(pixel) < 128) return false;
    return std::lround(0.3 * qRed(pixel) + 0.59 * qGreen(pixel) + 0.11 * qBlue(pixel)) < 127;
}

} // namespace

TPosPrintBmp::TPosPrintBmp(const QString& AFileName) : FPicName(AFileName)
{
    // A .jpg through the JPEG decoder, anything else as a bitmap (or what its content says it is).
    QImageReader reader(AFileName, QFileInfo(AFileName).suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ? "jpg" : QByteArray());
    reader.setDecideFormatFromContent(true);
    Build(reader.read());
}

TPosPrintBmp::TPosPrintBmp(const QImage& picture) { Build(picture); }

void TPosPrintBmp::Build(const QImage& source)
{
    document_.clear();
    FLen = 0;
    // The command carries the width in two bytes, so a wider picture cannot be expressed.
    if (source.isNull() || source.width() > 0xFFFF) return;
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    const int width = picture.width(), height = picture.height();
    // ESC 3 with 24 sets the line feed to the height of a band, so bands join without gaps; the
    // closing ESC 3 sets it to 30.
    QByteArray out("\x1B\x40\n\x1B\x33\x18", 6);
    for (int band = 0; band < height; band += 24) {
        if (band > 0) out += '\n';
        out += QByteArray("\x1B\x2A\x21", 3);
        out += char(width & 0xFF);
        // Low byte first: a width of 300 is sent as 44, 1.
        out += char((width >> 8) & 0xFF);
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < 3; ++k) {
                unsigned char byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int y = band + 8 * k + bit;
                    // A height of 50 takes three bands; rows 50 to 71 of the last one stay white.
                    if (y < height && DotIsBlack(picture.pixel(x, y))) byte |= static_cast<unsigned char>(0x80 >> bit);
                }
                out += char(byte);
            }
        }
        if (out.size() > kMaxBytes) return;
    }
    out += QByteArray("\x1B\x33\x1E\n", 4);
    if (out.size() > kMaxBytes) return;
    document_ = out;
    FLen = static_cast<int>(out.size());
}
