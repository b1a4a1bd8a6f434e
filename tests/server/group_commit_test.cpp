// Writes of one account set committed together: each all or nothing, whatever the others do.
#include "support/test_server.h"

#include "server/store/account_sets.h"
#include "server/store/database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

TEST(GroupCommit, AFailedWriteAmongConcurrentWritesLeavesNothingAndTheOthersStay)
{
    testing_support::TestServer server;
    auto* set = server.app().accounts().find("shop");
    set->write([](server::store::Database& db) { db.exec("create table Probe (n integer)"); });
    constexpr int kWriters = 24;
    std::vector<std::thread> writers;
    std::atomic<int> refused{0};
    std::atomic<bool> go{false};
    for (int n = 0; n < kWriters; ++n) {
        writers.emplace_back([&, n] {
            while (!go) std::this_thread::yield();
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
    }
    go = true;
    for (auto& t : writers) t.join();
    EXPECT_EQ(refused, kWriters / 3);
    auto db = set->connect();
    EXPECT_EQ(db->scalar("select count(*) from Probe"), std::to_string(2 * (kWriters - kWriters / 3)));
    EXPECT_EQ(db->scalar("select count(*) from Probe where n % 3 = 0 and n < 1000"), "0");
    // A write after them runs as before.
    set->write([](server::store::Database& d) { d.exec("insert into Probe values (-1)"); });
    EXPECT_EQ(db->scalar("select count(*) from Probe where n = -1"), "1");
}
