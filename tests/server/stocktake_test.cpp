// The stocktake and opening stock on the real server: the confirmed differences of the count posted
// as loss and overflow documents dated with the posting time, the draft kept and posted once, numbers
// kept apart, and opening stock
// booked, replaced and refused; ledger, stock and count rows worked out by hand.
#include "support/case_names.h"
#include "support/rpc_client.h"
#include "support/sale_packets.h"
#include "support/shop_sql.h"
#include "support/test_server.h"

#include "engine/posting/stock_document_packets.h"
#include "engine/posting/stock_posting.h"
#include "server/store/database.h"
#include "server/store/schema.h"
#include "engine/posting/stocktake_packets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Sends stocktakes, drafts and opening stock to a running test server as the client's packets and
// compares the rows left in the shop's database with expected text. Short specs such as this one
// are turned into packets by the builder functions, which the fixture's post(), saveDraft() and
// opening() send over RPC. stock() and ledger() then flatten the tables into one string, so a
// missing, extra or misplaced row shows up in a single comparison. Each test starts from the same
// three seeded products, and the table-driven suites reuse that fixture with one case per row.
struct CountSpec {
    std::string productId;
    double stock, cost, counted;
};

// Row values are matched to the field list by position, so their order and types must follow
// stocktakePostingLineFields(). The cost is sent twice, in the third and seventh places, and no
// product name is sent.
engine::Packet postingLines(const std::vector<CountSpec>& lines)
{
    engine::Packet p;
    p.fields = engine::posting::stocktakePostingLineFields();
    for (const CountSpec& l : lines)
        p.rows.push_back({l.productId, l.stock, engine::Money::fromDouble(l.cost), l.counted, std::string(), std::int64_t{0},
                          engine::Money::fromDouble(l.cost), std::string(), 1.0});
    return p;
}

// The date is the day of the count, which StockPD keeps; the loss and overflow rows take the time
// of posting instead. A blank number leaves the server to choose one.
engine::Packet postingHeader(const std::string& number, const std::string& date = "2026-12-10", const std::string& handler = "张三",
                             const std::string& warehouse = "主仓库")
{
    engine::Packet p;
    p.fields = engine::posting::stocktakePostingHeaderFields();
    p.rows.push_back({std::string(), std::string(), date, warehouse, handler, std::string(), std::string("库存盘点"), std::string("admin"),
                      std::string("01"), std::string("01"), number, 0.0, 0.0, 0.0, 0.0, false, engine::Value{}, engine::Value{},
                      std::string()});
    return p;
}

// Builds the lines as the count screen holds them, with the difference and its value worked out: 9
// counted against 10 at a cost of 5 gives -1 and -5. The name and the 规格 text differ on purpose
// from what PartBasic holds, so a test can tell stored draft text from text taken from the
// product.
engine::Packet draftLines(const std::vector<CountSpec>& lines, bool counted)
{
    engine::Packet p;
    p.fields = engine::posting::stocktakeCountFields();
    for (const CountSpec& l : lines)
        p.rows.push_back({l.productId, std::string("名") + l.productId, std::string("个"), std::string("类"), l.stock,
                          engine::Money::fromDouble(l.cost), engine::Value{}, l.counted, l.counted - l.stock,
                          engine::Money::fromDouble(l.cost * (l.counted - l.stock)), counted, std::string(), std::string("69") + l.productId,
                          std::string("规格"), std::string("型号")});
    return p;
}

engine::Packet draftHeader(const std::string& number, const std::string& date = "2026-12-10")
{
    engine::Packet p;
    p.fields = engine::posting::stocktakeDraftHeaderFields();
    p.rows.push_back({date, std::string("主仓库"), std::string("张三"), std::string("admin"), std::string("01"), std::int64_t{0}, number});
    return p;
}

// The constructor lets a row leave out the expiry; a blank expiry means opening stock without a
// batch.
struct OpeningSpec {
    OpeningSpec(std::string id, std::string ware, double q, double c, std::string e = {})
        : productId(std::move(id)), warehouse(std::move(ware)), quantity(q), cost(c), expiry(std::move(e)) {}
    std::string productId, warehouse;
    double quantity, cost;
    std::string expiry;
};

