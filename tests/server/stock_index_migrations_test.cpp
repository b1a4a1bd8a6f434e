// The ledger's later indexes: what the movement summary's per-product sums need of them.
#include "support/test_server.h"

#include "server/store/database.h"
#include "server/store/schema.h"

#include <gtest/gtest.h>

#include <string>

namespace server::store {
void addStockIndexMigrations(std::vector<Migration>& out); // server/store/schema/stock_index_migrations.cpp
}

using testing_support::TestServer;

namespace {

// The plan of the summary's "since the period" sum of one product, as the client sends it.
std::string afterPeriodPlan(server::store::Database& db)
{
    server::store::Statement st(db.handle(),
                                "explain query plan select P_ID as p_id,(select sum(case when zt in (1,2,5,8,10,12,13) then -abs(SL)"
                                " when zt=4 then SL when zt in (3,7,9,11,14) then abs(SL) else 0 end) from StockChange s"
                                " where s.P_ID=PartBasic.P_ID and substr(Date_Time,1,10)>'2024-03-31'"
                                " and substr(Date_Time,1,10)<='2024-12-31' and W_Name='主仓库') as bdsl from PartBasic where 0=0");
    std::string plan;
    while (st.step()) plan += st.text(3) + "\n";
    return plan;
}

} // namespace

TEST(StockIndexMigrations, ASinceThePeriodSumReadsOneIndexRangePerProduct)
{
    TestServer server;
    server.app().accounts().find("shop")->write([](server::store::Database& db) {
        std::vector<server::store::Migration> migrations;
        server::store::addStockIndexMigrations(migrations);
        ASSERT_FALSE(migrations.empty());
        EXPECT_EQ(migrations[0].id, "stock-002");
        for (const auto& m : migrations) {
            db.exec(m.sql);
            db.exec(m.sql); // "if not exists": a second run changes nothing
        }
        const std::string plan = afterPeriodPlan(db);
        EXPECT_NE(plan.find("COVERING INDEX StockChange_by_product_day"), std::string::npos) << plan;
    });
}

// Fails until the migration is listed in allMigrations() (server/store/schema.cpp).
TEST(StockIndexMigrations, NewAccountSetsHaveTheProductDayIndex)
{
    bool listed = false;
    int listedLater = 0;
    for (const auto& m : server::store::allMigrations()) {
        listed = listed || m.id == "stock-002";
        listedLater += m.id == "stock-003";
    }
    EXPECT_EQ(listedLater, 1);
    EXPECT_TRUE(listed) << "add addStockIndexMigrations(list) after addStockMigrations(list) in allMigrations()";
}
