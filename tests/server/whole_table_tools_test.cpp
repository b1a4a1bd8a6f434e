// The whole-table tools on a large ledger through the real server: a product code change runs in short
// transactions that a till sale is committed between, ends with every row of the old code changed (the
// sale posted meanwhile among them), and is finished by the next start when the server stopped midway;
// the initialization refuses the postings that arrive while it runs, at once.
#include "support/rpc_client.h"
#include "support/sale_packets.h"
#include "support/shop_sql.h"
#include "support/test_server.h"
#include "support/till_sale_packets.h"

#include "server/methods/product_code_change.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testing_support::TestServer;

namespace {

constexpr int kCodeChangeLedgerRows = 50'000;
constexpr int kCodeChangeOpenBatches = 50;
constexpr std::uint32_t kCodeChangeStepRows = 1000;

// The step observer for one test's life.
struct CodeChangeObserver {
    explicit CodeChangeObserver(std::function<bool(int)> f) { server::methods::setJobStepObserver(std::move(f)); }
    ~CodeChangeObserver() { server::methods::setJobStepObserver(nullptr); }
};

TestServer::Configure codeChangeServerOptions()
{
    return [](server::ServerOptions& o) { o.toolStepRows = kCodeChangeStepRows; };
}

// A shop whose product A1 has a ledger of 50,000 closed rows and some open batches, cost changes and
// price changes, and stock to sell.
void seedCodeChangeShop(const testing_support::ShopSql& shop)
{
    shop.exec("insert into PartBasic (P_ID, P_Name, P_Unit) values ('A1', '婴儿奶粉', '罐'), ('B1', '奶瓶', '个');"
              "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('A1', '主仓库', 100000, 10), ('B1', '主仓库', 10, 5);"
              "update Sys_Setup set Fkc = 0;"
              "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kCodeChangeLedgerRows) +
              ") insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, Unit_SL, T_SL, Cb, T_P_Unit, Date_Time) "
              "select printf('CK%08d', i), 4, '销售单', 'A1', '主仓库', 12.5, 1, 1, 1, 0, 10, '罐', '2025-06-01 10:00:00' from n;"
              "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kCodeChangeOpenBatches) +
              ") insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, Unit_SL, T_SL, Cb, T_P_Unit, Useful_Life, Date_Time) "
              "select printf('JH%08d', i), 2, '进货单', 'A1', '主仓库', 10, 1, 100, 100, 100, 10, '罐', '2027-01-01', "
              "'2025-05-01 10:00:00' from n;"
              "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Sl, Unit_SL, T_SL, Date_Time) values "
              "('CK-B1', 4, '销售单', 'B1', '主仓库', 1, 1, 0, '2025-06-02 10:00:00');" // a later day: the history's day is closed
              "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) insert into CB_Change "
              "(P_ID, W_Name, Date_Time, y_cb, h_cb, sl) select 'A1', '主仓库', '2025-06-01', 10, 11, 1 from n;"
              "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2500) insert into Part_Money_mx "
              "(p_id, rq, u_name) select 'A1', '2025-06-01', 'admin' from n;");
}

// Every column of the set that holds a product code, as "table.column".
std::vector<std::pair<std::string, std::string>> productCodeColumnsOfShop(const testing_support::ShopSql& shop)
{
    const std::string list = shop.text(
        "select group_concat(m.name || '.' || c.name, ',') from sqlite_master m join pragma_table_info(m.name) c "
        "where m.type = 'table' and lower(c.name) in ('p_id', 'spid', 'cxfa_p_id', 'p_id_1', 'p_id_2')");
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string one = list.substr(at, comma - at);
        out.push_back({one.substr(0, one.find('.')), one.substr(one.find('.') + 1)});
        at = comma + 1;
    }
    return out;
}

long long rowsHoldingProductCode(const testing_support::ShopSql& shop, const std::string& code)
{
    long long n = 0;
    for (const auto& [table, column] : productCodeColumnsOfShop(shop))
        n += std::stoll(shop.text("select count(*) from \"" + table + "\" where " + column + " = '" + code + "'"));
    return n;
}

