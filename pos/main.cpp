// DkWenb_POS: the till program.
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "platform/single_instance.h"
#include "pos/dm.h"
#include "pos/sale/form1.h"
#include "pos/till_globals.h"

#include <QLineEdit>
#include <QScreen>

int main(int argc, char** argv)
{
    TApplication app(argc, argv); // carries the application-wide error handler
    SetUpApplication(QStringLiteral("[澜岳]母婴用品销售POS端")); // the same habits as the back office

    TSingleInstance instance;
    // A lock file that cannot be made does not keep the till from running; another till does.
    if (!instance.acquire(QStringLiteral("DKWenb_POS1")) && instance.heldElsewhere()) {
        ShowMessageBox({QStringLiteral("提示信息"), QStringLiteral("程序已经运行！"), QMessageBox::Information, QMessageBox::Ok,
                        QMessageBox::Ok});
        return 0;
    }

    TDM dm;
    TForm1 form;
    form.FormCreate();
    if (QScreen* screen = QGuiApplication::primaryScreen()) form.setGeometry(screen->geometry());
    form.showFullScreen();
    form.AdvEdit1->setFocus();
    return app.exec();
}
