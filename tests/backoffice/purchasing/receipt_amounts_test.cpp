// The goods receipt's chained amount rules: the supplier's prepayment ticked when the supplier is
// loaded, and the paid amount moving the remainder between the deduction and the amount owed.
#include "backoffice/sales/amount_cases.h"

using backoffice_testing::M;
using engine::Money;

namespace {

// A supplier that holds our prepayment of `prepaid`, loaded before the lines come.
void Supplier(TDocumentAmounts& a, double prepaid) { a.SetPartnerBalanceTicked(M(-prepaid)); }

} // namespace

TEST(ReceiptAmounts, TheSuppliersPrepaymentIsDeductedAsFarAsItReaches)
{
    backoffice_testing::ExpectAmounts({
        {"loading the supplier ticks the box", [](auto& a) { Supplier(a, 30); a.SetDue(M(100)); }, 100, 70, 0, 0, 30, 1},
        {"paying 50 leaves 20 owing", [](auto& a) { Supplier(a, 30); a.SetDue(M(100)); a.SetPaid(M(50)); }, 100, 50, 0, 20, 30, 1},
        {"paying 90 deducts only 10", [](auto& a) { Supplier(a, 30); a.SetDue(M(100)); a.SetPaid(M(90)); }, 100, 90, 0, 0, 10, 1},
        // More paid than due never turns into a negative deduction: the excess stays owing as credit.
        {"paying 120 deducts nothing", [](auto& a) { Supplier(a, 30); a.SetDue(M(100)); a.SetPaid(M(120)); }, 100, 120, 0, -20, 0, 1},
        {"a prepayment above the due covers it", [](auto& a) { Supplier(a, 150); a.SetDue(M(100)); }, 100, 0, 0, 0, 100, 1},
        {"unticking gives the prepayment back",
         [](auto& a) { Supplier(a, 150); a.SetDue(M(100)); a.SetTicked(false); }, 100, 100, 0, 0, 0, 0},
        {"a supplier loaded into a receipt with lines ticks the box",
         [](auto& a) { a.SetDue(M(100)); Supplier(a, 30); }, 100, 70, 0, 0, 30, 1},
        {"the discount is left out of what the prepayment covers",
         [](auto& a) { Supplier(a, 150); a.SetDue(M(100)); a.SetDiscount(M(10)); a.SetTicked(false); a.SetTicked(true); },
         100, 0, 10, 0, 90, 1},
        {"on account without a prepayment nothing is paid",
         [](auto& a) { a.SetPartnerBalanceTicked(M(20)); a.ChoosePaymentMethod(true); a.SetDue(M(100)); a.SetDiscount(M(5)); },
         100, 0, 5, 95, 0, 0},
        {"on account with a prepayment: it is deducted, the rest owed",
         [](auto& a) { Supplier(a, 30); a.ChoosePaymentMethod(true); a.SetDue(M(100)); }, 100, 70, 0, 0, 30, 1},
        {"a discount typed after the lines with cash owes -R until P changes",
         [](auto& a) { a.SetPartnerBalanceTicked(M(20)); a.SetDue(M(100)); a.SetDiscount(M(10)); }, 100, 100, 10, -10, 0, 0},
        {"a supplier that owes us nothing more disables the box and keeps P",
         [](auto& a) { Supplier(a, 30); a.SetDue(M(100)); a.SetPartnerBalanceTicked(M(20)); }, 100, 70, 0, 30, 0, 0},
        {"no supplier unticks the box and proposes the due",
         [](auto& a) { Supplier(a, 30); a.SetDue(M(100)); a.SetPartnerBalanceTicked(Money(), false); }, 100, 100, 0, 0, 0, 0},
    });
}
