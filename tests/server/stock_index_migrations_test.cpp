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

std::string planOf(server::store::Database& db, const std::string& sql)
{
    server::store::Statement st(db.handle(), "explain query plan " + sql);
    std::string plan;
    while (st.step()) plan += st.text(3) + "\n";
    return plan;
}

} // namespace

// One index led by the product holds every row, and one (the kind first) the kinds other than sales,
// which a sale's lines do not enter; each way the programs read one product's rows still goes through
// an index that starts at the product, or at the kind and the product.
TEST(StockIndexMigrations, AProductsRowsAreReadThroughAnIndexLedByTheProduct)
{
    TestServer server;
    auto db = server.app().accounts().find("shop")->connect();
    EXPECT_EQ(db->scalar("select count(*) from sqlite_master where name = 'StockChange_by_product'"), "0");
    const struct {
        const char* reading;
        std::string sql;
        const char* index;
    } cases[] = {
        {"all rows of a product", "select count(*) from StockChange where P_ID = 'P1'", "StockChange_by_product_day"},
        {"a product's batches in a warehouse",
         "select id, Date_Time, Sl, T_SL from StockChange where P_ID = 'P1' and Zt in (1, 2, 5, 8, 10, 12, 13, 16)"
         " and Zt <> 4 and W_Name = '主仓库' order by Date_Time, Auto_ID",
         "StockChange_other_kinds_by_product (Zt=? AND P_ID=? AND W_Name=?)"},
        {"a product's batches in two warehouses",
         "select id, T_SL from StockChange where P_ID = 'P1' and Zt in (1, 2) and Zt <> 4 and W_Name in ('主仓库', '分仓库')",
         "StockChange_other_kinds_by_product (Zt=? AND P_ID=? AND W_Name=?)"},
        {"a product's ledger of some days",
         "select c.Auto_ID, c.Sl from StockChange c join PartBasic b on b.P_ID = c.P_ID where substr(c.Date_Time, 1, 10)"
         " between '2026-01-01' and '2026-12-31' and c.W_Name = '主仓库' and c.P_ID = 'P1' order by c.Auto_ID",
         "StockChange_by_product_day (P_ID=? AND <expr>>? AND <expr><?)"},
        {"the open batches an outgoing line draws on",
         "select Auto_ID, T_SL, Useful_Life from StockChange where P_ID = 'P1' and W_Name = '主仓库' and Useful_Life <> ''"
         " and T_SL > 0 and Zt in (1, 2, 5, 8, 10, 12, 13, 16) order by Useful_Life, Auto_ID limit 8",
         "StockChange_open_batches (P_ID=? AND W_Name=?"},
    };
    for (const auto& c : cases) {
        const std::string plan = planOf(*db, c.sql);
        EXPECT_NE(plan.find(std::string("INDEX ") + c.index), std::string::npos) << c.reading << "\n" << plan;
    }
}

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
        listedLater += m.id == "stock-003" || m.id == "stock-004";
    }
    EXPECT_EQ(listedLater, 2);
    EXPECT_TRUE(listed) << "add addStockIndexMigrations(list) after addStockMigrations(list) in allMigrations()";
}
