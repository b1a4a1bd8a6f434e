// The till's sale posted online: Save_HyXs numbers the sale "LS" + day + sequence and posts it with the
// same rules as the till's offline posting (engine/posting/till_sale_posting.h), taking the member's
// counted-service card uses its lines name, which only the online sale carries.
#include "engine/members/counted_service_uses.h"
#include "engine/posting/packet_rows.h"
#include "engine/posting/till_sale_posting.h"
#include "server/methods/document_checks.h"
#include "server/methods/method_helpers.h"

namespace server::methods {

namespace {

using engine::posting::PacketRows;

engine::posting::TillSaleHeader tillSaleHeader(const engine::Packet& packet)
{
    requireOneRow(packet);
    PacketRows h(packet);
    engine::posting::TillSaleHeader out;
    out.memberId = h.text(0, "ghs_id");
    out.memberName = h.text(0, "ghs_Name");
    out.warehouse = h.text(0, "ckmc");
    out.handler = h.text(0, "ygmc");
    out.operatorName = h.text(0, "U_name");
    out.chainId = h.text(0, "Chain_ID");
    out.paymentKind = h.text(0, "fkfs");
    out.paymentRemark = h.text(0, "ZfbWx_ID");
    out.heldSaleId = h.text(0, "old_id");
    out.saleKey = documentKey(packet);
    out.due = h.number(0, "yfje");
    out.received = h.number(0, "sfje");
    out.discount = h.number(0, "yh");
    auto& p = out.paid;
    p.cash = h.number(0, "xj");
    p.storedValue = h.number(0, "czk");
    p.bankCard = h.number(0, "xyk");
    p.voucher = h.number(0, "djq");
    p.points = h.number(0, "jf");
    p.alipay = h.number(0, "zfb");
    p.wechat = h.number(0, "wx");
    p.other1 = h.number(0, "qt1");
    p.other2 = h.number(0, "qt2");
    return out;
}

// The sale screen's line table: the document line fields, and the special-price and points fields.
std::vector<engine::posting::TillSaleLine> tillSaleLines(const engine::Packet& packet)
{
    PacketRows rows(packet);
    std::vector<engine::posting::TillSaleLine> out;
    out.reserve(rows.size());
    std::size_t r = 0;
    for (auto& movement : movementLines(packet)) {
        engine::posting::TillSaleLine line{std::move(movement)};
        line.movement.note += ";" + rows.text(r, "spbz");
        line.movement.specialPrice = rows.integer(r, "sptj") != 0;
        line.amount = rows.number(r, "zje");
        line.specialPoints = rows.integer(r, "p_jf_zt") != 0;
        line.pointsPerUnit = static_cast<int>(rows.integer(r, "p_jf"));
        out.push_back(std::move(line));
        ++r;
    }
    return out;
}

} // namespace

void registerTillSaleMethods(rpc::Dispatcher& d)
{
    d.add("Save_HyXs", [](rpc::MethodCall& c) {
        auto header = tillSaleHeader(c.packet("v2"));
        const engine::Packet linePacket = c.packet("v1");
        const auto lines = tillSaleLines(linePacket);
        std::string number;
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, header.operatorName, c.clientId());
            header.countedServiceUses = engine::members::countedServiceUses(linePacket);
            number = engine::posting::postTillSale(db, header, lines, engine::posting::PostingTime::now(),
                                                   engine::posting::StockRules::fromParameters(db),
                                                   engine::members::PointsDay::today(), std::string())
                         .number;
        });
        c.setText("djid", number);
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
