// The plain rules of the shift takings, the birthday windows and the business report's owner text.
#include "engine/business/birthday_window.h"
#include "engine/business/business_report.h"
#include "engine/business/shift_takings.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace engine::business;

// Checks the money, calendar and text rules behind the shift takings and the business report by
// comparing each result with a literal, without a database. The shift tests fill a ShiftTotals and
// rows of per-kind sums, and VariablesOf collects the pairs from shiftVariables into a map so that
// a test can look up a label. A label that is missing reads as an empty string and so fails its
// comparison, while a repeated one would keep its last value. The later tests take amounts,
// birthday windows, the owner text and the report parts in turn.
std::map<std::string, std::string> VariablesOf(const ShiftTotals& t, const std::vector<ShiftKindSums>& kinds = {})
{
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : shiftVariables(t, kinds)) out[name] = value;
    return out;
}

// The sign is turned for display only. Subtracting the stored -16 instead of adding it would give
// a profit of 61.
TEST(ShiftVariables, ALossStoredNegativeShowsPositiveAndLowersTheProfit)
{
    ShiftTotals t;
    t.due = 100;
    t.cost = 60;
    t.loss = -16;
    t.overflow = 5;
    auto v = VariablesOf(t, {{9, -16, -16, 16}});
    EXPECT_EQ(v["当日报损"], "16.00");
    EXPECT_EQ(v["报损出库"], "16.00");
    EXPECT_EQ(v["当日毛利"], "29.00"); // 100 - 60 - 16 + 5
}

// Each field has its own value, so a payment left out changes the sum: 10 + 1 + 2 + 3 + 4 + 5 + 6
// = 31, and the top-ups of 100 make 131. The 1000 of stored value is shown on its own line.
TEST(ShiftVariables, QrAndOtherPaymentsAreTakingsStoredValueIsNot)
{
    ShiftTotals t;
    t.cash = 10;
    t.storedValue = 1000;
    t.card = 1;
    t.voucher = 2;
    t.alipay = 3;
    t.wechat = 4;
    t.other1 = 5;
    t.other2 = 6;
    t.topUps = 100;
    auto v = VariablesOf(t);
    EXPECT_EQ(v["当日营业额"], "131.00");
    EXPECT_EQ(v["储值卡收费"], "1000.00");
    EXPECT_EQ(v["支付宝收费"], "3.00");
    EXPECT_EQ(v["其它2收费"], "6.00");
}

TEST(ShiftVariables, TheReturnsReduceTheirTotalsAndTheTransfersOutShowPositive)
{
    ShiftTotals t;
    auto v = VariablesOf(t, {{3, -40, -40, 40}, {5, -27, -27, 27}, {7, -48, -48, 48}, {4, 90, 81, 81}, {6, 10, 9, 9}});
    EXPECT_EQ(v["采购退货"], "-40.00");
    EXPECT_EQ(v["销售退货"], "-27.00");
    EXPECT_EQ(v["商品退货金额"], "-27.00");
    EXPECT_EQ(v["调拔出库"], "48.00");
    // 81 + 9 = 90, so the discounted figures count here; the second figures of the two rows would
    // give 90 + 10 = 100.
    EXPECT_EQ(v["商品销售金额"], "90.00"); // kinds 4 and 6
}

struct AmountCase {
    std::string what;
    double value;
    const char* text;
};
class AmountTexts : public ::testing::TestWithParam<AmountCase> {};
TEST_P(AmountTexts, TwoDecimals) { EXPECT_EQ(amountText(GetParam().value), GetParam().text); }
// Plain printf rounding would commonly print -0.001 as -0.00 and the exact tie 0.125 as 0.12, so
// both cases need handling of their own.
INSTANTIATE_TEST_SUITE_P(Amounts, AmountTexts,
                         ::testing::Values(AmountCase{"zero", 0, "0.00"}, AmountCase{"a tiny negative is not minus zero", -0.001, "0.00"},
                                           AmountCase{"half a cent rounds away from zero", 0.125, "0.13"},
                                           AmountCase{"a negative amount", -12.5, "-12.50"},
                                           AmountCase{"a float sum off by its last bit", 0.1 + 0.2, "0.30"}),
                         testing_support::NamedBy<&AmountCase::what>());

struct WindowCase {
    std::string what;
    CalendarDay first, last;
    std::vector<MonthDayRange> ranges;
};
class BirthdayWindows : public ::testing::TestWithParam<WindowCase> {};
TEST_P(BirthdayWindows, Split) { EXPECT_EQ(birthdayRanges(GetParam().first, GetParam().last), GetParam().ranges); }
// A window over one year end is split, because month-day texts restart at 01-01. Once it covers
// each day of the year it becomes 01-01 to 12-31; splitting 2026-12-30 to 2028-01-02 by its ends
// would lose nearly all of 2027.
INSTANTIATE_TEST_SUITE_P(
    Windows, BirthdayWindows,
    ::testing::Values(WindowCase{"one day", {2026, 3, 10}, {2026, 3, 10}, {{"03-10", "03-10"}}},
                      WindowCase{"within a year", {2026, 3, 10}, {2026, 4, 2}, {{"03-10", "04-02"}}},
                      WindowCase{"over New Year", {2026, 12, 28}, {2027, 1, 4}, {{"12-28", "12-31"}, {"01-01", "01-04"}}},
                      WindowCase{"over the lunar new year", {2025, 12, 27}, {2026, 1, 3}, {{"12-27", "12-31"}, {"01-01", "01-03"}}},
                      WindowCase{"a whole year and more", {2026, 3, 10}, {2027, 3, 10}, {{"01-01", "12-31"}}},
                      WindowCase{"two years apart", {2026, 12, 30}, {2028, 1, 2}, {{"01-01", "12-31"}}}),
    testing_support::NamedBy<&WindowCase::what>());

TEST(OwnerText, DailyAndMonthlyCaptionsWithoutSeparators)
{
    // The values follow the order of the captions and go in as they stand: 1234.5 gets no second
    // decimal.
    const std::vector<std::string> values{"2026-03-01", "0", "180", "180", "120", "30", "0", "60", "1234.5"};
    EXPECT_EQ(ownerText(false, values), "(营业日报表)日期:2026-03-01入库金额:0出库金额:180销售金额:180销售成本:120销售欠款:30会员交费:0当日利润:60当日营业额:1234.5");
    EXPECT_EQ(ownerText(true, values).find("(营业月报表)日期:2026-03-01"), 0u);
    EXPECT_NE(ownerText(true, values).find("当月利润:60当月营业额:1234.5"), std::string::npos);
}

TEST(ReportParts, EveryPartNamesOnlyKnownColumnsAndTheDailyLedgerLeavesReceiptsOut)
{
    const auto& columns = partColumns();
    for (const ReportPart& part : reportParts())
        for (const PartSum& sum : part.sums) EXPECT_NE(std::find(columns.begin(), columns.end(), sum.column), columns.end()) << sum.column;
    // The part is found by its index, so putting another part before it breaks these three checks.
    EXPECT_STREQ(reportParts()[1].table, "PJ_CK");
    EXPECT_STREQ(reportParts()[1].rows, "");
    EXPECT_STREQ(reportParts()[1].dailyRows, "Dj_zt<>3");
}

} // namespace
