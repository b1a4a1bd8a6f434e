// Unit Calendar: lunar dates, the table routines and FormatDate.
// The lunar table comes from python3-lunardate (common/calendar/tools/gen_lunar_table.py); the reference
// in tests/fixtures/lunar_calendar/ comes from other sources (python3-ephem astronomy and ICU's chinese
// calendar, common/calendar/tools/gen_lunar_reference.py), so these tests do not check the table against itself.
#include "common/calendar/lunar_calendar.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <map>
#include <set>
#include <tuple>
#include <vector>

using Calendar::LunarDate;

namespace {

// Takes ISO text such as "2024-02-10". Text that does not parse gives an invalid QDate, and
// ToLunarDate answers that with an exception, so a mistyped test date fails instead of passing.
QDate D(const char* iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Text for failure messages; the first day of leap month 2 in 2023 reads 2023-2(leap)-1, so it can
// be told from the ordinary month 2.
std::string Show(const LunarDate& d)
{
    return std::to_string(d.year) + "-" + std::to_string(d.month) + (d.leapMonth ? "(leap)" : "") + "-"
        + std::to_string(d.day);
}

// Lines of a reference file without its comments, split at blanks.
std::vector<QStringList> ReadReference(const char* name)
{
    QFile file(QStringLiteral(DK_FIXTURES "/lunar_calendar/") + QLatin1String(name));
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void. If
    // the file does not open, the result is an empty list, and the row count asserted by each
    // caller stops that test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name;
    std::vector<QStringList> rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            rows.push_back(line.split(u' ', Qt::SkipEmptyParts));
    }
    return rows;
}

// One pair of solar and lunar date; why goes into the trace, so a failing row names the edge it
// stands for.
struct LunarCase {
    const char* solar;
    LunarDate lunar;
    const char* why;
};

// The rows come mostly in neighbouring days around a month, leap month or year boundary, so an
// error of one day shows up on one side. For example 1901-01-01 is day 11 of month 11, so 18 days
// later is day 29, and the next day must open month 12.
const LunarCase kLunarCases[] = {
    {"1901-01-01", {1900, 11, 11, false}, "first supported day, lunar day zero"},
    {"1901-01-19", {1900, 11, 29, false}, "last day of lunar 1900 month 11 (29 days)"},
    {"1901-01-20", {1900, 12, 1, false}, "first day of lunar 1900 month 12"},
    {"1901-02-18", {1900, 12, 30, false}, "last day of lunar 1900 (month 12 has 30 days)"},
    {"1901-02-19", {1901, 1, 1, false}, "lunar new year 1901, solar day 49"},
    {"1903-06-24", {1903, 5, 29, false}, "last day of month 5 before the leap 5 of 1903"},
    {"1903-06-25", {1903, 5, 1, true}, "first day of the leap month 5 of 1903"},
    {"1903-07-24", {1903, 6, 1, false}, "month after the leap month"},
    {"2020-05-22", {2020, 4, 30, false}, "last day of month 4 of 2020"},
    {"2020-05-23", {2020, 4, 1, true}, "leap month 4 of 2020"},
    {"2020-06-21", {2020, 5, 1, false}, "month 5 of 2020"},
    {"2023-03-21", {2023, 2, 30, false}, "last day of month 2 of 2023"},
    {"2023-03-22", {2023, 2, 1, true}, "first day of the leap month 2 of 2023, reported as month 2"},
    {"2023-04-19", {2023, 2, 29, true}, "last day of the leap month 2 of 2023"},
    {"2023-04-20", {2023, 3, 1, false}, "month 3 of 2023"},
    {"2033-12-22", {2033, 11, 1, true}, "leap month 11 of 2033"},
    {"2034-01-20", {2033, 12, 1, false}, "month 12 after the leap 11"},
    {"2034-02-19", {2034, 1, 1, false}, "lunar new year 2034 after a leap 11"},
    {"2024-02-09", {2023, 12, 30, false}, "new year's eve 2024"},
    {"2024-02-10", {2024, 1, 1, false}, "spring festival 2024"},
    {"2024-09-17", {2024, 8, 15, false}, "mid-autumn 2024"},
    {"2000-02-29", {2000, 1, 25, false}, "solar leap day"},
    {"2051-01-13", {2050, 12, 1, false}, "last lunar month of the table"},
    {"2051-02-10", {2050, 12, 29, false}, "last supported day"},
};

}  // namespace

