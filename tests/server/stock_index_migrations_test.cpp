// The ledger's later indexes: what the movement summary's per-product sums need of them.
#include "support/test_server.h"

#include "engine/stock/stock_readers.h"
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
                                "explain query plan select P_ID as p_id,sum(case when zt in (1,2,5,8,10,12,13) then -abs(SL)"
                                " when zt=4 then SL when zt in (3,7,9,11,14) then abs(SL) else 0 end) as bdsl from StockChange"
                                " indexed by StockChange_by_kind_day"
                                " where zt in (1,2,3,4,5,7,8,9,10,11,12,13,14) and substr(Date_Time,1,10)>'2024-03-31'"
                                " and substr(Date_Time,1,10)<='2024-12-31' and W_Name='主仓库' group by P_ID");
    std::string plan;
    while (st.step()) plan += st.text(3) + "\n";
    return plan;
}

// 1 or 0: whether the ledger holds a row of the product that meets `alsoWhere`.
std::string hasLedgerRows(server::store::Database& db, const std::string& product, const std::string& alsoWhere)
{
    return db.scalar("select " + engine::stock::sqlProductHasLedgerRows("'" + product + "'", alsoWhere));
}

std::string planOf(server::store::Database& db, const std::string& sql)
{
    server::store::Statement st(db.handle(), "explain query plan " + sql);
    std::string plan;
    while (st.step()) plan += st.text(3) + "\n";
    return plan;
}

} // namespace

// The indexes led by the product hold the kinds other than sales, which a sale's lines do not enter;
// a product's sales are read from the sales' day range of the kind-and-day index, which holds the
// product. Each way the programs read one product's rows goes through one of them.
TEST(StockIndexMigrations, AProductsRowsAreReadThroughAnIndexLedByTheProduct)
{
    TestServer server;
    auto db = server.app().accounts().find("shop")->connect();
    EXPECT_EQ(db->scalar("select count(*) from sqlite_master where name = 'StockChange_by_product'"), "0");
    const std::string productLedgerOfDays =
        "select c.Auto_ID, c.Sl from StockChange c not indexed join PartBasic b on b.P_ID = c.P_ID where substr(c.Date_Time, 1, 10)"
        " between '2026-01-01' and '2026-12-31' and c.W_Name = '主仓库' and c.P_ID = 'P1' and c.rowid in (select rowid from"
        " StockChange where P_ID = 'P1' and Zt <> 4 and substr(Date_Time, 1, 10) between '2026-01-01' and '2026-12-31'"
        " union all select rowid from StockChange where Zt = 4 and substr(Date_Time, 1, 10) between '2026-01-01' and '2026-12-31'"
        " and P_ID = 'P1' union all select rowid from StockChange where Zt is null and substr(Date_Time, 1, 10) between"
        " '2026-01-01' and '2026-12-31' and P_ID = 'P1') order by c.Auto_ID";
    const struct {
        const char* reading;
        std::string sql;
        const char* index;
    } cases[] = {
        {"whether a product has rows: the other kinds", "select " + engine::stock::sqlProductHasLedgerRows("'P1'"),
         "StockChange_by_product_day (P_ID=?)"},
        {"whether a product has rows: the open days' sales", "select " + engine::stock::sqlProductHasLedgerRows("'P1'"),
         "StockChange_by_kind_day (Zt=? AND <expr>>?)"},
        {"a product's batches in a warehouse",
         "select id, Date_Time, Sl, T_SL from StockChange where P_ID = 'P1' and Zt in (1, 2, 5, 8, 10, 12, 13, 16)"
         " and Zt <> 4 and W_Name = '主仓库' order by Date_Time, Auto_ID",
         "StockChange_other_kinds_by_product (Zt=? AND P_ID=? AND W_Name=?)"},
        {"a product's batches in two warehouses",
         "select id, T_SL from StockChange where P_ID = 'P1' and Zt in (1, 2) and Zt <> 4 and W_Name in ('主仓库', '分仓库')",
         "StockChange_other_kinds_by_product (Zt=? AND P_ID=? AND W_Name=?)"},
        {"a product's ledger of some days: the other kinds", productLedgerOfDays, "StockChange_by_product_day (P_ID=? AND <expr>>? AND <expr><?)"},
        {"a product's ledger of some days: the sales", productLedgerOfDays, "StockChange_by_kind_day (Zt=? AND <expr>>? AND <expr><?)"},
        {"the open batches an outgoing line draws on",
         "select Auto_ID, T_SL, Useful_Life from StockChange where P_ID = 'P1' and W_Name = '主仓库' and Useful_Life <> ''"
         " and T_SL > 0 and Zt in (1, 2, 5, 8, 10, 12, 13, 16) order by Useful_Life, Auto_ID limit 8",
         "StockChange_open_batches (P_ID=? AND W_Name=?"},
    };
    for (const auto& c : cases) {
        const std::string plan = planOf(*db, c.sql);
        EXPECT_NE(plan.find(std::string("INDEX ") + c.index), std::string::npos) << c.reading << "\n" << plan;
    }
    // The ledger's rows of the product alone are read, by their row ids.
    EXPECT_NE(planOf(*db, productLedgerOfDays).find("SEARCH c USING INTEGER PRIMARY KEY (rowid=?)"), std::string::npos);

    // Whether a product has sales never goes through every sale: the closed days' come from their
    // totals by product, the late and this transaction's rows by row id, and the one whole kind range
    // read is that of the rows without a kind.
    for (const std::string& alsoWhere : {std::string(), std::string(" and W_Name = '主仓库' and Zt <> 1")}) {
        const std::string plan = planOf(*db, "select " + engine::stock::sqlProductHasLedgerRows("'P1'", alsoWhere));
        EXPECT_NE(plan.find("SEARCH DailyProductSaleTotal USING PRIMARY KEY (P_ID=?)"), std::string::npos) << plan;
        EXPECT_NE(plan.find("SEARCH StockChange USING INTEGER PRIMARY KEY (rowid>?)"), std::string::npos) << plan;
        std::size_t wholeKinds = 0;
        for (std::size_t at = plan.find("(Zt=?)\n"); at != std::string::npos; at = plan.find("(Zt=?)\n", at + 1)) ++wholeKinds;
        EXPECT_EQ(wholeKinds, 1u) << plan;
    }
}

