// The day and month totals on the real server: after every kind of posting, undo and plain SQL
// change of the ledgers, the totals the triggers kept are exactly what a rebuild from the ledgers
// gives, and a group disappears with its last ledger row.
#include "support/rpc_client.h"
#include "support/return_packets.h"
#include "support/sale_packets.h"
#include "support/shop_sql.h"
#include "support/test_server.h"
#include "support/till_sale_packets.h"

#include "engine/posting/stock_document_packets.h"
#include "engine/posting/stocktake_packets.h"
#include "server/store/account_sets.h"
#include "server/store/schema.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

using testing_support::SaleLineSpec;
using testing_support::SaveAnswer;

namespace {

const char* const kTotalsTables[] = {"DailyStockTotal", "MonthlyStockTotal", "DailyPartnerTotal", "DailyStaffTotal", "DailySalesTotal",
                                     "DailyDocumentTotal", "DailyProductSaleTotal", "ClosedSaleLine"};

engine::Packet TotalsStockHeader(const std::string& receiving = {})
{
    engine::Packet p;
    p.fields = receiving.empty() ? engine::posting::lossHeaderFields() : engine::posting::transferHeaderFields();
    p.rows.push_back({std::string(), std::string(), std::string("2026-12-16 10:30"), std::string("主仓库"), std::string("张三"),
                      std::string(), std::string(), std::string("admin"), std::string("01"), std::string("01"), std::string(), 0.0,
                      0.0, 0.0, 0.0, false, engine::Value{}, engine::Value{}, std::string(), receiving, std::string()});
    return p;
}

engine::Packet TotalsUndoPacket(const std::string& id, int kind)
{
    using engine::FieldType;
    engine::Packet p;
    p.fields = {{"id", FieldType::String, 20},     {"Dj_zt", FieldType::Integer, 0}, {"W_Name", FieldType::String, 50},
                {"u_name", FieldType::String, 20}, {"YF_je", FieldType::Money, 0},   {"bz", FieldType::String, 200}};
    p.rows.push_back({id, std::int64_t{kind}, std::string("主仓库"), std::string("admin"), 0.0, std::string("撤销")});
    return p;
}

engine::Packet TotalsCountLines(const std::string& productId, double stock, double cost, double counted)
{
    engine::Packet p;
    p.fields = engine::posting::stocktakePostingLineFields();
    p.rows.push_back({productId, stock, engine::Money::fromDouble(cost), counted, std::string(), std::int64_t{0},
                      engine::Money::fromDouble(cost), std::string(), 1.0});
    return p;
}

engine::Packet TotalsCountHeader()
{
    engine::Packet p;
    p.fields = engine::posting::stocktakePostingHeaderFields();
    p.rows.push_back({std::string(), std::string(), std::string("2026-12-16"), std::string("主仓库"), std::string("张三"), std::string(),
                      std::string("库存盘点"), std::string("admin"), std::string("01"), std::string("01"), std::string("PD20261216093000"),
                      0.0, 0.0, 0.0, 0.0, false, engine::Value{}, engine::Value{}, std::string()});
    return p;
}

class DailyTotals : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        shop.exec("insert into WareBasic (W_Name, Chain_ID) values ('分仓库', '01');"
                  "insert into PartBasic (P_ID, P_Name, P_Unit, P_A_Unit, Unit_Connec, P_Useful_Life) values "
                  "('P1', '奶粉', '罐', '箱', 6, 365), ('P2', '湿巾', '包', '', 0, 0), ('P3', '奶瓶', '个', '', 0, 0);"
                  "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 30, 100), ('P2', '主仓库', 50, 4.5),"
                  "('P3', '主仓库', 10, 8);"
                  "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Cb, Useful_Life, Date_Time) values "
                  "('RK1', 2, 'P1', '主仓库', 30, 30, 30, 100, '2027-06-30', '2026-11-01'),"
                  "('RK1', 2, 'P2', '主仓库', 50, 50, 50, 4.5, '', '2026-11-01'),"
                  "('RK1', 2, 'P3', '主仓库', 10, 10, 10, 8, '', '2026-11-01');"
                  "insert into CustomerBasic (C_ID, C_Name, C_Money) values ('C1', '王芳', 0);"
                  "insert into ProvideBasic (Provide_id, Provide_Name, Provide_Money) values ('G1', '贝贝母婴', 0);"
                  "update Sys_Setup set Fkc = 0;"
                  "update Settlement set dqje = 10000 where Settlement = '现金'");
        // Most tests read the stock totals' rows themselves: every day is closed, so that each posting
        // reaches them. The open days, which the stock totals leave to the ledger, have tests of their own.
        // No posting of the tests is dated after their today.
        server::store::setTotalsTodayForTests("9999-12-31");
        server::store::setLateRowsKeptForTests(0);
        openDaysFrom("9999-12-31");
    }
    void TearDown() override
    {
        server::store::setTotalsTodayForTests(std::string());
        server::store::setLateRowsKeptForTests(-1);
    }

    // The stock totals made again to hold the days before `day`, the ledger's rows from it on left open.
    void openDaysFrom(const std::string& day)
    {
        server.app().accounts().find("shop")->write([&](server::store::Database& db) {
            server::store::Statement open(db.handle(), "update StockTotalsOpenDays set First_Day = ?, Closed_Row = 0, Close_Before = ''");
            open.bind(1, day);
            open.step();
            server::store::rebuildDailyTotals(db);
        });
    }

    // Lines of the stock ledger the day totals count, with the open days' rows beside them.
    std::string stockLinesCounted()
    {
        return shop.text("select (select coalesce(sum(Lines), 0) from DailyStockTotal) + (select count(*) from StockChangeOfOpenDays)");
    }

    // Every totals table as text, its figures to six decimals, in key order.
    std::string totals()
    {
        std::string all;
        for (const char* table : kTotalsTables) {
            const std::string columns = shop.text(std::string("select group_concat(case when type like '%real%' then "
                                                              "'printf(''%.6f'', round(' || name || ', 6) + 0.0)' else 'quote(' || name || ')' end, "
                                                              "' || '':'' || ') from pragma_table_info('") + table + "')");
            all += std::string(table) + "\n" +
                   shop.text("select coalesce(group_concat(r, char(10)), '') from (select " + columns + " as r from " + table +
                             " order by 1)") +
                   "\n";
        }
        return all;
    }

    // Every table's groups as the reports see them, the open days' rows added to what the table holds,
    // its figures to six decimals, in key order: the same however far the open days are closed.
    std::string allDaysTotals()
    {
        std::string all;
        for (const std::string table : kTotalsTables) {
            // The closed sale lines with the open days' lines are the product ledger's sales, which the
            // reports' comparison of a product's ledger on totals and on the ledger checks.
            if (table == "ClosedSaleLine") continue;
            const std::string info = "from pragma_table_info('" + table + "')";
            const std::string keys = shop.text("select group_concat(name, ', ') from (select name " + info + " where pk > 0 order by pk)");
            const std::string keyText = shop.text("select group_concat('quote(' || name || ')', ' || '':'' || ') from (select name " + info +
                                                  " where pk > 0 order by pk)");
            const std::string sums = shop.text("select group_concat('printf(''%.6f'', round(sum(' || name || '), 6) + 0.0)', ' || '':'' || ') " +
                                               info + " where pk = 0");
            const std::string columns = shop.text("select group_concat(name, ', ') " + info);
            // The tables by product add the open days' rows of the stock ledger, those of their kinds.
            const std::string openRows = table == "DailyProductSaleTotal" ? " where Zt in (4, 5)" : "";
            const std::string source = table == "DailySalesTotal" ? table
                                       : table.find("Stock") != std::string::npos || !openRows.empty()
                                           ? "(select " + columns + " from " + table + " union all select " + columns +
                                                 " from StockChangeOfOpenDays" + openRows + ")"
                                           : table + "OfAllDays";
            all += table + "\n" +
                   shop.text("select coalesce(group_concat(r, char(10)), '') from (select " + keyText + " || ':' || " + sums + " as r from " +
                             source + " group by " + keys + " order by 1)") +
                   "\n";
        }
        return all;
    }

    // Compares the kept totals with a rebuild, then leaves the rebuilt ones in place (they are equal).
    void expectKeptEqualsRebuilt(const std::string& step)
    {
        const std::string kept = totals();
        server.app().accounts().find("shop")->write([&](server::store::Database& db) { server::store::rebuildDailyTotals(db); });
        const std::string fresh = totals();
        EXPECT_EQ(kept, fresh) << "after " << step;
    }

    SaveAnswer save(const std::string& method, const engine::Packet& lines, const engine::Packet& header)
    {
        return testing_support::postDocumentSave(server.port(), method, lines, header);
    }
    int call(const std::string& method, const nlohmann::json& params)
    {
        const auto a = testing_support::postRpc(server.port(), method, params, "qarmun", "drovik-TEST");
        message = a.status == 200 ? a.body["result"][0].get<std::string>() : std::string("HTTP ") + std::to_string(a.status);
        return a.status == 200 ? a.body["result"].back().get<int>() : -99;
    }
    int undo(const std::string& method, const std::string& id, int kind)
    {
        return call(method, {"shop", "", engine::packetToJson(TotalsUndoPacket(id, kind))});
    }

    void postEveryKindAndCompareWithARebuild();

    void sellOn(const char* date, const char* product, double quantity = 1)
    {
        testing_support::SaleHeaderSpec h;
        h.date = date;
        h.due = h.paid = 9.9 * quantity;
        ASSERT_EQ(testing_support::postSaleDocument(server.port(), {{product, 9.9, quantity, 1}}, h).result, 0);
    }
    std::string lateRow() { return shop.text("select Late_Row from StockTotalsOpenDays"); }
    // The days and products of the sales lines the stock totals hold.
    std::string salesDaysInTheTotals()
    {
        return shop.text("select group_concat(Day || ':' || P_ID) from (select * from DailyStockTotal where Zt = 4 order by Day)");
    }
    std::string closeState() { return shop.text("select First_Day || ':' || Close_Before || ':' || Late_Row from StockTotalsOpenDays"); }

    testing_support::TestServer server;
    testing_support::ShopSql shop{server};
    std::string message;
};

