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

engine::posting::TempHeader orderHeader(const engine::Packet& packet, TempSheetKind kind)
{
    requireOneRow(packet);
    engine::posting::PacketRows h(packet);
    engine::posting::TempHeader out;
    out.partnerId = h.text(0, "Ghs_id");
    out.partnerName = h.text(0, "Ghs_Name");
    out.date = h.text(0, "rq");
    out.warehouse = h.text(0, "ckmc");
    out.handler = h.text(0, "ygmc");
    out.settlement = h.text(0, "fkfs");
    out.note = h.text(0, "bz");
    out.operatorName = h.text(0, "U_name");
    out.chainId = h.text(0, "Chain_ID");
    out.oldId = h.text(0, "old_id");
    out.deliveryDate = h.text(0, "JhRQ");
    out.deposit = h.number(0, "yfje");
    out.kind = engine::posting::code(kind);
    out.docKey = documentKey(packet);
    return out;
}

void addOrderMethod(rpc::Dispatcher& d, const char* method, TempSheetKind kind)
{
    d.add(method, [method, kind](rpc::MethodCall& c) {
        const auto header = orderHeader(c.packet("v2"), kind);
        const auto lines = tempLines(c.packet("v1"));
        std::string number;
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, header.operatorName, c.clientId());
            if (auto first = engine::posting::postedNumberForKey(db, header.docKey, method)) {
                number = *first;
                return;
            }
            const auto at = engine::posting::PostingTime::now();
            number = engine::posting::storeOrder(db, header, lines, at);
            engine::posting::recordDocumentKey(db, header.docKey, method, number, at);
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