// The packet has the cost before the quantity, the reverse of OpeningSpec. Both are plain doubles,
// so swapping them would compile and show up only in the booked figures.
engine::Packet openingPacket(const std::vector<OpeningSpec>& rows)
{
    engine::Packet p;
    p.fields = engine::posting::openingStockFields();
    for (const OpeningSpec& r : rows)
        p.rows.push_back({r.warehouse, r.productId, r.cost, r.quantity, std::string("admin"), std::string(), std::string(),
                          std::string("01"), r.expiry});
    return p;
}

class StocktakeServer : public ::testing::Test {
protected:
    // The login has to come before any posting, since the server refuses a program run that has
    // not logged in. The stock rows and the opening rows of kind 1 are seeded with the same
    // quantities, so the ledger and the stock agree before each test.
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        // 奶粉 10 at 5, 湿巾 4 at 2, 奶瓶 3 at 1 in 主仓库.
        shop.exec("insert into WareBasic (W_Name, Chain_ID) values ('分仓库', '01');"
                  "insert into PartBasic (P_ID, P_Name, P_Unit, P_Tm, P_Type, Kc_SP) values ('P1', '奶粉', '罐', '6901', '900g', 0),"
                  "('P2', '湿巾', '包', '6902', '', 0), ('P3', '奶瓶', '个', '6903', '', 0);"
                  "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 10, 5), ('P2', '主仓库', 4, 2),"
                  "('P3', '主仓库', 3, 1);"
                  "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Cb, Date_Time) values "
                  "('QC1', 1, 'P1', '主仓库', 10, 10, 10, 5, '2026-12-01'), ('QC1', 1, 'P2', '主仓库', 4, 4, 4, 2, '2026-12-01'),"
                  "('QC1', 1, 'P3', '主仓库', 3, 3, 3, 1, '2026-12-01')");
    }

    testing_support::SaveAnswer post(const std::vector<CountSpec>& lines, const std::string& number = "PD20261210093000",
                                     const std::string& handler = "张三", const std::string& warehouse = "主仓库")
    {
        return testing_support::postDocumentSave(server.port(), "Save_KcPd", postingLines(lines),
                                                 postingHeader(number, "2026-12-10", handler, warehouse));
    }
    // The server answers with the message first and the result code second; the pair returned here
    // turns them round, so first is 0 on success. opening() does the same.
    std::pair<int, std::string> saveDraft(const std::vector<CountSpec>& lines, const std::string& number, bool counted = true)
    {
        auto a = testing_support::postRpc(server.port(), "Update_Kcpd_Temp",
                                          {"shop", "", engine::packetToJson(draftLines(lines, counted)), engine::packetToJson(draftHeader(number))});
        return {a.body["result"][1].get<int>(), a.body["result"][0].get<std::string>()};
    }
    std::pair<int, std::string> opening(const std::vector<OpeningSpec>& rows)
    {
        auto a = testing_support::postRpc(server.port(), "Spxx_Qcjz", {"shop", "", engine::packetToJson(openingPacket(rows))});
        return {a.body["result"][1].get<int>(), a.body["result"][0].get<std::string>()};
    }
    // Covers every warehouse without naming it, in order of warehouse and then product. The
    // ordered subquery fixes the order in which group_concat sees the rows.
    std::string stock() { return shop.text("select group_concat(P_ID || '=' || Part_SL, ' ') from (select * from Stock order by W_Name, P_ID)"); }
    std::string ledger(int kind)
    {
        return shop.text("select coalesce(group_concat(P_ID || ':' || Sl || '@' || Cb || ':' || KC_sl || ':' || "
                         "case when Date_Time = jrrq and length(Date_Time) = 19 then 'now' else Date_Time end, ' '), '') "
                         "from (select * from StockChange where Zt = " + std::to_string(kind) + " order by Auto_ID)");
    }

    // Declared before shop, which is built from it and so must be destroyed first.
    testing_support::TestServer server;
    testing_support::ShopSql shop{server};
};

