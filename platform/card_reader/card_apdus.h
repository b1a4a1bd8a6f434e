#pragma once
// The commands a PC/SC reader takes for member cards: the pseudo-APDUs of synchronous memory cards
// (SLE4442, as ACS-compatible readers define them) and the PC/SC part 3 storage-card commands for
// MIFARE Classic. Pure functions, so the bytes can be checked without a reader.
#include <QByteArray>

namespace CardApdu {

// FF A4 00 00 01 06: select the card type SLE4432/4442/4442 on the reader.
QByteArray SelectSle4442();
// FF 20 00 00 03 c1 c2 c3: present the programmable security code.
QByteArray PresentCode(const QByteArray& code);
// FF B0 00 aa ll: read ll bytes of main memory from address aa.
QByteArray ReadMemory(int address, int length);
// FF 82 00 00 06 k1..k6: load key A into the reader's volatile key slot 0.
QByteArray LoadKey(const QByteArray& key);
// FF 86 00 00 05 01 00 bb 60 00: general authenticate of block bb with key A from slot 0.
QByteArray Authenticate(int block);
// FF B0 00 bb 10: read the 16 bytes of block bb.
QByteArray ReadBlock(int block);

// A response: its data (without the status word) and whether the status word means success.
bool Succeeded(const QByteArray& response);
QByteArray Data(const QByteArray& response);
// The answer to PresentCode: 90 07 is accepted (all three tries left); 90 0x with fewer tries is
// refused.
bool CodeAccepted(const QByteArray& response);

} // namespace CardApdu
