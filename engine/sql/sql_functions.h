#pragma once
// SQL helper functions that the server's databases and the till's local file register alike,
// so that one SQL text runs on both.
#include <sqlite3.h>

namespace engine::sql {

void registerSqlFunctions(sqlite3* db);

} // namespace engine::sql
