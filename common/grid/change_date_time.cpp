/*
 * Parses a date with an optional time in two steps: a pattern checks the shape and picks out the
 * numbers, then QDate and QTime check the ranges, so "2024-2-30" has the right shape and is still
 * refused.
 */
#include "common/grid/change_date_time.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& Pattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?: +(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    return pattern;
}

[[noreturn]] void Refuse(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1'不是有效的日期时间！").arg(text));
}

} // namespace

QDateTime ChangeDateTime(const QString& sTime)
{
    const QRegularExpressionMatch m = Pattern().match(sTime.trimmed());
    if (!m.hasMatch()) Refuse(sTime);
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) Refuse(sTime);
    QTime time(0, 0, 0);
    // A date alone stays at midnight; "7:08" without seconds reads as 07:08:00.
    if (m.lastCapturedIndex() >= 4 && !m.captured(4).isEmpty()) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!time.isValid()) Refuse(sTime);
    }
    return QDateTime(date, time);
}
