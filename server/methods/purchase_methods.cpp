// The goods receipt: Save_cgjh posts it. Its temporary save goes through Save_Temp_Dj with kind 2.
#include "engine/posting/packet_rows.h"
#include "engine/posting/purchase_posting.h"
#include "server/methods/document_checks.h"
#include "server/methods/method_helpers.h"

namespace server::methods {

namespace {

using engine::posting::PacketRows;

const RightPosition kFinalReceiptRight{"U_Purchase", 8, "保存进货单"};

// The receipt screen tells an error (-1) from a refusal (1); anything else is posted.
constexpr int kReceiptError = -1;

engine::posting::ReceiptHeader receiptHeader(const engine::Packet& packet)
{
    requireOneRow(packet);
    PacketRows h(packet);
    engine::posting::ReceiptHeader out;
    out.supplierId = h.text(0, "Ghs_id");
    out.supplierName = h.text(0, "Ghs_Name");
    out.date = h.text(0, "rq");
    out.warehouse = h.text(0, "ckmc");
    out.handler = h.text(0, "ygmc");
    out.settlement = h.text(0, "fkfs");
    out.note = h.text(0, "bz");
    out.operatorName = h.text(0, "U_name");
    out.chainId = h.text(0, "Chain_ID");
    out.operatorId = h.text(0, "u_id");
    out.oldId = h.text(0, "old_id");
    out.due = h.number(0, "yfje");
    out.paid = h.number(0, "sfje");
    out.discount = h.number(0, "yhje");
    out.prepayment = h.number(0, "yfk");
    out.invoice = h.text(0, "InvoiceNO");
    out.docKey = documentKey(packet);
    return out;
}

} // namespace

void registerPurchaseMethods(rpc::Dispatcher& d)
{
    d.add("Save_cgjh", [](rpc::MethodCall& c) {
        const auto header = receiptHeader(c.packet("v2"));
        const auto lines = movementLines(c.packet("v1"));
        std::string number;
        postDocument(
            c,
            [&](engine::posting::Connection& db) {
                requireOperator(db, header.operatorName, c.clientId(), &kFinalReceiptRight);
                number = engine::posting::postReceipt(db, header, lines, engine::posting::PostingTime::now()).number;
            },
            kReceiptError);
        c.setText("djid", number);
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
