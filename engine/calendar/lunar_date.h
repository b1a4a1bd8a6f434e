#pragma once
// The Chinese lunar date of a solar date, lunar years 1901 to 2050 (solar 1901-01-01 to 2051-02-10),
// without Qt: the server counts lunar birthdays with it as the programs do.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine::calendar {

// Raised for a date or lunar year outside the tables.
class LunarRangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

struct LunarDay {
    int year = 0;
    int month = 0; // a leap month carries the number of the month it repeats
    int day = 0;
    bool leapMonth = false;
    friend bool operator==(const LunarDay&, const LunarDay&) = default;
};

// The leap month of a lunar year, 0 for none (also 0 for a year outside 1901 to 2050).
int leapMonthOf(int lunarYear);
// Low 16 bits: the days of the month (29 or 30); high 16 bits: the days of its leap month when it is
// the year's leap month. Years up to 1900 give 30. LunarRangeError after 2050, std::invalid_argument
// for a month outside 1 to 12.
std::uint32_t lunarMonthDays(int lunarYear, int lunarMonth);
// Both halves summed over the twelve months.
int lunarYearDays(int lunarYear);

// Days from 1901-01-01 to the solar date (negative before it).
long long daysSince1901(int year, int month, int day);
// The days of the supported range: day 0 is 1901-01-01, the last is 2051-02-10.
long long lastLunarDayNumber();

// The lunar date `days` after 1901-01-01; LunarRangeError outside the range.
LunarDay lunarDayOf(long long days);

// The lunar "MM-DD" of a solar "yyyy-mm-dd..." text; empty for a text that is no date or a date outside
// the tables (such a day has only solar birthdays).
std::string lunarMonthDay(const std::string& solarDate);

} // namespace engine::calendar
