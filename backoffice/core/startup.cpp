/*
 * Takes the back office from the single-instance check through splash and login to its window's
 * first showing. MainWindowCreated finishes the splash before the login, and the login before the
 * tips and captions are set. MainWindowShown then opens the first page and starts the remaining
 * timers. The splash's steps call back into Open_Server, StartupWait and RecordStartup. Recorder
 * and sleeper are state shared by the whole start-up: while both are empty, waits are real and
 * nothing is recorded.
 */
#include "backoffice/core/startup.h"

#include "backoffice/core/account_set.h"
#include "backoffice/core/app_info.h"
#include "backoffice/core/main_window.h"
#include "backoffice/core/operator_login.h"
#include "backoffice/core/startup_services.h"
#include "backoffice/core/startup_timers.h"
#include "backoffice/core/welcome.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/messages.h"
#include "platform/processes.h"
#include "platform/single_instance.h"

#include <QToolButton>
#include <QApplication>
#include <QThread>
#include <QTimer>

namespace {

TStartupRecorder recorder;
TStartupSleeper sleeper;

constexpr int kServerStartWaitMs = 1500;
constexpr int kReminderDelayMs = 1000;
constexpr int kFestivalDelayMs = 5000;
constexpr int kBirthdayDelayMs = 7000;


int DeploymentMode() { return TIniFile(SysSetupFile()).ReadInteger(QStringLiteral("user"), QStringLiteral("SoftVer"), 0); }

bool StartsLocalServer(int mode) { return mode == 1 || mode == 2; }

// The main window's timers fire once; their handlers do the work.
void StartOneShot(QTimer* timer, int defaultIntervalMs)
{
    if (!timer)
        return;
    // A positive interval already set on the timer wins; the default only fills in for a missing
    // one.
    if (timer->interval() <= 0)
        timer->setInterval(defaultIntervalMs);
    timer->setSingleShot(true);
    timer->start();
}

// Step 4. An error that no routine of the sequence reported ends the program once it is shown.
void RunSplashOrEnd()
{
    try {
        RunSplash();
    } catch (const EProgramExit&) {
        // A deliberate end must pass unchanged; the handler below would show it as an error.
        throw;
    } catch (...) {
        Application_HandleException(std::current_exception());
        ExitProgram();
    }
}

bool BirthdayMessagesOn()
{
    // An empty hook counts as off; calling it would throw std::bad_function_call.
    const auto& on = StartupServices().BirthdayMessagesOn;
    return on && on();
}

} // namespace

QString SingleInstanceName() { return QStringLiteral("Drovik_Wenb_Client"); }

bool Acquire_Single_Instance(TSingleInstance& instance)
{
    if (instance.acquire(SingleInstanceName()) || !instance.heldElsewhere())
        return true; // a lock file that cannot be made does not keep the program from running
    ShowMessageBox({QStringLiteral("提示信息"), QStringLiteral("程序已经运行！"), QMessageBox::Information,
                    QMessageBox::Ok, QMessageBox::Ok});
    return false;
}

QString ServerProgramName() { return QStringLiteral("Drovik_Wenb_Server"); }

bool FindProcess(const QString& AFileName)
{
    RecordStartup(QStringLiteral("find ") + AFileName);
    return IsProgramRunning(AFileName);
}

void Open_Server()
{
    if (!StartsLocalServer(DeploymentMode()))
        return;
    try {
        if (FindProcess(ServerProgramName()))
            return;
        RecordStartup(QStringLiteral("start ") + ServerProgramName());
        StartProgram(ServerProgramName()); // a server that cannot start shows itself in the connection step
        // Only a server just started is waited for. Step S5 adds its own 1500 ms, so a fresh start
        // waits 3000 ms in all and a running server costs 1500.
        StartupWait(kServerStartWaitMs);
    } catch (...) {
    }
}

// With a sleeper in place 1500 becomes 0, so the timer fires at the next turn of the event loop.
int StartupTimerIntervalMs(int ms) { return sleeper ? 0 : ms; }

void StartupWait(int ms)
{
    // Recorded before the wait and with the full figure, even when a sleeper cuts the wait short.
    RecordStartup(QStringLiteral("wait %1").arg(ms));
    if (sleeper)
        sleeper(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

void MainWindowCreated(TForm1& form)
{
    ConnectStartupTimers(form);
    RunSplashOrEnd();
    U_Login(0);
    form.UpdateEntryControls();   // the tips name the rights of the operator now logged in
    form.setWindowTitle(AppCaption());
    SetApplicationTitle(AppTitle());
    // Asked only after the splash, whose step S14 runs the hooks that load the text-message
    // settings.
    if (BirthdayMessagesOn())
        StartOneShot(form.Timer5, kBirthdayDelayMs);
    ConnectAccountSetLink(form);
}

void ConnectAccountSetLink(TForm1& form)
{
    QObject::connect(&form, &TForm1::AccountSetLinkClicked, &form, [] { Change_Account(); });
}

void MainWindowShown(TForm1& form)
{
    if (form.AdvShapeButton10) {
        form.AdvShapeButton10->click();
        form.AdvShapeButton10->setFocus();   // the keyboard starts on the navigation
    }
    // A missing setting counts as on.
    const bool reminders = TIniFile(SysSetupFile()).ReadBool(QStringLiteral("F_Remind"), QStringLiteral("CheckBox1"), true);
    if (reminders)
        StartOneShot(form.Timer_Mrtx, kReminderDelayMs);
    StartOneShot(form.Timer_jrtx, kFestivalDelayMs);
}

void SetStartupRecorderForTests(TStartupRecorder r) { recorder = std::move(r); }

void SetStartupSleeperForTests(TStartupSleeper s) { sleeper = std::move(s); }

void RecordStartup(const QString& event)
{
    if (recorder)
        recorder(event);
}
