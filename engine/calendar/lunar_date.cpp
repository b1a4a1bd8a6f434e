/*
 * Converts solar dates to lunar ones by counting days. A solar date becomes a day number from
 * 1901-01-01, and lunarDayOf takes whole lunar years and then months off that number, with lengths
 * read from the month words and leap-month table. The days that fall in lunar 1900 come before the
 * tables and are handled by constants. lunarMonthDay runs the whole chain for a text and turns a
 * range error into an empty result.
 */
#include "engine/calendar/lunar_date.h"

#include "engine/calendar/lunar_calendar_table.h"

#include <cstdio>

namespace engine::calendar {

namespace {

// Solar 1901-01-01 is lunar 1900-11-11; month 11 of 1900 has 29 days and month 12 has 30.
constexpr int kLunar1900Month11Days = 29;
constexpr int kLunar1900Month12Days = 30;
constexpr int kDaysBeforeLunar1901 = (kLunar1900Month11Days - 10) + kLunar1900Month12Days; // 49

int daysOfBit(std::uint16_t word, int bit) { return (word >> bit) & 1 ? 30 : 29; }

// Days since 1970-01-01 of a proleptic Gregorian date.
long long civilDays(int y, int m, int d)
{
    // Years are counted from March, so that a leap day is the last day of its year; January and
    // February belong to the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // The day of that year from 0: March 1 gives 0 and April 1 gives (153 + 2) / 5 = 31.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the days of 400 Gregorian years; the last constant moves day 0 to 1970-01-01.
    return era * 146097 + doe - 719468;
}

} // namespace

int leapMonthOf(int lunarYear)
{
    if (lunarYear < lunar_tables::kFirstYear || lunarYear > lunar_tables::kLastYear) return 0;
    const int index = lunarYear - lunar_tables::kFirstYear;
    const std::uint8_t pair = lunar_tables::kLeapMonths[index / 2];
    // Two years share a byte, the earlier one in the high half.
    return index % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

std::uint32_t lunarMonthDays(int lunarYear, int lunarMonth)
{
    if (lunarMonth < 1 || lunarMonth > 12)
        throw std::invalid_argument("lunar month " + std::to_string(lunarMonth) + " is not 1 to 12");
    if (lunarYear <= 1900) return 30;
    if (lunarYear > lunar_tables::kLastYear)
        throw LunarRangeError("农历年份 " + std::to_string(lunarYear) + " 超出农历表的范围（1901 至 2050 年）");
    const std::uint16_t word = lunar_tables::kMonthWords[lunarYear - lunar_tables::kFirstYear];
    const int leap = leapMonthOf(lunarYear);
    // Month 1 is bit 15 and later months go down from there. A leap month takes the bit after its
    // own month and moves the rest one lower: with leap month 4, month 4 is bit 12, its repeat bit
    // 11 and month 5 bit 10.
    if (leap == 0 || lunarMonth < leap) return std::uint32_t(daysOfBit(word, 16 - lunarMonth));
    if (lunarMonth == leap)
        return std::uint32_t(daysOfBit(word, 16 - lunarMonth)) | std::uint32_t(daysOfBit(word, 15 - leap)) << 16;
    return std::uint32_t(daysOfBit(word, 15 - lunarMonth));
}

int lunarYearDays(int lunarYear)
{
    int days = 0;
    for (int m = 1; m <= 12; ++m) {
        const std::uint32_t both = lunarMonthDays(lunarYear, m);
        days += int(both & 0xFFFF) + int(both >> 16);
    }
    return days;
}

long long daysSince1901(int year, int month, int day) { return civilDays(year, month, day) - civilDays(1901, 1, 1); }

long long lastLunarDayNumber()
{
    static const long long last = [] {
        long long days = kDaysBeforeLunar1901;
        for (int y = lunar_tables::kFirstYear; y <= lunar_tables::kLastYear; ++y) days += lunarYearDays(y);
        // Day numbers start at 0, so the last one is the count less one. The sum is made once and
        // kept.
        return days - 1;
    }();
    return last;
}

LunarDay lunarDayOf(long long n)
{
    if (n < 0 || n > lastLunarDayNumber())
        throw LunarRangeError("日期超出农历表的范围（1901-01-01 至 2051-02-10）");
    // n = 0 is day 11 and n = 18 is day 29 of month 11; n = 19 is the first of month 12.
    if (n < kLunar1900Month11Days - 10) return {1900, 11, int(11 + n), false};
    if (n < kDaysBeforeLunar1901) return {1900, 12, int(n - (kLunar1900Month11Days - 10) + 1), false};
    n -= kDaysBeforeLunar1901;
    int year = lunar_tables::kFirstYear;
    // The range check above keeps this loop inside the tables, since n is used up by the last year
    // at the latest.
    for (int days = lunarYearDays(year); n >= days; days = lunarYearDays(year)) {
        n -= days;
        ++year;
    }
    const int leap = leapMonthOf(year);
    int month = 1;
    bool inLeap = false;
    for (;;) {
        const std::uint32_t both = lunarMonthDays(year, month);
        const int days = int(both & 0xFFFF);
        if (n < days) break;
        n -= days;
        // The leap month follows the month it repeats, so it is tried only after that month's own
        // days are taken off n, and before month moves on.
        if (month == leap) {
            const int leapDays = int(both >> 16);
            if (n < leapDays) {
                inLeap = true;
                break;
            }
            n -= leapDays;
        }
        ++month;
    }
    // n is now the count of days already past in the month, hence the 1 added.
    return {year, month, int(1 + n), inLeap};
}

std::string lunarMonthDay(const std::string& solarDate)
{
    int y = 0, m = 0, d = 0;
    if (solarDate.size() < 10 || std::sscanf(solarDate.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3) return {};
    if (m < 1 || m > 12 || d < 1 || d > 31) return {};
    try {
        const LunarDay lunar = lunarDayOf(daysSince1901(y, m, d));
        char text[8];
        std::snprintf(text, sizeof text, "%02d-%02d", lunar.month % 100, lunar.day % 100);
        return text;
    } catch (const LunarRangeError&) {
        return {};
    }
}

} // namespace engine::calendar
