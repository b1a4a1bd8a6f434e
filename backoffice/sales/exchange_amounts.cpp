/*
 * Keeps the amounts of an exchange in step: new totals or another payment method propose the paid
 * amount anew, and each setter recomputes what is owed.
 */
#include "backoffice/sales/exchange_amounts.h"

#include "backoffice/documents/document_amounts.h"

using engine::Money;

void TExchangeAmounts::SetTotals(Money backTotal, Money outTotal)
{
    back = TDocumentAmounts::Box(backTotal);
    out = TDocumentAmounts::Box(outTotal);
    const Money difference = out - back;
    // Back 100 and out 80 differ by -20, so due is 20; ProposePaid then replaces any paid amount
    // entered before.
    due = difference < Money() ? -difference : difference;
    ProposePaid();
}

void TExchangeAmounts::ProposePaid()
{
    paid = onAccount ? Money() : due;
    owed = due - paid - discount;
}

void TExchangeAmounts::SetPaid(Money value)
{
    paid = TDocumentAmounts::Box(value);
    owed = due - paid - discount;
}

void TExchangeAmounts::SetDiscount(Money value)
{
    discount = TDocumentAmounts::Box(value);
    owed = due - paid - discount;
}

void TExchangeAmounts::ChoosePaymentMethod(bool bookedOnAccount)
{
    onAccount = bookedOnAccount;
    ProposePaid();
}

TExchangeAmounts::TSigned TExchangeAmounts::Sent() const
{
    if (out > back) return {due, paid, discount, owed};
    return {-due, -paid, -discount, -owed};
}
