/*
 * Writes days as zero-padded month-day texts, whose text order is calendar order, and splits a
 * window by comparing years and those texts.
 */
#include "engine/business/birthday_window.h"

#include <cstdio>

namespace engine::business {

std::string monthDayText(const CalendarDay& day)
{
    char text[8];
    // The remainders hold each number to two digits, so the text and its ending zero fit the 8
    // bytes.
    std::snprintf(text, sizeof text, "%02d-%02d", day.month % 100, day.day % 100);
    return text;
}

std::vector<MonthDayRange> birthdayRanges(const CalendarDay& first, const CalendarDay& last)
{
    const std::string from = monthDayText(first);
    const std::string to = monthDayText(last);
    if (last.year == first.year) return {{from, to}};
    // 12-20 to 01-10 of the next year gives 12-20 to 12-31 and 01-01 to 01-10; 03-05 to 03-05 a
    // year later is not less, so it falls through to every day.
    if (last.year == first.year + 1 && to < from) return {{from, "12-31"}, {"01-01", to}};
    return {{"01-01", "12-31"}};
}

} // namespace engine::business
