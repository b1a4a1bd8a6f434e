/*
 * Plays a member card from a JSON description: loading fills the card's memory, blocks, keys and
 * try counter, and each command is then answered from them with data and a status word. The
 * answers depend on earlier commands, since a loaded key is needed for authentication and an
 * authenticated sector for reading an M1 block. Wrong codes use up tries in memory, and nothing is
 * written back to the file.
 */
#include "platform/card_reader/card_image.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int kNumberAddress = 32;
constexpr int kNumberBytes = 20;
constexpr int kNumberBlock = 4;
constexpr int kBlockBytes = 16;

QByteArray Status(int sw1, int sw2) { return QByteArray() + char(sw1) + char(sw2); }
const QByteArray kOk = Status(0x90, 0x00);
const QByteArray kNotSupported = Status(0x6A, 0x81);
const QByteArray kWrongLength = Status(0x6C, 0x00);
const QByteArray kAuthFailed = Status(0x63, 0x00);
const QByteArray kUnknown = Status(0x6D, 0x00);

// Gives exactly size bytes, cutting a longer number and filling a shorter one with zeros. For size
// 20, "HY0001" is 6 bytes and 14 zeros in ascii, or 12 bytes and 8 zeros in utf16.
QByteArray NumberBytes(const QString& number, const QString& encoding, int size)
{
    QByteArray bytes;
    if (encoding == QLatin1String("utf16"))
        bytes = QByteArray(reinterpret_cast<const char*>(number.utf16()), number.size() * 2);
    else
        bytes = number.toLatin1();
    bytes = bytes.left(size);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

unsigned char At(const QByteArray& apdu, int i) { return static_cast<unsigned char>(apdu.at(i)); }

} // namespace

bool TCardImage::Load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Text that is not valid JSON gives a null document, so it is refused here as well.
    if (!document.isObject())
        return false;
    const QJsonObject card = document.object();
    reader_ = card.value(QLatin1String("reader")).toBool(true);
    const QString kind = card.value(QLatin1String("card")).toString(QStringLiteral("none"));
    // An unrecognised kind counts as no card, so a misspelt value loads without an error but the
    // reader appears empty.
    kind_ = kind == QLatin1String("4442") ? Kind::Sle4442 : kind == QLatin1String("m1") ? Kind::M1 : Kind::None;
    password_ = QByteArray::fromHex(card.value(QLatin1String("password")).toString(QStringLiteral("FFFFFF")).toLatin1());
    attempts_ = card.value(QLatin1String("attempts")).toInt(3);
    // Cut and then padded to exactly 256 bytes, which keeps the number's place at 32 to 51 inside
    // the memory and gives AnswerRead a fixed limit.
    memory_ = QByteArray::fromHex(card.value(QLatin1String("memory")).toString().toLatin1()).left(256);
    memory_.append(QByteArray(256 - memory_.size(), '\0'));
    key_ = QByteArray::fromHex(card.value(QLatin1String("key")).toString(QStringLiteral("FFFFFFFFFFFF")).toLatin1());
    const QJsonObject blocks = card.value(QLatin1String("blocks")).toObject();
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
        blocks_[it.key().toInt()] = QByteArray::fromHex(it.value().toString().toLatin1()).leftJustified(kBlockBytes, '\0', true);
    // Applied after memory and blocks, so the number overwrites whatever they hold at its place.
    if (card.contains(QLatin1String("number"))) {
        const QString number = card.value(QLatin1String("number")).toString();
        const QString encoding = card.value(QLatin1String("encoding")).toString(QStringLiteral("ascii"));
        if (kind_ == Kind::M1)
            blocks_[kNumberBlock] = NumberBytes(number, encoding, kBlockBytes);
        else
            memory_.replace(kNumberAddress, kNumberBytes, NumberBytes(number, encoding, kNumberBytes));
    }
    return true;
}

QByteArray TCardImage::Atr() const
{
    // SLE4442 as ACS readers report it; an ISO 14443 storage card (PC/SC part 3) for MIFARE Classic 1K.
    return kind_ == Kind::M1 ? QByteArray::fromHex("3B8F8001804F0CA000000306030001000000006A")
                             : QByteArray::fromHex("3B04A2131091");
}

QByteArray TCardImage::AnswerRead(int address, int length) const
{
    if (kind_ == Kind::Sle4442) {
        // A read must end within the memory: address 250 with length 10 would reach 260 and is
        // refused, with length 6 it ends at 256 and is answered.
        if (address + length > memory_.size())
            return kWrongLength;
        return memory_.mid(address, length) + kOk;
    }
    // M1: the block must lie in the authenticated sector.
    if (address / 4 != authenticatedSector_)
        return kAuthFailed;
    // A block the file does not list reads as zeros.
    return blocks_.value(address, QByteArray(kBlockBytes, '\0')).left(length) + kOk;
}

QByteArray TCardImage::Answer(const QByteArray& apdu)
{
    // The minimum of five bytes makes the indexes up to 4 below valid; cases that look further
    // check the exact size first.
    if (kind_ == Kind::None || apdu.size() < 5 || At(apdu, 0) != 0xFF)
        return kUnknown;
    switch (At(apdu, 1)) {
    case 0xA4: // select card type
        return kind_ == Kind::Sle4442 && apdu.size() == 6 && At(apdu, 5) == 0x06 ? kOk : kNotSupported;
    case 0x20: // present code
        if (kind_ != Kind::Sle4442 || apdu.size() != 8)
            return kNotSupported;
        // With no tries left even the right code is refused, as on a locked card. A correct code
        // restores all three tries.
        if (attempts_ > 0 && apdu.mid(5, 3) == password_) {
            attempts_ = 3;
            return Status(0x90, 0x07);
        }
        if (attempts_ > 0)
            --attempts_;
        // One low bit is set per try left: a first wrong code leaves 2 tries and answers 90 03,
        // the next 90 01, then 90 00.
        return Status(0x90, (1 << attempts_) - 1);
    case 0xB0: // read
        return AnswerRead(At(apdu, 3), At(apdu, 4));
    case 0x82: // load key
        if (kind_ != Kind::M1 || apdu.size() != 11)
            return kNotSupported;
        // Loading succeeds with any key; a wrong one shows up at authentication.
        loadedKey_ = apdu.mid(5, 6);
        return kOk;
    case 0x86: // general authenticate
        if (kind_ != Kind::M1 || apdu.size() != 10)
            return kNotSupported;
        // Four blocks make a sector, so authenticating block 5 opens sector 1, blocks 4 to 7. A
        // failure sets -1, which closes the sector opened before, because no block number divides
        // to it.
        authenticatedSector_ = loadedKey_ == key_ && At(apdu, 8) == 0x60 ? At(apdu, 7) / 4 : -1;
        return authenticatedSector_ >= 0 ? kOk : kAuthFailed;
    default:
        return kUnknown;
    }
}