testing_support::SaveAnswer sellOneBesideTool(int port, const std::string& product)
{
    testing_support::TillHeaderSpec h;
    h.due = h.received = h.cash = 30;
    return testing_support::postTillSale(port, {{product, 30, 1}}, h);
}

testing_support::MethodAnswer askProductCodeChange(int port, const char* from, const char* to)
{
    // The change answers once all its steps are done, which on a loaded machine takes longer than a
    // call's usual wait.
    return testing_support::callMethod(port, "Update_ChangeSpid", {"shop", "", from, to, "admin"}, "drovik-TEST", 120);
}

} // namespace

TEST(ProductCodeChange, ATillSaleIsAnsweredBetweenItsStepsAndEveryRowOfTheOldCodeChanges)
{
    TestServer server(codeChangeServerOptions());
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
    const testing_support::ShopSql shop(server);
    seedCodeChangeShop(shop);
    const long long before = rowsHoldingProductCode(shop, "A1");

    std::promise<void> running;
    std::atomic<int> steps{0};
    CodeChangeObserver observer([&](int done) {
        steps = done;
        if (done == 2) running.set_value();
        return true;
    });
    auto change = std::async(std::launch::async, [&] { return askProductCodeChange(server.port(), "A1", "A2"); });
    ASSERT_EQ(running.get_future().wait_for(60s), std::future_status::ready) << "the change ran in one transaction";
    const auto sent = std::chrono::steady_clock::now();
    const auto sale = sellOneBesideTool(server.port(), "A1"); // the till still sells the old code
    const auto answeredIn = std::chrono::steady_clock::now() - sent;
    const int stepsAtAnswer = steps;
    const auto result = change.get();

    ASSERT_EQ(sale.result, 0) << sale.message;
    EXPECT_LT(answeredIn, 1s);
    ASSERT_EQ(result.result, 0) << result.message;
    EXPECT_GT(steps, kCodeChangeLedgerRows / static_cast<int>(kCodeChangeStepRows)) << "one transaction per step";
    EXPECT_LT(stepsAtAnswer, steps - 10) << "the sale was answered while the change went on";

    EXPECT_EQ(rowsHoldingProductCode(shop, "A1"), 0);
    EXPECT_GT(rowsHoldingProductCode(shop, "A2"), before) << "the sale's rows changed too";
    EXPECT_EQ(shop.text("select count(*) from StockChange where id = '" + sale.number + "' and P_ID = 'A2'"), "1");
    EXPECT_EQ(shop.text("select Part_SL from Stock where P_ID = 'A2'"), "99999.0");
    EXPECT_EQ(shop.text("select count(*) from StockChange where P_ID = 'A2' and T_SL > 0"), std::to_string(kCodeChangeOpenBatches));
    EXPECT_EQ(shop.text("select P_ID from StockChange where id = 'CK-B1'"), "B1");
    EXPECT_EQ(shop.text("select count(*) from ServerJob"), "0");
    EXPECT_EQ(shop.text("select count(*) from UseLog where Content = '更换商品编号：A1 → A2'"), "1");
    // The day and month totals followed the ledger's rows to the new code, each counted once (with the
    // rows of the open days, which they leave to the ledger).
    for (const char* totals : {"DailyStockTotal", "MonthlyStockTotal"})
        EXPECT_EQ(shop.text(std::string("select sum(Lines) || '/' || sum(Sl) from (select Lines, Sl from ") + totals +
                            " where P_ID = 'A2' union all select Lines, Sl from StockChangeOfOpenDays where P_ID = 'A2')"),
                  shop.text("select count(*) || '/' || sum(coalesce(Sl, 0)) from StockChange where P_ID = 'A2'"))
            << totals;
}

