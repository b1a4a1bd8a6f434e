// Writes of one account set committed together: each all or nothing, whatever the others do.
#include "support/test_server.h"

#include "server/store/account_sets.h"
#include "server/store/database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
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

namespace {

// A statement that writes rows until it is ended.
constexpr const char* kEndlessInsert =
    "with recursive c(x) as (select 1 union all select x + 1 from c) insert into Probe select -x from c";

class GoneClient : public server::store::CallClient {
public:
    bool hasGone() override { return true; }
};

// Runs `culprit` in one batch with eight writes that insert 1..8 into Probe, four of them before it and
// four after: a first write holds the writer until all nine wait behind it, each arriving in turn.
// Returns the culprit's error text (empty when it did not fail); the others' errors go to `othersFailed`.
// The eight are programs' SQL-text writes when `sqlText`.
std::string batchWithCulprit(server::store::AccountSet& set, const std::function<void()>& culprit, bool sqlText,
                             std::vector<std::string>& othersFailed)
{
    std::atomic<bool> holding{false};
    std::string culpritError;
    std::mutex failedMutex;
    std::vector<std::thread> writers;
    writers.emplace_back([&] {
        set.write([&](server::store::Database&) {
            holding = true;
            while (set.waitingWrites() < 9) std::this_thread::yield();
        });
    });
    while (!holding) std::this_thread::yield();
    for (int k = 0; k < 9; ++k) {
        while (set.waitingWrites() < static_cast<std::size_t>(k)) std::this_thread::yield();
        if (k == 4) {
            writers.emplace_back([&] {
                try {
                    culprit();
                } catch (const std::exception& e) {
                    culpritError = e.what();
                }
            });
            continue;
        }
        const int n = k < 4 ? k + 1 : k;
        writers.emplace_back([&, n] {
            try {
                auto insert = [n](server::store::Database& db) { db.exec("insert into Probe values (" + std::to_string(n) + ")"); };
                if (sqlText) set.writeSqlText(insert);
                else set.write(insert);
            } catch (const std::exception& e) {
                std::lock_guard lock(failedMutex);
                othersFailed.push_back(e.what());
            }
        });
    }
    for (auto& t : writers) t.join();
    return culpritError;
}

} // namespace

// A write that makes SQLite end the whole transaction of its batch fails alone: the others run again.
TEST(GroupCommit, AWriteThatEndsTheSharedTransactionFailsAloneAndTheOthersArePosted)
{
    testing_support::TestServer server([](server::ServerOptions& o) { o.sqlWriteTimeLimit = std::chrono::milliseconds(300); });
    auto* set = shopWithProbe(server);
    set->write([](server::store::Database& db) { db.exec("create table Uniq (k integer primary key); insert into Uniq values (1)"); });
    struct Case {
        const char* name;
        std::function<void()> culprit;
        const char* reason;
        bool amongSqlText = false;
    };
    auto sqlTextOrRollback = [&] {
        set->writeSqlText([](server::store::Database& db) {
            db.exec("insert into Probe values (-1)");
            db.exec("insert or rollback into Uniq values (1)");
        });
    };
    const std::vector<Case> cases = {
        {"insert or rollback on a unique key",
         [&] {
             set->write([](server::store::Database& db) {
                 db.exec("insert into Probe values (-1)");
                 db.exec("insert or rollback into Uniq values (1)");
             });
         },
         "UNIQUE"},
        {"past its time limit",
         [&] { set->write([](server::store::Database& db) { db.exec(kEndlessInsert); }, std::chrono::milliseconds(1)); },
         "时间限制"},
        {"abandoned by its client",
         [&] {
             GoneClient gone;
             server::store::CallClientScope scope(&gone);
             set->write([](server::store::Database& db) { db.exec(kEndlessInsert); });
         },
         "客户端已断开连接"},
        {"a program's SQL text with or rollback beside postings", sqlTextOrRollback, "UNIQUE"},
        {"a program's SQL text with or rollback among other SQL text", sqlTextOrRollback, "UNIQUE", true},
        {"a program's SQL text past its time limit among other SQL text",
         [&] { set->writeSqlText([](server::store::Database& db) { db.exec(kEndlessInsert); }); }, "时间限制", true},
    };
    for (const Case& c : cases) {
        set->write([](server::store::Database& db) { db.exec("delete from Probe"); });
        std::vector<std::string> othersFailed;
        const std::string error = batchWithCulprit(*set, c.culprit, c.amongSqlText, othersFailed);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(othersFailed.empty()) << c.name << ": " << othersFailed.size() << " failed, first with " << (othersFailed.empty() ? std::string() : othersFailed.front());
        auto db = set->connect();
        EXPECT_EQ(db->scalar("select group_concat(n) from (select n from Probe order by n)"), "1,2,3,4,5,6,7,8") << c.name;
    }
}

