#pragma once
// Send_Hysr: the birthday greeting to every member whose solar or lunar birthday is today and who
// has not had this year's greeting. Runs on a worker thread with the inputs copied before it started;
// a member is marked greeted for the year (Member.SrSMS_ZT) only when the gateway took the message.
#include "common/sms/sms_settings.h"
#include "engine/business/birthday_window.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

struct TBirthdayRun {
    QDate today;
    QString lunarToday;        // today's lunar "MM-DD" (Calendar::FormatDate format 1)
    TSmsAccount account;
    QString templateText;      // hysr_nr
    QString operatorName;      // logged with each message
    int pauseMs = 5000;        // between two messages, to space the sends
    std::function<void(int ms)> sleep; // empty: the thread sleeps
};

// The inputs of a run today, from the globals (UI thread).
TBirthdayRun BirthdayRunForToday();
// The pause of the runs that BirthdayRunForToday() prepares (tests shorten it; 5000 ms).
void SetBirthdayPauseForTests(int ms);

// The members to greet: both calendars in one statement.
QString BirthdayQuery(const QString& solarMonthDay, const QString& lunarMonthDay, const QString& year);
// The members whose birthday lies in the ranges of each calendar (M_ID, M_Name, M_Tel, lx, Remind_bz,
// M_Money, M_Consume, M_Integral, M_Address, M_Bz); with a year, only those not greeted that year.
QString BirthdayWindowQuery(const std::vector<engine::business::MonthDayRange>& solar,
                            const std::vector<engine::business::MonthDayRange>& lunar, const QString& year = QString());

// The birthday ranges of the days from `today` to `days` days later, in both calendars.
struct TBirthdayWindow {
    std::vector<engine::business::MonthDayRange> solar, lunar;
};
TBirthdayWindow BirthdayWindow(QDate today, int days);

// Runs the birthday messages; how many members were greeted.
int Send_Hysr(const TBirthdayRun& run);
