// The returns and the exchange: Save_XsTh posts a sales return, Save_cgth a purchase return,
// Update_Xshh an exchange. Their temporary saves go through Save_Temp_Dj with kinds 5 and 3.
#include "engine/posting/exchange_posting.h"
#include "engine/posting/packet_rows.h"
#include "engine/posting/purchase_posting.h"
#include "engine/posting/sale_posting.h"
#include "server/methods/document_checks.h"
#include "server/methods/method_helpers.h"

namespace server::methods {

namespace {

using engine::posting::PacketRows;

// Posts the three documents that bring goods back or swap them: sales return, purchase return and
// exchange. Each call converts its packets first, then runs the same steps inside postDocument:
// operator and right, key check, posting, fingerprint. The returns reuse the posting functions of
// the sale and the receipt with a kind argument, while the exchange has its own. The number is
// captured from the callback and answered as djid.
const RightPosition kSalesReturnRight{"U_Sale", 11, "保存销售退货单"};
const RightPosition kPurchaseReturnRight{"U_Purchase", 10, "保存退货单"};
const RightPosition kExchangeRight{"U_Sale", 13, "销售换货"};

// Joins each movement line with the "zje" value of its packet row. The counter r pairs them by
// position, so this relies on movementLines giving one line per row in packet order; a dropped row
// would shift every later amount.
std::vector<engine::posting::SaleLine> saleSideLines(const engine::Packet& packet)
{
    PacketRows rows(packet);
    std::vector<engine::posting::SaleLine> out;
    std::size_t r = 0;
    for (auto& m : movementLines(packet)) out.push_back({std::move(m), rows.number(r++, "zje")});
    return out;
}

engine::posting::SaleHeader salesReturnHeader(const engine::Packet& packet)
{
    engine::posting::SaleHeader out;
    readDocumentHeader(packet, out, out.customerId, out.customerName);
    // The header reader shared with the other documents is not given this field, so the return
    // reads it separately, from the first row.
    out.returnOf = PacketRows(packet).text(0, "TH_ID");
    return out;
}

engine::posting::ReceiptHeader purchaseReturnHeader(const engine::Packet& packet)
{
    engine::posting::ReceiptHeader out;
    readDocumentHeader(packet, out, out.supplierId, out.supplierName);
    out.returnOf = PacketRows(packet).text(0, "TH_ID");
    return out;
}

// An exchange is a sale header plus the warehouse for the goods taken back. The common fields land
// in out.sale, which is why the key and operator are later read from header.sale.
engine::posting::ExchangeHeader exchangeHeader(const engine::Packet& packet)
{
    engine::posting::ExchangeHeader out;
    readDocumentHeader(packet, out.sale, out.sale.customerId, out.sale.customerName);
    PacketRows h(packet);
    out.backWarehouse = h.text(0, "ckmc_t");
    // Must follow readDocumentHeader, since it replaces the warehouse set there. The test is for
    // the column, not its content: a packet without ckmc_s keeps the common warehouse, while one
    // with an empty ckmc_s still overrides it.
    if (h.has("ckmc_s")) out.sale.warehouse = h.text(0, "ckmc_s");
    return out;
}

} // namespace

void registerReturnMethods(rpc::Dispatcher& d)
{
    d.add("Save_XsTh", [](rpc::MethodCall& c) {
        const engine::Packet headerPacket = c.packet("v2"), linePacket = c.packet("v1");
        auto header = salesReturnHeader(headerPacket);
        const auto lines = saleSideLines(linePacket);
        const KeptDocumentKey key(c, header.docKey, {&linePacket, &headerPacket});
        std::string number;
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, header.operatorName, c.clientId(), &kSalesReturnRight);
            key.refuseOtherPackets(db);
            // The kind argument is what sets this call apart from the plain sale, which goes
            // through the overload without one.
            number = engine::posting::postSale(db, engine::posting::kSalesReturnKind, header, lines,
                                               engine::posting::PostingTime::now())
                         .number;
            key.keepFingerprint(db);
        });
        c.setText("djid", number);
        c.setMessage("");
        return ok();
    });

    d.add("Save_cgth", [](rpc::MethodCall& c) {
        const engine::Packet headerPacket = c.packet("v2"), linePacket = c.packet("v1");
        auto header = purchaseReturnHeader(headerPacket);
        const auto lines = movementLines(linePacket);
        const KeptDocumentKey key(c, header.docKey, {&linePacket, &headerPacket});
        std::string number;
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, header.operatorName, c.clientId(), &kPurchaseReturnRight);
            key.refuseOtherPackets(db);
            // Posts through the receipt's function with the return kind, so changes to postReceipt
            // can affect both documents.
            number = engine::posting::postReceipt(db, engine::posting::kPurchaseReturnKind, header, lines,
                                                  engine::posting::PostingTime::now())
                         .number;
            key.keepFingerprint(db);
        });
        c.setText("djid", number);
        c.setMessage("");
        return ok();
    });

    // Update_Xshh(Client_Database, Result_Str, djid, header, goods taken back, goods given out).
    d.add("Update_Xshh", [](rpc::MethodCall& c) {
        // The header is v1 here, whereas the two returns send it as v2 and their lines as v1.
        const engine::Packet headerPacket = c.packet("v1"), backPacket = c.packet("v2"), outPacket = c.packet("v3");
        auto header = exchangeHeader(headerPacket);
        const auto back = saleSideLines(backPacket);
        const auto out = saleSideLines(outPacket);
        // All three packets go into the key, so both sides of the exchange count towards what was
        // sent under it.
        const KeptDocumentKey key(c, header.sale.docKey, {&headerPacket, &backPacket, &outPacket});
        std::string number;
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, header.sale.operatorName, c.clientId(), &kExchangeRight);
            key.refuseOtherPackets(db);
            // Both sides are posted by one call with one time and share one number. The order of
            // back and out matters: they have the same type, so the compiler would not notice a
            // swap.
            number = engine::posting::postExchange(db, header, back, out, engine::posting::PostingTime::now()).number;
            key.keepFingerprint(db);
        });
        c.setText("djid", number);
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
