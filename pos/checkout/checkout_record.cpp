/*
 * Rounds the amount due, filters and reads money text, checks a payment split and builds the
 * record of it, all without a widget. RoundDue fixes the amount to collect, MoneyKeyAllowed and
 * FieldMoney turn typing into figures, and CheckCheckout accepts the split or names the field at
 * fault. BuildCheckoutRecord needs a split that passed that check, because it derives the cash
 * kept by subtraction and tests nothing itself. ForPosting and Payment then shape the record for
 * the posting.
 */
#include "pos/checkout/checkout_record.h"
#include "common/core/text_conversions.h"

#include "engine/posting/till_sale_posting.h"

using engine::Money;

namespace {

Money Abs(Money m) { return m < Money() ? -m : m; }


// The channels of the counter payment, cash included, as the posting rule sees them.
engine::posting::TillPayment CounterChannels(const TCheckoutEntry& e)
{
    // Takes the cash as typed, where TJZ::Payment takes the cash kept. The discount is no payment
    // channel and stays out.
    engine::posting::TillPayment p;
    p.cash = e.cash.toDouble();
    p.storedValue = e.storedValue.toDouble();
    p.bankCard = e.bankCard.toDouble();
    p.voucher = e.voucher.toDouble();
    p.points = e.points.toDouble();
    return p;
}

std::optional<TCheckoutProblem> CheckDiscount(const TCheckoutEntry& e)
{
    // A refund needs a negative discount: with -50 due, a discount of 5 is refused here and -5
    // passes.
    if (e.discount != Money() && (e.discount > Money()) != (e.ssje > Money()))
        return TCheckoutProblem{QStringLiteral("优惠金额的正负与应收金额不一致！"), TCheckoutField::Discount};
    if (e.discount > e.maxDiscount)
        return TCheckoutProblem{QStringLiteral("优惠金额大于该操作员的最高优惠金额！最高优惠金额为：") + Money2(e.maxDiscount) +
                                    QStringLiteral("元"),
                                TCheckoutField::Discount};
    return std::nullopt;
}

} // namespace

engine::posting::TillPayment TJZ::Payment() const
{
    engine::posting::TillPayment p;
    p.cash = xj.toDouble();
    p.storedValue = czk.toDouble();
    p.bankCard = xyk.toDouble();
    p.voucher = djq.toDouble();
    p.points = jf.toDouble();
    p.alipay = zfb.toDouble();
    p.wechat = wx.toDouble();
    p.other1 = qt1.toDouble();
    p.other2 = qt2.toDouble();
    return p;
}

TJZ TJZ::ForPosting() const
{
    TJZ r = *this;
    // xj is raised to 0 before the change is derived, else a negative xj would add to the change.
    // 100 handed over with 80 kept gives a zl of 20; a refund with -30 in both gives 0. Applied to
    // its own result, the method would subtract xj twice.
    if (r.xj < Money() && r.ysje > Money()) r.xj = Money();
    r.zl = r.zl - r.xj;
    return r;
}

QString PayKindName(TPayKind kind)
{
    switch (kind) {
    case TPayKind::Counter: return QStringLiteral("现金");
    case TPayKind::Alipay: return QStringLiteral("支付宝");
    case TPayKind::WeChat: return QStringLiteral("微信");
    case TPayKind::Other1: return QStringLiteral("其它1");
    case TPayKind::Other2: return QStringLiteral("其它2");
    }
    return {};
}

Money RoundDue(Money due, int posWs, bool cutOff)
{
    const bool known = posWs >= 0 && posWs <= 2;
    const int decimals = known ? posWs : 2;
    if (known && cutOff) {
        // raw() counts ten-thousandths, so for jiao the step is 1000 and 12.3456 (raw 123456)
        // becomes 123000, which is 12.3.
        std::int64_t step = 1;
        for (int i = decimals; i < 4; ++i) step *= 10;
        return Money::fromRaw(due.raw() / step * step); // integer division truncates toward zero
    }
    Money rounded;
    Money::parse(due.toString(decimals), rounded);
    return rounded;
}