TEST(LunarCalendar, DatesAtTheEdgesAndLeapMonths)
{
    for (const LunarCase& c : kLunarCases) {
        SCOPED_TRACE(std::string(c.solar) + ": " + c.why);
        const LunarDate got = Calendar::ToLunarDate(D(c.solar));
        EXPECT_EQ(got, c.lunar) << Show(got);
        // GetLunarDate hands back three numbers and no leap flag: 2023-03-22 gives 2023, 2, 1,
        // just as the first day of the ordinary month 2 does. Callers that must tell the two apart
        // need ToLunarDate.
        int y = 0, m = 0, d = 0;
        Calendar::GetLunarDate(y, m, d, D(c.solar));
        EXPECT_EQ(std::tuple(y, m, d), std::tuple(c.lunar.year, c.lunar.month, c.lunar.day));
    }
}

TEST(LunarCalendar, SupportedRange)
{
    EXPECT_EQ(Calendar::FirstLunarDate(), D("1901-01-01"));
    EXPECT_EQ(Calendar::LastLunarDate(), D("2051-02-10"));
    // The days directly before and after the range catch an error of one in the bounds; the far
    // dates check that nothing wraps round into the table.
    for (const char* outside : {"1900-12-31", "1800-01-01", "2051-02-11", "2100-01-01"}) {
        SCOPED_TRACE(outside);
        EXPECT_THROW(Calendar::ToLunarDate(D(outside)), Calendar::ELunarRangeError);
        int y = 0, m = 0, d = 0;
        EXPECT_THROW(Calendar::GetLunarDate(y, m, d, D(outside)), Calendar::ELunarRangeError);
        // Style 1 prints the lunar month and day, so it passes on the range error of the
        // conversion.
        EXPECT_THROW(Calendar::FormatDate(D(outside), 1), Calendar::ELunarRangeError);
        EXPECT_FALSE(Calendar::FormatDate(D(outside), 4).isEmpty());  // solar styles need no table
    }
    // An invalid date counts as out of range and throws the same error type.
    EXPECT_THROW(Calendar::ToLunarDate(QDate()), Calendar::ELunarRangeError);
    // EXPECT_THROW does not give access to the exception, so the call is repeated to read its
    // text. That this date throws at all is already checked in the loop above.
    try {
        Calendar::ToLunarDate(D("2051-02-11"));
    } catch (const Calendar::ELunarRangeError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("超出农历表的范围"))) << e.what();
    }
}

