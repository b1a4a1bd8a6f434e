#pragma once
// What the postings on a member's account share: the member, the amounts and the account a packet
// names, and the booking of money paid into a card (a top-up or a new member's opening balance).
// Everything runs inside the caller's one transaction.
#include "engine/posting/posting_connection.h"
#include "engine/posting/packet_rows.h"

#include <string>

namespace server::methods {

struct MemberAccount {
    std::string id, name;
    double storedValue = 0;
    long long points = 0;
};

// The member under that number; refuses an unknown one ("会员[...]不存在，...").
MemberAccount requireMember(engine::posting::Connection& db, const std::string& memberId, const std::string& refusedWhat);

// An amount of row `row`, rounded to four decimals; refuses one that is not a number of a sane size.
// The largest amount a card payment, a card's balance or a money record may carry.
inline constexpr double kLargestCardAmount = 1e12;

double checkedAmount(const engine::posting::PacketRows& rows, std::size_t row, const char* field, const char* caption);

// The payment method must exist: refuses an empty or unknown name.
void requireAccount(engine::posting::Connection& db, const std::string& account);
// The account's balance as it stands.
double accountBalance(engine::posting::Connection& db, const std::string& account);

// Changes the member's stored value by `delta` and answers the balance afterwards.
double addToStoredValue(engine::posting::Connection& db, const std::string& memberId, double delta);

struct CardPayment {
    std::string memberId;
    double received = 0; // booked on the account
    double bonus = 0;    // given on top
    std::string account; // empty: the money went through no account
    std::string operatorName, remark, branch;
};

// One row of M_Money with the account's balance after it; the received part goes onto the account.
// Answers the row's id. The card's balance itself is the caller's: an opening balance is stored with
// the new member, a top-up raises it.
long long bookCardPayment(engine::posting::Connection& db, const CardPayment& payment, const std::string& at);

} // namespace server::methods