struct PostingCase {
    std::string what;
    std::vector<CountSpec> lines;
    std::string between; // SQL run between the snapshot and the posting
    // The expected texts of stock(), ledger(9) and ledger(10) after the posting.
    std::string stock, losses, overflows;
};

class StocktakePosting : public StocktakeServer, public ::testing::WithParamInterface<PostingCase> {};

TEST_P(StocktakePosting, CorrectsTheStockToTheCountAndRecordsTheDifferencesItApplied)
{
    const PostingCase& c = GetParam();
    // Changes the stock after the lines were counted but before they are posted, as trading during
    // a stocktake would.
    if (!c.between.empty()) shop.exec(c.between);
    const auto a = post(c.lines);
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(a.number, "PD20261210093000");
    EXPECT_EQ(stock(), c.stock);
    EXPECT_EQ(ledger(9), c.losses);
    EXPECT_EQ(ledger(10), c.overflows);
    // Every posted line is kept with its snapshot, whatever the stock was at posting time.
    std::string kept;
    // Date_Time is here the header's date, without a time, and PDZT 1 marks the row as posted; a
    // saved draft has 0.
    for (const CountSpec& l : c.lines)
        kept += (kept.empty() ? "" : " ") + l.productId + ":" + shop.text(
                    "select Part_SL || '/' || PD_SL || '/' || PDZT || '/' || Date_Time from StockPD where P_ID = '" + l.productId + "'");
    std::string expected;
    // SQLite writes these real columns with a decimal, hence the .0 added to quantityText().
    for (const CountSpec& l : c.lines)
        expected += (expected.empty() ? "" : " ") + l.productId + ":" + engine::posting::quantityText(l.stock) + ".0/" +
                    engine::posting::quantityText(l.counted) + ".0/1/2026-12-10";
    EXPECT_EQ(kept, expected);
}

// What is applied is the count minus the snapshot, not the count itself. For goods sold after the
// count, 8 - 10 = -2 is taken from the 7 now in stock and leaves 5, not 8. For goods received, 6 -
// 4 = 2 is added to 9 and gives 11. A line without a difference, such as P3 at 3 and 3, writes no
// ledger row.
INSTANTIATE_TEST_SUITE_P(
    Counts, StocktakePosting,
    ::testing::Values(
        PostingCase{"every product counted: one short, one over, one right", {{"P1", 10, 5, 8}, {"P2", 4, 2, 6}, {"P3", 3, 1, 3}}, "",
                    "P1=8.0 P2=6.0 P3=3.0", "P1:-2.0@5.0:8.0:now", "P2:2.0@2.0:6.0:now"},
        PostingCase{"only the counted product posted leaves the others", {{"P2", 4, 2, 1}}, "", "P1=10.0 P2=1.0 P3=3.0",
                    "P2:-3.0@2.0:1.0:now", ""},
        PostingCase{"an uncounted product sent at zero empties it", {{"P1", 10, 5, 10}, {"P3", 3, 1, 0}}, "",
                    "P1=10.0 P2=4.0 P3=0.0", "P3:-3.0@1.0:0.0:now", ""},
        PostingCase{"goods sold after the count are not booked back", {{"P1", 10, 5, 8}},
                    "update Stock set Part_SL = 7 where P_ID = 'P1'", "P1=5.0 P2=4.0 P3=3.0", "P1:-2.0@5.0:5.0:now", ""},
        PostingCase{"goods received after the count stay", {{"P2", 4, 2, 6}},
                    "update Stock set Part_SL = 9 where P_ID = 'P2'", "P1=10.0 P2=11.0 P3=3.0", "", "P2:2.0@2.0:11.0:now"}),
    testing_support::NamedBy<&PostingCase::what>());