TEST(LunarCalendar, TableRoutines)
{
    EXPECT_EQ(Calendar::GetLeapMonth(1901), 0);
    EXPECT_EQ(Calendar::GetLeapMonth(1903), 5);
    EXPECT_EQ(Calendar::GetLeapMonth(2020), 4);
    EXPECT_EQ(Calendar::GetLeapMonth(2023), 2);
    EXPECT_EQ(Calendar::GetLeapMonth(2033), 11);
    EXPECT_EQ(Calendar::GetLeapMonth(2050), 3);
    // GetLeapMonth answers 0 for the years just outside the table and does not throw, unlike
    // LunarMonthDays, which throws for 2051 below.
    EXPECT_EQ(Calendar::GetLeapMonth(1900), 0);
    EXPECT_EQ(Calendar::GetLeapMonth(2051), 0);
    int leapYears = 0;
    for (int year = 1901; year <= 2050; ++year)
        leapYears += Calendar::GetLeapMonth(year) != 0;
    EXPECT_EQ(leapYears, 55);

    // Two lengths share one number: the ordinary month in the low 16 bits, its leap month in the
    // high 16. The shift binds tighter than the or, so this is 30 + 29 * 65536. A month without a
    // leap twin leaves the high half zero, as month 3 does on the next line.
    EXPECT_EQ(Calendar::LunarMonthDays(2023, 2), 30u | 29u << 16);  // month 2 and its leap month
    EXPECT_EQ(Calendar::LunarMonthDays(2023, 3), 29u);
    EXPECT_EQ(Calendar::LunarMonthDays(2020, 4), 30u | 29u << 16);
    EXPECT_EQ(Calendar::LunarMonthDays(1900, 7), 30u);  // years up to 1900 give 30
    // Twelve months of 30 days, in line with the fixed 30 for years up to 1900.
    EXPECT_EQ(Calendar::LunarYearDays(1900), 360);
    // Thirteen months: 13 * 29 = 377, plus 7 months with a 30th day, gives 384. The ordinary year
    // 2024 has 12 * 29 + 6 = 354.
    EXPECT_EQ(Calendar::LunarYearDays(2023), 384);
    EXPECT_EQ(Calendar::LunarYearDays(2024), 354);
    EXPECT_THROW(Calendar::LunarMonthDays(2051, 1), Calendar::ELunarRangeError);
    // A month outside 1 to 12 is an argument error and not a range error, so callers can tell a
    // bad month from a year beyond the table.
    EXPECT_THROW(Calendar::LunarMonthDays(2024, 0), std::invalid_argument);
    EXPECT_THROW(Calendar::LunarMonthDays(2024, 13), std::invalid_argument);

    // The rows that the calendar gives, rebuilt from LunarMonthDays in the table's bit order.
    const std::map<int, std::pair<unsigned, int>> rows = {
        {1901, {0x4AE0, 0}}, {1903, {0x5268, 5}}, {2020, {0x74A8, 4}}, {2023, {0x4DA8, 2}}, {2050, {0x55B0, 3}}};
    for (const auto& [year, row] : rows) {
        SCOPED_TRACE(year);
        unsigned word = 0;
        // Month 1 sits in the top bit and the later months follow downwards; 1 means 30 days, 0
        // means 29. 2023 starts 0, 1, 0, 0: month 1 has 29 days, month 2 has 30, leap month 2 has
        // 29, month 3 has 29, which is the leading 4 of 0x4DA8.
        int bit = 15;
        for (int m = 1; m <= 12; ++m) {
            const std::uint32_t both = Calendar::LunarMonthDays(year, m);
            word |= ((both & 0xFFFF) == 30 ? 1u : 0u) << bit--;
            // A leap month takes the bit right after the month it repeats and moves the rest down
            // by one. A year thus fills 12 or 13 bits, and the low bits left over stay zero.
            if (both >> 16)
                word |= ((both >> 16) == 30 ? 1u : 0u) << bit--;
        }
        EXPECT_EQ(word, row.first);
        EXPECT_EQ(Calendar::GetLeapMonth(year), row.second);
    }
}

TEST(LunarCalendar, CalcDateDiffDropsTheFraction)
{
    // The texts carry no offset, so Qt reads them as local time.
    const auto at = [](const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); };
    EXPECT_EQ(Calendar::CalcDateDiff(D("1901-01-01"), D("1901-02-19")), 49);
    EXPECT_EQ(Calendar::CalcDateDiff(D("2024-03-05"), D("2024-03-05")), 0);
    EXPECT_EQ(Calendar::CalcDateDiff(D("2024-03-05"), D("2024-03-01")), -4);
    // One second short of 48 hours counts as 1 day. The reversed pair further down gives -1 and
    // not -2, so the fraction is cut towards zero, not rounded down.
    EXPECT_EQ(Calendar::CalcDateDiff(at("2024-01-01T12:00:00"), at("2024-01-03T11:59:59")), 1);
    EXPECT_EQ(Calendar::CalcDateDiff(at("2024-01-01T12:00:00"), at("2024-01-03T12:00:00")), 2);
    EXPECT_EQ(Calendar::CalcDateDiff(at("2024-01-03T11:59:59"), at("2024-01-01T12:00:00")), -1);
    // Two hours across midnight are 0 days: elapsed time counts here, not the change of calendar
    // date.
    EXPECT_EQ(Calendar::CalcDateDiff(at("2024-01-01T23:00:00"), at("2024-01-02T01:00:00")), 0);
    // In zones whose clocks go forward on this day the two noons are only 23 hours apart, and the
    // result must still be 1.
    EXPECT_EQ(Calendar::CalcDateDiff(at("2024-03-30T12:00:00"), at("2024-03-31T12:00:00")), 1);
}

