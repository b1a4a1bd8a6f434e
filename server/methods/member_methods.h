#pragma once
// Members and member types on the server: numbering, saving, deleting, and the automatic upgrade.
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

// The postings on members' accounts, registered with the member methods: top-ups, counted services,
// manual points and card changes.
void registerStoredValueMethods(rpc::Dispatcher& d);
void registerCountedServiceMethods(rpc::Dispatcher& d);
void registerMemberPointsMethods(rpc::Dispatcher& d);
void registerCardChangeMethods(rpc::Dispatcher& d);

} // namespace server::methods