TEST_F(StocktakeServer, ADraftIsKeptDatedReplacedOnASecondSaveAndPostedOnce)
{
    ASSERT_EQ(saveDraft({{"P1", 10, 5, 9}, {"P2", 4, 2, 4}}, "PD1").first, 0);
    // The second save leaves out P2, so the check below also proves that the old rows of the draft
    // are removed and not merely updated.
    ASSERT_EQ(saveDraft({{"P1", 10, 5, 7}}, "PD1").first, 0);
    EXPECT_EQ(shop.text("select group_concat(P_ID || ':' || PD_SL || ':' || zt || ':' || PDZT || ':' || Date_Time || ':' || P_Type) from StockPD"),
              "P1:7.0:1:0:2026-12-10:规格");

    // Reopened (the screen reads the draft's rows) and posted under its number: the draft becomes the history.
    ASSERT_EQ(post({{"P1", 10, 5, 7}}, "PD1").result, 0);
    // The name and type now come from PartBasic, replacing the draft's 名P1 and 规格, and there is
    // still one row for the count.
    EXPECT_EQ(shop.text("select group_concat(P_ID || ':' || PD_SL || ':' || PDZT || ':' || P_Name || ':' || P_Type) from StockPD"),
              "P1:7.0:1:奶粉:900g");
    EXPECT_EQ(stock(), "P1=7.0 P2=4.0 P3=3.0");

    const auto again = post({{"P1", 10, 5, 7}}, "PD1");
    EXPECT_EQ(again.result, 1);
    EXPECT_EQ(again.message, "盘点单[PD1]已经修正库存，不能重复修正！");
    // Once posted, a number is closed to drafts as well, so a late save cannot turn the history
    // back into a draft.
    EXPECT_EQ(saveDraft({{"P1", 10, 5, 7}}, "PD1"), (std::pair<int, std::string>{1, "盘点单[PD1]已经修正库存，不能再保存！"}));
    EXPECT_EQ(ledger(9), "P1:-3.0@5.0:7.0:now") << "nothing was posted twice";
}

// The batch that expires first was received last, so drawing by date of receipt would give a
// different result from drawing by expiry. The batches add up to the 4 in stock.
TEST_F(StocktakeServer, AShortCountTakesTheEarliestExpiryBatchFirstAndAnOverCountComesInAtItsCost)
{
    // 湿巾 in two batches: 3 expiring 2027-03-01 (received later) and 1 expiring 2027-06-01.
    shop.exec("update StockChange set Useful_Life = '2027-06-01', T_SL = 1 where P_ID = 'P2';"
              "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Cb, Date_Time, Useful_Life) values "
              "('JH1', 2, 'P2', '主仓库', 3, 3, 3, 2, '2026-12-02', '2027-03-01')");
    // The shortage of 2 comes out of the 2027-03-01 batch, 3 to 1, and the other batch keeps its
    // 1. The code sent as p2 must still find P2.
    ASSERT_EQ(post({{"p2", 4, 2, 2}, {"P3", 3, 1.5, 5}}).result, 0);
    EXPECT_EQ(shop.text("select group_concat(Useful_Life || ':' || T_SL, ' ') from "
                        "(select * from StockChange where P_ID = 'P2' and Zt in (1, 2) order by Useful_Life)"),
              "2027-03-01:1.0 2027-06-01:1.0");
    EXPECT_EQ(stock(), "P1=10.0 P2=2.0 P3=5.0");
    EXPECT_EQ(ledger(10), "P3:2.0@1.5:5.0:now");
    EXPECT_EQ(shop.text("select Part_CB from Stock where P_ID = 'P3'"), "1.2"); // (3 x 1 + 2 x 1.5) / 5
}

