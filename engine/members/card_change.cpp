/*
 * Moves a member from one card number to another and resolves numbers that were replaced.
 * requireUnusedCardNumber belongs before moveMemberRecords, which itself checks nothing and would
 * merge two members' records under one number. Neither writes the Member_Change pair that
 * currentCardNumber reads, so the caller has to record it.
 */
#include "engine/members/card_change.h"

#include "engine/posting/posting_connection.h"

namespace engine::members {

using posting::PostingRefused;
using posting::Query;

namespace {

bool found(posting::Connection& db, const char* sql, const std::string& key)
{
    Query& q = db.query(sql);
    q.bind(1, key);
    const bool any = q.step();
    q.run();
    return any;
}

// Each statement names the member by its number in its second parameter and takes the new one first.
const char* const kMemberReferences[] = {
    "update Member set M_ID = ? where M_ID = ?",
    "update M_Money set M_ID = ? where M_ID = ?",
    "update M_Jckjf set M_ID = ? where M_ID = ?",
    "update M_JckjfMx set M_ID = ? where M_ID = ?",
    "update M_Integral set M_id = ? where M_id = ?",
    "update PJ_CK set C_id = ? where C_id = ? and substr(id, 1, 2) = 'LS'",
    "update StockChange set DW_ID = ? where DW_ID = ? and substr(id, 1, 2) = 'LS'",
    "update TempSheet set Provide_id = ? where Provide_id = ? and zt = 41",
};

// Bounds the walk in currentCardNumber, so that pairs forming a circle cannot loop forever.
constexpr int kLongestChain = 64;

} // namespace

void requireUnusedCardNumber(posting::Connection& db, const std::string& cardNumber)
{
    // Both tables are asked because a retired number no longer stands in Member, yet reusing it
    // would make old references to it ambiguous.
    if (found(db, "select 1 from Member where M_ID = ?", cardNumber))
        throw PostingRefused("新卡号[" + cardNumber + "]已经被其他会员使用，不能换卡！");
    if (found(db, "select 1 from Member_Change where Old_ID = ?", cardNumber))
        throw PostingRefused("新卡号[" + cardNumber + "]是已经换下的旧卡号，不能再用！");
}

void moveMemberRecords(posting::Connection& db, const std::string& oldNumber, const std::string& newNumber)
{
    for (const char* sql : kMemberReferences) {
        Query& q = db.query(sql);
        q.bindAll(newNumber, oldNumber);
        q.run();
    }
}

// Follows the pairs one by one: with A to B and B to C recorded, A gives C. Where a number was
// replaced more than once, the pair with the highest id decides. After 64 steps the number reached
// so far is returned.
std::string currentCardNumber(posting::Connection& db, const std::string& cardNumber)
{
    std::string number = cardNumber;
    for (int step = 0; step < kLongestChain; ++step) {
        Query& q = db.query("select New_ID from Member_Change where Old_ID = ? order by id desc limit 1");
        q.bind(1, number);
        if (!q.step()) {
            q.run();
            break;
        }
        std::string next = q.text(0);
        q.run();
        number = std::move(next);
    }
    return number;
}

} // namespace engine::members
