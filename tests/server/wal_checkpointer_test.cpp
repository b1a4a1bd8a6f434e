// The account set's log copied back into its file beside the commits: the log stays bounded under a
// steady stream of writers and nothing written is lost or damaged by the copies.
#include "support/test_server.h"

#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "server/store/wal_write_vfs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using server::store::AccountSet;
using server::store::Database;
using server::store::WalCheckpointer;

namespace {

constexpr std::uintmax_t kFrameBytes = 4096 + 24;

std::uintmax_t sizeOf(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// Writers on many threads, each write some pages of padding, the log's largest size seen after a write.
std::uintmax_t writeConcurrently(AccountSet& set, int threads, int writesEach)
{
    std::atomic<std::uintmax_t> largestLog{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            for (int n = 0; n < writesEach; ++n) {
                set.write([&](Database& db) {
                    db.exec("insert into Probe values (" + std::to_string(t * 100000 + n) + ", randomblob(6000))");
                });
                const auto now = sizeOf(set.path() + "-wal");
                auto seen = largestLog.load();
                while (now > seen && !largestLog.compare_exchange_weak(seen, now)) {}
            }
        });
    }
    for (auto& w : writers) w.join();
    return largestLog;
}

} // namespace

TEST(WalCheckpointer, KeepsTheLogBoundedUnderSteadyWritesAndLosesNothing)
{
    testing_support::TempFolder folder;
    server::store::ConnectionSettings settings; // synchronous=full, as the server runs
    AccountSet set("probe", (folder.path() / "probe.db").string(), &settings, WalCheckpointer::Limits{40, 300});
    set.write([](Database& db) { db.exec("create table Probe (n integer primary key, pad blob)"); });

    const auto largestLog = writeConcurrently(set, 6, 80);

    // SQLite's own copy inside the commit would let the log reach 1,000 pages; without any copy it
    // would hold every page written (well over 1,000 here).
    EXPECT_LT(largestLog, 400 * kFrameBytes);
    EXPECT_GT(set.checkpointer().backgroundCheckpoints(), 0u);
    Database reader(set.path());
    // The copies left the file's syncs to the thread, which makes them without another write.
    const std::string path = sqlite3_db_filename(reader.handle(), "main");
    for (int waited = 0; (set.checkpointer().copying() || server::store::databaseSyncOwed(path)) && waited < 1000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(server::store::databaseSyncOwed(path));
    EXPECT_EQ(reader.scalar("select count(*) from Probe"), "480");
    EXPECT_EQ(reader.scalar("pragma integrity_check"), "ok");
}

TEST(WalCheckpointer, ACommitPastTheBoundCopiesTheLogItself)
{
    testing_support::TempFolder folder;
    // The thread is never woken: only the bound copies.
    AccountSet set("probe", (folder.path() / "probe.db").string(), nullptr, WalCheckpointer::Limits{1'000'000, 100});
    set.write([](Database& db) { db.exec("create table Probe (n integer primary key, pad blob)"); });

    const auto largestLog = writeConcurrently(set, 1, 200);

    EXPECT_LT(largestLog, 200 * kFrameBytes) << largestLog / kFrameBytes;
    EXPECT_EQ(set.checkpointer().backgroundCheckpoints(), 0u);
    EXPECT_GT(set.checkpointer().catchUpCopies(), 0u);
    Database reader(set.path());
    EXPECT_EQ(reader.scalar("select count(*) from Probe"), "200");
}

// The copy that a commit makes itself leaves the file's sync to the thread: the committing writer does
// not wait for it, the log stays whole until it is made, and nothing is left owed once it is.
TEST(WalCheckpointer, ACommitsOwnCopyLeavesTheDatabaseSyncToTheThread)
{
    testing_support::TempFolder folder;
    AccountSet set("probe", (folder.path() / "probe.db").string(), nullptr, WalCheckpointer::Limits{1'000'000, 100});
    set.write([](Database& db) { db.exec("create table Probe (n integer primary key, pad blob)"); });
    const std::string path = [&] {
        Database db(set.path());
        return std::string(sqlite3_db_filename(db.handle(), "main"));
    }();

    writeConcurrently(set, 1, 60);
    ASSERT_GT(set.checkpointer().catchUpCopies(), 0u);
    for (int waited = 0; server::store::databaseSyncOwed(path) && waited < 1000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(server::store::databaseSyncOwed(path));
    EXPECT_EQ(set.checkpointer().backgroundCheckpoints(), 0u); // the thread synced, it copied nothing

    Database reader(set.path());
    EXPECT_EQ(reader.scalar("select count(*) from Probe"), "60");
    EXPECT_EQ(reader.scalar("pragma integrity_check"), "ok");
}

TEST(WalCheckpointer, ACommitLargerThanTheBoundIsCopiedInTheBackground)
{
    testing_support::TempFolder folder;
    AccountSet set("probe", (folder.path() / "probe.db").string(), nullptr, WalCheckpointer::Limits{40, 300});
    set.write([](Database& db) { db.exec("create table Probe (n integer primary key, pad blob)"); });

    // Some 500 pages in one commit: its caller does not wait for their copy.
    set.write([](Database& db) {
        db.exec("with recursive k(n) as (select 1 union all select n + 1 from k where n < 250)"
                " insert into Probe select n, randomblob(6000) from k");
    });
    EXPECT_EQ(set.checkpointer().catchUpCopies(), 0u);
    for (int waited = 0; set.checkpointer().backgroundCheckpoints() == 0 && waited < 1000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(set.checkpointer().backgroundCheckpoints(), 1u);

    // That copy took the whole log, so the next writes start it from its beginning again.
    const auto logAfterTheCopy = sizeOf(set.path() + "-wal");
    set.write([](Database& db) { db.exec("insert into Probe values (1000, randomblob(6000))"); });
    set.write([](Database& db) { db.exec("insert into Probe values (1001, randomblob(6000))"); });
    EXPECT_EQ(sizeOf(set.path() + "-wal"), logAfterTheCopy);
    Database reader(set.path());
    EXPECT_EQ(reader.scalar("select count(*) from Probe"), "252");
    EXPECT_EQ(reader.scalar("pragma integrity_check"), "ok");
}
