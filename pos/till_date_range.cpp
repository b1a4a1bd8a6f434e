/*
 * Maps each quick pick to a query-screen preset and widens the days to whole-day times; the year
 * pick has no preset and is computed here.
 */
#include "pos/till_date_range.h"

#include "common/grid/select_date.h"

namespace {

const QTime kDayStart(0, 0, 0);
const QTime kDayEnd(23, 59, 59);

// The preset of common/grid/select_date.h behind a quick pick (-1: none, "本年").
int PresetOfQuick(TTillQuick quick)
{
    switch (quick) {
    case TTillQuick::Today: return 0;
    case TTillQuick::Yesterday: return 1;
    case TTillQuick::ThisWeek: return 3;
    case TTillQuick::ThisMonth: return 5;
    case TTillQuick::All: return 7;
    case TTillQuick::ThisYear: break;
    }
    return -1;
}

} // namespace

QString TillQuickCaption(TTillQuick quick)
{
    const int preset = PresetOfQuick(quick);
    return preset >= 0 ? SelectDateCaption(preset) : QStringLiteral("本年");
}

TTillRange TillQuickRange(TTillQuick quick, TTillYear year)
{
    const QDate today = SelectDateToday();
    // These bounds stand when no preset applies: with today 2025-03-10 the year runs from
    // 2024-03-10, or from 2025-01-01 under FromFirstOfJanuary.
    QDate from = year == TTillYear::FromFirstOfJanuary ? QDate(today.year(), 1, 1) : today.addDays(-365), to = today;
    if (const int preset = PresetOfQuick(quick); preset >= 0) SelectDateRange(preset, today, from, to);
    return {QDateTime(from, kDayStart), QDateTime(to, kDayEnd)};
}

// Shares the presets' day, so a test date moves this too.
QDateTime TillNow() { return QDateTime(SelectDateToday(), QTime::currentTime()); }

TTillRange TillOpeningRange() { return {QDateTime(SelectDateToday(), kDayStart), TillNow()}; }