// Every kind of posting, undo and plain SQL change of the ledgers, each followed by the check that the
// kept totals are what a rebuild gives.
void DailyTotals::postEveryKindAndCompareWithARebuild()
{
    std::string sale, saleReturn, receipt, purchaseReturn;
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"the first fill", [] {}},
        {"a sale",
         [&] {
             testing_support::SaleHeaderSpec h;
             h.customerId = "C1";
             h.customerName = "王芳";
             h.handler = "张三";
             h.date = "2026-12-15 10:30";
             h.due = 210 * 3 + 9.9 * 10 * 0.9;
             h.paid = h.due - 5;
             h.discount = 5;
             const SaveAnswer a = testing_support::postSaleDocument(server.port(), {{"P1", 210, 3, 1}, {"P2", 9.9, 10, 0.9}}, h);
             ASSERT_EQ(a.result, 0) << a.message;
             sale = a.number;
         }},
        {"a sales return",
         [&] {
             testing_support::ReturnSpec r;
             r.returnOf = sale;
             const SaveAnswer a = testing_support::postReturn(server.port(), "Save_XsTh", {{"P2", 9.9, 2, 0.9}}, r);
             ASSERT_EQ(a.result, 0) << a.message;
             saleReturn = a.number;
         }},
        {"a goods receipt",
         [&] {
             testing_support::ReceiptSpec r;
             r.date = "2026-12-14 09:00";
             r.due = 95 * 12 + 7.5 * 4;
             const SaveAnswer a = save("Save_cgjh", testing_support::saleLinePacket({{"P1", 95, 12, 1, "", "2027-08-31"}, {"P3", 7.5, 4, 1}}),
                                       testing_support::receiptHeaderPacket(r));
             ASSERT_EQ(a.result, 0) << a.message;
             receipt = a.number;
         }},
        {"a purchase return",
         [&] {
             testing_support::ReturnSpec r;
             r.partnerId = "G1";
             r.partnerName = "贝贝母婴";
             const SaveAnswer a = testing_support::postReturn(server.port(), "Save_cgth", {{"P3", 7.5, 2, 1}}, r);
             ASSERT_EQ(a.result, 0) << a.message;
             purchaseReturn = a.number;
         }},
        {"a transfer",
         [&] {
             const SaveAnswer a = save("Save_KcDb", testing_support::saleLinePacket({{"P2", 4.5, 5, 1}}), TotalsStockHeader("分仓库"));
             ASSERT_EQ(a.result, 0) << a.message;
         }},
        {"a loss",
         [&] {
             const SaveAnswer a = save("Save_KcBs", testing_support::saleLinePacket({{"P3", 8, 1, 1}}), TotalsStockHeader());
             ASSERT_EQ(a.result, 0) << a.message;
         }},
        {"an overflow",
         [&] {
             const SaveAnswer a = save("Save_KcBy", testing_support::saleLinePacket({{"P2", 4.5, 3, 1}}), TotalsStockHeader());
             ASSERT_EQ(a.result, 0) << a.message;
         }},
        {"a stocktake",
         [&] {
             const SaveAnswer a = save("Save_KcPd", TotalsCountLines("P3", 11, 8, 9), TotalsCountHeader());
             ASSERT_EQ(a.result, 0) << a.message;
         }},
        {"a till sale",
         [&] {
             testing_support::TillHeaderSpec h;
             h.due = 2 * 9.9;
             h.received = h.cash = 20;
             const SaveAnswer a = testing_support::postTillSale(server.port(), {{"P2", 9.9, 2, 1}}, h);
             ASSERT_EQ(a.result, 0) << a.message;
         }},
        {"an exchange",
         [&] {
             testing_support::ExchangeSpec h;
             h.due = 12 - 9.9;
             h.paid = h.due;
             const SaveAnswer a = testing_support::postExchange(server.port(), h, {{"P2", 9.9, 1, 1}}, {{"P3", 12, 1, 1}});
             ASSERT_EQ(a.result, 0) << a.message;
         }},
        {"the sales return deleted", [&] { ASSERT_EQ(undo("Update_Delete_Ckd", saleReturn, 2), 0) << message; }},
        {"the sale reversed", [&] { ASSERT_EQ(undo("Update_Fjz_Ckd", sale, 1), 0) << message; }},
        {"the purchase return reversed", [&] { ASSERT_EQ(undo("Update_Fjz_Rkd", purchaseReturn, 2), 0) << message; }},
        {"the receipt deleted", [&] { ASSERT_EQ(undo("Update_Delete_Rkd", receipt, 1), 0) << message; }},
        {"ledger rows changed by SQL text",
         [&] {
             shop.exec("update StockChange set Date_Time = '2026-10-31 23:59', Sl = Sl * 2, DW_Name = '别名' where Zt = 4;"
                       "update StockChange set Zt = 9 where Zt = 10;"
                       "update StockChange set W_Name = null, Personnel_Name = null where Zt = 7;"
                       "update PJ_CK set SS_je = SS_je + 1, FK_Xj = FK_Xj + 1, Date_Time = '2026-10-30' where Dj_zt in (1, 2);"
                       "update StockChange set T_SL = 0 where Zt = 2");
         }},
        {"ledger rows inserted and deleted by SQL text",
         [&] {
             shop.exec("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Cb, Date_Time, DW_ID, DW_Name) values "
                       "('LS1', 4, 'P1', '主仓库', 1, 1, 210, 0.95, 100, '2026-12-16 08:00', 'C1', '王芳'),"
                       "(null, 5, null, null, null, null, null, null, null, null, null, null);"
                       "insert into PJ_CK (id, Dj_zt, Date_Time, YS_je) values ('X1', 1, null, 5);"
                       "delete from StockChange where Zt = 9;"
                       "delete from PJ_CK where Dj_zt = 3");
         }},
    };
    for (const Step& step : steps) {
        step.run();
        if (HasFatalFailure()) return;
        expectKeptEqualsRebuilt(step.what);
    }
    // Every sale and return line counted once, every group with its rows.
    EXPECT_EQ(stockLinesCounted(), shop.text("select count(*) from StockChange"));
    EXPECT_EQ(shop.text("select count(*) from DailyStockTotal where Lines <= 0"), "0");
}

