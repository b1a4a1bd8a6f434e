// The amount rules of the document screens over payment kinds and the prepayment: D due, P paid,
// R discount, O owing, Y prepayment deducted, worked out by hand.
#include "backoffice/sales/amount_cases.h"

using backoffice_testing::M;
using engine::Money;

// Each case starts from fresh amounts, and its five figures stand in the order D, P, R, O, Y. In
// all of them O = D - P - R - Y, which is a quick check for a new case: 100 - 50 - 0 - 30 leaves
// 20 owing. A negative O is credit or too much discount. No case sets the last member, so the
// state of the tick box is not compared here.
TEST(DocumentAmounts, RulesOverPaymentKindsAndPrepayment)
{
    // The order of the steps is part of a case: a discount of 10 before the lines lowers the paid
    // amount to 90, after them it stays at 100 and O becomes -10. A negative partner balance is a
    // prepayment, so -30 allows a deduction of up to 30, and ticking turns 100 paid into 70 paid
    // and 30 deducted. Raising the due to 150 keeps the 30 and pays 120, while overpaying with 120
    // on a due of 100 drops the deduction to 0.
    backoffice_testing::ExpectAmounts({
        {"cash: paid follows the lines", [](auto& a) { a.SetDue(M(100)); }, 100, 100, 0, 0, 0},
        {"on account: nothing paid", [](auto& a) { a.ChoosePaymentMethod(true); a.SetDue(M(100)); }, 100, 0, 0, 100, 0},
        {"choosing cash afterwards proposes the due", [](auto& a) { a.ChoosePaymentMethod(true); a.SetDue(M(100)); a.ChoosePaymentMethod(false); },
         100, 100, 0, 0, 0},
        {"part paid leaves the rest owing", [](auto& a) { a.SetDue(M(100)); a.SetPaid(M(60)); }, 100, 60, 0, 40, 0},
        {"a discount typed after the lines: the clerk adjusts the paid amount", [](auto& a) { a.SetDue(M(100)); a.SetDiscount(M(10)); },
         100, 100, 10, -10, 0},
        {"a discount typed before any line is no credit", [](auto& a) { a.SetDiscount(M(10)); a.SetDue(M(100)); },
         100, 90, 10, 0, 0},
        {"a discount above the due leaves a negative owing the save refuses", [](auto& a) { a.SetDiscount(M(120)); a.SetDue(M(100)); },
         100, 0, 120, -20, 0},
        {"prepayment smaller than the due is deducted in full",
         [](auto& a) { a.SetPartnerBalance(M(-30)); a.SetDue(M(100)); a.SetTicked(true); }, 100, 70, 0, 0, 30},
        {"prepayment larger than the due covers it",
         [](auto& a) { a.SetPartnerBalance(M(-300)); a.SetDue(M(100)); a.SetTicked(true); }, 100, 0, 0, 0, 100},
        {"prepayment with a discount covers the due less the discount",
         [](auto& a) { a.SetPartnerBalance(M(-300)); a.SetDue(M(100)); a.SetDiscount(M(10)); a.SetTicked(true); }, 100, 0, 10, 0, 90},
        {"ticked, paying less moves the rest to owing",
         [](auto& a) { a.SetPartnerBalance(M(-30)); a.SetDue(M(100)); a.SetTicked(true); a.SetPaid(M(50)); }, 100, 50, 0, 20, 30},
        {"ticked, paying more than due deducts nothing and leaves credit",
         [](auto& a) { a.SetPartnerBalance(M(-30)); a.SetDue(M(100)); a.SetTicked(true); a.SetPaid(M(120)); }, 100, 120, 0, -20, 0},
        {"ticked, a line added keeps the deduction",
         [](auto& a) { a.SetPartnerBalance(M(-30)); a.SetDue(M(100)); a.SetTicked(true); a.SetDue(M(150)); }, 150, 120, 0, 0, 30},
        {"unticking gives the prepayment back",
         [](auto& a) { a.SetPartnerBalance(M(-30)); a.SetDue(M(100)); a.SetTicked(true); a.SetTicked(false); }, 100, 100, 0, 0, 0},
        {"another customer unticks the box",
         [](auto& a) { a.SetPartnerBalance(M(-30)); a.SetDue(M(100)); a.SetTicked(true); a.SetPartnerBalance(M(50)); }, 100, 100, 0, 0, 0},
        {"a customer who owes cannot tick", [](auto& a) { a.SetPartnerBalance(M(50)); a.SetDue(M(100)); a.SetTicked(true); },
         100, 100, 0, 0, 0},
        {"the boxes hold two decimals", [](auto& a) { a.SetDue(M(9.499905)); }, 9.5, 9.5, 0, 0, 0},
        {"no lines: nothing due", [](auto& a) { a.SetDue(M(100)); a.SetDue(Money()); }, 0, 0, 0, 0, 0},
    });
}
