// The till's online line price: Getxsje answers rate, price and the special-price flag of one product
// for the sale's member, by the price rule the till also applies offline to its local file.
#include "engine/posting/posting_connection.h"
#include "engine/pricing/line_price.h"
#include "server/methods/method_helpers.h"
#include "server/store/account_sets.h"

#include <stdexcept>

namespace server::methods {

void registerTillPriceMethods(rpc::Dispatcher& d)
{
    d.add("Getxsje", [](rpc::MethodCall& c) {
        engine::pricing::LinePriceRequest request;
        try {
            request = engine::pricing::linePriceRequestFromPacket(c.packet("v1"));
        } catch (const std::invalid_argument& e) {
            throw rpc::Refusal(1, e.what());
        }
        if (request.productId.empty()) throw rpc::Refusal(1, "价格查询没有商品编号");
        auto db = c.accountSet()->connect();
        engine::posting::SqliteConnection conn(db->handle());
        const auto answer = engine::pricing::linePrice(conn, request, engine::pricing::priceDay());
        c.setMoney("dzl", answer.rate);
        c.setMoney("xsdj", answer.price);
        c.setBoolean("sptj", answer.special);
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