TEST_F(DailyTotals, EveryPostingUndoAndLedgerChangeKeepsTheTotalsARebuildGives)
{
    postEveryKindAndCompareWithARebuild();
}

// The same with the days from the first ledger rows on open: the postings' days open and close as they
// come (the till's sale of today's date closes the back office's days before it), rows are moved out of
// the open days and into them, and the totals still are what a rebuild gives.
TEST_F(DailyTotals, EveryPostingUndoAndLedgerChangeOfOpenDaysKeepsTheTotalsARebuildGives)
{
    openDaysFrom("2026-11-01");
    ASSERT_EQ(shop.text("select count(*) from DailyStockTotal"), "0");
    postEveryKindAndCompareWithARebuild();
    EXPECT_GT(shop.text("select First_Day from StockTotalsOpenDays"), "2026-12-15") << "a later day's posting closed the days before it";
}

// A posting of an open day adds no row to the stock totals, which the reports find in the ledger; the
// first posting of a later day closes it, and a posting of a closed day reaches the totals at once.
TEST_F(DailyTotals, APostingOfAnOpenDayStaysOutOfTheStockTotalsUntilALaterDayClosesIt)
{
    openDaysFrom("2026-12-16");
    auto sell = [&](const char* date, const char* product, double quantity) {
        testing_support::SaleHeaderSpec h;
        h.date = date;
        h.due = h.paid = 9.9 * quantity;
        ASSERT_EQ(testing_support::postSaleDocument(server.port(), {{product, 9.9, quantity, 1}}, h).result, 0);
    };
    const std::string stockRows = "select count(*) || ':' || coalesce(sum(Sl), 0) from DailyStockTotal where Zt = 4";
    const std::string monthRows = "select count(*) || ':' || coalesce(sum(Sl), 0) from MonthlyStockTotal where Zt = 4";
    sell("2026-12-16 10:00", "P2", 2);
    EXPECT_EQ(shop.text(stockRows), "0:0");
    EXPECT_EQ(shop.text(monthRows), "0:0");
    EXPECT_EQ(shop.text("select Day || ':' || P_ID || ':' || Sl || ':' || Lines from StockChangeOfOpenDays where Zt = 4"), "2026-12-16:P2:2.0:1");
    EXPECT_EQ(shop.text("select count(*) || ':' || (select count(*) from DailyPartnerTotalOfAllDays where Zt = 4) from DailyPartnerTotal where Zt = 4"),
              "0:1")
        << "the partners' totals leave the open days to their view";
    EXPECT_EQ(shop.text("select count(*) from DailySalesTotal"), "1") << "the sales ledger's totals are kept at once";
    expectKeptEqualsRebuilt("a sale of the open day");

    sell("2026-12-18 09:00", "P3", 1);
    EXPECT_EQ(shop.text("select First_Day from StockTotalsOpenDays"), "2026-12-18");
    EXPECT_EQ(shop.text("select Day || ':' || P_ID || ':' || Sl from DailyStockTotal where Zt = 4"), "2026-12-16:P2:2.0");
    EXPECT_EQ(shop.text("select Month || ':' || P_ID || ':' || Sl from MonthlyStockTotal where Zt = 4"), "2026-12:P2:2.0");
    EXPECT_EQ(shop.text("select Day || ':' || P_ID from StockChangeOfOpenDays where Zt = 4"), "2026-12-18:P3");
    expectKeptEqualsRebuilt("a sale of a later day");

    sell("2026-12-10 15:00", "P2", 1);
    EXPECT_EQ(shop.text(stockRows), "2:3.0");
    EXPECT_EQ(shop.text(monthRows), "1:3.0");
    EXPECT_EQ(shop.text("select First_Day from StockTotalsOpenDays"), "2026-12-18");
    expectKeptEqualsRebuilt("a sale of a closed day");
    EXPECT_EQ(stockLinesCounted(), shop.text("select count(*) from StockChange"));
}

