#pragma once
// The quick date ranges of the till's screens ("今天", "昨天", "本周", "本月", "本年", "所有"), with the
// times of day added: from 00:00:00 of the first day to 23:59:59 of the last, so that nothing sold early
// in the morning is left out. The days come from the query screens' presets (common/grid/select_date.h,
// whose clock the tests set); "本年" is the 365 days before today on the reprint and held-sale lists, and
// the calendar year from 1 January on the shift records and the handover.
#include <QDateTime>
#include <QString>

#include <optional>

struct TTillRange {
    QDateTime from, to;
};

// The quick picks in menu order; Caption of each.
enum class TTillQuick { Today, Yesterday, ThisWeek, ThisMonth, ThisYear, All };
constexpr TTillQuick kTillQuicks[] = {TTillQuick::Today,     TTillQuick::Yesterday, TTillQuick::ThisWeek,
                                      TTillQuick::ThisMonth, TTillQuick::ThisYear,  TTillQuick::All};
QString TillQuickCaption(TTillQuick quick);

// What "本年" means on a screen.
enum class TTillYear { Last365Days, FromFirstOfJanuary };

// The range of a quick pick on the presets' today.
TTillRange TillQuickRange(TTillQuick quick, TTillYear year = TTillYear::Last365Days);
// The range a till screen opens with: today from 00:00:00 to now.
TTillRange TillOpeningRange();
// Now as the till's ranges see it: the presets' today with the time of day.
QDateTime TillNow();
