// Money: a signed 64-bit amount times 10,000 — parsing, text, conversion from floating values and exact sums.
#include "engine/common/money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Money;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// raw counts ten-thousandths, so the text 12.3 stands beside 123000.
struct ParseCase {
    std::string text;
    std::int64_t raw;
};

} // namespace

TEST(Money, ParseGoodTexts)
{
    // 12.34565 lies halfway between 123456 and 123457 and goes to the even 123456, while 12.34575
    // goes up to 123458. 12.345650001 is past the half and gives 123457, so digits after the fifth
    // decimal still count. The last text has 21 digits, more than a 64-bit integer can gather, and
    // must still round down.
    const std::vector<ParseCase> cases = {
        {"0", 0},
        {"0.0", 0},
        {"0.00", 0},
        {"-0", 0},
        {"0.05", 500},
        {"12.3", 123000},
        {"-12.3", -123000},
        {"100.50", 1005000},
        {"1000000000.00", 10000000000000LL},
        {"-1000000000.00", -10000000000000LL},
        {"12", 120000},
        {"+12", 120000},
        {"-12.3456", -123456},
        {"0.0001", 1},
        {"-0.0001", -1},
        {"0007.50", 75000},
        {"99999999999.9999", 999999999999999LL},
        {"922337203685477.5807", kMax64},            // the largest amount there is
        {"-922337203685477.5807", -kMax64},
        // Further decimals round half to even; anything past the half rounds up.
        {"12.34565", 123456},
        {"12.34575", 123458},
        {"12.345650001", 123457},
        {"12.34564", 123456},
        {"12.345649999", 123456},
        {"-12.34565", -123456},
        {"-12.34575", -123458},
        {"-12.34564", -123456},
        {"0.00005", 0},
        {"0.00015", 2},
        {"0.000051", 1},
        {"0.000049", 0},
        {"-0.00005", 0},
        {"0.99995", 10000},
        {"9.99995", 100000},
        {"-9.99995", -100000},
        {"1.000050000", 10000},
        {"1.000150000", 10002},
        {"1.00004999999999999999", 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects 777, so a parse that returned true without writing its result would fail
        // the comparison below.
        Money m = Money::fromRaw(777);
        ASSERT_TRUE(Money::parse(c.text, m));
        EXPECT_EQ(m.raw(), c.raw);
    }
}

TEST(Money, ParseBadTexts)
{
    // The range is symmetric: -922337203685477.5808 would fit a 64-bit integer but is refused like
    // its positive twin. The last text is in range until it is rounded: its fifth decimal is an
    // exact half, the raw amount before it ends in the odd digit 7, and rounding to even would
    // step past the maximum.
    const std::vector<std::string> bad = {
        "", "-", "+", ".", "-.", "abc", "12a", "a12", "1,000.00", "12,30", "1e5", "1E5", "--1", "+-1", "1.2.3", "¥12", "12元",
        "12 34", "0x10", "nan", "inf", "1.5e", "١٢", "12\n3", "\t",
        // beyond the range of the raw amount
        "922337203685477.5808", "-922337203685477.5808", "922337203685478", "999999999999999", "1000000000000000",
        "99999999999999999999999", "922337203685477.58075",
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        Money m = Money::fromRaw(777);
        EXPECT_FALSE(Money::parse(text, m));
        EXPECT_EQ(m.raw(), 777) << "a refused text leaves the value alone";
    }
}

TEST(Money, ToString)
{
    struct Case {
        std::int64_t raw;
        int decimals;
        std::string text;
    };
    // Raw 12345 is 1.2345, which gives 1.235 at three decimals, where half to even would give
    // 1.234. Rounding must happen in one step from the raw amount: 12.345 taken first to 12.35 and
    // then to one decimal would give 12.4 instead of 12.3. The sign is settled after rounding, so
    // -49 prints without a minus.
    const std::vector<Case> cases = {
        {0, 2, "0.00"},
        {500, 2, "0.05"},
        {123000, 2, "12.30"},
        {-123000, 2, "-12.30"},
        {1005000, 2, "100.50"},
        {10000000000000LL, 2, "1000000000.00"},
        {-10000000000000LL, 2, "-1000000000.00"},
        {123000, 1, "12.3"},
        {123000, 4, "12.3000"},
        {123000, 0, "12"},
        {1, 4, "0.0001"},
        {-1, 4, "-0.0001"},
        {-123456, 4, "-12.3456"},
        // Rounded half away from zero to the decimals asked for.
        {50, 2, "0.01"},
        {-50, 2, "-0.01"},
        {49, 2, "0.00"},
        {-49, 2, "0.00"},          // no "-0.00"
        {5000, 0, "1"},
        {-5000, 0, "-1"},
        {4999, 0, "0"},
        {-4999, 0, "0"},
        {12345, 3, "1.235"},
        {-12345, 3, "-1.235"},
        {123450, 1, "12.3"},       // 12.345 -> 12.3 (the second decimal is 4)
        {123550, 1, "12.4"},
        {99995, 2, "10.00"},       // carries into the units
        {-99995, 2, "-10.00"},
        {999999999999999LL, 4, "99999999999.9999"},
        {kMax64, 4, "922337203685477.5807"},
        {-kMax64, 4, "-922337203685477.5807"},
        // Out-of-range decimals are clamped to 0..4.
        {123456, 7, "12.3456"},
        {123456, -1, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.raw) + " with " + std::to_string(c.decimals));
        EXPECT_EQ(Money::fromRaw(c.raw).toString(c.decimals), c.text);
    }
    EXPECT_EQ(Money::fromRaw(123000).toString(), "12.30") << "two decimals by default";
}