// More products than the posting reads at a time, some without a stock row, some named in another case:
// each is corrected against its own stock and kept with its own name.
TEST_F(StocktakeServer, ALongCountCorrectsEveryProductAgainstItsOwnStock)
{
    constexpr int kProducts = 450;
    // Products get their number modulo 9 as stock, except multiples of 3, which get no Stock row
    // at all. The loop below repeats this rule to build the snapshots.
    shop.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kProducts) +
              ") insert into PartBasic (P_ID, P_Name, P_Unit, Kc_SP) select printf('Q%03d', i), '货' || i, '个', 0 from n;"
              "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '主仓库', cast(substr(P_ID, 2) as integer) % 9, 2 "
              "from PartBasic where P_ID like 'Q%' and cast(substr(P_ID, 2) as integer) % 3 <> 0");
    std::vector<CountSpec> lines;
    double short_ = 0, over = 0;
    for (int i = 1; i <= kProducts; ++i) {
        char id[8];
        // Every seventh code is sent in lower case, to be matched with the product stored in upper
        // case.
        std::snprintf(id, sizeof id, i % 7 == 0 ? "q%03d" : "Q%03d", i);
        // Every product is counted as 4. Each run of nine products is short by 1 + 3 + 4 = 8 and
        // over by 3 + 2 + 3 x 4 = 17, so the 50 runs give totals of 400 and 850. Products with 4
        // in stock add nothing to either.
        const double stock = i % 3 == 0 ? 0 : i % 9;
        (stock > 4 ? short_ : over) += std::abs(stock - 4);
        lines.push_back({id, stock, 2, 4});
    }
    ASSERT_EQ(post(lines).result, 0);
    // Counting all 450 also proves that products without a Stock row were given one.
    EXPECT_EQ(shop.text("select count(*) from Stock where P_ID like 'Q%' and W_Name = '主仓库' and Part_SL = 4"), std::to_string(kProducts));
    // Losses are stored as negative quantities, so the sum is negated to compare it with the
    // shortage.
    EXPECT_EQ(shop.text("select -sum(Unit_SL) from StockChange where Zt = 9"), engine::posting::quantityText(short_) + ".0");
    EXPECT_EQ(shop.text("select sum(Unit_SL) from StockChange where Zt = 10"), engine::posting::quantityText(over) + ".0");
    // Each name was seeded as 货 and the product's number, so a row kept with another product's
    // name would drop out of the count. Taking the code from its second character on works for
    // both cases of the letter.
    EXPECT_EQ(shop.text("select count(*) from StockPD where PDZT = 1 and P_Name = '货' || cast(substr(P_ID, 2) as integer)"),
              std::to_string(kProducts));
}

// Another stocktake's rows under the number a posting would take: posted counts of 分仓库 numbered
// with this second and the next few, as two clerks posting at the same moment leave them.
TEST_F(StocktakeServer, AStocktakeTakesTheNextFreeNumberAndLeavesAnotherStocktakesRowsAlone)
{
    // Six numbers are taken, from this second to five seconds on, so the number is still occupied
    // if the clock moves on before the posting reaches the server.
    shop.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < 5) "
              "insert into StockPD (PD_ID, Date_Time, W_Name, P_ID, Part_SL, PD_SL, zt, PDZT) "
              "select 'PD' || strftime('%Y%m%d%H%M%S', 'now', 'localtime', '+' || i || ' seconds'), '2026-12-10', '分仓库', 'P1', 1, 1, 1, 1 from n");
    // The blank number makes the server choose one, which it must move past the occupied ones.
    const auto a = post({{"P1", 10, 5, 8}}, "");
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(shop.text("select count(*) from StockPD where W_Name = '分仓库'"), "6") << "the other stocktake keeps its rows";
    EXPECT_EQ(shop.text("select count(*) from StockPD where PD_ID = '" + a.number + "'"), "1");
    EXPECT_EQ(shop.text("select W_Name || ':' || PD_SL from StockPD where PD_ID = '" + a.number + "'"), "主仓库:8.0");

    // A number the screen made that another warehouse's posted count holds: the count gets the next one.
    shop.exec("insert into StockPD (PD_ID, Date_Time, W_Name, P_ID, PDZT) values ('PD20261210093000', '2026-12-10', '分仓库', 'P2', 1)");
    const auto b = post({{"P2", 4, 2, 3}}, "PD20261210093000");
    ASSERT_EQ(b.result, 0) << b.message;
    EXPECT_EQ(b.number, "PD20261210093001");
    EXPECT_EQ(shop.text("select group_concat(W_Name || ':' || P_ID, ' ') from StockPD where PD_ID = 'PD20261210093000'"), "分仓库:P2");
}

