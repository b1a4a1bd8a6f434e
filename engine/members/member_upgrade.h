#pragma once
// The automatic member-type upgrade, applied alike by the server and by the till's offline posting: a
// member whose automatic upgrade is on belongs in the first type (in the types' order) whose upgrade
// range holds its accumulated spending strictly, lower < spending < upper. A range 0..0 holds nothing.
#include "engine/common/money.h"

#include <string>
#include <vector>

namespace engine {

namespace posting { class Connection; }

struct MemberTypeRange {
    std::string name;
    Money lower; // sx
    Money upper; // xx
};

// The type the member belongs in; empty when no range holds the spending (the member keeps its type).
std::string upgradedMemberType(const std::vector<MemberTypeRange>& types, Money spending);

// Moves the member into upgradedMemberType() of its spending M_Consume, when its automatic upgrade
// (zdsj) is on and a range holds the spending; the types are taken in their order (id).
void applyMemberUpgrade(posting::Connection& db, const std::string& memberId);

// The range as the type lists show it (sjbz): "升级区间为：" + lower + "元至" + upper + "元", or "无" when
// both ends are 0. Amounts are written without trailing zeros.
std::string upgradeRangeText(Money lower, Money upper);

} // namespace engine
