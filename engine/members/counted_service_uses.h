#pragma once
// The uses of members' counted-service cards (M_JckjfMx) that a till sale takes: each sale line with
// Jcxf names the card item it uses, one use per unit. A sale is posted only when every item named is
// the sale's member's, for the line's product, and still holds the uses the sale takes; posting then
// takes them off. Written once for whatever posts a till sale with its card uses.
#include "engine/packet/packet.h"

#include <string>
#include <vector>

namespace engine::posting { class Connection; }

namespace engine::members {

struct CountedServiceUse {
    long long itemId = 0;  // M_JckjfMx.id
    std::string productId; // the product of the lines that use it
    long long uses = 0;    // summed over those lines
};

// The card uses of a sale's lines (field Jcxf, quantity sl, product P_ID), summed per item, in the
// order the items first appear. Throws PostingRefused when a use is not a positive whole number or one
// item is named for two products.
std::vector<CountedServiceUse> countedServiceUses(const Packet& lines);

// Checks the uses against the member's card items and takes them off, in the caller's transaction.
// Throws PostingRefused ("计次项目不存在：", "不属于该会员", "剩余次数不足") and leaves the cards as they
// were when any item does not allow its uses.
void takeCountedServiceUses(posting::Connection& db, const std::string& memberId, const std::vector<CountedServiceUse>& uses);

} // namespace engine::members
