#include "engine/members/member_upgrade.h"

namespace engine {

namespace {

std::string plain(Money amount)
{
    std::string text = amount.toString(4);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

} // namespace

std::string upgradedMemberType(const std::vector<MemberTypeRange>& types, Money spending)
{
    for (const MemberTypeRange& type : types)
        if (type.lower < spending && spending < type.upper) return type.name;
    return {};
}

std::string upgradeRangeText(Money lower, Money upper)
{
    if (lower == Money() && upper == Money()) return "无";
    return "升级区间为：" + plain(lower) + "元至" + plain(upper) + "元";
}

} // namespace engine