TEST(Money, ParseThenToStringGivesTheTextBack)
{
    // Only texts already in the printed form can come back unchanged: two decimals, no plus sign,
    // no spare leading zeros. 12.3 would return as 12.30.
    for (const std::string text : {"0.00", "0.05", "12.30", "-12.30", "100.50", "1000000000.00", "-0.01", "7.00"}) {
        Money m;
        ASSERT_TRUE(Money::parse(text, m)) << text;
        EXPECT_EQ(m.toString(2), text);
    }
    for (const std::string text : {"0.0001", "-0.0001", "12.3456", "99999999999.9999", "-922337203685477.5807"}) {
        Money m;
        ASSERT_TRUE(Money::parse(text, m)) << text;
        EXPECT_EQ(m.toString(4), text);
    }
}

TEST(Money, FromDoubleRoundsToFourDecimals)
{
    struct Case {
        double value;
        std::int64_t raw;
    };
    // Few of these decimals have an exact binary form, so the expected raw is that of the decimal
    // as written. 0.12345 makes 1234.5 and goes to the even 1234; 1.23455 makes 12345.5 and goes
    // to 12346. The sums and products carry a small binary error that must vanish in the rounding.
    const std::vector<Case> cases = {
        {0.0, 0},
        {-0.0, 0},
        {0.05, 500},
        {12.3, 123000},
        {-12.3, -123000},
        {100.5, 1005000},
        {1000000000.0, 10000000000000LL},
        {0.0001, 1},
        {-0.0001, -1},
        {12.3456, 123456},
        {-12.3456, -123456},
        {0.1 + 0.2, 3000},                 // 0.30000000000000004
        {0.3 - 0.1, 2000},                 // 0.19999999999999998
        {1.1 * 1.1, 12100},                // 1.2100000000000002
        {19.99 * 3, 599700},               // 59.97 in floating point
        {0.00005, 0},                      // half to even
        {-0.00005, 0},
        {0.00015, 2},
        {-0.00015, -2},
        {2.00005, 20000},
        {0.000051, 1},
        {0.12345, 1234},
        {1.23455, 12346},
        {12.34564, 123456},
        {12.34566, 123457},
        {0.000049, 0},
        {-0.000049, 0},
        {99999.99995, 1000000000},
        {1000000000.0001, 10000000000001LL},
        {99999999999.9999, 999999999999999LL},
        {123456789.12345678, 1234567891235LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Money::fromDouble(c.value).raw(), c.raw);
    }
}

TEST(Money, ToDoubleAndBack)
{
    // The largest raw here has 15 digits, which a double still keeps apart from its neighbours, so
    // the way back is exact.
    for (std::int64_t raw : {0LL, 1LL, -1LL, 500LL, 123456LL, -123456LL, 10000000000001LL, 999999999999999LL}) {
        const Money m = Money::fromRaw(raw);
        EXPECT_EQ(Money::fromDouble(m.toDouble()).raw(), raw) << raw;
    }
    // Exact equality is meant: the result has to be the double nearest to 12.3456, which is what
    // the literal is. Scaling by an inexact 0.0001 could miss it by the last bit.
    EXPECT_EQ(Money::fromRaw(123456).toDouble(), 12.3456);
    EXPECT_EQ(Money::fromRaw(-500).toDouble(), -0.05);
}

