// The automatic member-type upgrade and the text of an upgrade range.
#include "engine/members/member_upgrade.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

using engine::Money;
using engine::MemberTypeRange;

namespace {

// Checks which member type a spending amount leads to and how an upgrade range is worded. The
// parameterized test runs each amount against this one list, whose order matters because
// overlapping ranges are settled by the first match. The list therefore holds a type with an empty
// 0 to 0 range, neighbours that share an end, and one range that overlaps two others. PrintTo
// turns each case into readable words for its test name.
const std::vector<MemberTypeRange> kTypes = {
    {"无区间", Money(), Money()},
    {"普通会员", Money(), Money::fromUnits(1000)},
    {"银卡会员", Money::fromUnits(1000), Money::fromUnits(5000)},
    {"重叠", Money::fromUnits(4000), Money::fromUnits(6000)},
    {"金卡会员", Money::fromUnits(5000), Money::fromUnits(1000000)},
};

struct UpgradeCase {
    double spending;
    const char* type; // "" keeps the member's type
};

void PrintTo(const UpgradeCase& c, std::ostream* os)
{
    std::string amount = std::to_string(c.spending);
    // Trimming stops at the decimal point, so 1000.000000 becomes 1000. and not 1; the next line
    // drops the bare point.
    amount.erase(amount.find_last_not_of('0') + 1);
    if (amount.back() == '.') amount.pop_back();
    // Signs and points become words: -5 reads minus 5, and 0.01 reads 0 point 01.
    for (const auto& [sign, word] : {std::pair{std::string("-"), std::string("minus ")}, {".", " point "}})
        if (const auto at = amount.find(sign); at != std::string::npos) amount.replace(at, 1, word);
    *os << "spending " << amount;
}

class MemberUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(MemberUpgrade, SpendingStrictlyInsideARangeChoosesTheFirstSuchType)
{
    EXPECT_EQ(engine::upgradedMemberType(kTypes, Money::fromDouble(GetParam().spending)), GetParam().type);
}

// Amounts one ten-thousandth to either side of 1000 show that the ends are exclusive. 5000 ends
// one range and starts another, so only the 4000 to 6000 range holds it; at 6000 that range is
// closed too and the last type applies.
INSTANTIATE_TEST_SUITE_P(Boundaries, MemberUpgrade,
                         ::testing::Values(UpgradeCase{0, ""},              // 0 lies in no range, not even 0..0
                                           UpgradeCase{0.01, "普通会员"},
                                           UpgradeCase{999.9999, "普通会员"},
                                           UpgradeCase{1000, ""},           // an end itself belongs to no range
                                           UpgradeCase{1000.0001, "银卡会员"},
                                           UpgradeCase{4500, "银卡会员"},   // overlap: the first type found
                                           UpgradeCase{5000, "重叠"},
                                           UpgradeCase{6000, "金卡会员"},
                                           UpgradeCase{1000000, ""},
                                           UpgradeCase{-5, ""}), testing_support::PrintedName());

TEST(MemberUpgradeRange, TextShowsBothEndsOrNone)
{
    EXPECT_EQ(engine::upgradeRangeText(Money(), Money()), "无");
    EXPECT_EQ(engine::upgradeRangeText(Money::fromUnits(1000), Money::fromUnits(5000)), "升级区间为：1000元至5000元");
    EXPECT_EQ(engine::upgradeRangeText(Money::fromDouble(99.5), Money::fromDouble(100.25)), "升级区间为：99.5元至100.25元");
    // A zero lower end is still written out. Only when both ends are zero does the text say that
    // there is no range.
    EXPECT_EQ(engine::upgradeRangeText(Money(), Money::fromUnits(800)), "升级区间为：0元至800元");
}

} // namespace
