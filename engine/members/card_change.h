#pragma once
// A member's card change: the member's key M_ID moves to the new card number in the member record and
// in every record that names the member, and Member_Change keeps the pair. Sales made under the old
// number before the change (offline, held) find the member through currentCardNumber.
#include <string>

namespace engine::posting { class Connection; }

namespace engine::members {

// Refuses a number that a member holds or that a card change has retired.
void requireUnusedCardNumber(posting::Connection& db, const std::string& cardNumber);

// Rewrites the number in Member, M_Money, M_Jckjf, M_JckjfMx, M_Integral, the till's sales (PJ_CK and
// StockChange rows of "LS" documents) and held till sales (TempSheet), in the caller's transaction.
void moveMemberRecords(posting::Connection& db, const std::string& oldNumber, const std::string& newNumber);

// The number the member holds now that once held `cardNumber`: follows the recorded card changes;
// `cardNumber` itself when it was never replaced.
std::string currentCardNumber(posting::Connection& db, const std::string& cardNumber);

} // namespace engine::members
