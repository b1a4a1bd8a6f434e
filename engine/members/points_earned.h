#pragma once
// The points a member earns on a till sale, computed alike by the server for a sale posted online and by
// the till for a sale posted offline: amount-based points by the scheme's rule, the products' special
// points, and the multiple of a double-points day or the member's birthday. Every truncation is toward
// zero, so a sale of returned goods gives negative points by the same rule.
#include "engine/posting/posting_connection.h"

#include <string>
#include <vector>

namespace engine::members {

// PointsRuleKind, Member_JF.jf_zt.
enum class PointsRuleKind : int { PerAmountBlock = 0, PerMemberTypeRate = 1, PerClassRate = 2 };

// The one row of Member_JF.
struct PointsScheme {
    int rule = 1;                  // jf_zt
    double blockAmount = 0;        // jf_je: yuan per block (rule 0)
    double pointsPerBlock = 0;     // jf_jf (rule 0, may have decimals)
    int doubleKind = 0;            // jf_Double_zt: 1 a date period rq1..rq2, 2 weekdays marked in rq3
    std::string periodFrom, periodTo, weekdays;
    bool birthdayMultiplies = false; // jf_Double_sr
    int multiple = 0;              // jf_Double_sl; 0 multiplies nothing
    double pointsValueRate = 0;    // jfxf: points per yuan paid with points
    bool specialPriceEarnsNothing = false; // jf_tjsp
};

PointsScheme readPointsScheme(posting::Connection& db);

// One line of the sale as the points see it.
struct PointsLine {
    std::string productId;
    double amount = 0;   // zje
    double quantity = 0; // sl
    bool specialPrice = false;  // sptj
    bool specialPoints = false;  // p_jf_zt
    double pointsPerUnit = 0;    // p_jf
    double classRate = 0;        // yuan per point of the product's class (rule 2)
};

// The four sums the posting collects over the lines.
struct PointsSums {
    double specialPointsAmount = 0;        // tssp_je
    double specialPoints = 0;              // tssp_jf
    double specialPriceAmount = 0;         // tjje
    double specialPriceAndPointsAmount = 0; // tj_ts_je
    void add(const PointsLine& line);
};

// Today as the multiple-points tests see it.
struct PointsDay {
    std::string date;    // "yyyy-mm-dd"
    int weekday = 1;     // 1 Sunday .. 7 Saturday
    bool memberBirthday = false;
    static PointsDay today(); // the local date; no birthday
    // The day of a "yyyy-mm-dd..." text (a sale's own date); its weekday worked out. No birthday.
    static PointsDay of(const std::string& date);
};

// Whether the day earns the scheme's multiple.
bool isMultiplePointsDay(const PointsScheme& scheme, const PointsDay& day);

// The largest number of points a sale, a member or a points payment may hold; beyond it points are
// refused rather than wrapped.
inline constexpr double kPointsLimit = 9.2e14;

// The points of a sale. `base` is the amount received less the part paid with points; `memberTypeRate`
// the member type's yuan per point (rule 1).
long long pointsEarned(const PointsScheme& scheme, const std::vector<PointsLine>& lines, double base, double memberTypeRate,
                       const PointsDay& day);

// Refuses (PostingRefused) a sale whose points would leave the range.
// The same, reading the rest of what the rule needs from the database: the member type's rate, the
// class rates of the lines (rule 2) and whether today is the member's solar or lunar birthday. The
// lines carry their products' own special points (PartBasic P_jf_zt and P_jf, whatever the till's
// packet said), as the posting read them with the products.
// `day.memberBirthday` is found here; `lunarMonthDay` is today's lunar "MM-DD" (empty: none known).
long long pointsEarned(posting::Connection& db, const PointsScheme& scheme, const std::string& memberId, std::vector<PointsLine> lines,
                       double base, PointsDay day, const std::string& lunarMonthDay);

} // namespace engine::members
