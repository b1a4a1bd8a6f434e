#pragma once
#include "server/store/database.h"

namespace server::store {

// What a new shop needs: head branch, operator admin with every right, a warehouse, cash payment,
// default customer and supplier, class-tree roots, one Sys_Setup row and one Company row.
// Runs inside the caller's transaction; does nothing to rows that already exist.
void seedNewAccountSet(Database& db);

// Realistic products with units and barcodes, customers, suppliers, staff and members on top of
// seedNewAccountSet, so that every screen has something to show.
void seedDemoData(Database& db);

} // namespace server::store
