#pragma once
// Customer receipts and supplier payments that settle a partner's open ledger documents: one
// mechanism for both ledgers, told apart by a side descriptor. Posting allocates the amount and the
// discount to the ticked documents, keeps what exceeds them as the partner's credit, and moves the
// partner's balance and the payment method's account; deleting undoes exactly what posting wrote.
// Runs inside the caller's one transaction.
#include "engine/common/money.h"
#include "engine/packet/packet.h"
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/ledger_credit.h"
#include "engine/posting/posting_connection.h"

#include <string>
#include <vector>

namespace engine::posting {

// Everything that differs between the receipt side and the payment side.
struct SettlementSide {
    LedgerColumns ledger;
    const char* partnerName;   // C_Name / Provide_Name, in the ledger and the partner table alike
    const char* entryTime;     // ck_jrrq / rk_jrrq
    const char* operatorName;  // U_Name / u_name
    const char* ownMoney;      // SS / SF: the money the voucher itself moved
    const char* partnerTable;  // CustomerBasic / ProvideBasic
    const char* partnerKey;    // C_ID / Provide_id
    const char* balance;       // C_Money / Provide_Money: positive, the partner's debt (ours to the supplier)
    int accountSign;           // +1 a receipt adds to the account, -1 a payment takes from it
    const char* numberPrefix;  // "SK" / "FK"
    const char* partnerWord;   // 客户 / 供货商
    const char* moneyWord;     // 收款 / 付款
    const char* voucherWord;   // 收款单 / 付款单
    const char* creditWord;    // 客户预付 / 我方预付
    const char* postMethod;    // the remote method that posts it (and the client's document keys)
    const char* deleteMethod;  // the remote method that deletes it
    const char* headerPartnerId;   // kh_id / Ghs_id in the voucher's header packet
    const char* headerPartnerName; // kh_Name / Ghs_Name
};

extern const SettlementSide kReceiptSide;
extern const SettlementSide kPaymentSide;

// The voucher's one-row header packet: partner id and name, fkje, yhje, fkfs, ygmc, rq, bz, U_Name,
// then the screen's document key Doc_Key.
std::vector<FieldDef> voucherHeaderFields(const SettlementSide& side);

// How a voucher's amount and discount stand against the total open amount of the documents it ticks.
enum class SettlementCheck {
    Fine,
    Excess,                 // more than the ticked documents: the rest becomes credit (ask first)
    NegativeAgainstDebts,   // a negative amount or discount against debts (or nothing ticked)
    PositiveAgainstCredits, // a positive amount or discount against credits
    AmountAboveCredits,     // paying back more than the ticked credits
    DiscountAboveOpen,      // a discount larger than what is open
};
SettlementCheck checkSettlement(Money ticked, Money amount, Money discount);
// The clerk's message for a refusal (empty for Fine and Excess).
std::string settlementCheckMessage(const SettlementSide& side, SettlementCheck check);

struct OpenDocument {
    std::string id;
    Money open; // due - paid - discount - prepayment deducted
};
struct Allocation {
    std::string id;
    Money amount;   // added to the document's paid column
    Money discount; // added to its discount column
};
struct AllocationPlan {
    std::vector<Allocation> applied;
    Money excess; // kept on the voucher's own row as the partner's credit
};

// Documents on the other side of the ticked total (credits among debts, or debts among credits) are
// used up whole; the others, in the order given, take that, then the discount, then the amount.
AllocationPlan allocateSettlement(const std::vector<OpenDocument>& ticked, Money amount, Money discount);

struct SettlementHeader {
    std::string partnerId, partnerName; // the name as the clerk's box shows it
    Money amount, discount;
    std::string settlement, handler, date, note, operatorName, docKey;
};

struct SettlementResult {
    std::string number;
    bool repeated = false; // the key had been posted: nothing was written
};

// Refuses (PostingRefused, nothing written) an unknown partner or payment method, a bad date, a ticked
// document that is not one of the partner's open documents, and figures checkSettlement refuses. The
// voucher's row carries the partner's own name whatever the box showed.
SettlementResult postSettlement(Connection& db, const SettlementSide& side, const SettlementHeader& header,
                                const std::vector<std::string>& tickedIds, bool listHadRows, const PostingTime& at);

// Refuses a document that is not a voucher of this side and a voucher whose credit another document
// has used; otherwise reverses its allocations, the balance and the account and removes its row.
void deleteSettlement(Connection& db, const SettlementSide& side, const std::string& id);

} // namespace engine::posting
