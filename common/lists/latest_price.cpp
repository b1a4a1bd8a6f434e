#include "common/lists/latest_price.h"

#include "common/net/server_gateway.h"

std::optional<engine::Money> Get_khxsje(const QString& dw_id, const QString& p_id, int zt)
{
    engine::Money price;
    const bool ok = CallServer([&](TServerMethods1Client& server, QString& message) {
        return server.Get_Zjsj(Client_Database, message, price, p_id, dw_id, zt);
    });
    if (!ok || Result_Str == kNoLatestPriceMessage) return std::nullopt;
    return price;
}
