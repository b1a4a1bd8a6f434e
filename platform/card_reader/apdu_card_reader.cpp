/*
 * Turns card operations into command and response exchanges, and carries them either to a real
 * reader through PC/SC or to a card image held in memory. The shared operations build a command,
 * pass it to the virtual Transmit and judge the status word that comes back. A caller opens the
 * reader first. The SLE4442 check and the M1 block read then connect to the card themselves, while
 * presenting the code and reading main memory rely on the connection that the SLE4442 check made.
 */
#include "platform/card_reader/apdu_card_reader.h"

#include "platform/card_reader/card_apdus.h"
#include "platform/card_reader/card_image.h"

#include <QStringList>

#include <winscard.h>

// --- the operations as commands ----------------------------------------------------------------------

bool TApduCardReader::Succeeds(const QByteArray& apdu, QByteArray* data)
{
    // The caller's data is left untouched unless the command was carried and answered 90 00.
    QByteArray response;
    if (!Transmit(apdu, response) || !CardApdu::Succeeded(response))
        return false;
    if (data)
        *data = CardApdu::Data(response);
    return true;
}

bool TApduCardReader::Sle4442Present() { return Connect() && Succeeds(CardApdu::SelectSle4442()); }

bool TApduCardReader::PresentPassword(const QByteArray& code)
{
    // Succeeds() cannot be used here, because an accepted code answers 90 07 and not 90 00. The
    // size is checked first since the command announces exactly three code bytes.
    QByteArray response;
    return code.size() == 3 && Transmit(CardApdu::PresentCode(code), response) && CardApdu::CodeAccepted(response);
}

bool TApduCardReader::ReadMainMemory(int address, int length, QByteArray& data)
{
    // A short answer counts as a failure, though data has then already been overwritten.
    return Succeeds(CardApdu::ReadMemory(address, length), &data) && data.size() == length;
}

bool TApduCardReader::ReadM1Block(int block, const QByteArray& keyA, QByteArray& data)
{
    // The order is fixed: the key must be in the reader before the block can be authenticated, and
    // the block authenticated before it can be read. The && chain stops at the first refusal.
    return keyA.size() == 6 && Connect() && Succeeds(CardApdu::LoadKey(keyA)) && Succeeds(CardApdu::Authenticate(block))
        && Succeeds(CardApdu::ReadBlock(block), &data) && data.size() == 16;
}

// --- PC/SC ---------------------------------------------------------------------------------------------

TPcscCardReader::TPcscCardReader(QString readerName) : wanted_(std::move(readerName)) {}

TPcscCardReader::~TPcscCardReader() { Release(); }

QStringList TPcscCardReader::ReaderNames()
{
    QStringList names;
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return names;
    // The first call asks for the size of the list, the second fills it. The result is a series of
    // names each ended by a zero byte, with one more zero at the end, so the split yields empty
    // pieces that are skipped.
    DWORD size = 0;
    if (SCardListReaders(context, nullptr, nullptr, &size) == SCARD_S_SUCCESS && size > 0) {
        QByteArray list(int(size), '\0');
        if (SCardListReaders(context, nullptr, list.data(), &size) == SCARD_S_SUCCESS)
            for (const QByteArray& name : list.left(int(size)).split('\0'))
                if (!name.isEmpty())
                    names << QString::fromLocal8Bit(name);
    }
    SCardReleaseContext(context);
    return names;
}

bool TPcscCardReader::Open(int port)
{
    Release();
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return false;
    // Kept as a plain long so that the header needs no PC/SC types; hasContext_ tells whether it
    // is valid.
    context_ = long(context);
    hasContext_ = true;
    const QStringList names = ReaderNames();
    // The reader named in the settings, else the one at the port's position, else the first.
    for (const QString& name : names)
        if (!wanted_.isEmpty() && name.contains(wanted_, Qt::CaseInsensitive)) {
            reader_ = name.toLocal8Bit();
            return true;
        }
    // A reader that was asked for by name is never replaced by another one. The context stays held
    // after this failure until the next Open() or the destructor releases it.
    if (!wanted_.isEmpty() || names.isEmpty())
        return false;
    // With two readers, port 1 picks the second, while port 5 or -1 falls back to index 0.
    reader_ = names.value(port >= 0 && port < names.size() ? port : 0).toLocal8Bit();
    return true;
}

bool TPcscCardReader::Connect()
{
    // Drops the previous card handle first, so a handle is not leaked when operations connect
    // repeatedly.
    Disconnect();
    if (!hasContext_ || reader_.isEmpty())
        return false;
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    if (SCardConnect(SCARDCONTEXT(context_), reader_.constData(), SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1,
                     &card, &protocol)
        != SCARD_S_SUCCESS)
        return false;
    card_ = long(card);
    protocol_ = protocol;
    connected_ = true;
    return true;
}

bool TPcscCardReader::Transmit(const QByteArray& apdu, QByteArray& response)
{
    if (!connected_)
        return false;
    // The protocol header must match the protocol that SCardConnect negotiated for this card.
    const SCARD_IO_REQUEST* pci = protocol_ == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
    // Room for 256 data bytes and the two status bytes, the longest answer to a short command.
    unsigned char buffer[258];
    DWORD length = sizeof buffer;
    if (SCardTransmit(SCARDHANDLE(card_), pci, reinterpret_cast<const unsigned char*>(apdu.constData()), DWORD(apdu.size()),
                      nullptr, buffer, &length)
        != SCARD_S_SUCCESS)
        return false;
    response = QByteArray(reinterpret_cast<const char*>(buffer), int(length));
    return true;
}

void TPcscCardReader::Disconnect()
{
    if (connected_)
        SCardDisconnect(SCARDHANDLE(card_), SCARD_LEAVE_CARD);
    connected_ = false;
}

void TPcscCardReader::Release()
{
    // The card handle belongs to the context, so it is closed before the context is released.
    Disconnect();
    if (hasContext_)
        SCardReleaseContext(SCARDCONTEXT(context_));
    hasContext_ = false;
    reader_.clear();
}

// --- simulated -------------------------------------------------------------------------------------------

TSimulatedCardReader::TSimulatedCardReader(QString imageFile) : file_(std::move(imageFile)) {}

TSimulatedCardReader::~TSimulatedCardReader() = default;

bool TSimulatedCardReader::Open(int)
{
    // A new image for each opening, so tries used up, a loaded key or an authenticated sector do
    // not carry over from the last one.
    image_ = std::make_unique<TCardImage>();
    if (!image_->Load(file_) || !image_->HasReader()) {
        image_.reset();
        return false;
    }
    return true;
}

bool TSimulatedCardReader::Connect() { return image_ && image_->HasCard(); }

bool TSimulatedCardReader::Transmit(const QByteArray& apdu, QByteArray& response)
{
    if (!image_)
        return false;
    response = image_->Answer(apdu);
    return true;
}

std::unique_ptr<TCardReader> MakeCardReader(TCardDriver driver, const QString& reader)
{
    if (driver == TCardDriver::Simulated)
        return std::make_unique<TSimulatedCardReader>(reader);
    return std::make_unique<TPcscCardReader>(reader);
}