// A posting dated before the open days (yesterday's receipt entered today) leaves late rows, which the
// reports read beside the open days' rows until the next close of the days adds them to the totals.
TEST_F(DailyTotals, APostingOfAClosedDayWaitsAsLateRowsForTheNextCloseOfTheDays)
{
    server::store::setLateRowsKeptForTests(-1);
    openDaysFrom("2026-12-16");
    const std::string noLateRows = "9223372036854775807";
    const std::string stockRows = "select count(*) || ':' || coalesce(sum(Sl), 0) from DailyStockTotal where Zt = 4";
    sellOn("2026-12-16 10:00", "P2", 2);
    EXPECT_EQ(lateRow(), noLateRows);
    sellOn("2026-12-10 15:00", "P2", 1);
    EXPECT_NE(lateRow(), noLateRows);
    EXPECT_EQ(shop.text(stockRows), "0:0");
    EXPECT_EQ(shop.text("select count(*) from MonthlyStockTotal where Zt = 4"), "0");
    EXPECT_EQ(shop.text("select group_concat(Day || ':' || Sl) from (select Day, Sl from StockChangeOfOpenDays where Zt = 4 order by Day)"),
              "2026-12-10:1.0,2026-12-16:2.0");
    EXPECT_EQ(shop.text("select coalesce(sum(Lines), 0) from DailyPartnerTotalOfAllDays where Zt = 4"), "2");
    EXPECT_EQ(stockLinesCounted(), shop.text("select count(*) from StockChange"));

    // A late row changed, and the totals rebuilt: the reports see the same.
    shop.exec("update StockChange set Sl = 3 where Zt = 4 and Date_Time like '2026-12-10%'");
    const std::string seen = allDaysTotals();
    server.app().accounts().find("shop")->write([&](server::store::Database& db) { server::store::rebuildDailyTotals(db); });
    EXPECT_EQ(allDaysTotals(), seen);
    EXPECT_EQ(shop.text(stockRows), "0:0");

    sellOn("2026-12-18 09:00", "P3");
    EXPECT_EQ(closeState(), "2026-12-18::" + noLateRows);
    EXPECT_EQ(shop.text("select group_concat(Day || ':' || P_ID || ':' || Sl) from (select * from DailyStockTotal where Zt = 4 order by Day)"),
              "2026-12-10:P2:3.0,2026-12-16:P2:2.0");
    EXPECT_EQ(shop.text("select group_concat(Day || ':' || P_ID) from StockChangeOfOpenDays"), "2026-12-18:P3");
    expectKeptEqualsRebuilt("the late rows closed");
    EXPECT_EQ(stockLinesCounted(), shop.text("select count(*) from StockChange"));
}

// More late rows than the set keeps: the write that finds them closes them.
TEST_F(DailyTotals, MoreLateRowsThanTheSetKeepsAreClosedByTheWriteThatFindsThem)
{
    server::store::setLateRowsKeptForTests(2);
    openDaysFrom("2026-12-16");
    sellOn("2026-12-10 15:00", "P1");
    sellOn("2026-12-11 15:00", "P2");
    EXPECT_EQ(shop.text("select count(*) from DailyStockTotal where Zt = 4"), "0");
    sellOn("2026-12-12 15:00", "P3");
    EXPECT_EQ(salesDaysInTheTotals(),
              "2026-12-10:P1,2026-12-11:P2,2026-12-12:P3");
    EXPECT_EQ(closeState(),
              "2026-12-16::9223372036854775807");
    expectKeptEqualsRebuilt("the late rows closed");
}

// The late rows added to the totals at once (before the benchmarks take the totals away).
TEST_F(DailyTotals, TheLateRowsCanBeClosedAtOnce)
{
    server::store::setLateRowsKeptForTests(-1);
    openDaysFrom("2026-12-16");
    sellOn("2026-12-10 15:00", "P1");
    sellOn("2026-12-16 15:00", "P2");
    sellOn("2026-12-11 15:00", "P3");
    server.app().accounts().find("shop")->write([](server::store::Database& db) { server::store::closeLateLedgerRows(db); });
    EXPECT_EQ(salesDaysInTheTotals(),
              "2026-12-10:P1,2026-12-11:P3");
    EXPECT_EQ(shop.text("select group_concat(Day || ':' || P_ID) from StockChangeOfOpenDays"), "2026-12-16:P2");
    EXPECT_EQ(closeState(),
              "2026-12-16::9223372036854775807");
    expectKeptEqualsRebuilt("the late rows closed at once");
}

