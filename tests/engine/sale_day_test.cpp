// The day of a sale as the server reads it from an uploaded sale: its time, its weekday and its lunar
// date (by which lunar birthdays earn their points).
#include "engine/calendar/lunar_date.h"
#include "engine/members/points_earned.h"
#include "engine/posting/document_bookkeeping.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

namespace {

struct TLunarCase {
    const char* solar;
    const char* lunar; // "MM-DD", empty outside the tables or for no date
};

class LunarMonthDay : public ::testing::TestWithParam<TLunarCase> {};

TEST_P(LunarMonthDay, IsTheLunarDateOfTheSolarDay)
{
    EXPECT_EQ(engine::calendar::lunarMonthDay(GetParam().solar), GetParam().lunar);
}

INSTANTIATE_TEST_SUITE_P(Days, LunarMonthDay,
                         ::testing::Values(TLunarCase{"2024-02-10", "01-01"}, TLunarCase{"2023-01-22 09:30:00", "01-01"},
                                           TLunarCase{"2026-02-17", "01-01"}, TLunarCase{"2020-05-23", "04-01"},
                                           TLunarCase{"2020-04-23", "04-01"}, TLunarCase{"1901-01-01", "11-11"},
                                           TLunarCase{"2051-02-11", ""},
                                           TLunarCase{"1900-12-31", ""}, TLunarCase{"2024-13-01", ""}, TLunarCase{"今天", ""}),
                         testing_support::NamedBy<&TLunarCase::solar>());

TEST(SaleDay, TheWeekdayOfTheSalesOwnDate)
{
    EXPECT_EQ(engine::members::PointsDay::of("2026-12-15 18:30:00").weekday, 3); // a Tuesday
    EXPECT_EQ(engine::members::PointsDay::of("2024-02-10").weekday, 7);          // a Saturday
    EXPECT_EQ(engine::members::PointsDay::of("2024-02-10").date, "2024-02-10");
}

TEST(SaleDay, OnlyAFullDateAndTimeGivesAPostingTime)
{
    const auto at = engine::posting::PostingTime::of("2026-12-14 18:30:05");
    ASSERT_TRUE(at);
    EXPECT_EQ(at->day, "20261214");
    EXPECT_EQ(at->dateTime, "2026-12-14 18:30:05");
    for (const char* wrong : {"2026-12-14", "2026-13-14 18:30:05", "2026-12-14 24:00:00", "2026-12-14T18:30:05", "", "x026-12-14 18:30:05"})
        EXPECT_FALSE(engine::posting::PostingTime::of(wrong)) << wrong;
}

} // namespace