// A posting moves on to the next free number, but a draft is refused: its number is not changed
// behind the clerk's back, and the other warehouse's rows are not replaced.
TEST_F(StocktakeServer, ADraftUnderANumberAnotherWarehouseHoldsIsRefusedAndTheirRowsStay)
{
    shop.exec("insert into StockPD (PD_ID, Date_Time, W_Name, P_ID, PDZT) values ('PD7', '2026-12-10', '分仓库', 'P2', 0)");
    EXPECT_EQ(saveDraft({{"P1", 10, 5, 9}}, "PD7"), (std::pair<int, std::string>{1, "盘点单号[PD7]已被其它盘点单使用，请重新新建盘点单！"}));
    EXPECT_EQ(shop.text("select group_concat(W_Name || ':' || P_ID) from StockPD"), "分仓库:P2");
}

// The loss and overflow documents carry the moment they were posted, as every other document does, so
// that the shift takings, which compare full times, count them.
TEST_F(StocktakeServer, TheLossAndOverflowDocumentsCarryTheTimeTheyWerePosted)
{
    // Read from SQLite in the ledger's own format. The fields are zero-padded and run from year to
    // second, so comparing the texts compares the times.
    const std::string before = shop.text("select strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
    ASSERT_EQ(post({{"P1", 10, 5, 8}, {"P2", 4, 2, 6}}).result, 0);
    const std::string after = shop.text("select strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
    EXPECT_EQ(shop.text("select count(*) from StockChange where Zt in (9, 10) and length(Date_Time) = 19 and Date_Time between '" + before +
                        "' and '" + after + "'"),
              "2");
}

struct RefusalCase {
    std::string what;
    std::vector<CountSpec> lines;
    std::string handler, warehouse, message;
};
// Every case with lines begins with a valid P1 line that would take the stock from 10 to 2, so
// unchanged stock shows that nothing was posted, not just that the bad line was skipped.
class StocktakeRefusal : public StocktakeServer, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StocktakeRefusal, RefusesAndPostsNothing)
{
    const RefusalCase& c = GetParam();
    const auto a = post(c.lines, "PD9", c.handler, c.warehouse);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.message, c.message);
    EXPECT_EQ(stock(), "P1=10.0 P2=4.0 P3=3.0");
    // The two counts are joined as text, so "00" means no stocktake rows and no loss or overflow
    // rows.
    EXPECT_EQ(shop.text("select count(*) from StockPD") + shop.text("select count(*) from StockChange where Zt in (9, 10)"), "00");
}

// Codes are compared without regard to case, so P1 and p1 are the same product counted twice, and
// the message quotes the code as it was sent the second time.
INSTANTIATE_TEST_SUITE_P(
    Refusals, StocktakeRefusal,
    ::testing::Values(RefusalCase{"a negative count", {{"P1", 10, 5, 2}, {"P2", 4, 2, -1}}, "张三", "主仓库", "商品[P2]的盘点数量不能为负数！"},
                      RefusalCase{"no handler", {{"P1", 10, 5, 2}}, "", "主仓库", "请选择经办人！"},
                      RefusalCase{"an unknown warehouse", {{"P1", 10, 5, 2}}, "张三", "旧仓库", "仓库[旧仓库]不存在，不能保存！"},
                      RefusalCase{"an unknown product", {{"P1", 10, 5, 2}, {"P9", 0, 0, 1}}, "张三", "主仓库", "商品[P9]不存在，不能保存！"},
                      RefusalCase{"no lines", {}, "张三", "主仓库", "请选择要盘点的商品信息！"},
                      RefusalCase{"a product counted twice", {{"P1", 10, 5, 2}, {"p1", 10, 5, 3}}, "张三", "主仓库",
                                  "商品[p1]在盘点单中重复，不能保存！"}),
    testing_support::NamedBy<&RefusalCase::what>());

TEST_F(StocktakeServer, APostingFromAProgramRunThatDidNotLogInIsRefused)
{
    // The last argument names a program run other than the one that logged in during SetUp; the
    // packets themselves are valid.
    const auto a = testing_support::postDocumentSave(server.port(), "Save_KcPd", postingLines({{"P1", 10, 5, 2}}), postingHeader("PD2"),
                                                     "drovik-OTHER");
    EXPECT_NE(a.result, 0);
    EXPECT_EQ(stock(), "P1=10.0 P2=4.0 P3=3.0");
}