// Every lunar new year 1901 to 2050 against the astronomical computation and ICU's chinese calendar.
TEST(LunarCalendar, EveryNewYearMatchesIndependentSources)
{
    // ICU's approximate astronomy puts these new moons on the wrong side of Beijing midnight (they fall
    // within 5 minutes of it); the published calendar and the astronomical computation agree.
    const std::set<int> icuOff = {1954, 2027, 2030};
    const auto rows = ReadReference("new_years.txt");
    // One row for each year from 1901 to 2051; this also stops the test if the file could not be
    // read.
    ASSERT_EQ(rows.size(), 151u);
    std::set<int> seen, icuDiffers;
    for (const QStringList& row : rows) {
        ASSERT_EQ(row.size(), 3);
        const int year = row[0].toInt();
        const QDate astronomical = D(row[1].toLatin1().constData());
        const QDate icu = D(row[2].toLatin1().constData());
        SCOPED_TRACE(year);
        // The differences are collected and compared as a set at the end, so a listed year that no
        // longer differs fails just as an unlisted one that does.
        if (icu != astronomical)
            icuDiffers.insert(year);
        if (year == 2051) {  // the day after the table
            EXPECT_EQ(astronomical, Calendar::LastLunarDate().addDays(1));
            continue;
        }
        seen.insert(year);
        EXPECT_EQ(Calendar::ToLunarDate(astronomical), (LunarDate{year, 1, 1, false}));
        // Only the month is compared, since the last month of a year can end on day 29 or 30.
        EXPECT_EQ(Calendar::ToLunarDate(astronomical.addDays(-1)).month, 12);
        if (!icuOff.count(year)) {
            EXPECT_EQ(Calendar::ToLunarDate(icu), (LunarDate{year, 1, 1, false}));
        }
    }
    // A set ignores duplicates, so 150 entries rule out a repeated year hiding a missing one.
    EXPECT_EQ(seen.size(), 150u);
    EXPECT_EQ(icuDiffers, icuOff);
}

// The first day of every lunar month 1900-11 to 2050-12, with each leap month, against the astronomical
// computation. Before 1929 (Beijing local mean time, older computation) the published calendar differs
// from it in two places, which are checked as published.
TEST(LunarCalendar, EveryMonthMatchesTheAstronomicalCalendar)
{
    // Keys are year, month and leap flag as the reference file has them. For 1922 the file has a
    // month 6 and a leap 6, while the table has a leap 5 followed by month 6, so both rows are
    // left out here.
    const std::set<std::tuple<int, int, int>> republicanEra = {{1906, 4, 0}, {1922, 6, 0}, {1922, 6, 1}};
    const auto rows = ReadReference("astronomical_months.txt");
    ASSERT_GT(rows.size(), 1850u);
    int checked = 0, leapMonths = 0;
    for (const QStringList& row : rows) {
        ASSERT_EQ(row.size(), 4);
        const int year = row[0].toInt(), month = row[1].toInt(), leap = row[2].toInt();
        const QDate first = D(row[3].toLatin1().constData());
        SCOPED_TRACE(row.join(u' ').toStdString());
        if (first > Calendar::LastLunarDate() || republicanEra.count({year, month, leap}))
            continue;
        if (first < Calendar::FirstLunarDate()) {  // lunar 1900-11, where the table's day zero lies
            // Lunar 1900-11 began ten days before the first supported day and cannot be converted
            // itself. The first supported day is therefore day 11 of that month.
            EXPECT_EQ(first.daysTo(Calendar::FirstLunarDate()), 10);
            EXPECT_EQ(Calendar::ToLunarDate(Calendar::FirstLunarDate()), (LunarDate{year, month, 11, leap == 1}));
            continue;
        }
        const LunarDate got = Calendar::ToLunarDate(first);
        EXPECT_EQ(got, (LunarDate{year, month, 1, leap == 1})) << Show(got);
        // Keeps the step to the day before inside the supported range; otherwise ToLunarDate would
        // throw.
        if (first > Calendar::FirstLunarDate()) {
            EXPECT_GE(Calendar::ToLunarDate(first.addDays(-1)).day, 29);  // the month before ends there
        }
        ++checked;
        leapMonths += leap;
    }
    // Lunar 1901 to 2050 has 150 * 12 + 55 = 1855 months; with 1900-12 added and the three
    // exceptions left out, 1853 remain. The bound fails if the skips above swallow more than they
    // should.
    EXPECT_GT(checked, 1850);
    EXPECT_EQ(leapMonths, 54);  // 55 leap months, the one of 1922 checked below
    // The published calendar in the two places of the Republican era.
    EXPECT_EQ(Calendar::ToLunarDate(D("1906-04-24")), (LunarDate{1906, 4, 1, false}));
    EXPECT_EQ(Calendar::ToLunarDate(D("1922-06-25")), (LunarDate{1922, 5, 1, true}));
    EXPECT_EQ(Calendar::ToLunarDate(D("1922-07-24")), (LunarDate{1922, 6, 1, false}));
}

