/*
 * Keeps the paid amount, deduction and remainder of a document in step. Each setter changes its
 * input, may propose a new P, and ends in Settle, after which D = P + R + Y + O holds.
 */
#include "backoffice/documents/document_amounts.h"

#include <algorithm>
#include <cmath>

using engine::Money;

// Rounds the raw value to whole hundreds, halves away from zero: raw 12345 becomes 12300, and
// 12350 becomes 12400.
Money TDocumentAmounts::Box(Money value)
{
    return Money::fromRaw(static_cast<std::int64_t>(std::llround(static_cast<double>(value.raw()) / 100.0)) * 100);
}

void TDocumentAmounts::ProposePaid()
{
    // What is due after the discount, as far as the prepayment does not cover it.
    const Money afterDiscount = std::max(Money(), D - R);
    if (onAccount) P = Money();
    else P = afterDiscount;
    // With D 100, R 10 and B 30, the deduction Y is 30 and the proposed P is 60.
    if (Ticked()) {
        if (B < afterDiscount) {
            Y = B;
            P = afterDiscount - B;
        } else {
            Y = afterDiscount;
            P = Money();
        }
    }
    Settle();
}

void TDocumentAmounts::Settle()
{
    if (!Ticked()) {
        O = D - P - R;
        return;
    }
    // P stays as it is here. With D 100, R 0 and B 30, a P of 60 leaves 40 open, so Y is 30 and O
    // 10; a P of 80 leaves 20, so Y is 20 and O 0.
    const Money open = D - R - P;
    if (open <= Money()) {
        // Paid more than is due: nothing is deducted, the excess stays in O as the partner's credit.
        Y = Money();
        O = open;
    } else if (B <= open) {
        Y = B;
        O = open - B;
    } else {
        Y = open;
        O = Money();
    }
}

void TDocumentAmounts::SetDue(Money lineSum)
{
    D = Box(lineSum);
    ProposePaid();
}

void TDocumentAmounts::SetPaid(Money paid)
{
    P = Box(paid);
    Settle();
}

void TDocumentAmounts::SetDiscount(Money discount)
{
    R = Box(discount);
    Settle();
}

void TDocumentAmounts::SetTicked(bool on)
{
    ticked = on && prepaymentEnabled;
    const Money afterDiscount = std::max(Money(), D - R);
    if (Ticked()) {
        if (B <= afterDiscount) {
            Y = B;
            P = afterDiscount - B;
        } else {
            Y = afterDiscount;
            P = Money();
        }
    } else {
        Y = Money();
        P = afterDiscount;
    }
    Settle();
}

void TDocumentAmounts::ChoosePaymentMethod(bool bookedOnAccount)
{
    onAccount = bookedOnAccount;
    ProposePaid();
}

void TDocumentAmounts::SetPartnerBalance(Money balance)
{
    // B takes the size of the balance whatever its sign; prepaymentEnabled alone tells a
    // prepayment from a debt.
    B = balance < Money() ? Box(-balance) : Box(balance);
    const bool hadTick = Ticked();
    prepaymentEnabled = balance < Money();
    ticked = false;
    Y = Money();
    if (hadTick) P = std::max(Money(), D - R);
    Settle();
}

void TDocumentAmounts::SetPartnerBalanceTicked(Money balance, bool found)
{
    // Read before prepaymentEnabled changes, because Ticked() depends on it.
    const bool hadTick = Ticked();
    B = balance < Money() ? Box(-balance) : Box(balance);
    prepaymentEnabled = balance < Money();
    if (prepaymentEnabled) {
        if (!hadTick) {
            ticked = true;
            SetTicked(true);
            return;
        }
        // The tick was already in force, so P is kept and only Y and O follow the new B.
        Settle();
        return;
    }
    Y = Money();
    if (!found) {
        ticked = false;
        if (hadTick) P = std::max(Money(), D - R);
    }
    Settle();
}
