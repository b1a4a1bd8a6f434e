#pragma once
// Turns a query's rows into a data packet whose field definitions follow the declared column types.
#include "engine/packet/packet.h"
#include "server/store/database.h"

#include <string>
#include <string_view>
#include <vector>

namespace server::store {

// Field type and size for a declared column type such as "varchar(20) collate nocase" or "money real".
engine::FieldDef fieldForDeclaredType(const char* name, const char* declaredType);

// A query's field definitions and its rows already in the packet codec's binary form.
struct EncodedRows {
    std::vector<engine::FieldDef> fields;
    std::string rows;
    std::uint64_t rowCount = 0;
};

// Runs one read-only query straight into encoded rows; throws DbError for a bad text, a write
// statement or more than one statement.
EncodedRows queryToEncodedRows(Database& db, std::string_view sql);

// The same, decoded; throws DbError for a bad text, a write statement or more than one statement.
engine::Packet queryToPacket(Database& db, std::string_view sql);

// The rows of a statement the caller prepared (and bound) itself, run from where it stands to its end,
// as the two above give them; throws DbError. The caller resets the statement.
EncodedRows statementToEncodedRows(Database& db, sqlite3_stmt* statement);
engine::Packet statementToPacket(Database& db, sqlite3_stmt* statement);

// The field definitions of a prepared statement's declared columns, worked out at its first run and
// again only when its columns' names or declared types change (as after a change of the schema).
class StatementFields {
public:
    const std::vector<engine::FieldDef>& of(sqlite3_stmt* statement);
    bool isDeclared(std::size_t column) const { return declared_[column]; } // after of()

private:
    std::vector<engine::FieldDef> fields_;
    std::vector<std::string> names_, declTypes_;
    std::vector<bool> declared_;
};

// The rows of a statement the caller prepared (and bound) itself straight into a packet's values,
// without the codec's bytes in between: the same fields and values as statementToPacket gives.
engine::Packet statementToRows(Database& db, sqlite3_stmt* statement, StatementFields& fields);

// A buffer whose bytes are no longer needed (a written answer's rows): large ones are kept for the
// next query's rows, so that a big result is neither grown step by step nor faulted in afresh.
void recycleRowBuffer(std::string buffer);

// Runs one or more statements separated by ";" (the caller holds the transaction).
void executeStatements(Database& db, std::string_view sql);

} // namespace server::store
