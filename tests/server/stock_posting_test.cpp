// The stock posting rules every document uses, on an account-set database: signs by kind, main-unit
// quantities, the weighted average cost, batches coming in and going out, the quantity left.
#include "support/test_server.h"

#include "engine/posting/stock_posting.h"
#include "server/store/database.h"
#include "server/store/schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::posting::MovementHeader;
using engine::posting::MovementLine;
using engine::posting::StockChangeKind;

namespace {

// Posts single stock movements through StockPoster on a fresh SQLite file and compares the ledger
// and stock rows with figures worked out by hand. The fixture seeds one product, P1, counted in 罐
// with a case 箱 of 6. post() hands a header and a line to the poster, then number() and
// db.scalar() read back what was written. The movements of a test build on one another, so their
// order is part of the expected figures.
class StockPosting : public ::testing::Test {
protected:
    void SetUp() override
    {
        server::store::applyMigrations(db);
        db.exec("insert into PartBasic (P_ID, P_Name, P_Unit, P_A_Unit, Unit_Connec) values ('P1', '奶粉', '罐', '箱', 6)");
    }

    // Each call is a document of its own, D1, D2 and so on. Leaving out the cost passes no
    // incoming unit cost, and the movement is then valued at the current average. Negative stock
    // is allowed so that a sale may exceed what is held.
    engine::posting::PostedMovement post(StockChangeKind kind, double quantity, std::optional<double> cost = {},
                                         const std::string& unit = "", const std::string& batch = "")
    {
        MovementHeader h;
        h.documentId = "D" + std::to_string(++documents);
        h.kind = kind;
        h.warehouse = "主仓库";
        h.date = "2026-12-15";
        MovementLine l;
        l.productId = "P1";
        l.unit = unit;
        l.batch = batch;
        l.quantity = quantity;
        l.price = cost.value_or(0);
        l.incomingUnitCost = cost;
        engine::posting::StockRules rules;
        rules.allowNegativeStock = true;
        return engine::posting::StockPoster(conn, rules).post(h, l);
    }
    double number(const std::string& sql) { return std::stod(db.scalar(sql)); }