TEST(Money, RoundMoney)
{
    // The result is a double again, but it must be the very one the short literal names, so
    // 0.30000000000000004 becomes exactly 0.3. Ties follow fromDouble: -2.00015 makes -20001.5 and
    // goes to the even -20002.
    EXPECT_EQ(engine::roundMoney(0.1 + 0.2), 0.3);
    EXPECT_EQ(engine::roundMoney(12.34564), 12.3456);
    EXPECT_EQ(engine::roundMoney(12.34566), 12.3457);
    EXPECT_EQ(engine::roundMoney(-12.34566), -12.3457);
    EXPECT_EQ(engine::roundMoney(0.00005), 0.0);
    EXPECT_EQ(engine::roundMoney(0.00015), 0.0002);
    EXPECT_EQ(engine::roundMoney(-2.00015), -2.0002);
    EXPECT_EQ(engine::roundMoney(100.0), 100.0);
}

TEST(Money, FromUnits)
{
    EXPECT_EQ(Money::fromUnits(0).raw(), 0);
    EXPECT_EQ(Money::fromUnits(12).raw(), 120000);
    EXPECT_EQ(Money::fromUnits(-12).raw(), -120000);
    EXPECT_EQ(Money::fromUnits(1000000000).raw(), 10000000000000LL);
    // The running totals in the next test start from a default amount and count on it being zero.
    EXPECT_EQ(Money().raw(), 0);
}

TEST(Money, SumsAreExact)
{
    Money tenth;
    ASSERT_TRUE(Money::parse("0.1", tenth));
    Money sum;
    double floating = 0;
    for (int i = 0; i < 10; ++i) { sum += tenth; floating += 0.1; }
    EXPECT_EQ(sum.raw(), 10000);
    EXPECT_EQ(sum, Money::fromUnits(1));
    EXPECT_NE(floating, 1.0) << "the floating sum is not exact, which is why money is not a double";

    Money cent;
    ASSERT_TRUE(Money::parse("0.01", cent));
    Money many;
    // One cent is raw 100, and 100,000 of them make 10,000,000, which is 1000.00 with nothing lost
    // on the way.
    for (int i = 0; i < 100000; ++i) many += cent;
    EXPECT_EQ(many.toString(2), "1000.00");
    EXPECT_EQ(many.raw(), 10000000);

    Money smallest = Money::fromRaw(1);
    Money tiny;
    for (int i = 0; i < 1000000; ++i) tiny += smallest;
    EXPECT_EQ(tiny.toString(4), "100.0000");

    // A receipt: lines, a discount and a return cancel exactly.
    Money a, b, c, d;
    // In raw amounts: 1288000 + 3000 + 199900 = 1490900, the exact opposite of d.
    ASSERT_TRUE(Money::parse("128.80", a));
    ASSERT_TRUE(Money::parse("0.30", b));
    ASSERT_TRUE(Money::parse("19.99", c));
    ASSERT_TRUE(Money::parse("-149.09", d));
    EXPECT_EQ((a + b + c + d).raw(), 0);
    EXPECT_EQ((a + b + c).toString(2), "149.09");

    Money total = Money::fromUnits(100);
    total -= c;
    EXPECT_EQ(total.toString(2), "80.01");
    EXPECT_EQ((Money::fromUnits(1) - Money::fromRaw(1)).toString(4), "0.9999");
    EXPECT_EQ((-a).toString(2), "-128.80");

    // Large amounts stay exact.
    Money big;
    ASSERT_TRUE(Money::parse("100000000.0001", big));
    Money bigSum;
    // Raw 1000000000001 times 9000 is 9000000000009000, so the single ten-thousandth in each term
    // adds up to the .9000 at the end.
    for (int i = 0; i < 9000; ++i) bigSum += big;
    EXPECT_EQ(bigSum.toString(4), "900000000000.9000");
}

TEST(Money, Compares)
{
    EXPECT_LT(Money::fromRaw(-1), Money());
    EXPECT_GT(Money::fromRaw(1), Money());
    EXPECT_EQ(Money::fromUnits(1), Money::fromRaw(10000));
    EXPECT_NE(Money::fromRaw(1), Money::fromRaw(2));
    EXPECT_LE(Money::fromRaw(5), Money::fromRaw(5));
}
