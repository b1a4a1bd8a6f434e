/*
 * Shows the login dialog, registers the operator with the server and writes the action log. Czy_dl
 * and InsertLog both send U_Name, so it must hold the operator's name before either is called.
 * Czy_dl also leaves the server's code in iRet and its text in Result_Str, and its own answer is
 * then read from iRet.
 */
#include "backoffice/core/operator_login.h"

#include "backoffice/core/login.h"
#include "backoffice/core/main_window.h"
#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"

namespace {

constexpr int kClientVersion = 61;
constexpr int kAdmitted = 0;
constexpr int kAdmittedWithNotice = 5;

void ShowOperatorPanes()
{
    // Without a main window there are no panes to write, and the login still succeeds.
    if (!Form1)
        return;
    Form1->SetStatusPane(1, QStringLiteral("当前操作员：") + U_Name);
    Form1->SetStatusPane(4, QStringLiteral("所属分店：") + Chain_Name);
}

} // namespace

bool U_Login(int zt)
{
    TF_Login dialog;
    dialog.Tag = zt;
    if (ShowModal(dialog) == QDialog::Accepted) {
        ShowOperatorPanes();
        return true;
    }
    if (dialog.Tag == 0)
        ExitProgram();
    return false;
}

bool Czy_dl()
{
    TCursorGuard cursor;
    try {
        // Keeps the connection test and the call under one lock, which is released before the
        // handler opens its message box.
        std::lock_guard lock(ServerLock());
        if (!Test_Net())
            throw EServerError(QStringLiteral("连接服务器失败！"));
        QString message = Result_Str;
        const int result = Server->czydl(Client_Database, message, U_Name, sGUID, kClientVersion);
        Result_Str = message;
        iRet = result;
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("本地提示：") + QChar(13) + QString::fromUtf8(e.what()));
        return false;
    }
    if (iRet == kAdmitted)
        return true;
    // 5: admitted with a notice from the server; anything else: refused, for the reason given.
    ShowMessage(QStringLiteral("服务器返回信息！") + Result_Str);
    return iRet == kAdmittedWithNotice;
}

void InsertLog(const QString& Content)
{
    CallServer([&](TServerMethods1Client& server, QString& message) {
        return server.InsertLog_Sys(Client_Database, message, Content, U_Name);
    });
}
