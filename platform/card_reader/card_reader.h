#pragma once
// A member-card reader, behind one interface with two implementations: PC/SC readers (pcsc-lite)
// and a simulated reader backed by a card image file. The programs only read cards.
#include <QByteArray>
#include <QString>

#include <memory>

class TCardReader {
public:
    virtual ~TCardReader() = default;

    // Opens the reader anew (closing a previous opening); false when there is no such reader.
    virtual bool Open(int port) = 0;
    // SLE4442 memory cards: a card of that kind is in the reader.
    virtual bool Sle4442Present() = 0;
    // Presents the 3-byte programmable security code; true when the card accepts it.
    virtual bool PresentPassword(const QByteArray& code) = 0;
    // Reads `length` bytes of main memory from `address`.
    virtual bool ReadMainMemory(int address, int length, QByteArray& data) = 0;
    virtual void Beep() = 0;
    // M1 (MIFARE Classic) cards: authenticates the block with key A and reads its 16 bytes; false
    // without a card or when the key or the read is refused.
    virtual bool ReadM1Block(int block, const QByteArray& keyA, QByteArray& data) = 0;
};

// Which implementation reads the cards: Sys_Setup.ini [IC] ICDriver.
enum class TCardDriver { Pcsc = 0, Simulated = 1 };

// A reader of that kind; `reader` is the PC/SC reader's name (or a part of it; empty: the first
// reader), or the card image file of the simulated reader.
std::unique_ptr<TCardReader> MakeCardReader(TCardDriver driver, const QString& reader);
