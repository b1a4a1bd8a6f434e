// The log written in large pieces: every commit is whole for the other connections at once and after
// a reopen, however its size relates to one write call and to what the layer gathers, and a
// transaction that outgrows its page cache reads back the pages it already sent to the log. A copy of
// the log into the file that left the file's sync owed holds up every change of the log on the disk.
#include "support/test_server.h"

#include "server/store/database.h"
#include "server/store/wal_write_vfs.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <string>

using server::store::Database;

namespace {

std::string fileIn(const testing_support::TempFolder& folder) { return (folder.path() / "log.db").string(); }

// `rows` rows of `bytes` random bytes each, in one transaction; the rows' fingerprint as SQLite sums it.
void insertRows(Database& db, int rows, int bytes)
{
    db.exec("begin immediate");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(rows) +
            ") insert into Item (id, body) select i, randomblob(" + std::to_string(bytes) + ") from n");
    db.exec("commit");
}

std::string fingerprint(Database& db)
{
    return db.scalar("select count(*) || '/' || total(length(body)) || '/' || group_concat(hex(substr(body, -4)), '') from (select body from Item order by id)");
}

} // namespace

TEST(WalWriteLayer, EveryCommitIsWholeForOtherConnectionsAndAfterReopening)
{
    const struct {
        const char* what;
        const char* synchronous;
        int rows, bytes;
    } cases[] = {
        {"one page", "full", 1, 100},
        {"beyond one write call (128 KiB)", "normal", 60, 3000},
        {"many times what the layer gathers (256 KiB)", "normal", 1500, 4000},
        {"large, flushed by the commit itself", "full", 1500, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder folder;
        std::string written;
        {
            server::store::ConnectionSettings settings;
            settings.synchronous = c.synchronous;
            Database writer(fileIn(folder), settings);
            Database reader(fileIn(folder), settings);
            writer.exec("create table Item (id integer primary key, body blob)");
            EXPECT_EQ(reader.scalar("select count(*) from Item"), "0");
            insertRows(writer, c.rows, c.bytes);
            written = fingerprint(writer);
            EXPECT_EQ(fingerprint(reader), written);
            EXPECT_EQ(reader.scalar("select count(*) from Item"), std::to_string(c.rows));
        }
        Database reopened(fileIn(folder));
        EXPECT_EQ(reopened.scalar("pragma integrity_check"), "ok");
        EXPECT_EQ(fingerprint(reopened), written);
    }
}

TEST(WalWriteLayer, ATransactionReadsBackThePagesItSpilledAndItsRollbackLeavesNothing)
{
    testing_support::TempFolder folder;
    Database db(fileIn(folder));
    db.exec("create table Item (id integer primary key, body blob)");
    insertRows(db, 10, 100);
    const std::string before = fingerprint(db);
    db.exec("pragma cache_size = 20"); // the transaction below changes far more pages than this
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        db.exec("begin immediate");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 400) "
                "insert into Item (id, body) select 1000 + i, zeroblob(3000) from n");
        db.exec("update Item set body = cast(id as text) || body where id > 1000");
        EXPECT_EQ(db.scalar("select count(*) from Item where id > 1000 and substr(body, 1, 4) = cast(id as text)"), "400");
        db.exec(commit ? "commit" : "rollback");
        EXPECT_EQ(db.scalar("select count(*) from Item"), commit ? "410" : "10");
        if (!commit) {
            EXPECT_EQ(fingerprint(db), before);
        }
    }
    Database reopened(fileIn(folder));
    EXPECT_EQ(reopened.scalar("pragma integrity_check"), "ok");
    EXPECT_EQ(reopened.scalar("select count(*) from Item where id > 1000 and substr(body, 1, 4) = cast(id as text)"), "400");
}

namespace {

std::string fullPathOf(Database& db) { return sqlite3_db_filename(db.handle(), "main"); }

} // namespace

// Each way the log's frames on the disk change (written again from its start, cut, removed with the
// last connection) first syncs the file the frames were copied into without a sync.
TEST(WalWriteLayer, TheLogChangesOnTheDiskOnlyOnceAnOwedDatabaseSyncIsMade)
{
    const struct {
        const char* what;
        std::function<void(std::unique_ptr<Database>&)> changeLog;
    } cases[] = {
        {"a commit writes the log", [](std::unique_ptr<Database>& db) { db->exec("insert into Item values (100, randomblob(100))"); }},
        {"a truncating copy cuts it", [](std::unique_ptr<Database>& db) { db->scalar("pragma wal_checkpoint(truncate)"); }},
        {"the last connection removes it", [](std::unique_ptr<Database>& db) { db.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder folder;
        auto db = std::make_unique<Database>(fileIn(folder));
        db->exec("create table Item (id integer primary key, body blob)");
        insertRows(*db, 5, 100);
        const std::string path = fullPathOf(*db);
        db->scalar("pragma wal_checkpoint(passive)");
        server::store::oweDatabaseSync(path);
        EXPECT_TRUE(server::store::databaseSyncOwed(path));
        EXPECT_EQ(db->scalar("select count(*) from Item"), "5"); // a read leaves it owed
        EXPECT_TRUE(server::store::databaseSyncOwed(path));

        c.changeLog(db);
        EXPECT_FALSE(server::store::databaseSyncOwed(path));
        db.reset();
        Database reopened(fileIn(folder));
        EXPECT_EQ(reopened.scalar("pragma integrity_check"), "ok");
    }
}

TEST(WalWriteLayer, OneSyncSettlesEveryCopyOwedBeforeIt)
{
    testing_support::TempFolder folder;
    Database db(fileIn(folder));
    db.exec("create table Item (id integer primary key, body blob)");
    const std::string path = fullPathOf(db);
    server::store::oweDatabaseSync(path);
    server::store::oweDatabaseSync(path);
    EXPECT_EQ(server::store::settleDatabaseSync(path), SQLITE_OK);
    EXPECT_FALSE(server::store::databaseSyncOwed(path));
    server::store::oweDatabaseSync(path); // a copy after the sync is owed again
    EXPECT_TRUE(server::store::databaseSyncOwed(path));
    EXPECT_EQ(server::store::settleDatabaseSync(path), SQLITE_OK);
}
