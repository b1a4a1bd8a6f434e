/*
 * Runs a caller's server call under the shared lock and turns its outcome into a bool, leaving the
 * return code in iRet and the server's text in Result_Str.
 */
#include "backoffice/promotions/promotion_save.h"

#include "common/ui/cursor_guard.h"
#include "common/ui/messages.h"

namespace {

void ShowSaveFailure(const QString& text)
{
    ShowMessageBox({QStringLiteral("保存失败"), text, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok});
}

} // namespace

bool SaveThroughServer(const TServerCall& call)
{
    TCursorGuard cursor;
    try {
        std::lock_guard lock(ServerLock());
        if (!Test_Net()) throw EServerError(QStringLiteral("连接服务器失败！"));
        QString answer = Result_Str;
        iRet = call(*Server, answer);
        Result_Str = answer;
    } catch (const std::exception& e) {
        // Leaving the try block has already released the lock, so the box can wait for the user
        // without holding up other calls.
        cursor.restore();
        ShowSaveFailure(QStringLiteral("本地提示：") + QChar(13) + QString::fromUtf8(e.what()));
        return false;
    }
    if (iRet == 0) return true;
    cursor.restore();
    ShowSaveFailure(QStringLiteral("服务器返回错误！") + Result_Str);
    return false;
}
