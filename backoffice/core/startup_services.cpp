#include "backoffice/core/startup_services.h"

TStartupServices& StartupServices()
{
    static TStartupServices services;
    return services;
}

void InstallStartupServices()
{
    [[maybe_unused]] TStartupServices& services = StartupServices();
    // CONNECT HERE the routines of the neighbouring units once they are part of the program:
    //   services.LoadTree_Ghslx = [](QTreeWidget* tree) { LoadTree_Ghslx(tree); };   // class trees
    //   services.LoadTree_Khlx  = [](QTreeWidget* tree) { LoadTree_Khlx(tree); };
    //   services.LoadTree_Splx  = [](QTreeWidget* tree) { LoadTree_Splx(tree); };
    //   services.Get_dwxx = [] { Get_dwxx(); };                                      // list fillers
    //   services.Get_Ware = [] { Get_Ware(); };
    //   services.Load_Sms = [] { Load_Sms(); };                                      // text messages
    //   services.SMS_dl   = [] { SMS_dl(); };
    //   services.BirthdayMessagesOn = [] { return hysr_SMS; };
}
