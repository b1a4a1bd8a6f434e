// Lookups: the units of measure and a partner's latest price of a product.
#include "engine/rpc/result_codes.h"
#include "server/methods/method_helpers.h"
#include "server/store/account_sets.h"
#include "server/store/result_packet.h"

#include <cmath>

namespace server::methods {

namespace {

// The message that comes with the result engine::rpc::kNoLatestPrice (and a price of 0).
const std::string kNoLatestPriceMessage = "没有最近价格";

// Stock-movement kinds whose lines carry a partner's price: sales to a customer, receipts from a supplier.
constexpr int kSaleKind = 4;
constexpr int kPurchaseKind = 2;

int partnerKind(int zt)
{
    if (zt == 1) return kSaleKind;
    if (zt == 0) return kPurchaseKind;
    throw rpc::Refusal(1, "价格类型只能是0(进货)或1(销售)：" + std::to_string(zt));
}

// The net price per main unit of the partner's newest line of the product (by document date, then
// posting order): Dj x dzl is per unit of the line's own unit, Sl / Unit_SL converts it to the main
// unit. False when the partner has no such line.
bool latestPrice(store::Database& db, const std::string& productId, const std::string& partnerId, int kind, double& price)
{
    store::Statement st(db.handle(),
                        "select Dj, dzl, Sl, Unit_SL from StockChange where DW_ID = ? and Zt = ? and P_ID = ? "
                        "order by Date_Time desc, Auto_ID desc limit 1");
    st.bind(1, partnerId).bind(2, static_cast<long long>(kind)).bind(3, productId);
    if (!st.step()) return false;
    const double dj = st.real(0);
    const double dzl = st.isNull(1) ? 1.0 : st.real(1);
    const double lineQuantity = st.real(2);
    const double mainQuantity = st.real(3);
    price = dj * dzl;
    if (lineQuantity != 0 && mainQuantity != 0) price = price * lineQuantity / mainQuantity;
    return true;
}

} // namespace

void registerLookupMethods(rpc::Dispatcher& d)
{
    d.add("Get_dwxx", [](rpc::MethodCall& c) {
        const int zt = c.integer("zt");
        if (zt != 0) throw rpc::Refusal(1, "不支持的单位信息类型：" + std::to_string(zt));
        auto db = c.accountSet()->connect();
        c.setPacket("v1", store::queryToPacket(*db, "select P_Unit from P_Unit"));
        c.setMessage("");
        return ok();
    });

    d.add("Get_Zjsj", [](rpc::MethodCall& c) {
        const int kind = partnerKind(c.integer("zt"));
        const std::string productId = c.text("P_id");
        const std::string partnerId = c.text("C_id");
        double price = 0;
        bool found = false;
        if (!productId.empty() && !partnerId.empty()) {
            auto db = c.accountSet()->connect();
            found = latestPrice(*db, productId, partnerId, kind, price);
        }
        c.setMoney("zjsj", found ? engine::Money::fromDouble(price) : engine::Money());
        c.setMessage(found ? std::string() : kNoLatestPriceMessage);
        return found ? ok() : nlohmann::json(engine::rpc::kNoLatestPrice);
    });
}

} // namespace server::methods
