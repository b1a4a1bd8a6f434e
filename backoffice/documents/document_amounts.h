#pragma once
// The amounts that settle a document against the partner's account, and the rules that keep them in
// step as the clerk works: D due (the sum of the lines), P paid now, R the discount on the whole
// document, O left owing, Y the prepayment deducted, B the partner's prepayment before the document.
// The boxes hold two decimals and every rule computes with the values as the boxes hold them.
//
// Where the rules would turn a discount into credit, or deduct a negative prepayment, they do not:
// the paid amount proposed when the lines or the payment method change leaves the discount out, and a
// payment above what is due leaves the deduction at 0 and the excess in O.
#include "engine/common/money.h"

struct TDocumentAmounts {
    engine::Money D, P, R, O, Y, B;
    bool prepaymentEnabled = false; // the partner holds a prepayment (B > 0)
    bool ticked = false;            // the prepayment box is ticked
    bool onAccount = false;         // the chosen payment method books on account

    // A value as a two-decimal box holds it.
    static engine::Money Box(engine::Money value);

    // D follows the lines (the footer sum of zje).
    void SetDue(engine::Money lineSum);
    // The clerk typed the amount paid or the discount.
    void SetPaid(engine::Money paid);
    void SetDiscount(engine::Money discount);
    // The prepayment box.
    void SetTicked(bool on);
    // A payment method was chosen.
    void ChoosePaymentMethod(bool bookedOnAccount);
    // A partner was loaded: its balance (positive owed, negative prepaid); no partner is balance 0.
    void SetPartnerBalance(engine::Money balance);
    // The same on a screen that ticks the deduction for a partner with a prepayment (the goods
    // receipt): the prepayment covers what is open as far as it reaches. A partner without one
    // disables the box (a disabled tick counts as unticked) and leaves P as it is; no partner at all
    // unticks it, P := D - R.
    void SetPartnerBalanceTicked(engine::Money balance, bool found = true);

private:
    bool Ticked() const { return prepaymentEnabled && ticked; }
    void ProposePaid();
    void Settle(); // P or R changed: O and, when ticked, Y
};
