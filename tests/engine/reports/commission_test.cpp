// The commission of an employee by mode, tiers and figures, as a table of cases; and the commission
// table of a period, matched by name.
#include "engine/reports/commission.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

namespace {

using engine::reports::CommissionFigures;
using engine::reports::CommissionTier;

// Percentage tiers 0-999.99 at 1 % and 1,000-5,000 at 2 %; fixed-amount tiers 0-999.99 for 30 and
// 1,000-5,000 for 80; each kind read only by its own mode.
const std::vector<CommissionTier> kTiers{{0, 999.99, 1, "一级", 0},   {1000, 5000, 2, "二级", 0},
                                         {0, 999.99, 30, "初级", 1}, {1000, 5000, 80, "高级", 1}};

// One row of the table. Modes are 1 per product, 2 percentage by tier, 3 percentage of profit and
// 4 fixed amount by tier; other values pay nothing.
struct CommissionCase {
    const char* what;
    int mode;
    // A percentage of profit, read by mode 3; the rows for no commission set it to 5 to show that
    // it is ignored there.
    double rate;
    std::vector<CommissionTier> tiers;
    // Sales total, profit and the sum of the lines' own commission, in that order; each mode pays
    // from one of them.
    CommissionFigures figures;
    const char* caption;
    double amount;
    // The name of the tier that was hit, the profit percentage in words, or the reason why no tier
    // applied.
    const char* note;
    // GoogleTest finds this friend by argument lookup and prints the case's name on a failure
    // instead of the struct's raw bytes.
    friend void PrintTo(const CommissionCase& c, std::ostream* out) { *out << c.what; }
};

class CommissionByMode : public ::testing::TestWithParam<CommissionCase> {};

TEST_P(CommissionByMode, GivesTheCaptionAmountAndNote)
{
    const CommissionCase& c = GetParam();
    const auto got = engine::reports::commissionOf(c.mode, c.rate, c.tiers, c.figures);
    // The caption follows from the mode alone, so it is expected even where the amount is 0.
    EXPECT_EQ(got.caption, c.caption);
    EXPECT_DOUBLE_EQ(got.amount, c.amount);
    EXPECT_EQ(got.note, c.note);
}

constexpr const char* kPercent = "按销售额分等级百分比提成";
constexpr const char* kFixed = "按销售额分等级固定金额提成";
// Given when a total other than 0 lies in no tier of the mode's kind. A total of exactly 0 has an
// empty note instead, even where a tier starts at 0.
constexpr const char* kNoTier = "销售金额不在提成等级中";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommissionByMode,
    ::testing::Values(
        CommissionCase{"percent at the first tier's upper bound", 2, 0, kTiers, {999.99, 0, 0}, kPercent, 9.9999, "一级"},
        CommissionCase{"percent in the gap between two tiers", 2, 0, kTiers, {999.995, 0, 0}, kPercent, 0, kNoTier},
        CommissionCase{"percent at the second tier's lower bound", 2, 0, kTiers, {1000, 0, 0}, kPercent, 20, "二级"},
        CommissionCase{"percent at the second tier's upper bound", 2, 0, kTiers, {5000, 0, 0}, kPercent, 100, "二级"},
        CommissionCase{"percent above every tier", 2, 0, kTiers, {5000.01, 0, 0}, kPercent, 0, kNoTier},
        CommissionCase{"percent without any tier", 2, 0, {}, {500, 0, 0}, kPercent, 0, kNoTier},
        CommissionCase{"percent of a negative total lies in no tier", 2, 0, kTiers, {-20, 0, 0}, kPercent, 0, kNoTier},
        CommissionCase{"percent reads no fixed amount tier", 2, 0, {{0, 100, 50, "固定", 1}}, {10, 0, 0}, kPercent, 0, kNoTier},
        CommissionCase{"fixed amount at 1000", 4, 0, kTiers, {1000, 0, 0}, kFixed, 80, "高级"},
        CommissionCase{"fixed amount without a sale earns nothing though a tier starts at 0", 4, 0, kTiers, {0, 0, 0}, kFixed, 0, ""},
        CommissionCase{"percent without a sale earns nothing", 2, 0, kTiers, {0, 0, 0}, kPercent, 0, ""},
        CommissionCase{"fixed amount of a single cent", 4, 0, kTiers, {0.01, 0, 0}, kFixed, 30, "初级"},
        CommissionCase{"fixed amount in the gap", 4, 0, kTiers, {999.995, 0, 0}, kFixed, 0, kNoTier},
        CommissionCase{"fixed amount reads no percentage tier", 4, 0, {{0, 100, 5, "比例", 0}}, {10, 0, 0}, kFixed, 0, kNoTier},
        CommissionCase{"fixed amount of returns larger than sales", 4, 0, kTiers, {-0.01, 0, 0}, kFixed, 0, kNoTier},
        CommissionCase{"profit percent rounded half to even", 3, 2.5, {}, {900, 333.33, 0}, "按销售利润百分比提成", 8.3332, "按销售利润的2.5%提成"},
        CommissionCase{"profit percent of a negative profit", 3, 10, {}, {100, -50, 0}, "按销售利润百分比提成", -5, "按销售利润的10%提成"},
        CommissionCase{"per product sums the lines' commission", 1, 0, kTiers, {1000, 10, 12.34}, "按商品销售提成", 12.34, ""},
        CommissionCase{"per product with returns", 1, 0, {}, {-10, -2, -1.5}, "按商品销售提成", -1.5, ""},
        CommissionCase{"no commission", 0, 5, kTiers, {1000, 500, 7}, "不提成", 0, ""},
        CommissionCase{"an unknown mode counts as none", 7, 5, kTiers, {1000, 500, 7}, "不提成", 0, ""},
        CommissionCase{"a negative mode counts as none", -1, 5, kTiers, {1000, 500, 7}, "不提成", 0, ""}),
    [](const ::testing::TestParamInfo<CommissionCase>& info) { return testing_support::CaseName(info.param.what); });