// Every kind of posting, undo and ledger change with the postings of the days before the open ones left
// as late rows: the reports see every row once, before the close of the days and after it.
TEST_F(DailyTotals, EveryPostingUndoAndLedgerChangeOfLateRowsKeepsTheTotalsARebuildGives)
{
    server::store::setLateRowsKeptForTests(-1);
    openDaysFrom("2026-12-16");
    postEveryKindAndCompareWithARebuild();
    sellOn("2027-01-05 09:00", "P3");
    EXPECT_EQ(shop.text("select First_Day || ':' || Late_Row from StockTotalsOpenDays"), "2027-01-05:9223372036854775807");
    expectKeptEqualsRebuilt("the days and late rows closed");
    EXPECT_EQ(stockLinesCounted(), shop.text("select count(*) from StockChange"));
}

// Days of more rows than a posting closes (an import's) are closed over the writes that follow, a part
// of a day at a time: every row is counted once all the while, also a row changed in a day half closed.
TEST_F(DailyTotals, ADayOfManyRowsIsClosedOverTheWritesThatFollowIt)
{
    openDaysFrom("2026-12-16");
    shop.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 8000) "
              "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Cb, Date_Time, DW_Name) "
              "select 'CK' || (i % 40), 4, 'P' || (1 + i % 3), '主仓库', 1, 1, 9.9, 1, 4.5, "
              "'2026-12-16 10:00', '王芳' from n");
    // Moved into the next day by a write that appends nothing, which leaves both days open.
    shop.exec("update StockChange set Date_Time = '2026-12-17 10:00' where rowid > (select max(rowid) - 3000 from StockChange)");
    ASSERT_EQ(shop.text("select count(*) from DailyStockTotal where Zt = 4"), "0");
    const std::string partnerLines = "select (select coalesce(sum(Lines), 0) from DailyPartnerTotalOfAllDays where Zt = 4) || ':' || "
                                     "(select count(*) from StockChange where Zt = 4)";
    testing_support::SaleHeaderSpec h;
    h.date = "2026-12-18 09:00";
    h.due = h.paid = 9.9;
    ASSERT_EQ(testing_support::postSaleDocument(server.port(), {{"P2", 9.9, 1, 1}}, h).result, 0);
    EXPECT_EQ(shop.text("select First_Day || ':' || (Closed_Row > 0) || ':' || Close_Before from StockTotalsOpenDays"),
              "2026-12-16:1:2026-12-18")
        << "the later day's sale closed a part of the first open day";
    EXPECT_EQ(stockLinesCounted(), shop.text("select count(*) from StockChange"));
    // One row of the closed part and one of the open part move to other groups.
    shop.exec("update StockChange set Sl = 3, P_ID = 'P3' where rowid = (select min(rowid) from StockChange where Date_Time = '2026-12-16 10:00');"
              "update StockChange set Sl = 5 where rowid = (select max(rowid) from StockChange where Date_Time = '2026-12-16 10:00')");
    // The rebuild's own write closes a part more: what the reports see is compared.
    const std::string seen = allDaysTotals();
    server.app().accounts().find("shop")->write([&](server::store::Database& db) { server::store::rebuildDailyTotals(db); });
    EXPECT_EQ(allDaysTotals(), seen) << "rows changed in a day half closed";
    for (int writes = 1; writes < 10 && shop.text("select First_Day from StockTotalsOpenDays") != "2026-12-18"; ++writes) {
        shop.exec("update Sys_Setup set Fkc = 0"); // any write goes on with the close
        EXPECT_EQ(stockLinesCounted(), shop.text("select count(*) from StockChange")) << "after write " << writes;
        EXPECT_EQ(shop.text(partnerLines), shop.text("select count(*) || ':' || count(*) from StockChange where Zt = 4"));
    }
    EXPECT_EQ(shop.text("select First_Day || ':' || Closed_Row || ':' || Close_Before from StockTotalsOpenDays"), "2026-12-18:0:");
    EXPECT_EQ(shop.text("select group_concat(Day || ':' || P_ID) from StockChangeOfOpenDays"), "2026-12-18:P2");
    EXPECT_EQ(allDaysTotals(), seen);
    expectKeptEqualsRebuilt("the days closed");
}

// A document dated after today (a year typed wrong) closes no day from today on: today's postings still
// stay out of the stock totals, and the reports find the document among the open days' rows.
TEST_F(DailyTotals, ADocumentDatedAfterTodayLeavesTodayOpen)
{
    server::store::setTotalsTodayForTests("2026-12-17");
    openDaysFrom("2026-12-16");
    auto sell = [&](const char* date, const char* product) {
        testing_support::SaleHeaderSpec h;
        h.date = date;
        h.due = h.paid = 9.9;
        ASSERT_EQ(testing_support::postSaleDocument(server.port(), {{product, 9.9, 1, 1}}, h).result, 0);
    };
    sell("2026-12-16 10:00", "P1");
    sell("2027-12-17 10:00", "P2");
    EXPECT_EQ(shop.text("select First_Day || ':' || Close_Before from StockTotalsOpenDays"), "2026-12-17:");
    sell("2026-12-17 11:00", "P3");
    EXPECT_EQ(shop.text("select group_concat(Day || ':' || P_ID) from DailyStockTotal where Zt = 4"), "2026-12-16:P1");
    EXPECT_EQ(shop.text("select group_concat(Day || ':' || P_ID) from (select Day, P_ID from StockChangeOfOpenDays order by Day)"),
              "2026-12-17:P3,2027-12-17:P2");
    expectKeptEqualsRebuilt("a document dated after today");

    // Work that rewrites the ledgers opens the days from today too, not the future document's.
    server.app().accounts().find("shop")->exclusive(
        [](server::store::Database& db) { server::store::withTotalsRefilledAfter(db, [](server::store::Database&) {}); });
    EXPECT_EQ(shop.text("select First_Day from StockTotalsOpenDays"), "2026-12-17");
    EXPECT_EQ(stockLinesCounted(), shop.text("select count(*) from StockChange"));
}

