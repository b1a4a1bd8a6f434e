#pragma once
// The main window's three one-shot timers after start-up: the reminders screen (Timer_Mrtx), the
// festival greeting (Timer_jrtx) and the birthday text messages on a worker thread (Timer5); and the
// text-message routines the start-up runs.
#include <QDate>
#include <QString>

#include <functional>

class TForm1;
struct TStartupServices;

// Connects each timer's tick to its work (each timer fires once).
void ConnectStartupTimers(TForm1& form);

// The reminders screen belongs to the finance subsystem; its opener is set when that screen joins
// the program. Until then the reminders tick opens nothing.
void SetReminderScreenOpener(std::function<void()> open);

// The festival of a day by its solar "mm-dd" and lunar "MM-DD" texts: the number of its greeting
// card (1 to 12), the larger number when two fall on one day, 0 for none.
int FestivalPicture(const QString& solarMonthDay, const QString& lunarMonthDay);
// The festival tick: the greeting card of `today`, when it is a festival.
void ShowFestivalGreeting(QDate today);
// The birthday tick: the birthday run on a worker thread, when the birthday message is still on.
void StartBirthdayRun();

// Today's date for the festival tick; tests fix it.
void SetStartupTimersTodayForTests(std::function<QDate()> today);

// Connects the start-up hooks to the text-message routines (Load_Sms, SMS_dl, the birthday switch)
// and shows the gateway's log-in status in the main window's third status pane.
void InstallTextMessageServices(TStartupServices& services);
