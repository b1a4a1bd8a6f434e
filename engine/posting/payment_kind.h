#pragma once
// The payment column of the sales ledger (FK_Xj, FK_Xyk, ...) that a back-office document's payment
// method fills. The till splits its money over the channels itself; a sale, return or exchange of the
// back office is paid through one payment method, whose kind is read from its name: cash, stored value,
// voucher, Alipay, WeChat Pay, and every other account (a bank account or card terminal) as bank card.
#include <string>

namespace engine::posting {

enum class PaymentKind { Cash, StoredValue, BankCard, Voucher, Alipay, WeChat };

PaymentKind paymentKindOf(const std::string& settlement);

// An SQL condition on a payment method's name `column`: true where paymentKindOf gives StoredValue.
std::string storedValueMethodSql(const std::string& column);

// The PJ_CK column that holds the money received through `kind`.
const char* paymentColumnOf(PaymentKind kind);

} // namespace engine::posting
