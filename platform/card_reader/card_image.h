#pragma once
// A member card as a file: what the simulated reader reads, and what the virtual card behind a
// virtual PC/SC reader answers in the tests. The card answers the reader commands of card_apdus.h
// as an ACS-compatible reader with an SLE4442 or MIFARE Classic card would.
//
// The file is JSON:
//   {"reader": true,                 false: there is no reader at all
//    "card": "4442",                 "4442", "m1" or "none" (no card in the reader)
//    "password": "FFFFFF",           SLE4442: the programmable security code (6 hex digits)
//    "attempts": 3,                  SLE4442: tries left; 0 is a locked card
//    "memory": "00...",              SLE4442: main memory from address 0 in hex (256 bytes, zero-padded)
//    "number": "HY0001",             the member number: at address 32 (SLE4442) or in block 4 (M1)
//    "encoding": "ascii",            of "number": "ascii" or "utf16" (little-endian)
//    "key": "FFFFFFFFFFFF",          M1: key A of every sector
//    "blocks": {"8": "<32 hex>"}}    M1: further blocks
#include <QByteArray>
#include <QMap>
#include <QString>

class TCardImage {
public:
    // Loads the file; false when it is missing or not a card image.
    bool Load(const QString& fileName);

    bool HasReader() const { return reader_; }
    bool HasCard() const { return kind_ != Kind::None; }
    QByteArray Atr() const;
    // The response (data and status word) to one command.
    QByteArray Answer(const QByteArray& apdu);

private:
    enum class Kind { None, Sle4442, M1 };
    QByteArray AnswerRead(int address, int length) const;

    bool reader_ = true;
    Kind kind_ = Kind::None;
    QByteArray password_ = QByteArray::fromHex("FFFFFF");
    int attempts_ = 3;
    QByteArray memory_ = QByteArray(256, '\0');
    QByteArray key_ = QByteArray::fromHex("FFFFFFFFFFFF");
    QMap<int, QByteArray> blocks_;
    QByteArray loadedKey_;
    int authenticatedSector_ = -1;
};
