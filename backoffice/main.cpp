// Drovik_Wenb_Client: the back-office program.
#include "backoffice/core/app_info.h"
#include "backoffice/core/dm.h"
#include "backoffice/core/image.h"
#include "backoffice/core/main_window.h"
#include "backoffice/core/parameters.h"
#include "backoffice/core/product_lists.h"
#include "backoffice/core/rights.h"
#include "backoffice/core/startup.h"
#include "backoffice/core/startup_services.h"
#include "backoffice/finance/reminders/f_remind.h"
#include "backoffice/masterdata/imports/excel_import_wizard.h"
#include "common/grid/column_chooser.h"
#include "common/ui/application.h"
#include "platform/single_instance.h"

#include <QScreen>

int main(int argc, char** argv)
{
    TApplication app(argc, argv); // carries the application-wide error handler
    SetUpApplication(AppTitle());

    TSingleInstance instance;
    if (!Acquire_Single_Instance(instance))
        return 0;

    InstallStartupServices();
    InstallEntryRightsCheck();
    SetColumnChooserRightCheck([] { return CheckRight(6, 9); }); // U_Other: choosing a grid's columns
    InstallParameterHooks();
    InstallPictureViewer();
    InstallImportScreens();
    InstallReminderScreen();

    TDM dm;
    Form1 = new TForm1;
    MainWindowCreated(*Form1);
    // Without a window manager (a kiosk session) "maximised" means nothing: take the screen's area too.
    if (QScreen* screen = QGuiApplication::primaryScreen()) Form1->setGeometry(screen->availableGeometry());
    Form1->showMaximized();
    MainWindowShown(*Form1);

    const int code = app.exec();
    delete Form1;
    Clear_Cached_Lists();
    return code;
}
