#pragma once
// The text-message routines that the start-up and the account-set change run (the owner's telephone
// numbers, the settings and templates, the gateway log-in, the birthday switch). They are reached
// through hooks, so the start-up does not depend on when the text-message units join the program;
// InstallStartupServices() connects the program's own routines. An empty hook does nothing.
#include <functional>
#include <utility>

struct TStartupServices {
    std::function<void()> Load_Sms;
    std::function<void()> SMS_dl;
    std::function<bool()> BirthdayMessagesOn; // hysr_SMS of the text-message settings
};

TStartupServices& StartupServices();

// Connects the hooks to the routines of the program (called once by the program's entry).
void InstallStartupServices();

// Runs a hook when it is set.
template <class F, class... Args>
void RunService(const F& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}
