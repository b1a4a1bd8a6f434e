#pragma once
// Members and member types on the server: numbering, saving, deleting, and the automatic upgrade.
#include "server/store/database.h"

#include <string>

namespace server::methods {

// Moves a member whose automatic upgrade is on into the type whose range holds its spending (see
// engine/members/member_upgrade.h); does nothing when no range holds it. For every posting that changes
// a member's spending; the caller holds the write transaction.
void applyMemberUpgrade(store::Database& db, const std::string& memberId);

} // namespace server::methods
