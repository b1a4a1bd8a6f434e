// The points a member earns on a till sale: the three rules, special points, special-price goods and
// the multiple of a double-points day or a birthday, as pure computations of the scheme and the lines.
#include "engine/members/points_earned.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <vector>

using engine::members::PointsDay;
using engine::members::PointsLine;
using engine::members::PointsScheme;
using engine::members::pointsEarned;

namespace {

// Builds a scheme with just the rule and its block figures. Rules 1 and 2 leave the block figures
// at 0, as their rates come from the member type and from the line's class.
PointsScheme Rule(int rule, double blockAmount = 0, double pointsPerBlock = 0)
{
    PointsScheme s;
    s.rule = rule;
    s.blockAmount = blockAmount;
    s.pointsPerBlock = pointsPerBlock;
    return s;
}

PointsLine Line(double amount, double quantity = 1)
{
    PointsLine l;
    l.productId = "P";
    l.amount = amount;
    l.quantity = quantity;
    return l;
}
// Such a line earns perUnit for each unit whatever its amount: 3 units at 5 give 15 points.
// specialPrice marks it as a special-price line too, in which case the expected points no longer
// include that per-unit figure.
PointsLine SpecialPoints(double amount, double quantity, int perUnit, bool specialPrice = false)
{
    PointsLine l = Line(amount, quantity);
    l.specialPoints = true;
    l.pointsPerUnit = perUnit;
    l.specialPrice = specialPrice;
    return l;
}
PointsLine SpecialPrice(double amount)
{
    PointsLine l = Line(amount);
    l.specialPrice = true;
    return l;
}
// The rate is the money one point costs, not points per yuan: 45 at rate 10 gives 4.5, truncated
// to 4.
PointsLine InClass(double amount, double rate)
{
    PointsLine l = Line(amount);
    l.classRate = rate;
    return l;
}

// Weekdays count from Sunday as 1, so 3 is Tuesday; the last value says whether it is the member's
// birthday.
const PointsDay kPlainDay{"2024-03-05", 3, false}; // a Tuesday

struct PointsCase {
    const char* what;
    PointsScheme scheme;
    std::vector<PointsLine> lines;
    // The money received for the sale, which may be less than the lines add up to. Rule 1 counts
    // from this: 130 received at 20 a point gives 6, where the line's 150 would give 7.
    double base;
    // Money per point for the member's type, used by rule 1; 0 means no rate and gives no amount
    // points rather than a division by zero.
    double typeRate;
    long long points;
};

class PointsRules : public ::testing::TestWithParam<PointsCase> {};

TEST_P(PointsRules, EarnPointsAsTheSchemeSays)
{
    const PointsCase& c = GetParam();
    EXPECT_EQ(pointsEarned(c.scheme, c.lines, c.base, c.typeRate, kPlainDay), c.points) << c.what;
}

// Takes the scheme by value, so the caller's one stays as it was and the call can wrap Rule(...)
// inside the table.
PointsScheme NoSpecialPricePoints(PointsScheme s)
{
    s.specialPriceEarnsNothing = true;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointsRules,
    ::testing::Values(
        PointsCase{"rule 0: 9 blocks of 10 at 1.5 a block", Rule(0, 10, 1.5), {Line(99)}, 99, 0, 13},
        PointsCase{"rule 0: below one block", Rule(0, 10, 1.5), {Line(9.99)}, 9.99, 0, 0},
        PointsCase{"rule 0: no block amount, special points still count", Rule(0, 0, 1), {SpecialPoints(30, 3, 5)}, 30, 0, 15},
        PointsCase{"rule 0: a money quotient a hair below a whole block", Rule(0, 0.1, 1), {Line(0.3)}, 0.3, 0, 3},
        PointsCase{"rule 1: 130 of 150 received at 20 a point", Rule(1), {Line(150)}, 130, 20, 6},
        PointsCase{"rule 1: no member-type rate", Rule(1), {Line(150)}, 150, 0, 0},
        PointsCase{"rule 1: returned goods give negative points", Rule(1), {Line(-130, -1)}, -130, 20, -6},
        PointsCase{"rule 2: truncated per line, 4 + 4", Rule(2), {InClass(45, 10), InClass(45, 10)}, 90, 0, 8},
        PointsCase{"rule 2: a class of rate 0 earns nothing", Rule(2), {InClass(45, 0)}, 45, 0, 0},
        PointsCase{"rule 2: special-points lines earn only their own", Rule(2), {InClass(45, 10), [] {
                                                                                   PointsLine l = SpecialPoints(30, 3, 5);
                                                                                   // The class rate is set on purpose: if the line also
                                                                                   // earned by class, its 30 would add 3 points and the
                                                                                   // total would be 22 instead of 4 + 15 = 19.
                                                                                   l.classRate = 10;
                                                                                   return l;
                                                                               }()},
                   75, 0, 19},
        PointsCase{"special points: 5 a unit, 3 units, no amount points", Rule(1), {SpecialPoints(60, 3, 5)}, 60, 10, 15},
        PointsCase{"a special-price line earns amount points unless the scheme says no", Rule(1), {SpecialPrice(100)}, 100, 10, 10},
        PointsCase{"special-price goods earn nothing", NoSpecialPricePoints(Rule(1)), {SpecialPrice(100)}, 100, 10, 0},
        PointsCase{"special price and special points earn nothing", NoSpecialPricePoints(Rule(1)),
                   {SpecialPoints(100, 2, 5, true)}, 100, 10, 0},
        PointsCase{"special price and points without the rule: amount points only", Rule(1), {SpecialPoints(100, 2, 5, true)}, 100,
                   10, 10},
        PointsCase{"rule 2 skips special-price lines when they earn nothing", NoSpecialPricePoints(Rule(2)),
                   {[] {
                       PointsLine l = InClass(45, 10);
                       // By its class alone this line would earn 4 points, so the expected 0 comes
                       // from the special-price rule.
                       l.specialPrice = true;
                       return l;
                   }()},
                   45, 0, 0},
        PointsCase{"an unknown rule earns no amount points", Rule(7), {Line(100)}, 100, 10, 0}), testing_support::NamedBy<&PointsCase::what>());

struct MultipleCase {
    const char* what;
    // 1 marks days by the period from/to, 2 by the weekday text, and 0 marks none; the birthday
    // rule works beside it.
    int doubleKind;
    const char* from;
    const char* to;
    // Seven characters with Sunday first, where 1 marks the day.
    const char* weekdays;
    bool birthdayRule;
    PointsDay day;
    int multiple;
    long long points; // 10 amount points + 5 special points, times the multiple when the day earns it
};

class MultiplePoints : public ::testing::TestWithParam<MultipleCase> {};

TEST_P(MultiplePoints, MultiplyAmountAndSpecialPointsOnMarkedDays)
{
    const MultipleCase& c = GetParam();
    PointsScheme s = Rule(1);
    s.doubleKind = c.doubleKind;
    s.periodFrom = c.from;
    s.periodTo = c.to;
    s.weekdays = c.weekdays;
    s.birthdayMultiplies = c.birthdayRule;
    s.multiple = c.multiple;
    // The special-points line's 10 is taken out of the base of 110, leaving 100 at 10 a point: 10
    // + 5 = 15 points.
    EXPECT_EQ(pointsEarned(s, {Line(100), SpecialPoints(10, 1, 5)}, 110, 10, c.day), c.points) << c.what;
}

// Both period ends count, so a period ending on the day itself still doubles 15 to 30. Unusable
// settings (an end that is no date, a multiple of 0, a short weekday text) leave 15 as it is. In
// the birthday case the period lies in 2020, so the birthday alone makes 15 x 3 = 45.
INSTANTIATE_TEST_SUITE_P(
    Days, MultiplePoints,
    ::testing::Values(MultipleCase{"inside the period", 1, "2024-03-01", "2024-03-05", "", false, kPlainDay, 2, 30},
                      MultipleCase{"after the period", 1, "2024-03-01", "2024-03-04", "", false, kPlainDay, 2, 15},
                      MultipleCase{"a period end that is no date", 1, "2024-03-01", "soon", "", false, kPlainDay, 2, 15},
                      MultipleCase{"multiple 0 multiplies nothing", 1, "2024-03-01", "2024-03-31", "", false, kPlainDay, 0, 15},
                      MultipleCase{"0000001 marks Saturday", 2, "", "", "0000001", false, {"2024-03-09", 7, false}, 2, 30},
                      MultipleCase{"0000001 does not mark Tuesday", 2, "", "", "0000001", false, kPlainDay, 2, 15},
                      MultipleCase{"a short weekday mark counts as unmarked", 2, "", "", "1", false, {"2024-03-09", 7, false}, 2, 15},
                      MultipleCase{"birthday adds to the period rule", 1, "2020-01-01", "2020-01-02", "", true,
                                   {"2024-03-05", 3, true}, 3, 45},
                      MultipleCase{"a birthday without the birthday rule", 0, "", "", "", false, {"2024-03-05", 3, true}, 3, 15}), testing_support::NamedBy<&MultipleCase::what>());

} // namespace
