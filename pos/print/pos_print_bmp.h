#pragma once
// TPosPrintBmp: a picture file (a logo, a QR code) as ESC/POS bit-image bytes for the receipt printer.
// A pixel is black when round(0.3 R + 0.59 G + 0.11 B) < 127 (transparent pixels are white); the
// picture prints in bands of 24 dot rows (ESC "*" 33, double density), top row in the highest bit.
// At most 32,768 bytes: a picture of up to 500 x 500 dots stays below; a larger one, or a file that
// cannot be read, gives no bytes (ByteLen 0) and the receipt goes on without it.
#include <QByteArray>
#include <QImage>
#include <QString>

class TPosPrintBmp {
public:
    static constexpr int kMaxBytes = 32768;

    explicit TPosPrintBmp(const QString& AFileName);
    explicit TPosPrintBmp(const QImage& picture);

    QByteArray GetDocument() const { return document_; }
    int ByteLen() const { return FLen; }

private:
    void Build(const QImage& picture);

    QString FPicName;
    int FLen = 0;
    QByteArray document_;
};
