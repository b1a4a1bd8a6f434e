// The goods receipt: Save_cgjh posts it. Its temporary save goes through Save_Temp_Dj with kind 2.
#include "engine/posting/packet_rows.h"
#include "engine/posting/purchase_posting.h"
#include "server/methods/document_checks.h"
#include "server/methods/document_undo_calls.h"
#include "server/methods/method_helpers.h"

namespace server::methods {

namespace {

// Registers the calls that post, reverse and delete a goods receipt. Save_cgjh turns its header
// packet (v2) and line packet (v1) into posting structures before any database work. It then gives
// postDocument a callback that checks the operator, checks the document key, posts, and keeps the
// fingerprint, all on one connection. The number leaves the callback through a captured string and
// goes back as djid.
const RightPosition kFinalReceiptRight{"U_Purchase", 8, "保存进货单"};

using engine::posting::UndoAction;
// Reversal and deletion share kPurchaseUndo and differ in their action and right position (16 and
// 17), so each is granted separately.
const UndoMethod kReceiptReverse{"Update_Fjz_Rkd", engine::posting::kPurchaseUndo, UndoAction::ReverseCheckout,
                                 {"U_Purchase", 16, "反结账"}};
const UndoMethod kReceiptDelete{"Update_Delete_Rkd", engine::posting::kPurchaseUndo, UndoAction::Delete,
                                {"U_Purchase", 17, "删除单据"}};

// The receipt screen tells an error (-1) from a refusal (1); anything else is posted.
constexpr int kReceiptError = -1;

engine::posting::ReceiptHeader receiptHeader(const engine::Packet& packet)
{
    engine::posting::ReceiptHeader out;
    readDocumentHeader(packet, out, out.supplierId, out.supplierName);
    return out;
}

} // namespace

void registerPurchaseMethods(rpc::Dispatcher& d)
{
    addUndoMethod(d, kReceiptReverse);
    addUndoMethod(d, kReceiptDelete);

    d.add("Save_cgjh", [](rpc::MethodCall& c) {
        const engine::Packet headerPacket = c.packet("v2"), linePacket = c.packet("v1");
        auto header = receiptHeader(headerPacket);
        const auto lines = movementLines(linePacket);
        // Both packets are locals declared before the key, so the pointers stay valid as long as
        // it lives.
        const KeptDocumentKey key(c, header.docKey, {&linePacket, &headerPacket});
        std::string number;
        postDocument(
            c,
            [&](engine::posting::Connection& db) {
                requireOperator(db, header.operatorName, c.clientId(), &kFinalReceiptRight);
                key.refuseOtherPackets(db);
                number = engine::posting::postReceipt(db, header, lines, engine::posting::PostingTime::now()).number;
                // Comes after posting, so a posting that throws never gets this far.
                key.keepFingerprint(db);
            },
            kReceiptError);
        c.setText("djid", number);
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