// A server stopped in the middle leaves the product with its old code for every posting, guards the
// new code, and finishes the change when it starts again.
TEST(ProductCodeChange, AChangeLeftUnfinishedIsFinishedWhenTheServerStartsAgain)
{
    auto folder = std::make_shared<testing_support::TempFolder>();
    long long before = 0;
    {
        TestServer server(folder, true, 0, codeChangeServerOptions());
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        const testing_support::ShopSql shop(server);
        seedCodeChangeShop(shop);
        before = rowsHoldingProductCode(shop, "A1");
        {
            CodeChangeObserver stopsAtFive([](int done) { return done < 5; });
            const auto left = askProductCodeChange(server.port(), "A1", "A2");
            EXPECT_NE(left.result, 0);
            EXPECT_NE(left.message.find("未完成"), std::string::npos) << left.message;
        }
        // The steps' progress is the rows that took the new code: the ledger's other kinds first (here
        // only open batches, which change with the product), then its sales, a step's rows at a time.
        EXPECT_EQ(shop.text("select Rows_Done from ServerJob"), shop.text("select count(*) from StockChange where P_ID = 'A2'"));
        EXPECT_EQ(shop.text("select Rows_Done from ServerJob"), std::to_string(4 * kCodeChangeStepRows));
        EXPECT_EQ(shop.text("select count(*) from PartBasic where P_ID = 'A1'"), "1");

        const auto sale = sellOneBesideTool(server.port(), "A1");
        EXPECT_EQ(sale.result, 0) << sale.message;
        const auto another = askProductCodeChange(server.port(), "B1", "B2");
        EXPECT_NE(another.result, 0);
        EXPECT_NE(another.message.find("正在更换商品编号（A1 → A2）"), std::string::npos) << another.message;
        EXPECT_THROW(shop.exec("insert into PartBasic (P_ID, P_Name) values ('A2', '抢注')"), server::store::DbError);
        EXPECT_THROW(shop.exec("delete from PartBasic where P_ID = 'A1'"), server::store::DbError);
        server.stop();
    }
    TestServer again(folder, false, 0, codeChangeServerOptions());
    ASSERT_TRUE(again.started());
    again.app().finishJobs();
    const testing_support::ShopSql shop(again);
    EXPECT_EQ(shop.text("select count(*) from ServerJob"), "0");
    EXPECT_EQ(rowsHoldingProductCode(shop, "A1"), 0);
    EXPECT_GT(rowsHoldingProductCode(shop, "A2"), before);
    EXPECT_EQ(shop.text("select Part_SL from Stock where P_ID = 'A2'"), "99999.0");
    EXPECT_EQ(shop.text("select count(*) from UseLog where Content = '更换商品编号：A1 → A2'"), "1");
    EXPECT_EQ(askProductCodeChange(again.port(), "B1", "B2").result, 0) << "the next change is taken";
}

namespace {

constexpr int kInitializationLedgerRows = 200'000;

// Sells at the till until `done` is ready; each answer's time, and how many were refused because the
// set was being initialized.
struct SalesBesideInitialization {
    int refused = 0, posted = 0;
    std::chrono::steady_clock::duration slowest{};
};

template <class Future>
SalesBesideInitialization sellUntilInitializationIsDone(int port, Future& done)
{
    SalesBesideInitialization out;
    while (done.wait_for(0s) != std::future_status::ready) {
        const auto sent = std::chrono::steady_clock::now();
        const auto sale = sellOneBesideTool(port, "B1");
        out.slowest = std::max(out.slowest, std::chrono::steady_clock::now() - sent);
        if (sale.result == 0) ++out.posted;
        else if (sale.message.find("账套正在进行系统初始化") != std::string::npos) ++out.refused;
        else if (sale.message.find("没有在本程序登录") == std::string::npos) ADD_FAILURE() << sale.message; // once the logins are cleared
    }
    return out;
}

void seedInitializationLedger(const testing_support::ShopSql& shop)
{
    shop.exec("insert into PartBasic (P_ID, P_Name, P_Unit) values ('B1', '奶瓶', '个');"
              "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('B1', '主仓库', 1000000, 5);"
              "update Sys_Setup set Fkc = 1;"
              "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kInitializationLedgerRows) +
              ") insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, Unit_SL, T_SL, Cb, T_P_Unit, Date_Time) "
              "select printf('CK%08d', i), 4, '销售单', 'B1', '主仓库', 12.5, 1, 1, 1, 0, 10, '个', '2025-06-01 10:00:00' from n;");
}

} // namespace

