/*
 * Builds the byte sequences of the reader commands and interprets the status word that ends each
 * response. It keeps no state, so the order in which commands are sent is up to the caller.
 */
#include "platform/card_reader/card_apdus.h"

namespace CardApdu {

namespace {

QByteArray Command(std::initializer_list<int> header, const QByteArray& data = {})
{
    QByteArray apdu;
    for (int b : header)
        apdu.append(char(b));
    apdu.append(data);
    return apdu;
}

unsigned char Byte(const QByteArray& bytes, int at) { return static_cast<unsigned char>(bytes.at(at)); }

} // namespace

QByteArray SelectSle4442() { return Command({0xFF, 0xA4, 0x00, 0x00, 0x01, 0x06}); }

// left(3) keeps the data from exceeding the announced length of 3; a shorter code is not padded,
// so callers check the size.
QByteArray PresentCode(const QByteArray& code) { return Command({0xFF, 0x20, 0x00, 0x00, 0x03}, code.left(3)); }

// Address and length each travel as one byte: 32 and 20 become 20 14 in hex, while 256 would wrap
// to 00.
QByteArray ReadMemory(int address, int length) { return Command({0xFF, 0xB0, 0x00, address & 0xFF, length & 0xFF}); }

QByteArray LoadKey(const QByteArray& key) { return Command({0xFF, 0x82, 0x00, 0x00, 0x06}, key.left(6)); }

QByteArray Authenticate(int block) { return Command({0xFF, 0x86, 0x00, 0x00, 0x05, 0x01, 0x00, block & 0xFF, 0x60, 0x00}); }

QByteArray ReadBlock(int block) { return Command({0xFF, 0xB0, 0x00, block & 0xFF, 0x10}); }

bool Succeeded(const QByteArray& response)
{
    const int n = int(response.size());
    return n >= 2 && Byte(response, n - 2) == 0x90 && Byte(response, n - 1) == 0x00;
}

// The last two bytes are the status word, so a bare 90 00 gives empty data.
QByteArray Data(const QByteArray& response) { return response.size() >= 2 ? response.left(response.size() - 2) : QByteArray(); }

bool CodeAccepted(const QByteArray& response)
{
    const int n = int(response.size());
    return n >= 2 && Byte(response, n - 2) == 0x90 && Byte(response, n - 1) == 0x07;
}

} // namespace CardApdu
