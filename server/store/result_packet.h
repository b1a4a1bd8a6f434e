#pragma once
// Turns a query's rows into a data packet whose field definitions follow the declared column types.
#include "engine/packet/packet.h"
#include "server/store/database.h"

#include <string_view>

namespace server::store {

// Field type and size for a declared column type such as "varchar(20) collate nocase" or "money real".
engine::FieldDef fieldForDeclaredType(const char* name, const char* declaredType);

// Runs one read-only query; throws DbError for a bad text, a write statement or more than one statement.
engine::Packet queryToPacket(Database& db, std::string_view sql);

// Runs one or more statements separated by ";" (the caller holds the transaction).
void executeStatements(Database& db, std::string_view sql);

} // namespace server::store