std::optional<TCheckoutProblem> CheckCheckout(const TCheckoutEntry& e)
{
    if (e.kind != TPayKind::Counter) return CheckDiscount(e);
    if (!e.member && e.storedValue != Money())
        return TCheckoutProblem{QStringLiteral("没有选择会员，不能用储值卡付款！"), TCheckoutField::StoredValue};
    if (e.storedValue > e.knje)
        return TCheckoutProblem{QStringLiteral("储值卡内余额不足，请选择其它付款方式！"), TCheckoutField::StoredValue};
    // Points are entered as money: 5 yuan at 100 points a yuan needs 500 points. The 1e-9 keeps a
    // floating-point remainder from refusing an exact balance.
    if (e.points != Money() && (!e.member || e.hyjf < e.points.toDouble() * e.xfjf - 1e-9))
        return TCheckoutProblem{QStringLiteral("会员积分不足，请选择其它付款方式！"), TCheckoutField::Points};
    const Money others = e.storedValue + e.bankCard + e.voucher + e.discount + e.points;
    if (Abs(e.ssje) > Abs(e.cash + others))
        return TCheckoutProblem{QStringLiteral("付款金额小于应收金额！"), TCheckoutField::Cash};
    // On a sale only cash may exceed the amount due, as change comes out of cash: with 50 due, 60
    // by card is refused, but 20 by card and 40 in cash passes.
    if (Abs(e.ssje) < Abs(others)) return TCheckoutProblem{QStringLiteral("付款金额大于应收金额！"), TCheckoutField::Cash};
    // The comparisons above ignore signs, so -50 in cash against 50 due would get through them.
    if (!CounterChannels(e).signsFollow(e.ssje.toDouble()))
        return TCheckoutProblem{QStringLiteral("付款金额的正负与应收金额不一致！"), TCheckoutField::Cash};
    // A refund has no change: the cash handed back is what is due back, never more.
    if (e.ssje < Money() && Abs(e.cash + others) > Abs(e.ssje))
        return TCheckoutProblem{QStringLiteral("付款金额大于应收金额！"), TCheckoutField::Cash};
    return CheckDiscount(e);
}

TJZ BuildCheckoutRecord(const TCheckoutEntry& e, Money ysje, Money roundingDiscount, bool print, const QString& remark)
{
    TJZ r;
    r.ysje = ysje;
    r.prxp = print;
    r.ssje = e.ssje - e.discount;
    r.yhje = e.discount + roundingDiscount;
    r.Fkfs = PayKindName(e.kind);
    switch (e.kind) {
    case TPayKind::Counter:
        // With 80 due, 30 by card, a discount of 5 and 50 handed over, xj is 45 and zl is 50;
        // ForPosting makes that 5 of change.
        r.xj = e.ssje - (e.bankCard + e.storedValue + e.voucher + e.discount + e.points);
        r.czk = e.storedValue;
        r.xyk = e.bankCard;
        r.djq = e.voucher;
        r.jf = e.points;
        r.zl = e.cash;
        break;
    // One channel takes the whole amount; of the typed figures only the discount still counts.
    case TPayKind::Alipay: r.zfb = r.ssje; break;
    case TPayKind::WeChat: r.wx = r.ssje; break;
    case TPayKind::Other1: r.qt1 = r.ssje; break;
    case TPayKind::Other2: r.qt2 = r.ssje; break;
    }
    if (e.kind != TPayKind::Counter) r.bz = remark;
    return r;
}

bool MoneyKeyAllowed(const QString& text, int caret, QChar typed)
{
    const bool hasSign = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
    const int point = text.indexOf(QLatin1Char('.'));
    if (typed == QLatin1Char('\b')) return true;
    if (typed == QLatin1Char('+') || typed == QLatin1Char('-')) return caret == 0 && !hasSign;
    // At most two digits may end up behind the point: in "1234" it is kept at caret 2 but dropped
    // at caret 1.
    if (typed == QLatin1Char('.')) return point < 0 && !(hasSign && caret == 0) && caret >= text.size() - 2;
    // The test below 128 drops full-width digits, which isDigit() accepts.
    if (typed.isDigit() && typed.unicode() < 128) return !(point >= 0 && caret > point && text.size() - point - 1 >= 2);
    return false;
}

Money FieldMoney(const QString& text)
{
    QString plain = text.trimmed();
    if (plain.startsWith(QLatin1Char('+'))) plain.remove(0, 1);
    Money m;
    return Money::parse(plain.toStdString(), m) ? m : Money();
}
