#pragma once
// Records that other rows name by their text: warehouses, payment methods, employees, branches and
// operators. Documents, ledgers, settings and other master rows store the name itself, so a rename is
// carried into every such row and a record that any row still names is not deleted.
//
// The rows are found by their columns' names in every table of the database, so that tables added
// later by other areas are covered as long as they use the system's column names.
#include "server/store/database.h"

#include <string>

namespace server::methods {

enum class NamedRecord { Warehouse, PaymentMethod, Employee, Branch, Operator };

// Writes `newName` into every column of every table that names the record by text and holds
// `oldName` (the record's own row included). Runs inside the caller's transaction.
void carryRename(store::Database& db, NamedRecord kind, const std::string& oldName, const std::string& newName);

// "Table.Column" of the first row outside the record's own tables that names the record (by its name
// or, for a branch, by its id); empty when no row does.
std::string whereNamed(store::Database& db, NamedRecord kind, const std::string& name, const std::string& id = {});

} // namespace server::methods
