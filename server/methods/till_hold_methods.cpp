// The till's held sales online: Save_Temp_Dj_POS stores the sale on the sales screen as a held sale
// (TempSheet kind 41) with the same rule the till applies to its local file offline
// (engine/posting/till_hold_posting.h), for the operator logged in from the calling program.
#include "engine/posting/till_hold_posting.h"
#include "server/methods/document_checks.h"
#include "server/methods/method_helpers.h"

namespace server::methods {

void registerTillHoldMethods(rpc::Dispatcher& d)
{
    d.add("Save_Temp_Dj_POS", [](rpc::MethodCall& c) {
        const engine::Packet lines = c.packet("v1");
        const engine::Packet header = c.packet("v2");
        postOnce(c, "Save_Temp_Dj_POS", header, {&lines, &header}, [&](engine::posting::Connection& db) {
            const engine::posting::TillHold hold = engine::posting::tillHoldFromPackets(lines, header);
            requireOperator(db, hold.header.operatorName, c.clientId());
            return engine::posting::storeTillHold(db, hold, engine::posting::PostingTime::now());
        });
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
