#pragma once
// The life of the back office from its start to its end: the single-instance guard, the local
// application server, the waits, the main window's creation (splash, login, caption, birthday timer),
// and its first showing (purchasing home page, reminder and festival timers).
#include <QString>

#include <functional>

class TForm1;
class TSingleInstance;

// The name under which only one back office runs at a time.
QString SingleInstanceName();
// Takes the single-instance name; when another back office holds it, shows "程序已经运行！" and gives
// false (the caller then ends without creating anything).
bool Acquire_Single_Instance(TSingleInstance& instance);

// The file name of the local application server program, started from the program's folder.
QString ServerProgramName();
// True when a running process has this executable file name (compared without regard to case).
bool FindProcess(const QString& AFileName);
// In deployment modes 1 and 2 ([user] SoftVer of SysSetup.ini): starts the local application server
// when it does not run, then waits 1.5 s. Never fails visibly.
void Open_Server();

// A wait of the start-up: blocks the main thread for that long (tests shorten it).
void StartupWait(int ms);

// Steps 4 to 7 of the start: the splash sequence, the login (cancel ends the program), the caption
// and title, the birthday-message timer; the status bar's account-set link is connected.
void MainWindowCreated(TForm1& form);
// The link "点击更换账套" of the status bar runs the account-set change.
void ConnectAccountSetLink(TForm1& form);
// Step 8, when the main window is first shown: the purchasing home page, the reminder and festival
// timers. (The exit question "是否要退出该系统?" is the main window's close handler.)
void MainWindowShown(TForm1& form);

// What the start-up does, for a test that follows it: every step ("S1" .. "S15"), the splash texts
// ("label ..."), the process look-ups and starts ("find ...", "start ...") and the waits ("wait 1500"),
// in their order. The sleeper replaces the real wait (it receives the milliseconds of each wait).
using TStartupRecorder = std::function<void(const QString& event)>;
using TStartupSleeper = std::function<void(int ms)>;
void SetStartupRecorderForTests(TStartupRecorder recorder);
void SetStartupSleeperForTests(TStartupSleeper sleeper);
void RecordStartup(const QString& event);
// The interval of a start-up timer that only waits (the splash's first tick): a test that has replaced
// the waits gets it at once.
int StartupTimerIntervalMs(int ms);
