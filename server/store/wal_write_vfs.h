#pragma once
// A file layer over SQLite's own that sends a transaction's write-ahead log to the file in a few large
// writes instead of two small ones per page (a frame header, then the page). Nothing else changes: the
// database file and every other file go straight to SQLite's layer, and the log's bytes reach the file
// before the commit that holds them is visible to another connection or synced.
#include <sqlite3.h>

namespace server::store {

// The name of the layer to open connections with (registered on the first call; not the default).
const char* walWriteVfsName();

} // namespace server::store
