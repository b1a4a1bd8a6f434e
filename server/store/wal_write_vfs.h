#pragma once
// A file layer over SQLite's own that sends a transaction's write-ahead log to the file in a few large
// writes instead of two small ones per page (a frame header, then the page). Nothing else changes: the
// database file and every other file go straight to SQLite's layer, and the log's bytes reach the file
// before the commit that holds them is visible to another connection or synced.
//
// The layer also keeps the log whole while a copy of it into the database file waits for its sync
// (oweDatabaseSync): until the file's pages are on the disk the log's frames are their only durable
// copy, so a connection of this layer writes the log again from its beginning, cuts it or deletes it
// only once the file is synced, syncing it itself when the sync has not been made yet.
#include <sqlite3.h>

#include <string>

namespace server::store {

// The name of the layer to open connections with (registered on the first call; not the default).
const char* walWriteVfsName();

// fdatasync of the file at `path`: 0, or the errno of the open or the sync (ENOENT: no such file).
int syncFileData(const std::string& path);

// The database file (its full path, as sqlite3_db_filename gives it) has had log frames copied into it
// without a sync (call it after the copy): the next write of its log through this layer waits for
// settleDatabaseSync, or syncs the file itself.
void oweDatabaseSync(const std::string& databasePath);
// Syncs the file if its sync is owed. SQLITE_OK, or the error of a failed sync (still owed then).
int settleDatabaseSync(const std::string& databasePath);
bool databaseSyncOwed(const std::string& databasePath);

} // namespace server::store
