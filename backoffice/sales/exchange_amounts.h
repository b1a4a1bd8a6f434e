#pragma once
// The amounts of an exchange and the rules that keep them in step: the totals of the goods taken back
// and of the goods given out, the amount due (their difference, made positive), the amount paid or
// paid back, the discount and what is left owing; and the sign the header sends them with (as shown
// when the goods given out are worth more, all three negated otherwise). The boxes hold two decimals.
#include "engine/common/money.h"

struct TExchangeAmounts {
    engine::Money back, out;          // 退回总额, 换出总额
    engine::Money due, paid, discount; // 应收金额 (|out - back|), 实收/实退金额, 优惠金额
    engine::Money owed;                // 欠款金额 = due - paid - discount
    bool onAccount = false;            // the chosen payment method books on account

    // The shop pays back: the goods taken back are worth more ("实退金额：").
    bool Refund() const { return out < back; }
    void SetTotals(engine::Money backTotal, engine::Money outTotal);
    void SetPaid(engine::Money value);
    void SetDiscount(engine::Money value);
    void ChoosePaymentMethod(bool bookedOnAccount);

    // The header's yfje, sfje and yhje, and the owed amount with the same sign.
    struct TSigned {
        engine::Money due, paid, discount, owed;
    };
    TSigned Sent() const;

private:
    void ProposePaid();
};