// Work that rewrites the ledgers refills the totals and leaves only the ledger's last day open.
TEST_F(DailyTotals, WorkThatRewritesTheLedgersLeavesOnlyTheirLastDayOpen)
{
    server.app().accounts().find("shop")->exclusive([](server::store::Database& db) {
        server::store::withTotalsRefilledAfter(db, [](server::store::Database& d) {
            d.exec("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Cb, Date_Time) values "
                   "('R1', 4, 'P1', '主仓库', -1, -1, 210, 1, 100, '2026-12-05 11:00'), ('R2', 4, 'P2', '主仓库', -2, -2, 9.9, 1, 4.5, '2026-12-07 11:00')");
        });
    });
    EXPECT_EQ(shop.text("select First_Day from StockTotalsOpenDays"), "2026-12-07");
    EXPECT_EQ(shop.text("select group_concat(Day || ':' || P_ID) from DailyStockTotal where Zt = 4"), "2026-12-05:P1");
    EXPECT_EQ(shop.text("select group_concat(Day || ':' || P_ID) from StockChangeOfOpenDays"), "2026-12-07:P2");
    expectKeptEqualsRebuilt("work that rewrote the ledgers");
}

TEST_F(DailyTotals, AGroupGoesWithItsLastLedgerRowAndAMovedRowLeavesItsOldGroup)
{
    shop.exec("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Cb, Date_Time, Personnel_Name) values "
              "('CK1', 4, 'P2', '主仓库', 2, 2, 9.9, 1, 4.5, '2026-12-16 09:00', '张三')");
    EXPECT_EQ(shop.text("select Day || ':' || Lines || ':' || printf('%.2f', Amount) from DailyStockTotal where Zt = 4"), "2026-12-16:1:19.80");
    EXPECT_EQ(shop.text("select Month || ':' || Lines from MonthlyStockTotal where Zt = 4"), "2026-12:1");
    shop.exec("update StockChange set Date_Time = '2026-11-30 18:00' where id = 'CK1'");
    EXPECT_EQ(shop.text("select group_concat(Day) from DailyStockTotal where Zt = 4"), "2026-11-30");
    EXPECT_EQ(shop.text("select group_concat(Month) from MonthlyStockTotal where Zt = 4"), "2026-11");
    EXPECT_EQ(shop.text("select group_concat(Day || ':' || Personnel_Name) from DailyStaffTotal where Zt = 4"), "2026-11-30:张三");
    shop.exec("delete from StockChange where id = 'CK1'");
    for (const char* table : kTotalsTables) {
        // (The sales ledger's table holds no stock kinds, the closed sale lines nothing else.)
        const std::string rows = std::string("select count(*) from ") + table +
                                 (std::string(table) != "DailySalesTotal" && std::string(table) != "ClosedSaleLine" ? " where Zt = 4" : "");
        EXPECT_EQ(shop.text(rows), "0") << table;
    }
}

TEST_F(DailyTotals, ARebuildMendsTotalsThatNoLongerMatchTheLedgers)
{
    testing_support::SaleHeaderSpec h;
    h.due = 210 * 2;
    h.paid = h.due;
    ASSERT_EQ(testing_support::postSaleDocument(server.port(), {{"P1", 210, 2, 1}}, h).result, 0);
    const std::string kept = totals();
    shop.exec("delete from DailyStockTotal where Zt = 4; update MonthlyStockTotal set Amount = 0; update DailyStaffTotal set Zt = 0;"
              "insert into DailyPartnerTotal (Day, Chain_ID, W_Name, DW_ID, DW_Name, Zt, Till, Lines) values ('2020-01-01', '', '', '', '', 4, 0, 1);"
              "delete from DailySalesTotal");
    ASSERT_NE(totals(), kept);
    server.app().accounts().find("shop")->exclusive([](server::store::Database& db) { server::store::rebuildDailyTotals(db); });
    EXPECT_EQ(totals(), kept);
}

// A set whose open days were kept before they were closed a part at a time keeps its first open day,
// and the triggers and views of the upgrade read the close's progress.
TEST_F(DailyTotals, TheUpgradeOfTheOpenDaysKeepsTheFirstOpenDay)
{
    openDaysFrom("2026-12-16");
    testing_support::SaleHeaderSpec h;
    h.date = "2026-12-16 10:00";
    h.due = h.paid = 9.9;
    ASSERT_EQ(testing_support::postSaleDocument(server.port(), {{"P2", 9.9, 1, 1}}, h).result, 0);
    server.app().accounts().find("shop")->exclusive([](server::store::Database& db) {
        db.exec("create temp table Kept as select First_Day from StockTotalsOpenDays; drop table StockTotalsOpenDays;"
                "create table StockTotalsOpenDays (First_Day varchar(10) collate nocase not null);"
                "insert into StockTotalsOpenDays select First_Day from Kept; drop table temp.Kept;"
                "delete from SchemaMigration where id = 'totals-007'");
        EXPECT_EQ(server::store::applyMigrations(db), 1);
    });
    EXPECT_EQ(shop.text("select First_Day || ':' || Closed_Row || ':' || Close_Before from StockTotalsOpenDays"), "2026-12-16:0:");
    EXPECT_EQ(shop.text("select group_concat(Day || ':' || P_ID) from StockChangeOfOpenDays where Zt = 4"), "2026-12-16:P2");
    shop.exec("update StockChange set Sl = 2 where Zt = 4");
    h.date = "2026-12-17 10:00";
    ASSERT_EQ(testing_support::postSaleDocument(server.port(), {{"P3", 9.9, 1, 1}}, h).result, 0);
    EXPECT_EQ(shop.text("select group_concat(Day || ':' || P_ID || ':' || Sl) from DailyStockTotal where Zt = 4"), "2026-12-16:P2:2.0");
    expectKeptEqualsRebuilt("the upgraded open days");
}

