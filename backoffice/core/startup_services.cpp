/*
 * Holds the program's one set of start-up hooks, created empty on first use.
 */
#include "backoffice/core/startup_services.h"

#include "backoffice/core/startup_timers.h"

TStartupServices& StartupServices()
{
    static TStartupServices services;
    return services;
}

void InstallStartupServices()
{
    InstallTextMessageServices(StartupServices());
}
