// Writes of one account set committed together: each all or nothing, whatever the others do.
#include "support/test_server.h"

#include "server/store/account_sets.h"
#include "server/store/database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The shop's account set with an empty table Probe (n integer).
server::store::AccountSet* shopWithProbe(testing_support::TestServer& server)
{
    auto* set = server.app().accounts().find("shop");
    set->write([](server::store::Database& db) { db.exec("create table Probe (n integer)"); });
    return set;
}

// Runs body(0) ... body(count - 1) on threads of their own, all let go at once; returns when all are done.
void runTogether(int count, const std::function<void(int)>& body)
{
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (int n = 0; n < count; ++n) {
        threads.emplace_back([&, n] {
            while (!go) std::this_thread::yield();
            body(n);
        });
    }
    go = true;
    for (auto& t : threads) t.join();
}

} // namespace

TEST(GroupCommit, AFailedWriteAmongConcurrentWritesLeavesNothingAndTheOthersStay)
{
    testing_support::TestServer server;
    auto* set = shopWithProbe(server);
    constexpr int kWriters = 24;
    std::atomic<int> refused{0};
    runTogether(kWriters, [&](int n) {
        try {
            set->write([n](server::store::Database& db) {
                db.exec("insert into Probe values (" + std::to_string(n) + ")");
                db.exec("insert into Probe values (" + std::to_string(n + 1000) + ")");
                if (n % 3 == 0) throw std::runtime_error("refused");
            });
        } catch (const std::runtime_error&) {
            ++refused;
        }
    });
    EXPECT_EQ(refused, kWriters / 3);
    auto db = set->connect();
    EXPECT_EQ(db->scalar("select count(*) from Probe"), std::to_string(2 * (kWriters - kWriters / 3)));
    EXPECT_EQ(db->scalar("select count(*) from Probe where n % 3 = 0 and n < 1000"), "0");
    // A write after them runs as before.
    set->write([](server::store::Database& d) { d.exec("insert into Probe values (-1)"); });
    EXPECT_EQ(db->scalar("select count(*) from Probe where n = -1"), "1");
}

// A write alone in its transaction, failing after it wrote: by its own throw, by a statement the
// database refuses, and by a savepoint of its own left open.
TEST(GroupCommit, ALoneWriteThatFailsLeavesNothing)
{
    testing_support::TestServer server;
    auto* set = shopWithProbe(server);
    const std::vector<std::function<void(server::store::Database&)>> failures = {
        [](server::store::Database& db) {
            db.exec("insert into Probe values (1)");
            throw std::runtime_error("refused");
        },
        [](server::store::Database& db) {
            db.exec("insert into Probe values (2)");
            db.exec("insert into NoSuchTable values (2)");
        },
        [](server::store::Database& db) {
            db.exec("savepoint inner_step");
            db.exec("insert into Probe values (3)");
            throw std::runtime_error("refused");
        },
    };
    for (std::size_t i = 0; i < failures.size(); ++i) {
        EXPECT_ANY_THROW(set->write(failures[i])) << i;
        auto db = set->connect();
        EXPECT_EQ(db->scalar("select count(*) from Probe"), "0") << i;
    }
    set->write([](server::store::Database& db) {
        db.exec("savepoint inner_step");
        db.exec("insert into Probe values (4)");
        db.exec("release inner_step"); // inside the write's transaction: commits nothing yet
        db.exec("insert into Probe values (5)");
    });
    auto db = set->connect();
    EXPECT_EQ(db->scalar("select group_concat(n) from (select n from Probe order by n)"), "4,5");
}

TEST(GroupCommit, AWriterReturnsOnlyOnceItsWriteIsCommitted)
{
    testing_support::TestServer server;
    auto* set = shopWithProbe(server);
    std::atomic<int> unseen{0};
    runTogether(16, [&](int n) {
        // A connection of its own, outside the set's pool: it sees only what is committed.
        server::store::Database reader(set->path());
        for (int i = 0; i < 10; ++i) {
            const std::string value = std::to_string(n * 100 + i);
            set->write([&](server::store::Database& db) { db.exec("insert into Probe values (" + value + ")"); });
            if (reader.scalar("select count(*) from Probe where n = " + value) != "1") ++unseen;
        }
    });
    EXPECT_EQ(unseen, 0);
}
