#include "engine/posting/payment_kind.h"

#include <array>
#include <utility>

namespace engine::posting {

PaymentKind paymentKindOf(const std::string& settlement)
{
    // The first word found decides, so a "现金券" is a voucher and not cash.
    static const std::array<std::pair<const char*, PaymentKind>, 6> words = {{
        {"券", PaymentKind::Voucher},
        {"储值", PaymentKind::StoredValue},
        {"会员卡", PaymentKind::StoredValue},
        {"现金", PaymentKind::Cash},
        {"支付宝", PaymentKind::Alipay},
        {"微信", PaymentKind::WeChat},
    }};
    for (const auto& [word, kind] : words)
        if (settlement.find(word) != std::string::npos) return kind;
    return PaymentKind::BankCard;
}

const char* paymentColumnOf(PaymentKind kind)
{
    switch (kind) {
    case PaymentKind::Cash: return "FK_Xj";
    case PaymentKind::StoredValue: return "FK_Czk";
    case PaymentKind::Voucher: return "FK_Djq";
    case PaymentKind::Alipay: return "FK_Zfb";
    case PaymentKind::WeChat: return "FK_Wx";
    case PaymentKind::BankCard: break;
    }
    return "FK_Xyk";
}

} // namespace engine::posting