TEST(LunarCalendar, FormatDateStyles)
{
    struct Case {
        const char* date;
        int format;
        const char* expected;
    };
    // Styles 2 to 4 pad the month but not the day. Styles 5 and 6 spell digit by digit with the
    // same padding, so day 25 becomes 二五 and not 二十五. Unknown style numbers give an empty text,
    // without an error.
    const Case cases[] = {
        {"2024-03-05", 1, "01-25"},
        {"2024-03-05", 2, "2024-03-5"},
        {"2024-03-05", 3, "2024/03/5"},
        {"2024-03-05", 4, "2024年03月5日"},
        {"2024-03-05", 5, "二○二四年○三月五日"},
        {"2024-03-05", 6, "贰零贰肆年零叁月伍日"},
        {"2024-03-05", 0, ""},
        {"2024-03-05", 7, ""},
        {"2024-03-05", -1, ""},
        {"2023-12-25", 1, "11-13"},
        {"2023-12-25", 2, "2023-12-25"},
        {"2023-12-25", 3, "2023/12/25"},
        {"2023-12-25", 4, "2023年12月25日"},
        {"2023-12-25", 5, "二○二三年一二月二五日"},
        {"2023-12-25", 6, "贰零贰叁年壹贰月贰伍日"},
        {"1999-01-01", 2, "1999-01-1"},
        {"1999-01-01", 5, "一九九九年○一月一日"},
        {"1900-12-31", 3, "1900/12/31"},
        {"2023-03-22", 1, "02-01"},  // the leap month carries the number of the month it repeats
        {"1901-01-01", 1, "11-11"},
        {"1901-02-19", 1, "01-01"},
        {"2051-02-10", 1, "12-29"},
        {"2024-02-10", 1, "01-01"},  // festival table: Spring Festival
        {"2024-02-24", 1, "01-15"},  // Lantern Festival
        {"2024-06-10", 1, "05-05"},  // Dragon Boat Festival
        {"2024-09-17", 1, "08-15"},  // Mid-Autumn Festival
        {"2024-10-11", 1, "09-09"},  // Double Ninth Festival
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " format " + std::to_string(c.format));
        EXPECT_EQ(Calendar::FormatDate(D(c.date), c.format).toStdString(), c.expected);
    }
    EXPECT_TRUE(Calendar::FormatDate(QDate(), 2).isEmpty());
    // For an invalid date even the lunar style returns an empty text, although ToLunarDate throws
    // for the same value.
    EXPECT_TRUE(Calendar::FormatDate(QDate(), 1).isEmpty());
}
