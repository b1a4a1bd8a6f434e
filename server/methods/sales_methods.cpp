// The sale and the temporary document store: Save_PfXs posts a sale, Save_Temp_Dj keeps a document
// that is not posted yet.
#include "engine/posting/packet_rows.h"
#include "engine/posting/sale_posting.h"
#include "engine/posting/temp_sheet.h"
#include "server/methods/document_checks.h"
#include "server/methods/document_undo_calls.h"
#include "server/methods/method_helpers.h"
#include "server/store/account_sets.h"

namespace server::methods {

namespace {

using engine::posting::PacketRows;

// Posts sales, keeps temporary documents, and registers the reversal and deletion of sales. Both
// saves convert their packets first and then work inside postDocument, passing the number out
// through a captured string. Save_PfXs answers it as djid with an empty message. Save_Temp_Dj
// answers it as the message, and also looks up whether its key was stored before.
const RightPosition kFinalSaleRight{"U_Sale", 9, "保存销售单"};

using engine::posting::UndoAction;
// Both undo calls share kSalesUndo; the action and the right position (19 or 21) tell them apart.
const UndoMethod kSaleReverse{"Update_Fjz_Ckd", engine::posting::kSalesUndo, UndoAction::ReverseCheckout, {"U_Sale", 19, "反结账"}};
const UndoMethod kSaleDelete{"Update_Delete_Ckd", engine::posting::kSalesUndo, UndoAction::Delete, {"U_Sale", 21, "删除单据"}};

engine::posting::SaleHeader saleHeader(const engine::Packet& packet)
{
    engine::posting::SaleHeader out;
    readDocumentHeader(packet, out, out.customerId, out.customerName);
    // Read separately because readDocumentHeader is passed only the partner fields of this header.
    out.repaymentDate = PacketRows(packet).text(0, "HK_Date_Time");
    return out;
}

// Amounts are matched to lines by position, so movementLines must keep one line per packet row, in
// order.
std::vector<engine::posting::SaleLine> saleLines(const engine::Packet& packet)
{
    PacketRows rows(packet);
    std::vector<engine::posting::SaleLine> out;
    std::size_t r = 0;
    for (auto& m : movementLines(packet)) out.push_back({std::move(m), rows.number(r++, "zje")});
    return out;
}

} // namespace

void registerSalesMethods(rpc::Dispatcher& d)
{
    addUndoMethod(d, kSaleReverse);
    addUndoMethod(d, kSaleDelete);

    d.add("Save_PfXs", [](rpc::MethodCall& c) {
        const engine::Packet headerPacket = c.packet("v2"), linePacket = c.packet("v1");
        auto header = saleHeader(headerPacket);
        const auto lines = saleLines(linePacket);
        const KeptDocumentKey key(c, header.docKey, {&linePacket, &headerPacket});
        std::string number;
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, header.operatorName, c.clientId(), &kFinalSaleRight);
            // Runs before posting, so a refusal here leaves nothing to undo.
            key.refuseOtherPackets(db);
            number = engine::posting::postSale(db, header, lines, engine::posting::PostingTime::now()).number;
            key.keepFingerprint(db);
        });
        c.setText("djid", number);
        c.setMessage("");
        return ok();
    });

    d.add("Save_Temp_Dj", [](rpc::MethodCall& c) {
        const engine::Packet headerPacket = c.packet("v2"), linePacket = c.packet("v1");
        auto header = tempHeader(headerPacket);
        const auto lines = tempLines(linePacket);
        const KeptDocumentKey key(c, header.docKey, {&linePacket, &headerPacket});
        std::string number;
        postDocument(c, [&](engine::posting::Connection& db) {
            // No right position is passed, unlike in Save_PfXs, so no particular right is named
            // for keeping a temporary document.
            requireOperator(db, header.operatorName, c.clientId());
            constexpr const char* method = "Save_Temp_Dj";
            key.refuseOtherPackets(db);
            // Makes a repeated save harmless: if the key already has a number under this method,
            // that number is answered and nothing is stored again. The return leaves only the
            // callback, so the message is still set below. The packet check comes first and
            // therefore covers repeats too.
            if (auto first = engine::posting::postedNumberForKey(db, header.docKey, method)) {
                number = *first;
                return;
            }
            // Taken once, so the document and its key record carry the same time.
            const auto at = engine::posting::PostingTime::now();
            number = engine::posting::storeTemporaryDocument(db, header, lines, at);
            // Records the key under the same method name that the lookup above uses; if the two
            // differed, a repeat would not be found and would be stored twice.
            engine::posting::recordDocumentKey(db, header.docKey, method, number, at);
            key.keepFingerprint(db);
        });
        // The message of a stored temporary document is its number, for the screen to tell the clerk.
        c.setMessage(number);
        return ok();
    });
}

} // namespace server::methods
