#include "backoffice/core/startup_services.h"

TStartupServices& StartupServices()
{
    static TStartupServices services;
    return services;
}

void InstallStartupServices()
{
    [[maybe_unused]] TStartupServices& services = StartupServices();
    // CONNECT HERE the text-message routines once they are part of the program:
    //   services.Load_Sms = [] { Load_Sms(); };
    //   services.SMS_dl = [] { SMS_dl(); };
    //   services.BirthdayMessagesOn = [] { return hysr_SMS; };
}
