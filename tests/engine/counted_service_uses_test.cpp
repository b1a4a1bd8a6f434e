// The counted-service card uses a till sale takes: summed from the lines, checked against the
// member's card items and their uses left, taken off only when every item allows its uses.
#include "engine/members/counted_service_uses.h"

#include "engine/posting/posting_connection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using engine::members::CountedServiceUse;
using engine::posting::PostingRefused;

namespace {

// Checks the two steps by which a sale uses up counted services: countedServiceUses turns the sale
// lines into one entry per card item, and takeCountedServiceUses checks those entries against the
// M_JckjfMx table and lowers SyCs. Lines builds the packet for the first step, with the card
// item's id in Jcxf. The fixture gives each test a fresh in-memory SQLite database with three card
// items, and left reads back what remains. A refusal is a PostingRefused and must leave each count
// as it was.
engine::Packet Lines(const std::vector<std::tuple<std::string, double, long long>>& rows)
{
    engine::Packet p;
    p.fields = {{"P_ID", engine::FieldType::String, 50}, {"sl", engine::FieldType::Float, 0}, {"Jcxf", engine::FieldType::Integer, 0}};
    for (const auto& [product, quantity, item] : rows) p.rows.push_back({product, quantity, static_cast<std::int64_t>(item)});
    return p;
}

class CountedServiceUses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // The nocase columns let hy01 match HY01 and s001 match S001 in SQL comparisons, which the
        // last case of the second test uses.
        exec("create table M_JckjfMx (id integer primary key autoincrement, Jckjf_ID text, P_ID text collate nocase, "
             "M_ID text collate nocase, KyCs integer, SyCs integer, JcBz text)");
        exec("insert into M_JckjfMx (id, P_ID, M_ID, KyCs, SyCs) values (1, 'S001', 'HY01', 5, 2), (2, 'S002', 'HY01', 5, 1), "
             "(3, 'S001', 'HY02', 5, 9)");
        conn = std::make_unique<engine::posting::SqliteConnection>(db);
    }
    void TearDown() override
    {
        // The connection goes first, since sqlite3_close fails with SQLITE_BUSY while prepared
        // statements are still open.
        conn.reset();
        sqlite3_close(db);
    }
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db); }
    long long left(int item)
    {
        auto& q = conn->query("select SyCs from M_JckjfMx where id = ?");
        q.bind(1, item);
        q.step();
        const long long n = q.integer(0);
        q.run();
        return n;
    }

    sqlite3* db = nullptr;
    std::unique_ptr<engine::posting::SqliteConnection> conn;
};

TEST_F(CountedServiceUses, TheLinesUsesAreSummedPerCardItem)
{
    // Both lines of item 1 add up to 2 uses, and the P001 line with item 0 yields no entry.
    const auto uses = engine::members::countedServiceUses(Lines({{"S001", 1, 1}, {"P001", 3, 0}, {"S002", 1, 2}, {"S001", 1, 1}}));
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].itemId, 1);
    EXPECT_EQ(uses[0].uses, 2);
    EXPECT_EQ(uses[1].productId, "S002");
    for (const double bad : {0.0, -1.0, 1.5})
        EXPECT_THROW(engine::members::countedServiceUses(Lines({{"S001", bad, 1}})), PostingRefused) << bad;
    // One card item cannot stand for two products in the same sale.
    EXPECT_THROW(engine::members::countedServiceUses(Lines({{"S001", 1, 1}, {"S002", 1, 1}})), PostingRefused);
}

TEST_F(CountedServiceUses, UsesAreTakenOnlyWhenEveryItemIsTheMembersAndHasThemLeft)
{
    struct Case {
        const char* what;
        std::string member;
        std::vector<CountedServiceUse> uses;
        const char* refusal; // nullptr: taken
    };
    // In the first case item 1 passes its check before item 2 fails, having 1 use left where 2 are
    // wanted. That order shows whether an early item is taken too soon.
    const Case cases[] = {
        {"more than are left", "HY01", {{1, "S001", 1}, {2, "S002", 2}}, "剩余次数不足：剩余1次，本单使用2次"},
        {"another member's card", "HY01", {{3, "S001", 1}}, "不属于该会员"},
        {"no member on the sale", "", {{1, "S001", 1}}, "不属于该会员"},
        {"an item of another product", "HY01", {{1, "S002", 1}}, "不是商品S002的计次项目"},
        {"no such item", "HY01", {{99, "S001", 1}}, "计次项目不存在：99"},
        {"every use left, the member typed in other case", "hy01", {{1, "s001", 2}, {2, "S002", 1}}, nullptr},
    };
    // The cases share one database, so the one that succeeds must stay last: it brings items 1 and
    // 2 down to 0, and the refusal checks expect 2 and 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refusal) {
            engine::members::takeCountedServiceUses(*conn, c.member, c.uses);
            EXPECT_EQ(left(1), 0);
            EXPECT_EQ(left(2), 0);
            continue;
        }
        try {
            engine::members::takeCountedServiceUses(*conn, c.member, c.uses);
            // Reached only when no exception came, so a missing refusal fails the test.
            ADD_FAILURE() << "taken";
        } catch (const PostingRefused& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
        EXPECT_EQ(left(1), 2); // nothing was taken, not even the uses checked before the refusal
        EXPECT_EQ(left(2), 1);
        EXPECT_EQ(left(3), 9);
    }
}

} // namespace
