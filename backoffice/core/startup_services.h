#pragma once
// The routines of neighbouring units that the start-up, the account-set change and the login run:
// the class trees, the list fillers of the warehouses and units, and the text-message gateway. Each is
// reached through a hook, so this unit does not depend on when those units join the program;
// InstallStartupServices() connects the program's own routines. An empty hook does nothing.
#include <functional>
#include <utility>

class QTreeWidget;

struct TStartupServices {
    // Class trees into the main window's hidden tree views.
    std::function<void(QTreeWidget* tree)> LoadTree_Ghslx; // supplier types -> RzTreeView3
    std::function<void(QTreeWidget* tree)> LoadTree_Khlx;  // customer types -> RzTreeView2
    std::function<void(QTreeWidget* tree)> LoadTree_Splx;  // product classes -> RzTreeView1
    // List fillers.
    std::function<void()> Get_dwxx; // units of measure into Unit_List
    std::function<void()> Get_Ware; // the logged-in operator's warehouses into Ware_Name
    // Text messages: the owner's numbers, the settings and templates, the gateway log-in.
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
