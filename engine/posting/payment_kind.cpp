#include "engine/posting/payment_kind.h"

#include <array>
#include <utility>

namespace engine::posting {

namespace {

// The first word found decides, so a "现金券" is a voucher and not cash.
constexpr std::array<std::pair<const char*, PaymentKind>, 6> kWords = {{
    {"券", PaymentKind::Voucher},
    {"储值", PaymentKind::StoredValue},
    {"会员卡", PaymentKind::StoredValue},
    {"现金", PaymentKind::Cash},
    {"支付宝", PaymentKind::Alipay},
    {"微信", PaymentKind::WeChat},
}};

} // namespace

PaymentKind paymentKindOf(const std::string& settlement)
{
    for (const auto& [word, kind] : kWords)
        if (settlement.find(word) != std::string::npos) return kind;
    return PaymentKind::BankCard;
}

std::string storedValueMethodSql(const std::string& column)
{
    // The same words in the same order: a word of an earlier kind rules the name out.
    std::string earlier, own;
    bool past = false;
    for (const auto& [word, kind] : kWords) {
        const std::string found = "instr(" + column + ", '" + word + "') > 0";
        if (kind == PaymentKind::StoredValue) {
            own += (own.empty() ? "" : " or ") + found;
            past = true;
        } else if (!past) {
            earlier += (earlier.empty() ? "" : " or ") + found;
        }
    }
    return "(" + (earlier.empty() ? std::string() : "not (" + earlier + ") and ") + "(" + own + "))";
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
