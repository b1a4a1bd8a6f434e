#pragma once
// Member receipts on the receipt printer: the stored-value top-up (Print_hycz) and the counted-service
// fee or refund (Print_hyjc). Plain text in GBK with a few ESC/POS commands, 32 columns, sent raw to
// the printer of SysSetup.ini [F_Print_Setup] Print_Name (see platform/raw_print/raw_printer.h).
//
// No printer set: nothing is printed and nothing is shown. A printer that cannot be opened or refuses
// the bytes says so in a message; the operation that called has already been saved either way.
#include "common/print/print_records.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

// The section of SysSetup.ini the receipt settings are read from unless a caller names one: the back
// office's [F_Print_Setup] unless the program chose another (the till keeps them in [F_xp]).
QString ReceiptSettingsSection();
void SetReceiptSettingsSection(const QString& section);

// The receipt settings, one section of SysSetup.ini.
struct TReceiptSettings {
    QString Print_Name;
    QString bt1, bt2;   // title lines (1 large)
    QString jz1, jz2;   // footer lines
    bool qx = false;    // pulse the cash drawer
    int kh = 10;        // blank lines after each copy
    int fs = 1;         // copies
    static TReceiptSettings Read(const QString& section = ReceiptSettingsSection());
    void Write(const QString& section = ReceiptSettingsSection()) const;
};

// What a program changes about these receipts. The till lays its top-up receipt out as its own and
// names every printer failure in its own words, an empty printer name included; empty members keep
// the shared layout and messages.
struct TReceiptStyle {
    std::function<QByteArray(const TPrint_Hycz& hyxx, const TReceiptSettings& settings)> topUp;
    std::function<void(const QString& printer, const QString& reason)> printerFailed;
};
void SetReceiptStyle(TReceiptStyle style);

void Print_hycz(const TPrint_Hycz& hyxx);
void Print_hyjc(const TPrint_Hycz& hyxx);

// The bytes of a receipt, as Print_hycz and Print_hyjc send them (the drawer pulse, then every copy).
QByteArray TopUpReceiptBytes(const TPrint_Hycz& hyxx, const TReceiptSettings& settings);
QByteArray ServiceReceiptBytes(const TPrint_Hycz& hyxx, const TReceiptSettings& settings);

// Sends receipt bytes made elsewhere (the till's sale receipt) to the receipt printer, alike.
void PrintReceiptBytes(const TReceiptSettings& settings, const QByteArray& bytes);

// The clock of "打印时间："; tests give a fixed time (empty: the clock again).
void SetReceiptClockForTests(std::function<QDateTime()> now);
QDateTime ReceiptNow();
