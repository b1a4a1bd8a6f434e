/*
 * Registers the undo of a posted document as a remote method: the packet's first row is read
 * before the write opens, then the check of the operator's right and the undo itself run together
 * inside postDocument.
 */
#include "server/methods/document_undo_calls.h"

#include "engine/posting/packet_rows.h"
#include "server/methods/method_helpers.h"

namespace server::methods {

void addUndoMethod(rpc::Dispatcher& d, const UndoMethod& m)
{
    // The handler keeps a reference to m, so the UndoMethod passed in must live as long as the
    // dispatcher can call it.
    d.add(m.name, [&m](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("v1");
        requireOneRow(packet);
        engine::posting::PacketRows row(packet);
        const std::string id = row.text(0, "id");
        const std::string operatorName = row.text(0, "u_name");
        const std::string reason = row.text(0, "bz");
        postDocument(c, [&](engine::posting::Connection& db) {
            requireOperator(db, operatorName, c.clientId(), &m.right);
            engine::posting::undoPostedDocument(db, m.side, id, m.action, operatorName, reason,
                                                engine::posting::PostingTime::now());
        });
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
