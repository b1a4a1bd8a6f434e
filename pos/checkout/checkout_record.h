#pragma once
// The checkout record TJZ that the checkout window hands to the posting, and the rules of the window
// that need no widget: the rounding of the amount due, the checks of a payment split and the money
// filter of the payment fields.
#include "engine/common/money.h"

#include <QString>

#include <optional>

namespace engine::posting { struct TillPayment; }

struct TJZ {
    engine::Money ysje; // amount due before rounding
    engine::Money ssje; // amount received: rounded amount due less the discount typed
    engine::Money yhje; // total discount: rounding difference plus the discount typed
    engine::Money xj;   // cash kept
    engine::Money czk;  // stored-value card
    engine::Money xyk;  // bank card
    engine::Money djq;  // voucher
    engine::Money jf;   // points, as money
    engine::Money zl;   // cash handed over (the posting turns it into the change zl - xj)
    engine::Money zfb, wx, qt1, qt2;
    bool prxp = false;  // print a receipt after posting
    QString bz;         // order number of a QR-code payment or remark of other payment 1 or 2
    QString Fkfs;       // "现金", "支付宝", "微信", "其它1", "其它2"

    // The payment channels as the posting takes them.
    engine::posting::TillPayment Payment() const;
    // The record the posting writes: cash kept not below 0 on a positive sale, and zl the change.
    TJZ ForPosting() const;
};

// Fkfs_Zt: the payment kind chosen in the window.
enum class TPayKind : int { Counter = 0, Alipay = 1, WeChat = 2, Other1 = 3, Other2 = 4 };
QString PayKindName(TPayKind kind);

// The amount due rounded by POSws (0 yuan, 1 jiao, 2 fen, other: fen) and POSws_zt (cut off toward
// zero instead of rounding half away from zero; ignored for other values of POSws).
engine::Money RoundDue(engine::Money due, int posWs, bool cutOff);

// What the cashier typed into the window, and what the checks compare it with.
struct TCheckoutEntry {
    engine::Money ssje; // the window's rounded amount due
    engine::Money cash, storedValue, bankCard, voucher, points, discount;
    TPayKind kind = TPayKind::Counter;
    bool member = false;
    engine::Money knje; // the member's stored-value balance
    int hyjf = 0;       // the member's points
    int xfjf = 0;       // points per yuan paid with points
    engine::Money maxDiscount; // the operator's u_yhje
};

// The field a refused checkout puts the focus on.
enum class TCheckoutField { Cash, StoredValue, Points, Discount };
struct TCheckoutProblem {
    QString text;
    TCheckoutField field;
};

// The checks of "确定(F5)": nothing when the split may be posted.
std::optional<TCheckoutProblem> CheckCheckout(const TCheckoutEntry& entry);

// The record built from the window's figures once it returned OK.
TJZ BuildCheckoutRecord(const TCheckoutEntry& entry, engine::Money ysje, engine::Money roundingDiscount, bool print,
                        const QString& remark);

// The till's money filter: whether the character typed at `caret` into `text` is kept.
bool MoneyKeyAllowed(const QString& text, int caret, QChar typed);

// A payment field's text as money: empty, a sign alone or anything unreadable is 0.
engine::Money FieldMoney(const QString& text);
