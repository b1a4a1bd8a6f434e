// The till's price rule: retail discount, special prices by each date mode, member schemes,
// per-member-type rates and the day edges, as one table of cases.
#include "engine/pricing/price_rule.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace engine::pricing;
using engine::Money;

// Expected prices go through Money as well, so they compare exactly and not as doubles.
Money yuan(double v) { return Money::fromDouble(v); }

// The rule carries a 0.9 retail discount besides its special prices, so each outcome on a retail
// price of 100 shows in the figure: 80 is the special price, 70 the member's special price, and 90
// means the special did not apply that day.
PriceRule special(int mode, std::string rq1 = {}, std::string rq2 = {}, std::string rq3 = {})
{
    PriceRule r;
    r.dzl = 0.9;
    r.sptj = true;
    r.tjje = yuan(80);
    r.hytjje = yuan(70);
    // Mode 0 has no date limit, 1 reads rq1 to rq2 as a range with both ends included, and 2 reads
    // rq3 as a weekday mask and ignores the dates. Other modes never count.
    r.rq_zt = mode;
    r.rq1 = std::move(rq1);
    r.rq2 = std::move(rq2);
    r.rq3 = std::move(rq3);
    return r;
}

// Scheme 0 gives a member the lower of the retail discount and the member's own; scheme 1
// multiplies the two.
PriceRule discountOnly(double dzl, int scheme = 0)
{
    PriceRule r;
    r.dzl = dzl;
    r.zsz_zt = scheme;
    return r;
}

// No type rate is not the same as a type rate of 1: the latter still replaces both other discounts
// and moves the base to the retail price.
Buyer member(double own, std::optional<double> typeRate = std::nullopt)
{
    Buyer b;
    b.member = true;
    b.memberDiscount = own;
    b.memberTypeRate = typeRate;
    return b;
}

// Retail price first, then member price; they differ so that a result shows which of them was the
// base.
const ProductPrices kPrices{yuan(100), yuan(95)};

} // namespace

