#pragma once
// Read_IC: the member number from the member card in the configured reader into an edit box
// (module IC4442 for SLE4442 memory cards, Read_M1 for M1 cards). Cards are only read.
#include "platform/card_reader/card_reader.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QLineEdit;
class QWidget;

// Sys_Setup.ini [IC].
struct TCardReaderSettings {
    bool ICzt = false;       // card reading on
    int IClx = 0;            // CardKind: 0 SLE4442, 1 M1
    int ICdk = 0;            // ReaderPort: 0 COM1, 1 COM2, 2 COM3, 3 USB (the PC/SC reader's position)
    QString ICPWD;           // the card password, scrambled under CardPasswordKey(); empty: "ffffff"
    TCardDriver ICDriver = TCardDriver::Pcsc; // which reader implementation
    QString ICReader;        // PC/SC reader name (part of it), or the simulated reader's card image file
    QByteArray M1Key;        // M1: key A of the number's block (M1Key, 12 hex digits, FFFFFFFFFFFF)
    int M1Block = 4;         // M1: the block that holds the number
};
TCardReaderSettings ReadCardReaderSettings();

// The card kinds of IClx.
enum class CardKind { Sle4442 = 0, M1 = 1 };

// Reads a card into R_Edit and selects its text; true when a number was put there. The failure
// messages are owned by hwd; after a failure R_Edit keeps what it had.
bool Read_IC(QWidget* hwd, QLineEdit* R_Edit);

// The steps of an SLE4442 read, each showing its message when it fails.
bool Init_4442(QWidget* hwn);
bool Test_4442(QWidget* hwn);
bool Pass_4442(QWidget* hwn);
bool Read_4442(QWidget* hwn, QString& T_Str);
// The number on the M1 card in the reader; empty without a card (no message).
QString Read_M1();

// The password bytes that Pass_4442 presents: ICPWD unscrambled ("ffffff" when empty), 6 hexadecimal
// digits; nothing when ICPWD does not unscramble to that (a corrupted setting).
std::optional<QByteArray> CardPasswordBytes(const QString& ICPWD);
// The number in the card's number bytes: UTF-16 (little-endian) text when the second byte is zero
// and the first is not, else single-byte text; up to the first zero character, trimmed.
QString CardNumberText(const QByteArray& bytes);

// The process's reader; tests may replace it (nullptr: made from the settings again).
void SetCardReaderForTests(std::unique_ptr<TCardReader> reader);
