#pragma once
// Send_Hysr: the birthday greeting to every member whose solar or lunar birthday is today and who
// has not had this year's greeting. Runs on a worker thread with the inputs copied before it started;
// a member is marked greeted for the year (Member.SrSMS_ZT) only when the gateway took the message.
#include "common/sms/sms_settings.h"

#include <QDate>
#include <QString>

#include <functional>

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

// Runs the birthday messages; how many members were greeted.
int Send_Hysr(const TBirthdayRun& run);
