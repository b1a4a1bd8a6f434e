#include "common/calendar/lunar_calendar.h"

#include "common/calendar/lunar_calendar_table.h"

#include <string>

namespace Calendar {

namespace {

constexpr qint64 kMsecsPerDay = 24LL * 60 * 60 * 1000;

// Solar 1901-01-01 is lunar 1900-11-11; month 11 of 1900 has 29 days and month 12 has 30.
constexpr int kLunar1900Month11Days = 29;
constexpr int kLunar1900Month12Days = 30;
constexpr int kDaysBeforeLunar1901 = (kLunar1900Month11Days - 10) + kLunar1900Month12Days;  // 49

const QDate kDayZero(1901, 1, 1);

std::uint16_t MonthWord(int iLunarYear)
{
    return lunar_tables::kMonthWords[iLunarYear - lunar_tables::kFirstYear];
}

int DaysOfBit(std::uint16_t word, int bit)
{
    return (word >> bit) & 1 ? 30 : 29;
}

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString WithDigits(const QString& text, const char16_t* digits)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        out += (c >= u'0' && c <= u'9') ? QChar(digits[c.unicode() - u'0']) : c;
    return out;
}

}  // namespace

QDate FirstLunarDate()
{
    return kDayZero;
}

QDate LastLunarDate()
{
    static const QDate last = [] {
        int days = kDaysBeforeLunar1901;
        for (int y = lunar_tables::kFirstYear; y <= lunar_tables::kLastYear; ++y)
            days += LunarYearDays(y);
        return kDayZero.addDays(days - 1);
    }();
    return last;
}

int GetLeapMonth(int iLunarYear)
{
    if (iLunarYear < lunar_tables::kFirstYear || iLunarYear > lunar_tables::kLastYear)
        return 0;
    const int index = iLunarYear - lunar_tables::kFirstYear;
    const std::uint8_t pair = lunar_tables::kLeapMonths[index / 2];
    return index % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

std::uint32_t LunarMonthDays(int iLunarYear, int iLunarMonth)
{
    if (iLunarMonth < 1 || iLunarMonth > 12)
        throw std::invalid_argument("lunar month " + std::to_string(iLunarMonth) + " is not 1 to 12");
    if (iLunarYear <= 1900)
        return 30;
    if (iLunarYear > lunar_tables::kLastYear)
        throw ELunarRangeError("农历年份 " + std::to_string(iLunarYear) + " 超出农历表的范围（1901 至 2050 年）");
    const std::uint16_t word = MonthWord(iLunarYear);
    const int leap = GetLeapMonth(iLunarYear);
    if (leap == 0 || iLunarMonth < leap)
        return std::uint32_t(DaysOfBit(word, 16 - iLunarMonth));
    if (iLunarMonth == leap)
        return std::uint32_t(DaysOfBit(word, 16 - iLunarMonth)) | std::uint32_t(DaysOfBit(word, 15 - leap)) << 16;
    return std::uint32_t(DaysOfBit(word, 15 - iLunarMonth));
}

int LunarYearDays(int iLunarYear)
{
    int days = 0;
    for (int m = 1; m <= 12; ++m) {
        const std::uint32_t both = LunarMonthDays(iLunarYear, m);
        days += int(both & 0xFFFF) + int(both >> 16);
    }
    return days;
}

int CalcDateDiff(const QDateTime& StartDate, const QDateTime& EndDate)
{
    const qint64 msecs = StartDate.date().daysTo(EndDate.date()) * kMsecsPerDay
        + (EndDate.time().msecsSinceStartOfDay() - StartDate.time().msecsSinceStartOfDay());
    return int(msecs / kMsecsPerDay);  // integer division drops the fraction toward zero
}

int CalcDateDiff(QDate StartDate, QDate EndDate)
{
    return int(StartDate.daysTo(EndDate));
}

LunarDate ToLunarDate(QDate InDate)
{
    if (!InDate.isValid() || InDate < FirstLunarDate() || InDate > LastLunarDate())
        throw ELunarRangeError("日期 " + InDate.toString(Qt::ISODate).toStdString()
                               + " 超出农历表的范围（1901-01-01 至 2051-02-10）");
    int n = CalcDateDiff(kDayZero, InDate);
    LunarDate out;
    if (n < kLunar1900Month11Days - 10) {
        out = {1900, 11, 11 + n, false};
        return out;
    }
    if (n < kDaysBeforeLunar1901) {
        out = {1900, 12, n - (kLunar1900Month11Days - 10) + 1, false};
        return out;
    }
    n -= kDaysBeforeLunar1901;
    int year = lunar_tables::kFirstYear;
    for (int days = LunarYearDays(year); n >= days; days = LunarYearDays(year)) {
        n -= days;
        ++year;
    }
    const int leap = GetLeapMonth(year);
    int month = 1;
    bool inLeap = false;
    for (;;) {
        const std::uint32_t both = LunarMonthDays(year, month);
        const int days = int(both & 0xFFFF);
        if (n < days)
            break;
        n -= days;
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
    out = {year, month, 1 + n, inLeap};
    return out;
}

void GetLunarDate(int& iLunarYear, int& iLunarMonth, int& iLunarDay, QDate InDate)
{
    const LunarDate lunar = ToLunarDate(InDate);
    iLunarYear = lunar.year;
    iLunarMonth = lunar.month;
    iLunarDay = lunar.day;
}

QString FormatDate(QDate Date, int Format)
{
    if (!Date.isValid() || Format < 1 || Format > 6)
        return QString();
    if (Format == 1) {
        const LunarDate lunar = ToLunarDate(Date);
        return TwoDigits(lunar.month) + u'-' + TwoDigits(lunar.day);
    }
    const QString year = QStringLiteral("%1").arg(Date.year(), 4, 10, QLatin1Char('0'));
    const QString month = TwoDigits(Date.month());
    const QString day = QString::number(Date.day());
    switch (Format) {
    case 2:
        return year + u'-' + month + u'-' + day;
    case 3:
        return year + u'/' + month + u'/' + day;
    }
    const QString chinese = year + u'年' + month + u'月' + day + u'日';
    if (Format == 4)
        return chinese;
    if (Format == 5)
        return WithDigits(chinese, u"○一二三四五六七八九");
    return WithDigits(chinese, u"零壹贰叁肆伍陆柒捌玖");
}

}  // namespace Calendar