TEST_F(DailyTotals, TheUpgradeFillsTheTotalsFromTheLedgersAlreadyThere)
{
    testing_support::SaleHeaderSpec h;
    h.due = 9.9 * 4;
    h.paid = h.due;
    ASSERT_EQ(testing_support::postSaleDocument(server.port(), {{"P2", 9.9, 4, 1}}, h).result, 0);
    const std::string kept = totals();
    // The database as it stood before the totals: their tables, triggers and migration record gone.
    server.app().accounts().find("shop")->exclusive([](server::store::Database& db) {
        for (const char* table : kTotalsTables) db.exec(std::string("drop table ") + table);
        server::store::Statement triggers(db.handle(), "select name from sqlite_master where type = 'trigger' and name like '%Total_from_%'");
        std::vector<std::string> names;
        while (triggers.step()) names.push_back(triggers.text(0));
        for (const std::string& name : names) db.exec("drop trigger " + name);
        db.exec("drop table StockTotalsOpenDays; drop view StockChangeOfOpenDays");
        db.exec("delete from SchemaMigration where id like 'totals-%'");
        EXPECT_EQ(server::store::applyMigrations(db), 8); // totals-001 to totals-004, totals-006 to totals-009
    });
    // The stock totals leave the ledger's last day open; the other totals are what the postings kept.
    EXPECT_EQ(shop.text("select First_Day from StockTotalsOpenDays"), shop.text("select max(substr(Date_Time, 1, 10)) from StockChange"));
    EXPECT_EQ(stockLinesCounted(), shop.text("select count(*) from StockChange"));
    openDaysFrom("9999-12-31");
    EXPECT_EQ(totals(), kept);
    EXPECT_NE(shop.text("select count(*) from DailyStockTotal"), "0");
}

// The rows a write appends are added to their groups once, just before its commit; rows it changes or
// deletes are moved by the triggers. Each case is one write mixing both, and the totals stay what a
// rebuild gives.
TEST_F(DailyTotals, RowsAppendedAndChangedInOneWriteAreCountedOnce)
{
    const struct {
        const char* what;
        const char* sql;
    } cases[] = {
        {"appended rows changed and deleted in the same write",
         "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Cb, Date_Time) values "
         "('N1', 4, 'P1', '主仓库', 1, 1, 210, 1, 100, '2026-12-16 08:00'), ('N1', 4, 'P2', '主仓库', 2, 2, 9.9, 1, 4.5, '2026-12-16 08:00'),"
         "('N1', 4, 'P3', '主仓库', 3, 3, 12, 1, 8, '2026-12-16 08:00');"
         "update StockChange set Sl = 5, Date_Time = '2026-12-01' where id = 'N1' and P_ID = 'P1';"
         "delete from StockChange where id = 'N1' and P_ID = 'P2'"},
        {"old rows changed and deleted beside appended ones",
         "update StockChange set Sl = Sl + 1 where id = 'RK1' and P_ID = 'P1';"
         "delete from StockChange where id = 'RK1' and P_ID = 'P3';"
         "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Cb, Date_Time) values ('RK2', 2, 'P3', '主仓库', 4, 4, 8, '2026-11-01')"},
        {"the highest row deleted and a row appended after it",
         "delete from StockChange where Auto_ID = (select max(Auto_ID) from StockChange);"
         "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Cb, Date_Time) values ('RK3', 2, 'P2', '主仓库', 1, 1, 4.5, '2026-11-02')"},
        {"sales documents appended and rewritten in the same write",
         "insert into PJ_CK (id, Dj_zt, Date_Time, YS_je, SS_je, FK_Xj) values ('N3', 1, '2026-12-16 09:30', 10, 10, 0),"
         "('N4', 1, '2026-12-16 09:40', 5, 5, 5);"
         "update PJ_CK set FK_Xj = 10, Personnel_Name = '张三' where id = 'N3';"
         "delete from PJ_CK where id = 'N4'"},
        // The ledgers' inserts have no triggers: a row given an id at or below the mark is noticed and
        // its ledger's tables are refilled.
        {"a stock row put back under an id below the mark and changed",
         "delete from StockChange where Auto_ID = 1;"
         "insert into StockChange (Auto_ID, id, Zt, P_ID, W_Name, Sl, Unit_SL, Cb, Date_Time) values (1, 'RK5', 2, 'P3', '主仓库', 7, 7, 8, '2026-11-04');"
         "update StockChange set Sl = 9, Unit_SL = 9 where Auto_ID = 1"},
        {"a sales row put back under an id below the mark",
         "delete from PJ_CK where id = 'N3';"
         "insert into PJ_CK (rowid, id, Dj_zt, Date_Time, YS_je, SS_je, FK_Xj) values (1, 'N5', 1, '2026-12-16 10:00', 7, 7, 7)"},
        {"a stock row given an id above the mark",
         "update StockChange set Auto_ID = (select max(Auto_ID) + 10 from StockChange) where id = 'RK1' and P_ID = 'P2'"},
        {"names that differ only in case make one group",
         "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Cb, Date_Time, DW_ID, DW_Name) values "
         "('N2', 4, 'p2', '主仓库', 1, 1, 9.9, 1, 4.5, '2026-12-16 09:00', 'c1', 'Wang'),"
         "('N2', 4, 'P2', '主仓库', 1, 1, 9.9, 1, 4.5, '2026-12-16 09:00', 'C1', 'WANG')"},
    };
    for (const auto& c : cases) {
        shop.exec(c.sql);
        expectKeptEqualsRebuilt(c.what);
        EXPECT_EQ(shop.text("select count(*) from LedgerTotalsPending"), "0") << c.what;
    }
    EXPECT_EQ(shop.text("select count(*) from DailyStockTotal where Day = '2026-12-16' and P_ID = 'P2' and Zt = 4"), "1");
}

