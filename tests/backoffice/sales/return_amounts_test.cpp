// The amount rules of the returns (D due to the partner, P paid back, R discount, O left owing, no
// prepayment) and of the exchange (the two totals, the amount due either way, the paid or paid-back
// amount, and the sign the header sends them with), worked out by hand.
#include "backoffice/sales/amount_cases.h"
#include "backoffice/sales/exchange_amounts.h"

using backoffice_testing::M;

TEST(ReturnAmounts, RulesOverPaymentKinds)
{
    // A return loads no prepayment: the partner's balance is shown but never deducted.
    backoffice_testing::ExpectAmounts({
        {"cash: all of it paid back", [](auto& a) { a.SetPartnerBalance(M(-50)); a.SetDue(M(241.68)); }, 241.68, 241.68, 0, 0, 0, 0},
        {"on account: nothing paid back, all owed to the customer",
         [](auto& a) { a.ChoosePaymentMethod(true); a.SetDue(M(241.68)); }, 241.68, 0, 0, 241.68, 0},
        {"part paid back with a discount", [](auto& a) { a.SetDue(M(241.68)); a.SetPaid(M(200)); a.SetDiscount(M(1.68)); },
         241.68, 200, 1.68, 40, 0},
        {"paid back more than due less the discount goes negative (refused at saving)",
         [](auto& a) { a.SetDue(M(241.68)); a.SetDiscount(M(1.68)); }, 241.68, 241.68, 1.68, -1.68, 0},
        {"switching from on account to cash proposes the due", [](auto& a) { a.ChoosePaymentMethod(true); a.SetDue(M(100)); a.ChoosePaymentMethod(false); },
         100, 100, 0, 0, 0},
    });
}

struct TExchangeCase {
    const char* name;
    double back, out;
    bool onAccount;
    double paidTyped, discountTyped; // -1: not typed
    double due, paid, owed;
    bool refund;
    double sentDue, sentPaid, sentDiscount;
};

class ExchangeAmounts : public ::testing::TestWithParam<TExchangeCase> {};

TEST_P(ExchangeAmounts, FollowTheTotalsAndAreSentWithTheirSign)
{
    const TExchangeCase& c = GetParam();
    TExchangeAmounts a;
    a.ChoosePaymentMethod(c.onAccount);
    a.SetTotals(M(c.back), M(c.out));
    if (c.discountTyped >= 0) a.SetDiscount(M(c.discountTyped));
    if (c.paidTyped >= 0) a.SetPaid(M(c.paidTyped));
    EXPECT_EQ(a.due, M(c.due));
    EXPECT_EQ(a.paid, M(c.paid));
    EXPECT_EQ(a.owed, M(c.owed));
    EXPECT_EQ(a.Refund(), c.refund);
    const TExchangeAmounts::TSigned sent = a.Sent();
    EXPECT_EQ(sent.due, M(c.sentDue));
    EXPECT_EQ(sent.paid, M(c.sentPaid));
    EXPECT_EQ(sent.discount, M(c.sentDiscount));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeAmounts,
    ::testing::Values(TExchangeCase{"BackWorthMoreIsPaidBackAndSentNegated", 100, 60, false, -1, -1, 40, 40, 0, true, -40, -40, 0},
                      TExchangeCase{"EqualTotalsSendZeros", 50, 50, false, -1, -1, 0, 0, 0, false, 0, 0, 0},
                      TExchangeCase{"GoodsOutOnlyAreSentAsShown", 0, 60, false, -1, -1, 60, 60, 0, false, 60, 60, 0},
                      TExchangeCase{"OnAccountNothingIsPaid", 0, 60, true, -1, -1, 60, 0, 60, false, 60, 0, 0},
                      TExchangeCase{"ARefundOnAccountIsOwedToTheCustomer", 100, 60, true, -1, -1, 40, 0, 40, true, -40, 0, 0},
                      TExchangeCase{"ADiscountAndLessPaidSettleTheRest", 30, 100, false, 65, 5, 70, 65, 0, false, 70, 65, 5},
                      TExchangeCase{"PaidPlusDiscountAboveTheDueOwesBelowZero", 30, 100, false, 70, 5, 70, 70, -5, false, 70, 70, 5}),
    [](const ::testing::TestParamInfo<TExchangeCase>& info) { return std::string(info.param.name); });