// The initialization leaves the set in no state a posting may see until it is done: the postings that
// arrive meanwhile are refused at once with a text that says why, and it clears what it says.
TEST(InitializationBeside, TillSalesAreRefusedAtOnceWhileItRuns)
{
    for (const int mode : {1, 4}) { // everything but the master data; the records of a period
        SCOPED_TRACE(mode);
        TestServer server;
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        const testing_support::ShopSql shop(server);
        seedInitializationLedger(shop);
        // Its answer may take longer than an ordinary call's on a busy machine: what counts here is
        // how the sales beside it are answered.
        auto initialization = std::async(std::launch::async, [&] {
            return testing_support::callMethod(server.port(), "Update_Initialization", {"shop", "", mode, "2025-01-01", "2025-12-31", "admin"},
                                               "drovik-TEST", 120);
        });
        const SalesBesideInitialization sales = sellUntilInitializationIsDone(server.port(), initialization);
        const auto result = initialization.get();
        ASSERT_EQ(result.result, 0) << result.message;
        EXPECT_GT(sales.refused, 0);
        EXPECT_LT(sales.slowest, 1s);
        EXPECT_EQ(shop.text("select count(*) from StockChange where id like 'CK0%'"), "0");
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin")); // mode 1 clears the logins too
        const auto after = sellOneBesideTool(server.port(), "B1");
        EXPECT_EQ(after.result, 0) << "taken again once it is done: " << after.message;
    }
}

// A stop in the middle undoes all of it.
TEST(InitializationBeside, AStopInTheMiddleLeavesEveryRecord)
{
    auto folder = std::make_shared<testing_support::TempFolder>();
    {
        TestServer server(folder, true, 0, nullptr);
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        const testing_support::ShopSql shop(server);
        seedInitializationLedger(shop);
        auto initialization = std::async(std::launch::async, [&] {
            return testing_support::postRpc(server.port(), "Update_Initialization", {"shop", "", 1, "2025-01-01", "2025-12-31", "admin"});
        });
        bool running = false;
        while (!running && initialization.wait_for(0s) != std::future_status::ready) running = sellOneBesideTool(server.port(), "B1").result != 0;
        ASSERT_TRUE(running) << "the initialization ended before a sale saw it running";
        server.stop();
        initialization.get();
    }
    TestServer again(folder, false, 0, nullptr);
    ASSERT_TRUE(again.started());
    const testing_support::ShopSql shop(again);
    EXPECT_EQ(shop.text("select count(*) from StockChange where id like 'CK0%'"), std::to_string(kInitializationLedgerRows));
    EXPECT_EQ(shop.text("select count(*) from Stock"), "1");
    EXPECT_EQ(shop.text("select count(*) from UseLog where Content like '系统初始化%'"), "0");
}

// A change whose call ended midway is taken up again by the same change asked again.
TEST(ProductCodeChange, TheSameChangeAskedAgainGoesOnWithTheOneLeftUnfinished)
{
    TestServer server(codeChangeServerOptions());
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
    const testing_support::ShopSql shop(server);
    seedCodeChangeShop(shop);
    {
        CodeChangeObserver stopsAtThree([](int done) { return done < 3; });
        EXPECT_NE(askProductCodeChange(server.port(), "A1", "A2").result, 0);
    }
    const auto again = askProductCodeChange(server.port(), "A1", "A2");
    ASSERT_EQ(again.result, 0) << again.message;
    EXPECT_EQ(rowsHoldingProductCode(shop, "A1"), 0);
    EXPECT_EQ(shop.text("select count(*) from ServerJob"), "0");
    EXPECT_EQ(shop.text("select count(*) from UseLog where Content = '更换商品编号：A1 → A2'"), "1");
}