// A table whose last groups were mostly new inserts its next ones first and adds to the rows already
// there; one whose groups mostly existed adds first and makes the missing rows. Each write below finds
// the tables in the other state from the write before, and the totals stay what a rebuild gives.
TEST_F(DailyTotals, GroupsAreAddedOnceWhetherTheTableExpectsThemNewOrThere)
{
    const char* const appended = "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Cb, Date_Time, DW_ID, Personnel_Name) values ";
    const struct {
        const char* what;
        const char* rows;
    } writes[] = {
        {"every group new", "('G1', 4, 'P1', '主仓库', -1, -1, 210, 1, 100, '2026-12-20 08:00', 'C1', '张三'),"
                            "('G1', 4, 'P2', '主仓库', -2, -2, 9.9, 1, 4.5, '2026-12-20 08:00', 'C1', '张三')"},
        {"every group there", "('G1', 4, 'P1', '主仓库', -3, -3, 210, 0.9, 100, '2026-12-20 08:00', 'C1', '张三'),"
                              "('G1', 4, 'p2', '主仓库', -1, -1, 9.9, 1, 4.5, '2026-12-20 08:00', 'c1', '张三')"},
        {"one group there, two new", "('G2', 4, 'P1', '主仓库', -1, -1, 200, 1, 100, '2026-12-20 09:00', 'C1', '张三'),"
                                     "('G2', 4, 'P3', '主仓库', -1, -1, 12, 1, 8, '2026-12-20 09:00', 'C1', '李四'),"
                                     "('G2', 4, 'P3', '分仓库', -1, -1, 12, 1, 8, '2026-12-21 09:00', 'C1', '李四')"},
        {"two groups there, one new", "('G2', 4, 'P3', '主仓库', -2, -2, 12, 1, 8, '2026-12-20 09:00', 'C1', '李四'),"
                                      "('G2', 4, 'P3', '分仓库', -1, -1, 12, 1, 8, '2026-12-21 09:00', 'C1', '李四'),"
                                      "('G3', 4, 'P2', '主仓库', -1, -1, 9.9, 1, 4.5, '2026-12-22 09:00', 'C1', '张三')"},
    };
    for (const auto& w : writes) {
        shop.exec(std::string(appended) + w.rows);
        expectKeptEqualsRebuilt(w.what);
    }
    EXPECT_EQ(shop.text("select Lines || ':' || Sl from DailyStockTotal where Day = '2026-12-20' and P_ID = 'P2' and Zt = 4"), "2:-3.0");
    EXPECT_EQ(shop.text("select sum(Lines) from DailyDocumentTotal where Day = '2026-12-20' and id = 'G2' and W_Name = '主仓库'"), "3");
}

// Writes that arrive together are committed in one transaction, each in its own savepoint: a refused
// one takes its rows back, and the others' rows are counted once.
TEST_F(DailyTotals, WritesCommittedTogetherAreCountedOnceAndARefusedOneNotAtAll)
{
    server::store::AccountSet& set = *server.app().accounts().find("shop");
    std::vector<std::thread> writers;
    for (int w = 0; w < 8; ++w)
        writers.emplace_back([&set, w] {
            try {
                set.write([w](server::store::Database& db) {
                    db.exec("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Cb, Date_Time) values ('W" +
                            std::to_string(w) + "', 4, 'P2', '主仓库', -1, -1, 9.9, 1, 4.5, '2026-12-16 10:00')");
                    if (w % 3 == 0) throw std::runtime_error("refused");
                });
            } catch (const std::runtime_error&) {
            }
        });
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(shop.text("select Lines from DailyStockTotal where Day = '2026-12-16' and P_ID = 'P2' and Zt = 4"), "5");
    expectKeptEqualsRebuilt("writes committed together");
}

// A rebuild inside a write counts the rows the write appended before it: the fold adds nothing again.
TEST_F(DailyTotals, ARebuildInsideAWriteIsNotAddedToAgain)
{
    server.app().accounts().find("shop")->write([](server::store::Database& db) {
        db.exec("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Cb, Date_Time) values ('RK4', 2, 'P1', '主仓库', 2, 2, 100, '2026-11-03')");
        server::store::rebuildDailyTotals(db);
    });
    EXPECT_EQ(shop.text("select sum(Lines) from DailyStockTotal"), shop.text("select count(*) from StockChange"));
    expectKeptEqualsRebuilt("a rebuild inside a write");
}

// Work done outside the server's writes (tools, upgrades) has the rows it appends folded after it, also
// those it committed before it failed, and leaves no mark behind.
TEST_F(DailyTotals, ExclusiveWorkHasItsAppendedRowsFoldedAfterIt)
{
    server::store::AccountSet& set = *server.app().accounts().find("shop");
    set.exclusive([](server::store::Database& db) {
        db.exec("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Cb, Date_Time) values "
                "('X1', 4, 'P1', '主仓库', -1, -1, 210, 1, 100, '2026-12-16 11:00'), ('X1', 4, 'P2', '主仓库', -2, -2, 9.9, 1, 4.5, '2026-12-16 11:00');"
                "begin; update StockChange set Sl = -3, Unit_SL = -3 where id = 'X1' and P_ID = 'P2'; commit");
    });
    EXPECT_EQ(shop.text("select Lines || ':' || Sl from DailyStockTotal where Day = '2026-12-16' and P_ID = 'P2' and Zt = 4"), "1:-3.0");
    EXPECT_THROW(set.exclusive([](server::store::Database& db) {
        db.exec("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Cb, Date_Time) values ('X2', 2, 'P3', '主仓库', 5, 5, 8, '2026-11-05')");
        throw std::runtime_error("the tool failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(shop.text("select count(*) from LedgerTotalsPending"), "0");
    expectKeptEqualsRebuilt("exclusive work");
}

// A mark left behind (work that ended before its fold) is folded by the next write.
TEST_F(DailyTotals, AMarkLeftBehindIsFoldedByTheNextWrite)
{
    {
        server::store::Database raw((server.folder()->path() / "data" / "shop.db").string());
        raw.exec("insert into LedgerTotalsPending select coalesce((select max(rowid) from StockChange), 0), coalesce((select max(rowid) from PJ_CK), 0);"
                 "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Cb, Date_Time) values ('X3', 2, 'P1', '主仓库', 6, 6, 100, '2026-11-06')");
    }
    shop.exec("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Cb, Date_Time) values ('X4', 2, 'P2', '主仓库', 1, 1, 4.5, '2026-11-06')");
    EXPECT_EQ(shop.text("select count(*) from LedgerTotalsPending"), "0");
    EXPECT_EQ(shop.text("select sum(Lines) from DailyStockTotal where Day = '2026-11-06'"), "2");
    expectKeptEqualsRebuilt("a mark left behind");
}

} // namespace
