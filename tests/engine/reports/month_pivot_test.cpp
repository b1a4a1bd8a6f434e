// The month pivot of the month analyses as a table of grouped rows and the rows they give.
#include "engine/reports/month_pivot.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using engine::reports::MonthGroup;

// "id|name|year qty|year amount|m:qty:amount ..." listing only the months that are not zero.
std::string PivotText(const std::vector<engine::reports::MonthPivotRow>& rows)
{
    // Each row starts with product id, unit, and the year's quantity and amount. Default stream
    // formatting drops trailing zeros, so an amount reads 60 and not 60.0000.
    std::ostringstream out;
    for (const auto& r : rows) {
        out << r.productId << '|' << r.unit << '|' << r.quantity << '|' << r.amount << '|';
        // The month arrays start at index 0 for January, hence the + 1 in print. A month is listed
        // if either its quantity or its amount is not zero.
        for (int m = 0; m < 12; ++m)
            if (r.quantities[m] != 0 || r.amounts[m] != 0) out << (m + 1) << ':' << r.quantities[m] << ':' << r.amounts[m] << ' ';
        out << ';';
    }
    return out.str();
}

struct PivotCase {
    const char* what;
    // Each group gives product id, name, unit, one more text, the month from 1 to 12, quantity and
    // amount.
    std::vector<MonthGroup> groups;
    const char* rows;
    friend void PrintTo(const PivotCase& c, std::ostream* out) { *out << c.what; }
};

class MonthPivot : public ::testing::TestWithParam<PivotCase> {};

TEST_P(MonthPivot, LaysTheGroupsOutByProductAndMonth)
{
    EXPECT_EQ(PivotText(engine::reports::pivotByMonth(GetParam().groups)), GetParam().rows);
}

// Groups of the same product and month add up even with another product between them: 6 + 2 = 8
// and 1200 + 420 = 1620. Returns reduce the year, as 5 - 2 = 3 and 100 - 40 = 60. A product whose
// sales cancel out keeps its row, but months 0 and 13 create none.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonthPivot,
    ::testing::Values(
        PivotCase{"sold in March and returned in full in March", {{"P1", "奶粉", "罐", "", 3, 0, 0}}, "P1|罐|0|0|;"},
        PivotCase{"a return in another month",
                  {{"P1", "奶粉", "罐", "", 3, 5, 100}, {"P1", "奶粉", "罐", "", 4, -2, -40}},
                  "P1|罐|3|60|3:5:100 4:-2:-40 ;"},
        PivotCase{"a month delivered in two parts adds up",
                  {{"P1", "奶粉", "罐", "", 3, 6, 1200}, {"P2", "湿巾", "包", "", 3, 1, 9.9}, {"P1", "奶粉", "罐", "", 3, 2, 420}},
                  "P1|罐|8|1620|3:8:1620 ;P2|包|1|9.9|3:1:9.9 ;"},
        PivotCase{"products in the order they first arrive",
                  {{"P2", "湿巾", "包", "", 1, 1, 1}, {"P1", "奶粉", "罐", "", 12, 1, 2}, {"P2", "湿巾", "包", "", 12, 3, 3}},
                  "P2|包|4|4|1:1:1 12:3:3 ;P1|罐|1|2|12:1:2 ;"},
        PivotCase{"amounts rounded to four decimals", {{"P1", "奶粉", "罐", "", 2, 3, 10.000049}}, "P1|罐|3|10|2:3:10 ;"},
        PivotCase{"a group without a month counts nowhere", {{"P1", "奶粉", "罐", "", 0, 3, 10}, {"P1", "奶粉", "罐", "", 13, 3, 10}}, ""}),
    [](const ::testing::TestParamInfo<PivotCase>& info) { return testing_support::CaseName(info.param.what); });

// Text without a month from 01 to 12 after a dash gives 0, a month the pivot leaves out.
TEST(MonthOfDate, ReadsTheMonthOfADayOrMonthText)
{
    EXPECT_EQ(engine::reports::monthOfDate("2026-03"), 3);
    EXPECT_EQ(engine::reports::monthOfDate("2026-12-31 23:59"), 12);
    EXPECT_EQ(engine::reports::monthOfDate("2026-13"), 0);
    EXPECT_EQ(engine::reports::monthOfDate("2026-00"), 0);
    EXPECT_EQ(engine::reports::monthOfDate("2026"), 0);
    EXPECT_EQ(engine::reports::monthOfDate("2026/03"), 0);
}

} // namespace