TEST_F(StocktakeServer, OpeningStockIsRefusedAfterOtherMovementsOfTheWarehouseOnly)
{
    // P2 already has its opening row of kind 1, which does not stand in the way; it is this
    // receipt of kind 2 that does.
    shop.exec("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Date_Time) values ('RK1', 2, 'P2', '主仓库', 1, 1, '2026-12-02')");
    EXPECT_EQ(opening({{"P2", "主仓库", 5, 2}}), (std::pair<int, std::string>{1, "该商品已经发生过业务，不能期初建帐！"}));
    EXPECT_EQ(opening({{"P2", "分仓库", 5, 2}}).first, 0) << "another warehouse may get it";
    EXPECT_EQ(shop.text("select Part_SL || '@' || Part_CB from Stock where P_ID = 'P2' and W_Name = '分仓库'"), "5.0@2.0");
}

// Both the seeded opening of 10 at 5 and the first one entered here must go. The query reads every
// ledger row of P1, so anything left over would appear in the text.
TEST_F(StocktakeServer, OpeningStockEnteredAgainReplacesTheFirst)
{
    ASSERT_EQ(opening({{"P1", "主仓库", 12, 6, "2027-06-30"}}).first, 0);
    ASSERT_EQ(opening({{"P1", "主仓库", 9, 4.5}}).first, 0);
    // The expected number is built in SQL because it holds today's date; 0002 shows that the
    // second entry took a new number. T_SL is 0.0 and Useful_Life blank, since the second entry
    // names no batch although the first did.
    EXPECT_EQ(shop.text("select group_concat(id || ':' || Ztsm || ':' || Sl || ':' || T_SL || ':' || Cb || ':' || T_P_Unit || ':' || T_P_Tm || ':' "
                        "|| Useful_Life || ':' || U_Name) from StockChange where P_ID = 'P1'"),
              shop.text("select 'QC' || strftime('%Y%m%d', 'now', 'localtime') || '0002:期初建账:9.0:0.0:4.5:罐:6901::admin'"));
    EXPECT_EQ(shop.text("select Part_SL || '@' || Part_CB from Stock where P_ID = 'P1' and W_Name = '主仓库'"), "9.0@4.5");
}

// The product has a shelf life of 180, yet a blank expiry is accepted; the row then claims no
// batch quantity.
TEST_F(StocktakeServer, OpeningStockOfAShelfLifeProductMayComeWithoutABatch)
{
    shop.exec("update PartBasic set P_Useful_Life = 180 where P_ID = 'P3'");
    ASSERT_EQ(opening({{"P3", "分仓库", 4, 1.5}}).first, 0);
    EXPECT_EQ(shop.text("select Useful_Life || '/' || T_SL from StockChange where P_ID = 'P3' and W_Name = '分仓库'"), "/0.0");
}

// Opening stock in a batch is drawn like any batch; opening stock without one leaves nothing behind
// that a batch list could offer.
TEST_F(StocktakeServer, OpeningStockKeepsWhatIsLeftOfItsBatchAsTheGoodsLeave)
{
    shop.exec("update PartBasic set P_Useful_Life = 180 where P_ID = 'P3'");
    ASSERT_EQ(opening({{"P3", "分仓库", 4, 1.5, "2027-03-01"}, {"P2", "分仓库", 6, 2}}).first, 0);
    // A loss document takes 3 of P3 and 5 of P2 from 分仓库. The header is built in place because
    // postingHeader() follows the stocktake's field list, not the one for losses.
    const auto loss = testing_support::postDocumentSave(
        server.port(), "Save_KcBs", testing_support::saleLinePacket({{"P3", 1.5, 3}, {"P2", 2, 5}}),
        [] {
            engine::Packet p;
            p.fields = engine::posting::lossHeaderFields();
            p.rows.push_back({std::string(), std::string(), std::string("2026-12-15 10:30"), std::string("分仓库"), std::string("张三"),
                              std::string(), std::string(), std::string("admin"), std::string("01"), std::string("01"), std::string(),
                              0.0, 0.0, 0.0, 0.0, false, engine::Value{}, engine::Value{}, std::string(), std::string(), std::string()});
            return p;
        }());
    ASSERT_EQ(loss.result, 0) << loss.message;
    // P3's batch falls from 4 to 1. P2 had no batch, so its T_SL stays at 0.0 although 1 is left
    // in stock.
    EXPECT_EQ(shop.text("select group_concat(P_ID || ':' || Useful_Life || ':' || T_SL, ' ') from (select * from StockChange "
                        "where W_Name = '分仓库' and Zt = 1 order by P_ID)"),
              "P2::0.0 P3:2027-03-01:1.0");
    EXPECT_EQ(shop.text("select group_concat(P_ID || '=' || Part_SL || '@' || Part_CB, ' ') from (select * from Stock where W_Name = '分仓库' "
                        "order by P_ID)"),
              "P2=1.0@2.0 P3=1.0@1.5");
    EXPECT_EQ(shop.text("select group_concat(P_ID || ':' || Sl || '@' || Cb, ' ') from (select * from StockChange where Zt = 9 order by Auto_ID)"),
              "P3:-3.0@1.5 P2:-5.0@2.0");
}

