#pragma once
// Posting of a till sale, written once for the server (a sale posted online) and for the till's local
// file (a sale posted offline): one StockChange row of kind 4 ("POS销售") per line through the stock
// posting, the sales-ledger row (PJ_CK, kind 1) with its payment split, cost and points, the member's
// points, stored value and spending with the automatic type upgrade, the uses of the member's counted-
// service cards, and the held sale it was recalled from. Runs inside the caller's one transaction; a sale key posted before answers the first number.
// A completed sale (uploaded from the till) is booked whatever the stock and the member's balances
// are now; what only a broken or forged till sends is refused all the same.
#include "engine/members/counted_service_uses.h"
#include "engine/members/points_earned.h"
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/posting_connection.h"
#include "engine/posting/stock_posting.h"

#include <string>
#include <vector>

namespace engine::posting {

// The nine payment channels of a till sale (PayChannel), in yuan.
struct TillPayment {
    double cash = 0;        // xj, FK_xj: the cash kept
    double storedValue = 0; // czk, FK_Czk
    double bankCard = 0;    // xyk, FK_Xyk
    double voucher = 0;     // djq, FK_Djq
    double points = 0;      // jf, FK_JF: paid with points, as money
    double alipay = 0;      // zfb
    double wechat = 0;      // wx
    double other1 = 0;      // qt1
    double other2 = 0;      // qt2

    double total() const { return cash + storedValue + bankCard + voucher + points + alipay + wechat + other1 + other2; }
    // Every channel is 0 or has the sign of `due` (a sale of returned goods is paid back the same way).
    bool signsFollow(double due) const;
};

struct TillSaleHeader {
    std::string number;       // the till's local number of an offline sale; empty: the next "LS" number
    std::string memberId, memberName;
    std::string warehouse, handler, operatorName, chainId;
    std::string paymentKind;  // Fkfs: "现金", "支付宝", "微信", "其它1", "其它2"
    std::string paymentRemark; // ZfbWx_ID
    std::string invoice;      // InvoiceNO: the member's telephone on a sale posted online, empty offline
    std::string heldSaleId;   // the held sale recalled into the screen
    std::string saleKey;      // the till's own key of the sale
    // A sale the till completed offline and uploads now: the goods are gone and the money taken, so
    // what has changed on the server since (stock sold elsewhere, stored value or points spent at
    // another till) is booked as it stands and noted, not refused.
    bool completed = false;
    double due = 0;      // ysje
    double received = 0; // ssje
    double discount = 0; // yhje
    TillPayment paid;
    // The member's counted-service card uses (lines with Jcxf); the till's offline sale carries none.
    std::vector<members::CountedServiceUse> countedServiceUses;
};

struct TillSaleLine {
    MovementLine movement;   // note carries bz + ";" + spbz
    double amount = 0;       // zje
    // p_jf_zt, p_jf as the packet carries them; the points count the product's own.
    bool specialPoints = false;
    int pointsPerUnit = 0;
};

struct TillSaleResult {
    std::string number;
    bool repeated = false; // the key had been posted: nothing was written
    double cost = 0;
    long long points = 0;      // earned
    long long pointsSpent = 0; // XF_Jf
    // What a completed sale found and was booked with all the same (stock gone below zero, a card
    // left negative), in the cashier's words.
    std::vector<std::string> notes;
};

inline constexpr const char* kTillSaleMethod = "Save_HyXs";

// The text of PJ_CK.sm: "POS销售:[现金:86.5;储值卡:10;]" (amounts without trailing zeros; points not named).
std::string tillPaymentSummary(const TillPayment& paid);

// `day` is today for the multiple-points tests, `lunarMonthDay` today's lunar "MM-DD" (may be empty).
TillSaleResult postTillSale(Connection& db, const TillSaleHeader& header, const std::vector<TillSaleLine>& lines,
                            const PostingTime& at, const StockRules& rules, const members::PointsDay& day,
                            const std::string& lunarMonthDay);

} // namespace engine::posting
