// The checkout's rules without a window: the rounding of the amount due, the checks of a payment split
// for every payment kind, the record built from the window and the money filter of its fields.
#include "pos/checkout/checkout_record.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

using engine::Money;

namespace {

Money M(double v) { return Money::fromDouble(v); }

// One row of the table: the amount due, the number of places, whether further digits are cut off
// instead of rounded, and the amount expected.
struct RoundingCase {
    double due;
    int posWs;
    bool cutOff;
    double rounded;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundingCase. The point and the minus of the amount are spelled out to keep them visible in a
// test name. QString::number gives six significant digits, so 123.4567 appears as 123 point 457,
// and two rows that differ only beyond that would print alike.
void PrintTo(const RoundingCase& c, std::ostream* os)
{
    *os << QString::number(c.due).replace('-', "minus ").replace('.', " point ").toStdString() << " to " << c.posWs << " places"
        << (c.cutOff ? " cut off" : " rounded");
}

class DueRounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(DueRounding, FollowsThePlacesAndTheCutOffFlag)
{
    const RoundingCase& c = GetParam();
    EXPECT_EQ(RoundDue(M(c.due), c.posWs, c.cutOff), M(c.rounded)) << c.due << " " << c.posWs << " " << c.cutOff;
}

INSTANTIATE_TEST_SUITE_P(Table, DueRounding,
                         ::testing::Values(RoundingCase{123.46, 0, false, 123}, RoundingCase{123.46, 1, false, 123.5},
                                           RoundingCase{123.46, 2, false, 123.46}, RoundingCase{123.46, 0, true, 123},
                                           RoundingCase{123.46, 1, true, 123.4}, RoundingCase{123.5, 0, false, 124},
                                           RoundingCase{123.4567, 2, false, 123.46}, RoundingCase{123.4567, 2, true, 123.45},
                                           RoundingCase{123.456, 3, false, 123.46}, RoundingCase{123.456, 3, true, 123.46},
                                           RoundingCase{123.456, -1, true, 123.46}, RoundingCase{-123.46, 1, false, -123.5},
                                           RoundingCase{-123.46, 1, true, -123.4}, RoundingCase{-0.5, 0, false, -1}), testing_support::PrintedName());

// The discount limit of 50 set here is the figure that kLimit spells out as 50.00元, so the two
// have to change together.
TCheckoutEntry Entry(double due, double cash)
{
    TCheckoutEntry e;
    e.ssje = M(due);
    e.cash = M(cash);
    e.maxDiscount = M(50);
    return e;
}
// The entry comes in by value and goes back changed, as in Set and Kind, so the calls nest and no
// case alters another's entry. The rate is points per yuan: 5000 points at the default 100 pay for
// 50.00.
TCheckoutEntry WithMember(TCheckoutEntry e, double balance, int points, int rate = 100)
{
    e.member = true;
    e.knje = M(balance);
    e.hyjf = points;
    e.xfjf = rate;
    return e;
}

// The field is compared only when a message is expected; in an accepted case its value has no
// effect.
struct CheckCase {
    const char* what;
    TCheckoutEntry entry;
    const char* message; // nullptr: accepted
    TCheckoutField field;
};

class CheckoutChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckoutChecks, RefuseWithTheMessageAndTheField)
{
    const CheckCase& c = GetParam();
    const auto problem = CheckCheckout(c.entry);
    // An accepted case must yield no problem at all, and the test ends here because there is
    // nothing further to compare.
    if (!c.message) {
        EXPECT_FALSE(problem) << c.what << ": " << problem->text.toStdString();
        return;
    }
    // A fatal check, because the next lines look inside the problem and there must be one.
    ASSERT_TRUE(problem) << c.what;
    EXPECT_EQ(problem->text, QString::fromUtf8(c.message)) << c.what;
    EXPECT_EQ(problem->field, c.field) << c.what;
}

// The pointer to member lets one helper fill whichever money field a case is about.
TCheckoutEntry Set(TCheckoutEntry e, Money TCheckoutEntry::*field, double value)
{
    e.*field = M(value);
    return e;
}
TCheckoutEntry Kind(TCheckoutEntry e, TPayKind kind)
{
    e.kind = kind;
    return e;
}

const char* const kLess = "付款金额小于应收金额！";
const char* const kMore = "付款金额大于应收金额！";
const char* const kSign = "付款金额的正负与应收金额不一致！";
const char* const kLimit = "优惠金额大于该操作员的最高优惠金额！最高优惠金额为：50.00元";

// Most refusals isolate one rule by letting the rest of the split add up. Stored value 31 with
// cash 69 makes exactly 100, so only the balance of 30 is at fault; points worth 50.01 need 5001
// of the 5000 held; a bank card of -10 with cash 60 still sums to 50, so only its sign is wrong.
// Cash may exceed a positive amount because change is given, but a card or voucher may not, nor
// may cash handed back on a refund. A discount counts towards the sum: 60 in cash and 40 off
// settle 100.
INSTANTIATE_TEST_SUITE_P(
    PerPaymentKind, CheckoutChecks,
    ::testing::Values(
        CheckCase{"cash exactly", Entry(86.5, 86.5), nullptr, TCheckoutField::Cash},
        CheckCase{"cash above the amount gives change", Entry(86.5, 100), nullptr, TCheckoutField::Cash},
        CheckCase{"cash below", Entry(86.5, 86.49), kLess, TCheckoutField::Cash},
        CheckCase{"bank card above the amount", Set(Entry(86.5, 0), &TCheckoutEntry::bankCard, 90), kMore, TCheckoutField::Cash},
        CheckCase{"voucher above the amount", Set(Entry(86.5, 0), &TCheckoutEntry::voucher, 86.51), kMore, TCheckoutField::Cash},
        CheckCase{"bank card and cash", Set(Entry(86.5, 6.5), &TCheckoutEntry::bankCard, 80), nullptr, TCheckoutField::Cash},
        CheckCase{"stored value within the balance", Set(WithMember(Entry(100, 70), 30, 0), &TCheckoutEntry::storedValue, 30),
                  nullptr, TCheckoutField::Cash},
        CheckCase{"stored value above the balance", Set(WithMember(Entry(100, 69), 30, 0), &TCheckoutEntry::storedValue, 31),
                  "储值卡内余额不足，请选择其它付款方式！", TCheckoutField::StoredValue},
        CheckCase{"stored value without a member", Set(Entry(-20, 0), &TCheckoutEntry::storedValue, -20),
                  "没有选择会员，不能用储值卡付款！", TCheckoutField::StoredValue},
        CheckCase{"points within the member's points", Set(WithMember(Entry(100, 50), 0, 5000), &TCheckoutEntry::points, 50),
                  nullptr, TCheckoutField::Cash},
        CheckCase{"points beyond the member's points", Set(WithMember(Entry(100, 49.99), 0, 5000), &TCheckoutEntry::points, 50.01),
                  "会员积分不足，请选择其它付款方式！", TCheckoutField::Points},
        CheckCase{"a negative bank card on a sale", Set(Entry(50, 60), &TCheckoutEntry::bankCard, -10), kSign, TCheckoutField::Cash},
        CheckCase{"cash handed over on a refund", Entry(-50, 100), kSign, TCheckoutField::Cash},
        CheckCase{"a refund paid back in cash", Entry(-50, -50), nullptr, TCheckoutField::Cash},
        CheckCase{"more cash handed back than the refund", Entry(-50, -100), "付款金额大于应收金额！", TCheckoutField::Cash},
        CheckCase{"a refund onto the member's card", Set(WithMember(Entry(-50, 0), 0, 0), &TCheckoutEntry::storedValue, -50),
                  nullptr, TCheckoutField::Cash},
        CheckCase{"discount within the limit", Set(Entry(100, 60), &TCheckoutEntry::discount, 40), nullptr, TCheckoutField::Cash},
        CheckCase{"discount above the limit", Set(Entry(100, 40), &TCheckoutEntry::discount, 60), kLimit, TCheckoutField::Discount},
        CheckCase{"discount above the limit, Alipay", Kind(Set(Entry(100, 0), &TCheckoutEntry::discount, 60), TPayKind::Alipay),
                  kLimit, TCheckoutField::Discount},
        CheckCase{"discount above the limit, WeChat Pay", Kind(Set(Entry(100, 0), &TCheckoutEntry::discount, 60), TPayKind::WeChat),
                  kLimit, TCheckoutField::Discount},
        CheckCase{"discount above the limit, other 1", Kind(Set(Entry(100, 0), &TCheckoutEntry::discount, 60), TPayKind::Other1),
                  kLimit, TCheckoutField::Discount},
        CheckCase{"discount above the limit, other 2", Kind(Set(Entry(100, 0), &TCheckoutEntry::discount, 60), TPayKind::Other2),
                  kLimit, TCheckoutField::Discount},
        CheckCase{"other payment takes the amount whatever the fields say", Kind(Entry(100, 0), TPayKind::Other1), nullptr,
                  TCheckoutField::Cash},
        CheckCase{"a discount of the wrong sign", Set(Entry(100, 110), &TCheckoutEntry::discount, -10),
                  "优惠金额的正负与应收金额不一致！", TCheckoutField::Discount}), testing_support::NamedBy<&CheckCase::what>());

TEST(CheckoutRecord, CounterPaymentKeepsTheCashAndHandsOverTheChange)
{
    TCheckoutEntry e = WithMember(Entry(86, 100), 30, 0);
    e.storedValue = M(10);
    e.discount = M(1);
    // The entry is due 86 after 0.46 was taken off a total of 86.46. The further discount of 1
    // leaves 85, and the 0.46 joins it to make 1.46 in all. Stored value covers 10 of the 85, so
    // 75 remains for cash.
    const TJZ r = BuildCheckoutRecord(e, M(86.46), M(0.46), true, QString());
    EXPECT_EQ(r.ssje, M(85));
    EXPECT_EQ(r.yhje, M(1.46));
    EXPECT_EQ(r.xj, M(75));
    EXPECT_EQ(r.czk, M(10));
    // Before posting this still holds the 100 handed over; ForPosting() turns it into 100 - 75 =
    // 25 and leaves the 75 as it is.
    EXPECT_EQ(r.zl, M(100));
    EXPECT_EQ(r.Fkfs, QStringLiteral("现金"));
    EXPECT_TRUE(r.prxp);
    const TJZ posted = r.ForPosting();
    EXPECT_EQ(posted.zl, M(25)); // the change
    EXPECT_EQ(posted.xj, M(75));
}

TEST(CheckoutRecord, OtherPaymentPutsTheWholeAmountOnItsChannel)
{
    // Each row pairs a payment kind with the record field that must receive its money, reached
    // through a pointer to member so that one loop body serves all the kinds.
    const struct {
        TPayKind kind;
        Money TJZ::*channel;
        const char* name;
    } kinds[] = {{TPayKind::Alipay, &TJZ::zfb, "支付宝"}, {TPayKind::WeChat, &TJZ::wx, "微信"},
                 {TPayKind::Other1, &TJZ::qt1, "其它1"}, {TPayKind::Other2, &TJZ::qt2, "其它2"}};
    for (const auto& k : kinds) {
        // The cash field is filled on purpose: the record must ignore it, put the whole 25.5 on
        // the channel and leave nothing to hand back.
        TCheckoutEntry e = Kind(Entry(25.5, 25.5), k.kind);
        const TJZ r = BuildCheckoutRecord(e, M(25.5), Money(), false, QStringLiteral("单号1"));
        EXPECT_EQ(r.*k.channel, M(25.5)) << k.name;
        EXPECT_EQ(r.xj, Money()) << k.name;
        EXPECT_EQ(r.ForPosting().zl, Money()) << k.name;
        EXPECT_EQ(r.Fkfs, QString::fromUtf8(k.name));
        EXPECT_EQ(r.bz, QStringLiteral("单号1"));
    }
}

// The field's text before the key, the caret position in it, the key typed, and whether the filter
// lets the key through.
struct KeyCase {
    const char* text;
    int caret;
    char typed;
    bool kept;
};

// Spells out signs, points and the backspace, which would be lost or unreadable in a test name,
// and writes "empty" for an empty text so that its cases stay recognisable.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    const auto spelled = [](char ch) -> std::string {
        switch (ch) {
        case '.': return " point ";
        case '-': return " minus ";
        case '+': return " plus ";
        case '\b': return " backspace ";
        default: return std::string(1, ch);
        }
    };
    std::string text;
    for (const char ch : std::string(c.text)) text += spelled(ch);
    *os << "text " << (text.empty() ? "empty" : text) << " at " << c.caret << " typing " << spelled(c.typed);
}

