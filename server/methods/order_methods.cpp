// The orders: Save_Xsdd keeps a sales order, Save_cgdd a purchase order, as TempSheet documents of kinds
// 44 and 22 that move no stock and no money until a sale or a goods receipt made from them is posted.
#include "engine/posting/document_codes.h"
#include "engine/posting/packet_rows.h"
#include "engine/posting/temp_sheet.h"
#include "server/methods/document_checks.h"
#include "server/methods/method_helpers.h"

namespace server::methods {

namespace {

using engine::posting::TempSheetKind;

// An order's header: the temporary header's fields, its delivery date and deposit; the kind is the method's.
engine::posting::TempHeader orderHeader(const engine::Packet& packet, TempSheetKind kind)
{
    engine::posting::TempHeader out = tempHeader(packet);
    engine::posting::PacketRows h(packet);
    out.deliveryDate = h.text(0, "JhRQ");
    out.deposit = h.number(0, "yfje");
    out.kind = engine::posting::code(kind);
    out.receivingWarehouse.clear();
    out.sourceId.clear();
    return out;
}

void addOrderMethod(rpc::Dispatcher& d, const char* method, TempSheetKind kind)
{
    d.add(method, [method, kind](rpc::MethodCall& c) {
        const engine::Packet headerPacket = c.packet("v2"), linePacket = c.packet("v1");
        auto header = orderHeader(headerPacket, kind);
        const auto lines = tempLines(linePacket);
        const KeptDocumentKey key(c, header.docKey, {&linePacket, &headerPacket});
        std::string number;
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, header.operatorName, c.clientId());
            key.refuseOtherPackets(db);
            if (auto first = engine::posting::postedNumberForKey(db, header.docKey, method)) {
                number = *first;
                return;
            }
            const auto at = engine::posting::PostingTime::now();
            number = engine::posting::storeOrder(db, header, lines, at);
            engine::posting::recordDocumentKey(db, header.docKey, method, number, at);
            key.keepFingerprint(db);
        });
        c.setText("djid", number);
        c.setMessage("");
        return ok();
    });
}

} // namespace

void registerOrderMethods(rpc::Dispatcher& d)
{
    addOrderMethod(d, "Save_Xsdd", TempSheetKind::SalesOrder);
    addOrderMethod(d, "Save_cgdd", TempSheetKind::PurchaseOrder);
}

} // namespace server::methods