    testing_support::TempFolder folder;
    // Member order matters: the file lies in the folder and the connection wraps the database's
    // handle, so each must outlive the next.
    server::store::Database db{(folder.path() / "set.db").string()};
    engine::posting::SqliteConnection conn{db.handle()};
    int documents = 0;
};

TEST_F(StockPosting, SignsQuantitiesAndTheWeightedAverageCostFollowEachMovement)
{
    struct Step {
        const char* what;
        StockChangeKind kind;
        double quantity;
        std::optional<double> cost;
        const char* unit;
        // Sl and Cb are in the unit entered, Unit_SL and the stock in tins: 3 cases sold at an
        // average of 8.75 give sl 3, unitSl 18 and cb 8.75 x 6 = 52.5.
        double sl, unitSl, cb, stockAfter, averageAfter;
    };
    // The case brings the average to (10 x 8 + 60) / 16 = 8.75. The last receipt, onto -4, sets it
    // to 9 instead of blending in the negative stock, which would give about 9.17. The sign of Sl
    // is not the direction: a sale of 4 is stored as 4, a customer's return of 2 as -2.
    const std::vector<Step> steps = {
        {"10 tins bought at 8", StockChangeKind::PurchaseReceipt, 10, 8.0, "", 10, 10, 8, 10, 8},
        {"a case of 6 at 60: 10 a tin", StockChangeKind::PurchaseReceipt, 1, 60.0, "箱", 1, 6, 60, 16, 8.75},
        {"4 tins sold at the average", StockChangeKind::Sale, 4, {}, "", 4, 4, 8.75, 12, 8.75},
        {"2 tins returned by the customer", StockChangeKind::SalesReturn, 2, {}, "", -2, -2, 8.75, 14, 8.75},
        {"1 tin returned to the supplier", StockChangeKind::PurchaseReturn, 1, {}, "", -1, -1, 8.75, 13, 8.75},
        {"a loss of 1", StockChangeKind::Loss, 1, {}, "", -1, -1, 8.75, 12, 8.75},
        {"an overflow of 2 at the average", StockChangeKind::Overflow, 2, {}, "", 2, 2, 8.75, 14, 8.75},
        {"3 cases sold: stock goes below zero", StockChangeKind::Sale, 3, {}, "箱", 3, 18, 52.5, -4, 8.75},
        {"10 bought at 9 onto negative stock", StockChangeKind::PurchaseReceipt, 10, 9.0, "", 10, 10, 9, 6, 9},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const auto posted = post(s.kind, s.quantity, s.cost, s.unit);
        const std::string row = "from StockChange where Auto_ID = (select max(Auto_ID) from StockChange)";
        EXPECT_DOUBLE_EQ(number("select Sl " + row), s.sl);
        EXPECT_DOUBLE_EQ(number("select Unit_SL " + row), s.unitSl);
        EXPECT_DOUBLE_EQ(number("select Cb " + row), s.cb);
        EXPECT_DOUBLE_EQ(number("select KC_sl " + row), s.stockAfter);
        // The posted cost keeps the sign of Sl: 157.5 for the 3 cases sold, -17.5 for the
        // customer's return of 2.
        EXPECT_DOUBLE_EQ(posted.cost, s.cb * s.sl);
        EXPECT_DOUBLE_EQ(number("select Part_SL from Stock"), s.stockAfter);
        EXPECT_DOUBLE_EQ(number("select Part_CB from Stock"), s.averageAfter);
    }
    EXPECT_EQ(db.scalar("select count(*) from Stock"), "1");
}

TEST_F(StockPosting, IncomingBatchesHoldTheirMainUnitsAndOutgoingLinesConsumeThem)
{
    post(StockChangeKind::PurchaseReceipt, 2, 60.0, "箱", "2027-03-01"); // 12 tins
    post(StockChangeKind::PurchaseReceipt, 5, 10.0, "", "2027-01-01");
    post(StockChangeKind::SalesReturn, 1, {}, "", "2027-02-01");          // comes back as a batch of 1
    post(StockChangeKind::PurchaseReceipt, 4, 10.0);                       // no batch
    const auto left = [&] {
        return db.scalar("select group_concat(T_SL, ',') from (select T_SL from StockChange where Zt in (2, 5) order by Auto_ID)");
    };
    EXPECT_EQ(left(), "12.0,5.0,1.0,0.0");

    post(StockChangeKind::Sale, 1, {}, "箱", "2027-03-01"); // its own batch
    EXPECT_EQ(left(), "6.0,5.0,1.0,0.0");
    // The named batch gives its last 6 and the missing 1 comes from 2027-01-01, which drops from 5
    // to 4.
    post(StockChangeKind::Sale, 7, {}, "", "2027-03-01"); // 6 of its batch, then the earliest expiry
    EXPECT_EQ(left(), "0.0,4.0,1.0,0.0");
    post(StockChangeKind::Sale, 4, {}); // no batch named: earliest expiry first
    EXPECT_EQ(left(), "0.0,0.0,1.0,0.0");
    // Of the 22 tins that came in 5 remain: 1 in the returned batch and the 4 received without a
    // batch, which T_SL does not count.
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock"), 22 - 6 - 7 - 4);
    // Outgoing rows hold no batch quantity.
    EXPECT_EQ(db.scalar("select max(T_SL) from StockChange where Zt = 4"), "0.0");
}

TEST_F(StockPosting, AnUnknownProductIsRefused)
{
    MovementHeader h;
    h.documentId = "X";
    h.warehouse = "主仓库";
    MovementLine l;
    l.productId = "NONE";
    l.quantity = 1;
    EXPECT_THROW(engine::posting::StockPoster(conn, {}).post(h, l), engine::posting::PostingRefused);
}

} // namespace
