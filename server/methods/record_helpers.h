#pragma once
// What the master-record methods of branches, operators, staff, warehouses, payment methods and
// suppliers share besides the record packet reader (record_packet.h): the rows of a packet one by one,
// amounts, existence checks, the operator logged in on the calling client, and the write transaction.
#include "engine/common/money.h"
#include "engine/packet/packet.h"
#include "engine/posting/ledger_credit.h"
#include "server/methods/method_helpers.h"
#include "server/methods/record_packet.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"

#include <string>

namespace server::methods {

// The save mode of a master-record method: a new record or a change of an existing one.
constexpr int kNewRecord = 0;
constexpr int kChangeRecord = 1;

// Row `row` of the packet as a one-row packet, for reading it with RecordRow.
engine::Packet onlyRow(const engine::Packet& packet, std::size_t row);

// An amount of the record, exact to four decimals.
inline engine::Money amount(const RecordRow& row, const char* field) { return engine::Money::fromDouble(row.real(field)); }

// Whether a row of `table` has `column` equal to `value` (compared by the column's collation).
bool rowExists(store::Database& db, const char* table, const char* column, const std::string& value);

// The operator whose login the calling client registered last (czydl); empty when none.
std::string loggedInOperator(store::Database& db, const std::string& clientId);

// Books a change of a partner's opening amount as a row of its ledger, inside the caller's
// transaction; refuses an opening amount beyond the range of money.
void bookOpeningAmount(store::Database& db, const engine::posting::LedgerColumns& ledger, const std::string& partnerId,
                       const std::string& partnerName, double change);

// An opening amount as a record carries it; refuses one that is not an amount of money.
double openingAmount(double value);

// Runs the work in one write transaction of the call's account set (all of it or nothing) and answers
// success; a refusal raised by the work answers its code and text.
template <class Work>
nlohmann::json written(rpc::MethodCall& c, Work work)
{
    c.accountSet()->write([&](store::Database& db) { work(db); });
    c.setMessage("");
    return ok();
}

} // namespace server::methods
