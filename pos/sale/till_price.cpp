/*
 * Gets the price of one sale line, either from the server or from the price rule run on the local
 * file, with LinePrice choosing the way by Net_zt. Both ways turn a std::exception into a message
 * and false. The answer is assigned only on success, so after false it still holds what the caller
 * put there.
 */
#include "pos/sale/till_price.h"

#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/messages.h"
#include "engine/posting/posting_connection.h"
#include "pos/dm.h"
#include "pos/local/local_database.h"
#include "pos/till_globals.h"
#include "server/store/database.h"

#include <mutex>

namespace {

void ShowQueryError(const QString& reason) { ShowMessage(QStringLiteral("查询出错：") + QChar(13) + reason); }

} // namespace

bool GetHyXsJe(const engine::pricing::LinePriceRequest& request, engine::pricing::LinePriceAnswer& answer)
{
    TCursorGuard cursor;
    int result = 0;
    QString message = Chain_ID;
    try {
        // Held over the connection test and the call, so no other holder of ServerLock() comes
        // between them. It is released before a refusal or an exception is shown.
        std::lock_guard lock(ServerLock());
        if (!Test_Net()) {
            ShowMessage(QStringLiteral("连接服务器失败！"));
            return false;
        }
        engine::Money rate, price;
        bool special = false;
        result = Server->Getxsje(Client_Database, message, engine::Variant::ofPacket(engine::pricing::linePriceRequestPacket(request)),
                                 rate, price, special);
        if (result == 0) answer = {rate, price, special};
    } catch (const std::exception& e) {
        ShowQueryError(QString::fromUtf8(e.what()));
        return false;
    }
    if (result != 0) {
        ShowMessage(QStringLiteral("取服务器数据出错，请检查网络！") + message);
        return false;
    }
    return true;
}

bool GetHyXsJe_Client(TLocalDatabase& local, const engine::pricing::LinePriceRequest& request,
                      engine::pricing::LinePriceAnswer& answer)
{
    TCursorGuard cursor;
    try {
        QString message;
        if (!local.Connected() && !local.Conn_ClientADO(message)) {
            ShowQueryError(message);
            return false;
        }
        // Evaluated completely before the assignment, so a rule that throws leaves the answer
        // untouched.
        answer = engine::pricing::linePrice(local.Rules(), request, engine::pricing::priceDay());
        return true;
    } catch (const std::exception& e) {
        ShowQueryError(LocalDatabaseErrorText(e));
        return false;
    }
}

bool LinePrice(const engine::pricing::LinePriceRequest& request, engine::pricing::LinePriceAnswer& answer)
{
    // Only kNetOffline selects the local file; every other value of Net_zt goes to the server.
    if (Net_zt == kNetOffline) return GetHyXsJe_Client(DM->Local, request, answer);
    return GetHyXsJe(request, answer);
}
