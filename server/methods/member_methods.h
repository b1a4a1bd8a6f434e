#pragma once
// Members and member types on the server: numbering, saving, deleting, and the automatic upgrade.
#include "engine/packet/packet.h"
#include "server/store/database.h"

#include <string>

namespace server::rpc {
class Dispatcher;
}

namespace server::methods {

// Moves a member whose automatic upgrade is on into the type whose range holds its spending (see
// engine/members/member_upgrade.h); does nothing when no range holds it. For every posting that changes
// a member's spending; the caller holds the write transaction.
void applyMemberUpgrade(store::Database& db, const std::string& memberId);

// Checks and saves the member of a one-row member save packet as Update_hyxx does (zt 0 new, 1 edit),
// within the caller's write transaction; a refusal raises rpc::Refusal (or PostingRefused) with the reason.
void saveMemberPacket(store::Database& db, engine::Packet packet, int zt);

// The postings on members' accounts, registered with the member methods: top-ups, counted services,
// manual points and card changes.
void registerStoredValueMethods(rpc::Dispatcher& d);
void registerCountedServiceMethods(rpc::Dispatcher& d);
void registerMemberPointsMethods(rpc::Dispatcher& d);
void registerCardChangeMethods(rpc::Dispatcher& d);
// ImportMembers: the members of a workbook import, many rows a call.
void registerMemberImportMethods(rpc::Dispatcher& d);

} // namespace server::methods
