#include "engine/posting/till_sale_posting.h"

#include "engine/common/money.h"
#include "engine/posting/document_amounts.h"
#include "engine/members/member_upgrade.h"
#include "engine/posting/ledger_credit.h"
#include "engine/posting/sale_posting.h"
#include "engine/posting/till_returns.h"

#include <cmath>
#include <map>

namespace engine::posting {

namespace {

constexpr const char* kTillSaleText = "POS销售";

std::string plainAmount(double value)
{
    std::string text = Money::fromDouble(value).toString(4);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

void checkLines(const std::vector<TillSaleLine>& lines)
{
    if (lines.empty()) throw PostingRefused("单据中没有商品，不能保存！");
    for (const TillSaleLine& l : lines) {
        const MovementLine& m = l.movement;
        if (m.productId.empty()) throw PostingRefused("商品编号不能为空，不能保存！");
        requireLineAmounts(m, l.amount);
        // A gift line is given away at the rate 0 and the amount 0; every other line needs a rate.
        const bool gift = m.discount == 0 && std::fabs(l.amount) <= kMoneyEpsilon;
        if (!gift) requireDiscountRate(m);
    }
}

// The till charges the lines' total to the cent, so its amount due may differ from the sum of the
// line amounts by that rounding; its discount is the rounding of the change, which may be negative.
void checkDueOfLines(const TillSaleHeader& h, const std::vector<TillSaleLine>& lines)
{
    constexpr double kCentRounding = 0.005;
    std::vector<double> amounts;
    amounts.reserve(lines.size());
    for (const TillSaleLine& l : lines) amounts.push_back(l.amount);
    requireDueOfLines(h.due, amounts, "应收金额", kCentRounding);
}

void checkPayment(const TillSaleHeader& h)
{
    const TillPayment& p = h.paid;
    requireMoneyAmounts({h.due, h.received, h.discount, p.cash, p.storedValue, p.bankCard, p.voucher, p.points, p.alipay,
                         p.wechat, p.other1, p.other2, p.total()});
    if (!p.signsFollow(h.received)) throw PostingRefused("付款金额的正负与应收金额不符，不能保存！");
    if (std::fabs(p.total() - h.received) > 0.005) throw PostingRefused("付款金额与实收金额不符，不能保存！");
    if (h.memberId.empty() && (std::fabs(p.storedValue) > kMoneyEpsilon || std::fabs(p.points) > kMoneyEpsilon))
        throw PostingRefused("没有会员的销售不能用储值卡或积分付款！");
}

struct MemberBalances {
    double storedValue = 0;
    long long points = 0;
};

MemberBalances memberBalances(Connection& db, const TillSaleHeader& h)
{
    Query& q = db.query("select coalesce(M_Money, 0), coalesce(M_Integral, 0) from Member where M_ID = ?");
    q.bind(1, h.memberId);
    if (!q.step()) throw PostingRefused("会员[" + h.memberId + "]不存在，不能保存！");
    MemberBalances b{q.real(0), q.integer(1)};
    q.run();
    return b;
}

// A sale on the screen may still be paid another way; a completed sale was paid, and what the card
// or the points lack now (spent at another till meanwhile) is booked and noted for the shop to collect.
void checkMemberCanPay(const MemberBalances& b, const TillSaleHeader& h, long long pointsSpent, std::vector<std::string>& notes)
{
    if (h.paid.storedValue > b.storedValue + kMoneyEpsilon) {
        if (!h.completed) throw PostingRefused("储值卡内余额不足，请选择其它付款方式！");
        notes.push_back("会员[" + h.memberId + "]储值卡余额不足：余额" + Money::fromDouble(b.storedValue).toString(2) + "元，本单储值卡付款" +
                        Money::fromDouble(h.paid.storedValue).toString(2) + "元，储值卡余额记为" +
                        Money::fromDouble(b.storedValue - h.paid.storedValue).toString(2) + "元");
    }
    if (pointsSpent > 0 && pointsSpent > b.points) {
        if (!h.completed) throw PostingRefused("会员积分不足，请选择其它付款方式！");
        notes.push_back("会员[" + h.memberId + "]积分不足：现有积分" + std::to_string(b.points) + "，本单使用积分" + std::to_string(pointsSpent));
    }
}

// The stock a completed sale left below zero where the account set sells only what it holds.
void noteStockBelowZero(const std::map<std::string, PostedMovement>& lastOfProduct, const StockRules& rules,
                        std::vector<std::string>& notes)
{
    if (rules.allowNegativeStock) return;
    for (const auto& [product, posted] : lastOfProduct)
        if (posted.stockAfter < -1e-7)
            notes.push_back("商品[" + posted.productName + "]库存不足，销售后库存为" + quantityText(posted.stockAfter));
}

MovementHeader movementHeader(const TillSaleHeader& h, const std::string& number, const PostingTime& at)
{
    MovementHeader m;
    m.documentId = number;
    m.kind = StockChangeKind::Sale;
    m.kindText = kTillSaleText;
    m.warehouse = h.warehouse;
    m.date = at.dateTime;
    m.enteredAt = at.dateTime;
    m.operatorName = h.operatorName;
    m.handler = h.handler;
    m.partnerId = h.memberId;
    m.partnerName = h.memberName;
    m.settlement = h.paymentKind;
    m.chainId = h.chainId;
    return m;
}

// The money the sale brought into the account the till names: what was received less the parts paid
// from stored value (counted as money when the card was topped up) and with points.
double moneyIntoAccount(const TillSaleHeader& h) { return h.received - h.paid.storedValue - h.paid.points; }

// A till's own database holds the accounts only once the server's data has been downloaded; a sale
// taken offline before that still posts, and the server moves the account when the sale is uploaded.
bool holdsAccounts(Connection& db) { return db.hasTable("Settlement"); }

void writeLedgerRow(Connection& db, const TillSaleHeader& h, const TillSaleResult& r, const PostingTime& at)
{
    const TillPayment& p = h.paid;
    const double accountBalance = holdsAccounts(db) ? addToAccount(db, h.paymentKind, moneyIntoAccount(h)) : 0;
    Query& q = db.query(
        "insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, InvoiceNO, YS_je, SS_je, YH_je, Personnel_Name, bz, Dj_zt, "
        "Settlement, SS, sm, HK_Date_Time, YH, FK_xj, FK_Czk, FK_Xyk, FK_Djq, U_Name, jf, XS_CB, POSXS_ZT, Chain_ID, FK_JF, "
        "XF_Jf, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2, ZfbWx_ID, yfk_je, dqje) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)");
    q.bindAll(r.number, at.dateTime, h.memberId, h.memberName, h.warehouse, h.invoice, roundMoney(h.due), roundMoney(h.received),
              roundMoney(h.discount), h.handler, kTillSaleText, h.paymentKind, roundMoney(h.received), tillPaymentSummary(p),
              roundMoney(h.discount), roundMoney(p.cash), roundMoney(p.storedValue), roundMoney(p.bankCard), roundMoney(p.voucher),
              h.operatorName, static_cast<long long>(r.points), roundMoney(r.cost), h.chainId, roundMoney(p.points),
              static_cast<long long>(r.pointsSpent), roundMoney(p.alipay), roundMoney(p.wechat), roundMoney(p.other1),
              roundMoney(p.other2), h.paymentRemark, accountBalance);
    q.run();
}

void updateMember(Connection& db, const TillSaleHeader& h, const TillSaleResult& r, const PostingTime& at)
{
    Query& q = db.query("update Member set M_Integral = coalesce(M_Integral, 0) + ?, M_Money = round(coalesce(M_Money, 0) - ?, 4), "
                        "M_Consume = round(coalesce(M_Consume, 0) + ?, 4), End_Rq = ? where M_ID = ?");
    q.bindAll(static_cast<long long>(r.points - r.pointsSpent), roundMoney(h.paid.storedValue), roundMoney(h.received), at.dateTime,
              h.memberId);
    q.run();
    applyMemberUpgrade(db, h.memberId);
}

} // namespace

bool TillPayment::signsFollow(double due) const
{
    for (double v : {cash, storedValue, bankCard, voucher, points, alipay, wechat, other1, other2}) {
        if (std::fabs(v) <= kMoneyEpsilon) continue;
        if ((v > 0) != (due > 0) || std::fabs(due) <= kMoneyEpsilon) return false;
    }
    return true;
}

std::string tillPaymentSummary(const TillPayment& p)
{
    std::string text = "POS销售:[";
    const struct {
        double amount;
        const char* name;
        const char* end;
    } parts[] = {{p.cash, "现金:", ";"},  {p.storedValue, "储值卡:", ";"}, {p.bankCard, "信用卡:", ";"}, {p.voucher, "代金券:", ""},
                 {p.alipay, "支付宝:", ""}, {p.wechat, "微信:", ""},          {p.other1, "其它1:", ""},     {p.other2, "其它2:", ""}};
    for (const auto& part : parts)
        if (std::fabs(part.amount) > kMoneyEpsilon) text += part.name + plainAmount(part.amount) + part.end;
    return text + "]";
}

TillSaleResult postTillSale(Connection& db, const TillSaleHeader& h, const std::vector<TillSaleLine>& lines, const PostingTime& at,
                            const StockRules& rules, const members::PointsDay& day, const std::string& lunarMonthDay)
{
    if (auto first = postedNumberForKey(db, h.saleKey, kTillSaleMethod)) {
        TillSaleResult repeat;
        repeat.number = *first;
        repeat.repeated = true;
        return repeat;
    }

    checkLines(lines);
    checkPayment(h);
    checkDueOfLines(h, lines);
    TillSaleResult r;
    if (!h.completed) checkReturnsFromSales(db, lines);
    else r.notes = returnsBeyondSales(db, lines);
    if (h.warehouse.empty()) throw PostingRefused("请选择销售仓库！");
    if (!keyExists(db, "select 1 from WareBasic where W_Name = ?", h.warehouse))
        throw PostingRefused("仓库[" + h.warehouse + "]不存在，不能保存！");

    const bool member = !h.memberId.empty();
    const members::PointsScheme scheme = members::readPointsScheme(db);
    const double spent = std::trunc(scheme.pointsValueRate * h.paid.points + (h.paid.points >= 0 ? 1e-9 : -1e-9));
    if (!(std::fabs(spent) <= members::kPointsLimit)) throw PostingRefused("积分付款超出范围，不能保存！");
    r.pointsSpent = static_cast<long long>(spent);
    const MemberBalances balances = member ? memberBalances(db, h) : MemberBalances{};
    if (member) checkMemberCanPay(balances, h, r.pointsSpent, r.notes);
    members::takeCountedServiceUses(db, h.memberId, h.countedServiceUses);

    // A number of the sequence is one no sale has taken; the till's own number may have been.
    r.number = !h.number.empty() ? h.number : nextDocumentNumber(db, DocIdPrefix::TillSale, at.day, "PJ_CK");
    if (!h.number.empty() && keyExists(db, "select 1 from PJ_CK where id = ?", r.number))
        throw PostingRefused("单号[" + r.number + "]已经存在，不能保存！");

    const MovementHeader movement = movementHeader(h, r.number, at);
    StockRules postingRules = rules;
    if (h.completed) postingRules.allowNegativeStock = true; // the goods have left the shop
    StockPoster poster(db, postingRules);
    std::map<std::string, PostedMovement> lastOfProduct;
    std::vector<members::PointsLine> pointsLines;
    pointsLines.reserve(lines.size());
    for (const TillSaleLine& line : lines) {
        const PostedMovement posted = poster.post(movement, line.movement);
        r.cost += posted.cost;
        if (h.completed) lastOfProduct[lowerAscii(line.movement.productId)] = posted;
        // The special points are the product's own, not what the till's packet says.
        const StockProduct& product = poster.product(line.movement.productId);
        pointsLines.push_back({line.movement.productId, line.amount, line.movement.quantity, line.movement.specialPrice,
                               product.specialPoints, product.pointsPerUnit, 0});
    }
    if (h.completed) noteStockBelowZero(lastOfProduct, rules, r.notes);
    if (member)
        r.points = members::pointsEarned(db, scheme, h.memberId, std::move(pointsLines), h.received - h.paid.points, day, lunarMonthDay);
    if (member && !(std::fabs(static_cast<double>(balances.points) + static_cast<double>(r.points - r.pointsSpent)) <= members::kPointsLimit))
        throw PostingRefused("会员积分将超出范围，不能保存！");

    writeLedgerRow(db, h, r, at);
    if (member) updateMember(db, h, r, at);
    if (!h.heldSaleId.empty()) {
        Query& held = db.query("delete from TempSheet where id = ?");
        held.bind(1, h.heldSaleId);
        held.run();
    }
    recordDocumentKey(db, h.saleKey, kTillSaleMethod, r.number, at);
    return r;
}

} // namespace engine::posting
