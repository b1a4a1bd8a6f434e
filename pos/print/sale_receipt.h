#pragma once
// The receipt of a till sale (PrintXP), the cash drawer on its own (Open_qx) and the till's receipt
// settings. The receipt mode [F_xp] RadioButton1 decides how a sale prints: 0 not at all, 1 and 2 the
// report templates "POSXP" and "POSDJ" (report/, previewed), 3 raw ESC/POS bytes for a thermal receipt
// printer (platform/raw_print): GBK text of 32 columns, the top and bottom pictures of [xp] AdvEdit11
// and AdvEdit12, the drawer pulse ESC p 0 60 63 once before the first copy when [F_xp] qx is on.
//
// The sale is read back from the ledgers by its number through the dual-mode SQL gateway: the server's
// rows online, the local file's offline. A printer that cannot be opened or written says so; the sale
// is already posted either way.
#include "common/data/client_data_set.h"
#include "common/print/member_receipts.h"
#include "engine/common/money.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The receipt modes of [F_xp] RadioButton1.
enum class TReceiptMode { None = 0, Template76 = 1, Template = 2, Raw = 3 };
TReceiptMode ReceiptMode();

// What a sale's receipt prints, as read from the ledgers.
struct TSaleReceiptData {
    TClientDataSet sale;    // the PJ_CK row
    TClientDataSet lines;   // its StockChange lines with the product's name
    TClientDataSet member;  // the member's row, when the sale has a member
    TClientDataSet items;   // the member's counted-service items with uses left
};
// False (with the gateway's message shown) when a statement failed.
bool ReadSaleReceipt(const QString& djid, TSaleReceiptData& data);

// The pictures' bytes (TPosPrintBmp) printed at the top and at the bottom of each copy.
struct TReceiptPictures {
    QByteArray top, bottom;
};
TReceiptPictures ReadReceiptPictures();

// The raw receipt: the drawer pulse when asked, then every copy.
QByteArray SaleReceiptBytes(const QString& djid, const TSaleReceiptData& data, const TReceiptSettings& settings, engine::Money zl,
                            const TReceiptPictures& pictures, const QDateTime& printTime);

// Prints the receipt of the posted sale `djid`, `zl` the change handed back (0 on a reprint).
void PrintXP(const QString& djid, engine::Money zl);
// Opens the cash drawer of [F_xp] Print_Name; silent when there is none or it cannot be opened.
void Open_qx();