// Postings of one batch run without a savepoint each: when one fails after writing, the batch is undone
// and runs again. Nothing of the failed one is kept, every other is posted exactly once, and each writer
// is answered by the run that was committed.
TEST(GroupCommit, APostingThatFailsAmongPostingsIsLeftOutAndTheOthersArePostedOnce)
{
    testing_support::TestServer server;
    auto* set = shopWithProbe(server);
    struct Case {
        const char* name;
        std::function<void(server::store::Database&)> culprit;
        const char* error;    // "" when the culprit is answered with success
        const char* probe;    // Probe's rows afterwards
    };
    std::atomic<int> runs{0};
    const std::vector<Case> cases = {
        {"refused after writing",
         [](server::store::Database& db) {
             db.exec("insert into Probe values (-1)");
             throw std::runtime_error("库存不足");
         },
         "库存不足", "1,2,3,4,5,6,7,8"},
        {"failing on its first run only",
         [&](server::store::Database& db) {
             db.exec("insert into Probe values (-2)");
             if (++runs == 1) throw std::runtime_error("first run");
         },
         "", "-2,1,2,3,4,5,6,7,8"},
    };
    for (const Case& c : cases) {
        set->write([](server::store::Database& db) { db.exec("delete from Probe"); });
        std::vector<std::string> othersFailed;
        const std::string error = batchWithCulprit(*set, [&] { set->write(c.culprit); }, false, othersFailed);
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_TRUE(othersFailed.empty()) << c.name << ": " << othersFailed.size() << " failed";
        auto db = set->connect();
        EXPECT_EQ(db->scalar("select group_concat(n) from (select n from Probe order by n)"), c.probe) << c.name;
    }
}

// An endless SQL-text write ends and is undone whenever a write has waited behind it for a moment, and
// runs again after it; its own time limit still ends it in the end, with nothing of it kept.
TEST(GroupCommit, AnEndlessSqlTextWriteGivesWayToTheWritesBehindIt)
{
    testing_support::TestServer server([](server::ServerOptions& o) { o.sqlWriteTimeLimit = std::chrono::milliseconds(2500); });
    auto* set = shopWithProbe(server);
    std::atomic<int> runs{0};
    std::atomic<bool> sqlEnded{false};
    std::string sqlError;
    std::thread sql([&] {
        try {
            set->writeSqlText([&](server::store::Database& db) {
                ++runs;
                db.exec(kEndlessInsert);
            });
        } catch (const std::exception& e) {
            sqlError = e.what();
        }
        sqlEnded = true;
    });
    for (int posting = 1; posting <= 3; ++posting) {
        while (runs < posting && !sqlEnded) std::this_thread::yield(); // the SQL write is running (again)
        set->write([posting](server::store::Database& db) { db.exec("insert into Probe values (" + std::to_string(posting) + ")"); });
        EXPECT_FALSE(sqlEnded) << posting;
    }
    sql.join();
    EXPECT_NE(sqlError.find("时间限制"), std::string::npos) << sqlError;
    EXPECT_GE(runs, 4);
    auto db = set->connect();
    EXPECT_EQ(db->scalar("select group_concat(n) from (select n from Probe order by n)"), "1,2,3");
}

// The log of a batch is flushed after its commit, outside the write lock: the next batch is written
// meanwhile. Every writer still returns only with its write on the disk, each connection goes back to
// the set's flushing mode, and an answer read from committed writes waits for their flush.
TEST(GroupCommit, BatchesFlushedOutsideTheWriteLockLoseNothingAndLeaveTheConnectionsFlushing)
{
    testing_support::TestServer server([](server::ServerOptions& o) { o.synchronous.reset(); }); // the shipped mode: full
    auto* set = shopWithProbe(server);
    std::atomic<int> failed{0};
    runTogether(12, [&](int n) {
        for (int i = 0; i < 25; ++i) {
            try {
                set->write([&](server::store::Database& db) { db.exec("insert into Probe values (" + std::to_string(n * 100 + i) + ")"); });
                set->waitForFlushedCommits();
            } catch (const std::exception&) {
                ++failed;
            }
        }
    });
    EXPECT_EQ(failed, 0);
    server::store::Database reader(set->path());
    EXPECT_EQ(reader.scalar("select count(*) || '/' || count(distinct n) from Probe"), "300/300");
    EXPECT_EQ(reader.scalar("pragma integrity_check"), "ok");
    // Every pooled connection, the writers' among them, flushes again on its own commits.
    std::vector<std::unique_ptr<server::store::AccountSet::Lease>> pooled;
    for (int k = 0; k < 12; ++k) pooled.emplace_back(new server::store::AccountSet::Lease(set->connect()));
    for (auto& db : pooled) EXPECT_EQ((*db)->scalar("pragma synchronous"), "2");
}

// When the writer's connection cannot be opened, every write waiting fails with the reason, none
// waits for good, and the writes after the file is back are committed.
TEST(GroupCommit, WritesFailWithoutWaitingForGoodWhileTheFileCannotBeOpened)
{
    testing_support::TestServer server;
    auto* set = shopWithProbe(server);
    set->closeIdle();
    const std::filesystem::path file = set->path();
    const std::filesystem::path away = file.string() + ".away";
    std::filesystem::rename(file, away);
    std::filesystem::create_directory(file); // what stands in its place cannot be opened as a database
    std::atomic<int> failed{0};
    runTogether(6, [&](int n) {
        try {
            set->write([n](server::store::Database& db) { db.exec("insert into Probe values (" + std::to_string(n) + ")"); });
        } catch (const server::store::DbError&) {
            ++failed;
        }
    });
    EXPECT_EQ(failed.load(), 6);
    std::filesystem::remove(file);
    std::filesystem::rename(away, file);
    set->write([](server::store::Database& db) { db.exec("insert into Probe values (100)"); });
    EXPECT_EQ(set->connect()->scalar("select group_concat(n) from Probe"), "100");
}
