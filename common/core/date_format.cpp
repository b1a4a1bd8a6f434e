/*
 * Formats dates and times through one shared FormatSettings, which starts with the system locale's
 * formats until SetDateFormat overwrites them with fixed ones. DateToStr and TimeToStr read it at
 * each call, so their output changes once SetDateFormat has run, and DateTimeToStr joins the two.
 * LoginTimeText carries its own format and does not depend on that order.
 */
#include "common/core/date_format.h"

#include <QLocale>

namespace {

// The first character of a format that is not a letter: its separator.
QChar SeparatorOf(const QString& format, QChar fallback)
{
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace())
            return c;
    return fallback;
}

TFormatSettings SystemFormats()
{
    const QLocale system = QLocale::system();
    const QString shortDate = system.dateFormat(QLocale::ShortFormat);
    const QString time = system.timeFormat(QLocale::LongFormat);
    // The separators are read out of the formats: "dd.MM.yy" gives '.', and a format of letters
    // alone gives the fallback.
    return {shortDate, system.dateFormat(QLocale::LongFormat), time, SeparatorOf(shortDate, QLatin1Char('/')),
            SeparatorOf(time, QLatin1Char(':'))};
}

} // namespace

TFormatSettings FormatSettings = SystemFormats();

void SetDateFormat()
{
    FormatSettings.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    FormatSettings.LongDateFormat = QStringLiteral("yyyy-MM-dd");
    FormatSettings.TimeFormat = QStringLiteral("HH:mm:ss");
    FormatSettings.DateSeparator = QLatin1Char('-');
    FormatSettings.TimeSeparator = QLatin1Char(':');
}

QString DateToStr(const QDate& date) { return date.toString(FormatSettings.ShortDateFormat); }

QString TimeToStr(const QTime& time) { return time.toString(FormatSettings.TimeFormat); }

QString DateTimeToStr(const QDateTime& dateTime)
{
    return DateToStr(dateTime.date()) + QLatin1Char(' ') + TimeToStr(dateTime.time());
}

QString LoginTimeText(const QDateTime& dateTime) { return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
