#pragma once
// The days of a birthday window as ranges of "MM-DD" texts, in one calendar (solar or lunar): the
// birthdays are stored as "mm-dd" and compared as text, so a window that passes the end of the year
// is split in two, and one that covers a whole year is every day.
#include <string>
#include <vector>

namespace engine::business {

// A day of the calendar the window is counted in.
struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct MonthDayRange {
    std::string from; // "MM-DD", included
    std::string to;   // "MM-DD", included
    friend bool operator==(const MonthDayRange&, const MonthDayRange&) = default;
};

// "MM-DD" of a day.
std::string monthDayText(const CalendarDay& day);

// The ranges from `first` to `last` (last on or after first): one range within a year, two when the
// window passes the year's end ("MM-DD" to "12-31" and "01-01" to "MM-DD"), one of every day when it
// reaches the same day a year later.
std::vector<MonthDayRange> birthdayRanges(const CalendarDay& first, const CalendarDay& last);

} // namespace engine::business
