#pragma once
// The till's own receipts on the raw receipt printer, besides the sale receipt (sale_receipt.h):
// - the stored-value top-up: titles, "会员充值" between rules of "*", the member, the amounts and
//   the operator between rules of "-", the footers and the blank lines, every copy alike; amounts in
//   their shortest form, titles centred by their GBK bytes;
// - the shift handover slip of a roll layout (58 mm, 32 columns; 76 mm, 42 columns) for a printer
//   written raw (a device file, socket://…), one slip for each of the handover's reports;
// - the printer-failure message, "打印失败:打印机驱动出错" with the device's own reason, for every
//   receipt of the till (an empty printer name too).
#include "common/data/client_data_set.h"
#include "common/print/handover_layouts.h"
#include "common/print/member_receipts.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

QByteArray TillTopUpReceiptBytes(const TPrint_Hycz& hyxx, const TReceiptSettings& settings, const QDateTime& printTime);

// What the handover slip shows: the period, the operator and the dialog's three data sets.
struct THandoverSlip {
    QString from, to, cashier;
    const TClientDataSet* totals = nullptr;  // ys, ss, yh, xj, czk, xyk, djq, jf, zfb, wx, qt1, qt2
    const TClientDataSet* summary = nullptr; // P_Name, P_Unit, zsl, zje
    const TClientDataSet* lines = nullptr;   // P_Name, P_Unit, sl, zje, zhj
};
// The columns of a roll layout: 32 for 58 mm, 42 for 76 mm.
int HandoverSlipColumns(THandoverLayout layout);
QByteArray HandoverSlipBytes(THandoverReport report, THandoverLayout layout, const THandoverSlip& slip, int blankLines);

// Whether a printer name is a device the till writes to raw (a device file, socket://…) rather than a
// queue of the system's printing.
bool IsRawReceiptPrinter(const QString& name);

// "打印失败:打印机驱动出错" and the reason, in a plain message dialog.
void ShowTillPrinterFailure(const QString& printer, const QString& reason);

// The till's receipt style for the shared member receipts: its top-up layout and failure message.
void UseTillReceiptStyle();