// Opening stock booked before without a batch is put right by the upgrade.
TEST_F(StocktakeServer, TheUpgradeClearsWhatOpeningStockWithoutABatchClaimedToHaveLeft)
{
    auto db = server.app().accounts().find("shop")->connect();
    // Forgetting that the migration ran makes applyMigrations() run it again, over rows shaped
    // like those booked earlier. The result of 1 shows that no other migration was pending.
    db->exec("delete from SchemaMigration where id = 'stock-opening-batch-001';"
             "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Cb, Useful_Life, Date_Time) values "
             "('QC2', 1, 'P2', '分仓库', 4, 4, 4, 2, '', '2026-12-01'), ('QC2', 1, 'P3', '分仓库', 3, 3, 3, 1, '2027-01-01', '2026-12-01')");
    EXPECT_EQ(server::store::applyMigrations(*db), 1);
    // P2's row has a blank expiry and loses its T_SL of 4; P3's row names a batch and keeps its 3.
    EXPECT_EQ(shop.text("select group_concat(id || ':' || P_ID || ':' || T_SL, ' ') from (select * from StockChange where W_Name = '分仓库' "
                        "order by Auto_ID)"),
              "QC2:P2:0.0 QC2:P3:3.0");
}

struct OpeningRefusal {
    std::string what;
    OpeningSpec row;
    std::string message;
};
class OpeningStockRefusal : public StocktakeServer, public ::testing::WithParamInterface<OpeningRefusal> {};

TEST_P(OpeningStockRefusal, BooksNothing)
{
    const OpeningRefusal& c = GetParam();
    // A valid row for P2 goes first, so the refusal of the second row has to undo a booking in the
    // same request.
    EXPECT_EQ(opening({{"P2", "分仓库", 1, 1}, c.row}), (std::pair<int, std::string>{1, c.message}));
    EXPECT_EQ(shop.text("select count(*) from StockChange where W_Name = '分仓库'"), "0") << "the good row before it is undone too";
}

// A blank warehouse and an unknown one get different messages. 6901 is the barcode of P1, but
// opening stock looks products up by code alone.
INSTANTIATE_TEST_SUITE_P(Refusals, OpeningStockRefusal,
                         ::testing::Values(OpeningRefusal{"a negative quantity", {"P1", "分仓库", -1, 1}, "期初库存不能为负数！"},
                                           OpeningRefusal{"a negative cost", {"P1", "分仓库", 1, -1}, "成本单价不能为负数！"},
                                           OpeningRefusal{"an unknown warehouse", {"P1", "旧仓库", 1, 1}, "仓库不存在：旧仓库"},
                                           OpeningRefusal{"no warehouse", {"P1", "", 1, 1}, "请选择期初建账的商品存放的仓库！"},
                                           OpeningRefusal{"a barcode for a code", {"6901", "分仓库", 1, 1}, "商品[6901]不存在，不能保存！"}),
                         testing_support::NamedBy<&OpeningRefusal::what>());

} // namespace
