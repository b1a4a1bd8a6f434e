// The log written in large pieces: every commit is whole for the other connections at once and after
// a reopen, however its size relates to one write call and to what the layer gathers, and a
// transaction that outgrows its page cache reads back the pages it already sent to the log.
#include "support/test_server.h"

#include "server/store/database.h"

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
