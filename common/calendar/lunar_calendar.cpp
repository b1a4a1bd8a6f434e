/*
 * Converts solar dates to lunar ones by counting days from 1901-01-01 and looking that count up in
 * the engine's tables. ToLunarDate does the range check and the lookup; GetLunarDate and format 1
 * of FormatDate go through it, while the other formats work on the solar date alone. Engine range
 * errors leave here as ELunarRangeError, so callers need no engine header to catch them.
 */
#include "common/calendar/lunar_calendar.h"

#include "engine/calendar/lunar_date.h"

#include <string>

namespace Calendar {

namespace {

constexpr qint64 kMsecsPerDay = 24LL * 60 * 60 * 1000;

// Day number 0 of the engine's count. Both the lookup and the last supported date are offsets from
// it, so moving it would shift every conversion.
const QDate kDayZero(1901, 1, 1);

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString WithDigits(const QString& text, const char16_t* digits)
{
    QString out;
    out.reserve(text.size());
    // Characters other than 0 to 9 pass through, so 年, 月 and 日 survive; digits must hold ten
    // characters, indexed by digit value.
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
    static const QDate last = kDayZero.addDays(engine::calendar::lastLunarDayNumber());
    return last;
}

int GetLeapMonth(int iLunarYear)
{
    return engine::calendar::leapMonthOf(iLunarYear);
}

std::uint32_t LunarMonthDays(int iLunarYear, int iLunarMonth)
{
    // Only the range error is translated; the std::invalid_argument for a bad month passes through
    // unchanged.
    try {
        return engine::calendar::lunarMonthDays(iLunarYear, iLunarMonth);
    } catch (const engine::calendar::LunarRangeError& e) {
        throw ELunarRangeError(e.what());
    }
}

int LunarYearDays(int iLunarYear)
{
    try {
        return engine::calendar::lunarYearDays(iLunarYear);
    } catch (const engine::calendar::LunarRangeError& e) {
        throw ELunarRangeError(e.what());
    }
}

int CalcDateDiff(const QDateTime& StartDate, const QDateTime& EndDate)
{
    // From the 1st at 18:00 to the 3rd at 06:00 is 2 days less 12 hours, 1.5 days, giving 1;
    // swapped, it gives -1.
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
    const engine::calendar::LunarDay day = engine::calendar::lunarDayOf(kDayZero.daysTo(InDate));
    return {day.year, day.month, day.day, day.leapMonth};
}

void GetLunarDate(int& iLunarYear, int& iLunarMonth, int& iLunarDay, QDate InDate)
{
    // Converted before any output is written, so a raise leaves the caller's variables untouched.
    // The leap flag is dropped here: a leap month and the month it repeats give the same number.
    const LunarDate lunar = ToLunarDate(InDate);
    iLunarYear = lunar.year;
    iLunarMonth = lunar.month;
    iLunarDay = lunar.day;
}

QString FormatDate(QDate Date, int Format)
{
    // Tested before format 1 converts, so an invalid date gives empty text instead of a raise.
    if (!Date.isValid() || Format < 1 || Format > 6)
        return QString();
    if (Format == 1) {
        const LunarDate lunar = ToLunarDate(Date);
        return TwoDigits(lunar.month) + u'-' + TwoDigits(lunar.day);
    }
    const QString year = QStringLiteral("%1").arg(Date.year(), 4, 10, QLatin1Char('0'));
    const QString month = TwoDigits(Date.month());
    // The day is not padded, unlike the month: 5 March 2024 gives "2024-03-5", and 二○二四年○三月五日 in
    // format 5.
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
