/*
 * Turns the lines of a sale into the whole number of points it earns. The overload that takes a
 * connection looks up the member type's rate, the class rates and the birthday, then hands over to
 * the overload that works from its arguments alone. That one sums the lines, applies the scheme's
 * rule, adds the special points, truncates, and then applies the multiple. The scheme and the day
 * are supplied by the caller, through readPointsScheme and PointsDay.
 */
#include "engine/members/points_earned.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine::members {

using posting::Connection;
using posting::Query;

namespace {

// A scheme date "yyyy-mm-dd[ ...]" as its first ten characters; empty when it is not a date.
std::string schemeDate(const std::string& text)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return {};
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[static_cast<std::size_t>(i)] < '0' || text[static_cast<std::size_t>(i)] > '9') return {};
    // The digits were checked above, so stoi cannot throw here. Day 31 passes for every month,
    // since the result is compared as text and not used as a calendar date.
    const int month = std::stoi(text.substr(5, 2)), day = std::stoi(text.substr(8, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31) return {};
    return text.substr(0, 10);
}

// a / b truncated toward zero; amounts are money values, so a quotient a hair below a whole number
// (0.3 / 0.1) is that whole number.
double truncatedQuotient(double a, double b)
{
    // Callers rule out b == 0 first. The nudge takes the quotient's sign, so a return mirrors its
    // sale: -0.3 / 0.1 gives -3.
    const double q = a / b;
    return std::trunc(q + (q >= 0 ? 1e-9 : -1e-9));
}

double amountBasedPoints(const PointsScheme& s, const std::vector<PointsLine>& lines, const PointsSums& sums, double base,
                         double memberTypeRate)
{
    const double specialPrice = s.specialPriceEarnsNothing ? sums.specialPriceAmount : 0;
    const double amount = base - sums.specialPointsAmount - specialPrice + sums.specialPriceAndPointsAmount;
    switch (static_cast<PointsRuleKind>(s.rule)) {
    case PointsRuleKind::PerAmountBlock:
        if (s.blockAmount == 0) return 0;
        // Whole blocks are counted first and the points truncated after: 350 yuan in blocks of 100
        // at 1.5 points is 3 blocks, 4.5 points, so 4.
        return std::trunc(s.pointsPerBlock * truncatedQuotient(amount, s.blockAmount));
    case PointsRuleKind::PerMemberTypeRate:
        if (memberTypeRate == 0) return 0;
        return truncatedQuotient(amount, memberTypeRate);
    case PointsRuleKind::PerClassRate: {
        double points = 0;
        // This rule works from the line amounts and not from base. Each line is truncated by
        // itself: two lines of 15 yuan at 10 yuan per point give 1 + 1 = 2 points, not 3.
        for (const PointsLine& l : lines) {
            if (l.specialPoints || (s.specialPriceEarnsNothing && l.specialPrice) || l.classRate == 0) continue;
            points += truncatedQuotient(l.amount, l.classRate);
        }
        return points;
    }
    }
    // A rule number outside the three kinds ends here: no amount-based points, though the caller
    // still adds the special points.
    return 0;
}

} // namespace

PointsScheme readPointsScheme(Connection& db)
{
    PointsScheme s;
    Query& q = db.query("select coalesce(jf_zt, 1), coalesce(jf_je, 0), coalesce(jf_jf, 0), coalesce(jf_Double_zt, 0), "
                        "coalesce(rq1, ''), coalesce(rq2, ''), coalesce(rq3, ''), coalesce(jf_Double_sr, 0), "
                        "coalesce(jf_Double_sl, 0), coalesce(jfxf, 0), coalesce(jf_tjsp, 0) from Member_JF limit 1");
    // Without a row the struct's own defaults stand; they equal the coalesce values above, so an
    // empty table and a row of nulls give the same scheme.
    if (q.step()) {
        s.rule = static_cast<int>(q.integer(0));
        s.blockAmount = q.real(1);
        s.pointsPerBlock = q.real(2);
        s.doubleKind = static_cast<int>(q.integer(3));
        s.periodFrom = q.text(4);
        s.periodTo = q.text(5);
        s.weekdays = q.text(6);
        s.birthdayMultiplies = q.integer(7) != 0;
        s.multiple = static_cast<int>(q.integer(8));
        s.pointsValueRate = q.real(9);
        s.specialPriceEarnsNothing = q.integer(10) != 0;
    }
    q.run();
    return s;
}

PointsDay PointsDay::today()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    // tm_wday counts Sunday as 0, the scheme counts it as 1.
    return {date, local.tm_wday + 1, false};
}

