/*
 * Asks the server for one price and folds the three outcomes (a price, no price, a failed call)
 * into an optional.
 */
#include "common/lists/latest_price.h"

#include "common/net/server_gateway.h"
#include "engine/rpc/result_codes.h"

std::optional<engine::Money> Get_khxsje(const QString& dw_id, const QString& p_id, int zt)
{
    engine::Money price;
    bool none = false;
    const bool ok = CallServer([&](TServerMethods1Client& server, QString& message) {
        const int result = server.Get_Zjsj(Client_Database, message, price, p_id, dw_id, zt);
        // CallServer gives back only true or false, so this code is noted before 0 takes its
        // place.
        none = result == engine::rpc::kNoLatestPrice;
        return none ? 0 : result;   // no latest price is an answer, not an error to show
    });
    if (!ok || none) return std::nullopt;
    return price;
}
