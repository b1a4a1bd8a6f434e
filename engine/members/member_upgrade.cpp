/*
 * Moves a member to another type once its accumulated spending falls inside that type's range, and
 * words such a range for display. The database routine reads the spending and the type list, hands
 * both to the range search, and writes when the answer differs from the present type. It works on
 * the caller's connection and begins no transaction itself.
 */
#include "engine/members/member_upgrade.h"

#include "engine/posting/posting_connection.h"

namespace engine {

namespace {

std::string plain(Money amount)
{
    // Stripping zeros relies on the text having a decimal point: 1000.0000 stops at "1000." and
    // then loses the point, while a bare 100 would shrink to 1.
    std::string text = amount.toString(4);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

} // namespace

std::string upgradedMemberType(const std::vector<MemberTypeRange>& types, Money spending)
{
    // Both ends are excluded, so spending of exactly 1000 fits neither 0..1000 nor 1000..5000.
    for (const MemberTypeRange& type : types)
        if (type.lower < spending && spending < type.upper) return type.name;
    return {};
}

void applyMemberUpgrade(posting::Connection& db, const std::string& memberId)
{
    posting::Query& member = db.query("select M_Consume, M_Type from Member where M_ID = ? and coalesce(zdsj, 0) <> 0");
    member.bind(1, memberId);
    if (!member.step()) return;
    const Money spending = Money::fromDouble(member.real(0));
    const std::string current = member.text(1);
    member.run();
    std::vector<MemberTypeRange> types;
    posting::Query& list = db.query("select M_T_Name, coalesce(sx, 0), coalesce(xx, 0) from Member_Type order by id");
    while (list.step()) types.push_back({list.text(0), Money::fromDouble(list.real(1)), Money::fromDouble(list.real(2))});
    const std::string type = upgradedMemberType(types, spending);
    // Writing the type the member has already would change nothing but cost an index entry per sale.
    if (type.empty() || type == current) return;
    posting::Query& move = db.query("update Member set M_Type = ? where M_ID = ?");
    move.bind(1, type).bind(2, memberId);
    move.run();
}

std::string upgradeRangeText(Money lower, Money upper)
{
    if (lower == Money() && upper == Money()) return "无";
    return "升级区间为：" + plain(lower) + "元至" + plain(upper) + "元";
}

} // namespace engine
