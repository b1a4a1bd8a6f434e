/*
 * Turns the counted-service lines of a packet into uses per item, then checks them against the
 * member's items and deducts them. The two steps belong together: the check compares each entry
 * alone with the remaining count, so it relies on the merging done by countedServiceUses.
 */
#include "engine/members/counted_service_uses.h"

#include "engine/posting/packet_rows.h"
#include "engine/posting/posting_connection.h"

#include <algorithm>
#include <cmath>

namespace engine::members {

using posting::PostingRefused;

// Lines of the same item are added up in order of first appearance: quantities 2 and 1 on item 7
// become one entry of 3. Lines with item 0 are ordinary lines and are skipped.
std::vector<CountedServiceUse> countedServiceUses(const Packet& lines)
{
    const posting::PacketRows rows(lines);
    std::vector<CountedServiceUse> uses;
    if (!rows.has("Jcxf")) return uses;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const long long item = rows.integer(row, "Jcxf");
        if (item == 0) continue;
        const double quantity = rows.number(row, "sl");
        // Written as a negated comparison so that a NaN is refused too; fractions such as 1.5 fail
        // the floor test.
        if (!(quantity >= 1) || std::floor(quantity) != quantity)
            throw PostingRefused("计次消费的数量必须是正整数：计次项目" + std::to_string(item));
        const std::string product = rows.text(row, "P_ID");
        auto found = std::find_if(uses.begin(), uses.end(), [item](const CountedServiceUse& u) { return u.itemId == item; });
        if (found == uses.end()) {
            uses.push_back({item, product, static_cast<long long>(quantity)});
            continue;
        }
        if (found->productId != product) throw PostingRefused("计次项目" + std::to_string(item) + "不能用于两种商品");
        found->uses += static_cast<long long>(quantity);
    }
    return uses;
}

void takeCountedServiceUses(posting::Connection& db, const std::string& memberId, const std::vector<CountedServiceUse>& uses)
{
    // Every use is checked before the first update, so a refusal leaves no item partly deducted by
    // this call. With 3 left, two separate entries of 2 would each pass; merged into 4 they are
    // refused.
    for (const CountedServiceUse& use : uses) {
        // The columns compare without regard to case, as the card's member and product were typed.
        posting::Query& item = db.query("select M_ID = ?, P_ID = ?, SyCs from M_JckjfMx where id = ?");
        item.bindAll(memberId, use.productId, use.itemId);
        if (!item.step()) throw PostingRefused("计次项目不存在：" + std::to_string(use.itemId));
        const bool members = item.integer(0) != 0, product = item.integer(1) != 0;
        const long long left = item.integer(2);
        item.run();
        if (memberId.empty() || !members)
            throw PostingRefused("计次项目" + std::to_string(use.itemId) + "不属于该会员：" + memberId);
        if (!product)
            throw PostingRefused("计次项目" + std::to_string(use.itemId) + "不是商品" + use.productId + "的计次项目");
        if (left < use.uses)
            throw PostingRefused("计次项目" + std::to_string(use.itemId) + "剩余次数不足：剩余" + std::to_string(left) + "次，本单使用" +
                                 std::to_string(use.uses) + "次");
    }
    for (const CountedServiceUse& use : uses) db.query("update M_JckjfMx set SyCs = SyCs - ? where id = ?").bindAll(use.uses, use.itemId).run();
}

} // namespace engine::members