class MoneyFilter : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MoneyFilter, KeepsOnlyWhatMakesAnAmount)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(MoneyKeyAllowed(QString::fromLatin1(c.text), c.caret, QLatin1Char(c.typed)), c.kept)
        << c.text << " @" << c.caret << " " << c.typed;
}

// The filter judges the text as it would be after the key. A point at position 1 turns 123 into
// 1.23, which is allowed, but 1234 into 1.234, which has three decimals. A 3 at the end of 1.25 is
// refused for the same reason, while at the front it gives 31.25. A sign is accepted only at the
// start and only if there is none yet, and a point may not go before the sign. Backspace passes
// because it adds nothing.
INSTANTIATE_TEST_SUITE_P(Keys, MoneyFilter,
                         ::testing::Values(KeyCase{"", 0, '5', true}, KeyCase{"12", 2, 'a', false}, KeyCase{"", 0, '-', true},
                                           KeyCase{"12", 0, '-', true}, KeyCase{"12", 1, '-', false}, KeyCase{"-12", 0, '+', false},
                                           KeyCase{"12", 2, '.', true}, KeyCase{"123", 1, '.', true}, KeyCase{"1234", 1, '.', false},
                                           KeyCase{"1.2", 3, '.', false}, KeyCase{"-12", 0, '.', false},
                                           KeyCase{"1.25", 4, '3', false}, KeyCase{"1.25", 0, '3', true}, KeyCase{"1.2", 3, '5', true},
                                           KeyCase{"12", 2, '\b', true}), testing_support::PrintedName());

// A lone sign is a normal state while an amount is being typed, so it has to read as zero; a
// leading plus and blanks around the number are accepted too.
TEST(MoneyField, EmptyOrSignOnlyReadsAsZero)
{
    EXPECT_EQ(FieldMoney(QString()), Money());
    EXPECT_EQ(FieldMoney(QStringLiteral("-")), Money());
    EXPECT_EQ(FieldMoney(QStringLiteral("+12.5")), M(12.5));
    EXPECT_EQ(FieldMoney(QStringLiteral(" -3 ")), M(-3));
}

} // namespace