PointsDay PointsDay::of(const std::string& date)
{
    int y = 0, m = 0, d = 0;
    // A text that cannot be read as a date keeps its first ten characters and gets weekday 1.
    if (date.size() < 10 || std::sscanf(date.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3) return {date.substr(0, 10), 1, false};
    std::tm day{};
    day.tm_year = y - 1900;
    day.tm_mon = m - 1;
    day.tm_mday = d;
    day.tm_hour = 12; // away from any daylight-saving edge
    // mktime is called for its side effect of filling in tm_wday: 2024-01-01, a Monday, gives 1
    // and so weekday 2.
    std::mktime(&day);
    return {date.substr(0, 10), day.tm_wday + 1, false};
}

void PointsSums::add(const PointsLine& l)
{
    if (l.specialPoints) {
        specialPointsAmount += l.amount;
        specialPoints += std::round(l.pointsPerUnit * l.quantity);
        if (l.specialPrice) specialPoints -= l.pointsPerUnit * l.quantity; // such a line keeps no special points
    }
    if (l.specialPrice) specialPriceAmount += l.amount;
    if (l.specialPrice && l.specialPoints) specialPriceAndPointsAmount += l.amount;
}

bool isMultiplePointsDay(const PointsScheme& s, const PointsDay& day)
{
    bool multiple = false;
    if (s.doubleKind == 1) {
        const std::string from = schemeDate(s.periodFrom), to = schemeDate(s.periodTo);
        // Text comparison follows date order because both sides are "yyyy-mm-dd". Both ends belong
        // to the period, and a missing or malformed end means no period at all.
        multiple = !from.empty() && !to.empty() && day.date >= from && day.date <= to;
    } else if (s.doubleKind == 2) {
        // Position 0 of the marks is Sunday: "1000001" marks Sunday and Saturday. Marks shorter
        // than seven characters leave the remaining days unmarked.
        const auto at = static_cast<std::size_t>(day.weekday - 1);
        multiple = day.weekday >= 1 && at < s.weekdays.size() && s.weekdays[at] == '1';
    }
    // The two reasons do not add up: a birthday inside the period still multiplies once.
    return multiple || (s.birthdayMultiplies && day.memberBirthday);
}

long long pointsEarned(const PointsScheme& s, const std::vector<PointsLine>& lines, double base, double memberTypeRate,
                       const PointsDay& day)
{
    PointsSums sums;
    for (const PointsLine& l : lines) sums.add(l);
    double points = std::trunc(amountBasedPoints(s, lines, sums, base, memberTypeRate) + sums.specialPoints);
    if (s.multiple != 0 && isMultiplePointsDay(s, day)) points *= s.multiple;
    // Written as a negated comparison so that NaN is refused too. It must come before the cast,
    // since converting a double outside the range of long long is undefined.
    if (!(std::fabs(points) <= kPointsLimit)) throw posting::PostingRefused("本单积分超出范围，不能保存！");
    return static_cast<long long>(points);
}

long long pointsEarned(Connection& db, const PointsScheme& scheme, const std::string& memberId, std::vector<PointsLine> lines,
                       double base, PointsDay day, const std::string& lunarMonthDay)
{
    // Stays 0 when the member's type is not in the type list, and rule 1 then gives no
    // amount-based points.
    double typeRate = 0;
    Query& type = db.query("select coalesce(t.M_T_Jf, 0) from Member m, Member_Type t where m.M_ID = ? and t.M_T_Name = m.M_Type");
    type.bind(1, memberId);
    if (type.step()) typeRate = type.real(0);
    type.run();
    if (static_cast<PointsRuleKind>(scheme.rule) == PointsRuleKind::PerClassRate) {
        // The lines were passed by value, so the rates are filled into a copy. A product without a
        // class gets 0, which the class rule skips.
        for (PointsLine& l : lines) {
            Query& rate = db.query("select coalesce(jf, 0) from Part_Class, PartBasic where P_Specifications = Child_Num and p_id = ?");
            rate.bind(1, l.productId);
            l.classRate = rate.step() ? rate.real(0) : 0;
            rate.run();
        }
    }
    if (scheme.birthdayMultiplies && day.date.size() >= 10) {
        Query& birthday = db.query("select M_Birthday from Member where BirState = 0 and M_Birthday <> '' and M_Birthday = ? and M_ID = ? "
                                   "union all "
                                   "select M_Birthday from Member where BirState = 1 and M_Birthday <> '' and M_Birthday = ? and M_ID = ?");
        // Characters 5 to 9 of the date are the month and day: "2024-05-17" gives "05-17". An
        // unknown lunar day is bound as "--", which equals no "MM-DD" text.
        birthday.bindAll(day.date.substr(5, 5), memberId, lunarMonthDay.empty() ? std::string("--") : lunarMonthDay, memberId);
        day.memberBirthday = birthday.step();
        birthday.run();
    }
    return pointsEarned(scheme, lines, base, typeRate, day);
}

} // namespace engine::members