// Members start from the member price of 95: the lower of 0.9 and 0.8 gives 76, and rate on rate
// gives 95 x 0.72 = 68.4. A member-type rate starts from the retail price instead, so 0.95 gives
// 100 x 0.95 = 95. Stored rates outside the range above 0 up to 1 read as 1, so bad data neither
// raises a price nor gives goods away.
TEST(PriceRule, PriceTable)
{
    struct Case {
        const char* what;
        PriceRule rule;
        Buyer buyer;
        std::string today;
        double price;
        PriceSource source;
        // The default lets a row leave its prices out; the last row sets a member price of 0 to
        // reach the fallback to retail.
        ProductPrices prices = kPrices;
    };
    // 2024-05-05 is a Sunday, 2024-05-11 a Saturday, 2024-05-08 a Wednesday.
    const std::vector<Case> cases = {
        {"no rule: retail price", PriceRule{}, Buyer{}, "2024-05-08", 100, PriceSource::Retail},
        {"retail discount for a walk-in", discountOnly(0.85), Buyer{}, "2024-05-08", 85, PriceSource::Retail},
        {"lowest rate: member's own is lower", discountOnly(0.9, 0), member(0.8), "2024-05-08", 76, PriceSource::Member},
        {"lowest rate: retail discount is lower", discountOnly(0.7, 0), member(0.8), "2024-05-08", 66.5, PriceSource::Member},
        {"rate on rate", discountOnly(0.9, 1), member(0.8), "2024-05-08", 68.4, PriceSource::Member},
        {"member-type rate replaces both, on the retail price", discountOnly(0.5, 1), member(0.5, 0.95), "2024-05-08", 95, PriceSource::Member},
        {"member-type rate of 1 ignores the retail discount", discountOnly(0.5), member(0.5, 1.0), "2024-05-08", 100, PriceSource::Member},
        {"special, no limit, walk-in", special(0), Buyer{}, "2024-05-08", 80, PriceSource::SpecialPrice},
        {"special, no limit, member", special(0), member(0.5), "2024-05-08", 70, PriceSource::MemberSpecialPrice},
        {"special wins over a member-type rate", special(0), member(0.5, 0.3), "2024-05-08", 70, PriceSource::MemberSpecialPrice},
        {"special off keeps the retail discount", [] { auto r = special(0); r.sptj = false; return r; }(), Buyer{}, "2024-05-08", 90, PriceSource::Retail},
        {"range: first day counts", special(1, "2024-05-01", "2024-05-03"), Buyer{}, "2024-05-01", 80, PriceSource::SpecialPrice},
        {"range: last day counts", special(1, "2024-05-01", "2024-05-03"), Buyer{}, "2024-05-03", 80, PriceSource::SpecialPrice},
        {"range: day before", special(1, "2024-05-01", "2024-05-03"), Buyer{}, "2024-04-30", 90, PriceSource::Retail},
        {"range: day after", special(1, "2024-05-01", "2024-05-03"), Buyer{}, "2024-05-04", 90, PriceSource::Retail},
        {"range: one day", special(1, "2024-05-02", "2024-05-02"), member(1), "2024-05-02", 70, PriceSource::MemberSpecialPrice},
        {"range: month edge", special(1, "2024-01-31", "2024-02-01"), Buyer{}, "2024-02-01", 80, PriceSource::SpecialPrice},
        {"range: today with a time", special(1, "2024-05-01", "2024-05-03"), Buyer{}, "2024-05-03 23:59:59", 80, PriceSource::SpecialPrice},
        {"range: empty dates never count", special(1), Buyer{}, "2024-05-03", 90, PriceSource::Retail},
        {"weekdays: Sunday at position 1", special(2, "", "", "1000001"), Buyer{}, "2024-05-05", 80, PriceSource::SpecialPrice},
        {"weekdays: Saturday at position 7", special(2, "", "", "1000001"), Buyer{}, "2024-05-11", 80, PriceSource::SpecialPrice},
        {"weekdays: Wednesday not ticked", special(2, "", "", "1000001"), Buyer{}, "2024-05-08", 90, PriceSource::Retail},
        {"weekdays: Wednesday ticked", special(2, "", "", "0001000"), member(1), "2024-05-08", 70, PriceSource::MemberSpecialPrice},
        {"weekdays: dates are ignored", special(2, "2030-01-01", "2030-01-02", "0001000"), Buyer{}, "2024-05-08", 80, PriceSource::SpecialPrice},
        {"weekdays: empty mask", special(2), Buyer{}, "2024-05-05", 90, PriceSource::Retail},
        {"weekdays: short mask", special(2, "", "", "11"), Buyer{}, "2024-05-11", 90, PriceSource::Retail},
        {"unknown date mode never counts", special(7), Buyer{}, "2024-05-08", 90, PriceSource::Retail},
        {"stored rate above 1 reads as 1", discountOnly(1.2), Buyer{}, "2024-05-08", 100, PriceSource::Retail},
        {"stored rate 0 reads as 1, not free", discountOnly(0), Buyer{}, "2024-05-08", 100, PriceSource::Retail},
        {"negative stored rate reads as 1", discountOnly(-0.5), member(-1), "2024-05-08", 95, PriceSource::Member},
        {"member price 0 falls back to retail", discountOnly(0.9), member(1), "2024-05-08", 90, PriceSource::Member, {yuan(100), Money()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = tillPrice(c.rule, c.prices, c.buyer, c.today);
        EXPECT_EQ(out.price, yuan(c.price)) << out.price.toString(4);
        // The price alone does not tell the path: 90 is a Retail result in some rows and a Member
        // result in the last one.
        EXPECT_EQ(out.source, c.source);
    }
}

TEST(PriceRule, PriceKeepsFourDecimals)
{
    const auto out = tillPrice(discountOnly(0.333), {yuan(9.99), yuan(9.99)}, Buyer{}, "2024-05-08");
    // raw() counts ten-thousandths, so 3.32667 must be rounded to 33267; cutting it off would give
    // 33266.
    EXPECT_EQ(out.price.raw(), 33267);  // 9.99 x 0.333 = 3.32667
    EXPECT_DOUBLE_EQ(out.rate, 0.333);
    // The base price is reported before the discount.
    EXPECT_EQ(out.basePrice, yuan(9.99));
}

// Positions run from Sunday as 1 to Saturday as 7, the same order as the mask's characters. Text
// that is no real date gives 0, which is no position in a mask: 2023-02-29 fails where the leap
// day 2000-02-29 gives 3. A time after the date does no harm.
TEST(PriceRule, WeekdayPositions)
{
    struct Case {
        const char* day;
        int position;
    };
    const std::vector<Case> cases = {
        {"2024-05-05", 1}, {"2024-05-06", 2}, {"2024-05-08", 4}, {"2024-05-11", 7}, {"2000-02-29", 3},
        {"2024-05-11 10:00", 7}, {"2023-02-29", 0}, {"2024-13-01", 0}, {"", 0}, {"2024/05/05", 0}, {"abcd-ef-gh", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(weekdayPosition(c.day), c.position);
    }
    // Ticks come in Sunday first, so this is Sunday and Saturday; with no ticks the mask still has
    // its full seven characters.
    EXPECT_EQ(weekdayMask({true, false, false, false, false, false, true}), "1000001");
    EXPECT_EQ(weekdayMask({}), "0000000");
}

// A typed rate must be above 0 to be accepted, and one above 1 is accepted but stored as 1.
TEST(PriceRule, TypedRates)
{
    struct Case {
        double typed;
        bool accepted;
        double stored;
    };
    const std::vector<Case> cases = {{1.0, true, 1.0}, {0.85, true, 0.85}, {1.5, true, 1.0}, {0.001, true, 0.001},
                                     {0.0, false, 0.0}, {-0.2, false, -0.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(rateAccepted(c.typed), c.accepted);
        // A refused rate is never stored, so the stored column of those rows is not checked.
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(storedRate(c.typed), c.stored);
        }
    }
    // NaN compares false with everything, so a check written as "refuse if not above 0" catches it
    // while "refuse if 0 or less" would let it in.
    EXPECT_FALSE(rateAccepted(std::numeric_limits<double>::quiet_NaN()));
}
