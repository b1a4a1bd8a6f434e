/*
 * Connects three main-window timers to their start-up work and supplies the text-message hooks of
 * the start-up. A tick stops its own timer and then opens the reminders, shows the festival card
 * or queues the birthday messages; ticks run on the UI thread, and the birthday sending is handed
 * to a job. The reminders opener and the date source live in function-local statics that the
 * setters replace, and both may be empty when a tick comes.
 */
#include "backoffice/core/startup_timers.h"

#include "backoffice/core/image_res.h"
#include "backoffice/core/main_window.h"
#include "backoffice/core/startup_services.h"
#include "common/calendar/lunar_calendar.h"
#include "common/sms/birthday_messages.h"
#include "common/sms/sms_jobs.h"
#include "common/sms/sms_settings.h"
#include "common/ui/cursor_guard.h"

#include <QTimer>

namespace {

// The static is built on the first call, so the opener can be set at any point of the program's
// start, even from another static initialiser.
std::function<void()>& ReminderOpener()
{
    static std::function<void()> open;
    return open;
}

std::function<QDate()>& Today()
{
    static std::function<QDate()> today;
    return today;
}

void OpenReminders()
{
    if (!ReminderOpener())
        return;
    TCursorGuard cursor;
    ReminderOpener()();
}

// In table order; a later match replaces an earlier one.
struct TFestivalDate {
    bool lunar;
    const char* monthDay;
};
constexpr TFestivalDate kFestivals[12] = {
    {true, "05-05"},  {false, "03-08"}, {false, "10-01"}, {false, "05-01"}, {false, "02-14"}, {true, "01-01"},
    {false, "04-01"}, {false, "01-01"}, {true, "01-15"},  {false, "03-12"}, {true, "08-15"},  {true, "09-09"},
};

} // namespace

void ConnectStartupTimers(TForm1& form)
{
    // The form is the connection's context object, so the connection ends with the form and the
    // captured reference is not used after it. Stopping comes before the work: if the work runs an
    // event loop, the timer cannot tick again inside it.
    QObject::connect(form.Timer_Mrtx, &QTimer::timeout, &form, [&form] {
        form.Timer_Mrtx->stop();
        OpenReminders();
    });
    QObject::connect(form.Timer_jrtx, &QTimer::timeout, &form, [&form] {
        form.Timer_jrtx->stop();
        ShowFestivalGreeting(Today() ? Today()() : QDate::currentDate());
    });
    QObject::connect(form.Timer5, &QTimer::timeout, &form, [&form] {
        form.Timer5->stop();
        StartBirthdayRun();
    });
}

void SetReminderScreenOpener(std::function<void()> open) { ReminderOpener() = std::move(open); }

// The card number is the entry's place in kFestivals, so reordering the table changes the cards.
// When solar "10-01" falls on lunar "08-15", n = 3 matches first, then n = 11, and 11 is returned.
int FestivalPicture(const QString& solarMonthDay, const QString& lunarMonthDay)
{
    int picture = 0;
    for (int n = 1; n <= 12; ++n) {
        const TFestivalDate& f = kFestivals[n - 1];
        if ((f.lunar ? lunarMonthDay : solarMonthDay) == QLatin1String(f.monthDay))
            picture = n;
    }
    return picture;
}

void ShowFestivalGreeting(QDate today)
{
    const int picture = FestivalPicture(today.toString(QStringLiteral("MM-dd")), Calendar::FormatDate(today, 1));
    if (picture == 0)
        return;
    auto* greeting = new TF_Image_res;
    greeting->ShowPicture(picture);
    greeting->show();
}

void StartBirthdayRun()
{
    // Taken here, on the UI thread: the worker touches no form and no global the UI thread changes.
    const bool on = hysr_SMS;
    const TBirthdayRun run = BirthdayRunForToday();
    // The switch and the run are captured by value, so the job works on the state at the tick,
    // even if the setting changes before it starts.
    StartSmsJob([on, run] {
        if (on)
            Send_Hysr(run);
    });
}

void SetStartupTimersTodayForTests(std::function<QDate()> today) { Today() = std::move(today); }

void InstallTextMessageServices(TStartupServices& services)
{
    services.Load_Sms = [] { Load_Sms(); };
    services.SMS_dl = [] { SMS_dl(); };
    services.BirthdayMessagesOn = [] { return hysr_SMS; };
    SetSmsStatusSink([](const QString& text) {
        if (Form1)
            Form1->SetStatusPane(3, text);
    });
}