// The employee list decides which rows there are and their order; figures and tiers are only
// looked up by name.
TEST(CommissionTable, KeepsTheEmployeesOrderAndMatchesFiguresAndTiersByName)
{
    using namespace engine::reports;
    // 王五 is stopped: he still gets his row. 赵六 and 孙七 sold nothing. 李四's tiers are not 张三's.
    const std::vector<CommissionEmployee> employees{{"张三", 2, 0}, {"王五", 3, 10}, {"李四", 4, 0}, {"赵六", 1, 0}, {"孙七", 4, 0}};
    // The last name is not among the employees, so its figures must not produce a row: five are
    // expected, not six.
    const std::map<std::string, CommissionFigures> figures{{"张三", {1500, 300, 4}}, {"王五", {200, 80, 0}}, {"李四", {1500, 100, 0}},
                                                           {"无名", {9999, 999, 99}}};
    const std::vector<NamedCommissionTier> tiers{{"张三", {1000, 5000, 2, "二级", 0}}, {"李四", {0, 1000, 66, "低", 1}},
                                                 {"孙七", {0, 1000, 100, "底", 1}}};
    const auto rows = commissionTable(employees, figures, tiers);
    // Stops the test here on a wrong count, since the lines below index the rows.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].employee, "张三");
    EXPECT_DOUBLE_EQ(rows[0].sales, 1500);
    // 1500 lies in the employee's own tier from 1000 to 5000, and 2 % of it is 30.
    EXPECT_DOUBLE_EQ(rows[0].commission.amount, 30);
    EXPECT_EQ(rows[1].employee, "王五");
    // Mode 3 takes 10 % of the profit of 80, not of the sales of 200.
    EXPECT_DOUBLE_EQ(rows[1].commission.amount, 8);
    EXPECT_EQ(rows[2].commission.note, kNoTier) << "1500 is above 李四's only tier";
    EXPECT_EQ(rows[3].employee, "赵六");
    // An employee without figures is reported with zeros and keeps the mode from the employee
    // list.
    EXPECT_DOUBLE_EQ(rows[3].sales, 0);
    EXPECT_DOUBLE_EQ(rows[3].commission.amount, 0);
    EXPECT_EQ(rows[3].mode, 1);
    EXPECT_DOUBLE_EQ(rows[4].commission.amount, 0) << "孙七 sold nothing: no fixed amount of his tier from 0";
}

} // namespace
