/*
 * Turns text and numbers into pieces of SQL statements that read the same under every locale;
 * amounts go out with four decimals.
 */
#include "common/core/sql_text.h"

#include <cmath>

QString QuotedStr(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString SqlNumber(int value) { return QString::number(value); }

QString SqlNumber(qint64 value) { return QString::number(value); }

QString SqlNumber(double value)
{
    // Infinity and NaN have no number literal in SQL.
    if (!std::isfinite(value)) return QStringLiteral("null");
    // 15 significant digits round-trip what the columns hold; QString::number uses the C locale.
    return QString::number(value, 'g', 15);
}

QString SqlNumber(engine::Money value) { return QString::fromStdString(value.toString(4)); }