TEST(StockIndexMigrations, ASinceThePeriodSumReadsTheKindsDayRangesFromACoveringIndex)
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
        EXPECT_NE(plan.find("COVERING INDEX StockChange_by_kind_day (Zt=? AND <expr>>? AND <expr><?)"), std::string::npos) << plan;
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

// The check before a product is deleted or given an opening stock finds its rows of every kind, the
// sales (which no product index holds) as well as the others, in the warehouse asked for.
TEST(StockIndexMigrations, AProductsRowsAreFoundWhateverTheirKind)
{
    TestServer server;
    auto db = server.app().accounts().find("shop")->connect();
    db->exec("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Date_Time) values"
             " ('LS1', 4, 'SOLD', '主仓库', 1, '2026-12-01 10:00:00'), ('RK1', 2, 'RECEIVED', '主仓库', 5, '2026-12-01 09:00:00'),"
             " ('QC1', 1, 'OPENED', '主仓库', 3, '2026-11-01 09:00:00'), ('X1', null, 'UNKINDED', '主仓库', 1, '2026-11-02 09:00:00')");
    const struct {
        const char* product;
        std::string alsoWhere;
        const char* found;
    } cases[] = {
        {"SOLD", "", "1"},
        {"RECEIVED", "", "1"},
        {"NEVER", "", "0"},
        {"SOLD", " and W_Name = '分仓库'", "0"},
        {"SOLD", " and W_Name = '主仓库' and Zt <> 1", "1"},
        {"OPENED", " and W_Name = '主仓库' and Zt <> 1", "0"},
        {"UNKINDED", "", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasLedgerRows(*db, c.product, c.alsoWhere), c.found) << c.product << c.alsoWhere;
}

// The sales are found in every state the day totals leave them in: in the closed days' totals, among
// the open days' rows, as late rows of a closed day, and appended by the write that asks, before the
// totals have them.
TEST(StockIndexMigrations, AProductsSalesAreFoundWhereverTheTotalsHoldThem)
{
    struct Today {
        Today() { server::store::setTotalsTodayForTests("2026-12-17"); }
        ~Today() { server::store::setTotalsTodayForTests(std::string()); }
    } today;
    TestServer server;
    server::store::AccountSet& shop = *server.app().accounts().find("shop");
    auto sell = [](server::store::Database& db, const char* product, const char* day) {
        db.exec(std::string("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Date_Time) values ('LS-") + product + "', 4, '" + product +
                "', '主仓库', 1, '" + day + " 10:00:00')");
    };
    shop.write([&](server::store::Database& db) {
        sell(db, "CLOSED", "2026-12-01");
        sell(db, "OPEN", "2026-12-16");
    });
    shop.write([](server::store::Database& db) {
        db.exec("update StockTotalsOpenDays set First_Day = '2026-12-10', Closed_Row = 0, Close_Before = ''");
        server::store::rebuildDailyTotals(db);
    });
    shop.write([&](server::store::Database& db) { sell(db, "LATE", "2026-12-02"); });
    {
        auto db = shop.connect();
        ASSERT_EQ(db->scalar("select group_concat(P_ID) from DailyProductSaleTotal"), "CLOSED");
        ASSERT_NE(db->scalar("select Late_Row from StockTotalsOpenDays"), "9223372036854775807");
        const struct {
            const char* product;
            std::string alsoWhere;
            const char* found;
        } cases[] = {
            {"CLOSED", "", "1"},
            {"CLOSED", " and W_Name = '分仓库'", "0"},
            {"CLOSED", " and W_Name = '主仓库' and Zt <> 1", "1"},
            {"closed", "", "1"}, // product codes are compared as the ledger compares them
            {"OPEN", "", "1"},
            {"OPEN", " and W_Name = '分仓库'", "0"},
            {"LATE", "", "1"},
            {"LATE", " and W_Name = '分仓库'", "0"},
            {"NEVER", "", "0"},
        };
        for (const auto& c : cases) EXPECT_EQ(hasLedgerRows(*db, c.product, c.alsoWhere), c.found) << c.product << c.alsoWhere;
    }
    std::string pendingFound;
    shop.write([&](server::store::Database& db) {
        server::store::closeLateLedgerRows(db);
        ASSERT_EQ(db.scalar("select Late_Row from StockTotalsOpenDays"), "9223372036854775807");
        sell(db, "PENDING", "2026-12-03");
        pendingFound = hasLedgerRows(db, "PENDING", "");
    });
    EXPECT_EQ(pendingFound, "1");
}
