#pragma once
// Unit Calendar: the Chinese lunar date of a solar date, lunar years 1901 to 2050, and
// the Chinese date styles of FormatDate. The birthday run and the festival greeting use format 1.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace Calendar {

// Raised for a date or lunar year outside the tables (solar 1901-01-01 to 2051-02-10, lunar 1901 to 2050).
class ELunarRangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
    QString text() const { return QString::fromUtf8(what()); }
};

// The supported solar range: 1901-01-01 (lunar 1900-11-11) to 2051-02-10 (the last day of lunar 2050).
QDate FirstLunarDate();
QDate LastLunarDate();

// The leap month of a lunar year, 0 for none (also 0 for a year outside 1901 to 2050).
int GetLeapMonth(int iLunarYear);

// Low 16 bits: the days of month iLunarMonth (29 or 30); high 16 bits: the days of its leap month
// when iLunarMonth is the year's leap month, else 0. Years up to 1900 give 30.
// Raises ELunarRangeError for a year after 2050 and std::invalid_argument for a month outside 1 to 12.
std::uint32_t LunarMonthDays(int iLunarYear, int iLunarMonth);

// The days of a lunar year: both halves of LunarMonthDays summed over months 1 to 12 (360 up to 1900).
int LunarYearDays(int iLunarYear);

// Whole days from StartDate to EndDate, the fraction dropped (toward zero); the clock times count,
// time zones and daylight saving do not (as with plain date-time values).
int CalcDateDiff(const QDateTime& StartDate, const QDateTime& EndDate);
int CalcDateDiff(QDate StartDate, QDate EndDate);

// A lunar date; a leap month carries the number of the month it repeats.
struct LunarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool leapMonth = false;
    friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

// The lunar date of InDate; raises ELunarRangeError outside FirstLunarDate() to LastLunarDate().
LunarDate ToLunarDate(QDate InDate);
void GetLunarDate(int& iLunarYear, int& iLunarMonth, int& iLunarDay, QDate InDate);

// Format 1: the lunar "MM-DD" (raises ELunarRangeError outside the supported range);
// 2: "yyyy-MM-d"; 3: "yyyy/MM/d"; 4: "yyyy年MM月d日"; 5: format 4 in the digits "○一二三四五六七八九";
// 6: format 4 in the digits "零壹贰叁肆伍陆柒捌玖"; any other format, or an invalid date: empty text.
QString FormatDate(QDate Date, int Format);

}  // namespace Calendar
