// Save_PfXs and Save_Temp_Dj on the real server: the ledger rows, stock, batches, cost and balances a
// sale leaves, worked out by hand; the refusals, which leave nothing; a sale sent twice; temporary
// sales and orders retired by the sale that posts them.
#include "support/sale_packets.h"
#include "support/shop_sql.h"
#include "support/test_server.h"

#include "engine/posting/document_bookkeeping.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

using testing_support::SaleHeaderSpec;
using testing_support::SaleLineSpec;
using testing_support::SaveAnswer;

namespace {

// Fixture for sales and, through TempDocuments, for temporary documents. Each test gets its own
// server and tables, filled by SetUp. A test posts with post and then reads the tables directly,
// or compares ledgerState before and after when the sale has to be refused.
class SalePosting : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        // 奶粉: sold by the tin, or by the case of 6 tins; dated batches. 湿巾: 5% commission of the amount.
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_A_Unit, Unit_Connec, P_Useful_Life, tc, Tc_Money) values "
            "('P1', '奶粉', '罐', '箱', 6, 365, 0, 0), ('P2', '湿巾', '包', '', 0, 0, 2, 5), "
            "('P3', '包装服务', '次', '', 0, 0, 1, 2)");
        // Kc_SP = 1 makes 包装服务 an item that is not kept in stock. It gets no Stock row, and
        // selling it must not create one.
        sql("update PartBasic set Kc_SP = 1 where P_ID = 'P3'");
        sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 20, 100), ('P2', '主仓库', 50, 4.5)");
        // The quantities add up to the 20 tins in Stock. The batch 2027-01-31 lies on two rows,
        // with the earlier-expiring batch between them, so the order in which tins are taken can
        // be seen from what each row has left.
        sql("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Useful_Life, Date_Time) values "
            "('RK1', 2, 'P1', '主仓库', 5, 5, 5, '2027-01-31', '2026-11-01'), "
            "('RK2', 2, 'P1', '主仓库', 10, 10, 10, '2026-12-31', '2026-11-02'), "
            "('RK3', 2, 'P1', '主仓库', 5, 5, 5, '2027-01-31', '2026-11-03')");
        // The balance of -300 has to match the receipt planted next, whose open amount is 0 - 300
        // = -300. If they differ, the checks that a customer's balance equals the sum of the
        // documents no longer hold.
        sql("insert into CustomerBasic (C_ID, C_Name, C_Money) values ('C1', '王芳', -300)");
        // The customer's prepayment of 300, held as the open credit of a receipt.
        sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, YS_je, SS_je) values ('SK1', 3, '2026-12-01', 'C1', '王芳', 0, 300)");
        sql("update Settlement set dqje = 1000 where Settlement = '现金'");
    }

    void sql(const std::string& text) { shop.exec(text); }
    std::string text(const std::string& query) { return shop.text(query); }
    double number(const std::string& query) { return shop.number(query); }
    // For whole numbers compared exactly. std::stoll throws when the text has no number in it, so
    // the query has to return one.
    long long count(const std::string& query) { return std::stoll(text(query)); }

    // Takes the header by value, so the amount filled in here does not reach the caller's copy and
    // a header can be used again with other lines.
    SaveAnswer post(const std::vector<SaleLineSpec>& lines, SaleHeaderSpec header)
    {
        // A due of 0 counts as not given and is worked out from the lines as price x quantity x
        // rate, for instance 9.9 x 10 x 0.9 = 89.1. A test that wants another amount sets it
        // itself.
        if (header.due == 0) {
            for (const auto& l : lines) header.due += l.dj * l.sl * l.dzl;
        }
        return testing_support::postSaleDocument(server.port(), lines, header);
    }

    // Everything a posting may change, to compare before and after a refused one.
    std::string ledgerState()
    {
        // TempSheet is empty in many tests, and group_concat over no rows gives null, which would
        // make the whole joined string null. coalesce prevents that. The other lists have rows
        // from SetUp.
        return text("select (select group_concat(P_ID || ':' || Part_SL || ':' || Part_CB, ',') from Stock) || '|' || "
                    "(select count(*) from StockChange) || '|' || (select group_concat(T_SL, ',') from StockChange) || '|' || "
                    "(select count(*) from PJ_CK) || '|' || (select group_concat(C_Money, ',') from CustomerBasic) || '|' || "
                    "(select group_concat(dqje, ',') from Settlement) || '|' || (select count(*) from KhFk) || '|' || "
                    "(select coalesce(group_concat(SaveZT, ','), '') from TempSheet)");
    }

    // The day as the posting code writes it into document numbers. It is independent of the date
    // in the header, which the ledger row stores as Date_Time.
    std::string today() const { return engine::posting::PostingTime::now().day; }

    // Has to come before shop, which is constructed from it and is destroyed first.
    testing_support::TestServer server;
    testing_support::ShopSql shop{server};
};

// The sale of the case of 奶粉 from its own batch, two tins by earliest expiry and 10 packs of 湿巾, the
// customer's prepayment of 300 deducted: D 1140 + 420 + 89.1 = 1649.1, R 9.1, Y 300, P 1340, O 0.
TEST_F(SalePosting, SaleLeavesLedgerStockBatchesCostAndBalancesAsWorkedOutByHand)
{
    SaleHeaderSpec h;
    h.customerId = "C1";
    h.customerName = "王芳";
    h.handler = "张三";
    h.discount = 9.1;
    h.prepayment = 300;
    h.paid = 1340;
    h.invoice = "FP-01";
    // The first line is sold by the case, so 1 stands for 6 tins: 1200 x 0.95 = 1140. The second
    // names no batch and leaves the choice to the server. The sum is left to post, since the
    // header has no due.
    const SaveAnswer a = post({{"P1", 1200, 1, 0.95, "箱", "2027-01-31"}, {"P1", 210, 2, 1}, {"P2", 9.9, 10, 0.9}}, h);
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(a.number, "CK" + today() + "0001");

    const std::string row = "from PJ_CK where id = '" + a.number + "'";
    EXPECT_EQ(count("select Dj_zt " + row), 1);
    EXPECT_DOUBLE_EQ(number("select YS_je " + row), 1649.1);
    EXPECT_DOUBLE_EQ(number("select SS_je " + row), 1340);
    EXPECT_DOUBLE_EQ(number("select YH_je " + row), 9.1);
    EXPECT_DOUBLE_EQ(number("select yfk_je " + row), 300);
    EXPECT_DOUBLE_EQ(number("select XS_CB " + row), 600 + 200 + 45); // 6 tins x 100, 2 x 100, 10 x 4.5
    EXPECT_DOUBLE_EQ(number("select SS " + row), 1340);
    // The row also records the cash balance after the sale, 1000 + 1340. Only what was paid counts
    // here; the prepayment had reached the shop earlier.
    EXPECT_DOUBLE_EQ(number("select dqje " + row), 2340);
    EXPECT_EQ(text("select C_id || W_Name || Personnel_Name || Settlement || InvoiceNO || Date_Time " + row),
              "C1主仓库张三现金FP-012026-12-15 10:30");

    // The prepayment is used up: the receipt's credit gives it to the sale, the customer owes nothing.
    EXPECT_DOUBLE_EQ(number("select C_Money from CustomerBasic where C_ID = 'C1'"), 0);
    // The receipt was open at -300, so it gets yfk_je -300, the counterpart of the sale's +300,
    // and closes at 0.
    EXPECT_DOUBLE_EQ(number("select YS_je - SS_je - YH_je - yfk_je from PJ_CK where id = 'SK1'"), 0);
    // The deduction moves credit from one document to the other, so the sum is 0 with yfk_je and
    // also without it, as the next check shows: the sale is then open at 300 and the receipt at
    // -300.
    EXPECT_NEAR(number("select sum(YS_je - SS_je - YH_je - yfk_je) from PJ_CK where C_id = 'C1'"), 0, 1e-9);
    EXPECT_NEAR(number("select sum(YS_je - SS_je - YH_je) from PJ_CK where C_id = 'C1'"), 0, 1e-9);
    // The link between the two documents, from the sale that used the credit to the receipt that
    // gave it, with the amount.
    EXPECT_EQ(text("select Fk_ID || '>' || FkTo_ID || ':' || Fk_je from KhFk"), a.number + ">SK1:300.0");
    EXPECT_DOUBLE_EQ(number("select dqje from Settlement where Settlement = '现金'"), 2340);

    // Stock in tins: 20 - 6 - 2 = 12 at the unchanged average; 湿巾 50 - 10.
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P1'"), 12);
    EXPECT_DOUBLE_EQ(number("select Part_CB from Stock where P_ID = 'P1'"), 100);
    // Counted in tins: 6 from the case and 2 sold singly.
    EXPECT_DOUBLE_EQ(number("select xssl from Stock where P_ID = 'P1'"), 8);
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P2'"), 40);
    // The case takes its own batch oldest row first (5, then 1 of the second row); the two tins
    // without a batch take the earliest expiry.
    EXPECT_EQ(text("select group_concat(T_SL, ',') from (select T_SL from StockChange where Zt = 2 order by Auto_ID)"),
              "0.0,8.0,4.0");

    struct Expected {
        const char* product;
        // sl and cb are in the unit sold, unitSl and kcSl in the base unit. A case therefore has
        // sl 1, unitSl 6 and cb 600. kcSl is the stock left after that line, not after the whole
        // sale.
        double sl, unitSl, cb, kcSl, tcje;
        const char* unit;
    };
    // The two lines of 奶粉 show stock going down step by step, 20 - 6 = 14 and then 12. The
    // commission on 湿巾 is 5% of the discounted amount: 89.1 x 0.05 = 4.455.
    const std::vector<Expected> lines = {
        {"P1", 1, 6, 600, 14, 0, "箱"}, {"P1", 2, 2, 100, 12, 0, "罐"}, {"P2", 10, 10, 4.5, 40, 4.455, "包"}};
    int i = 0;
    for (const auto& e : lines) {
        // Picks one line by its place in the document. i goes up within this statement, so the
        // trace below counts the lines from 1.
        const std::string r = "from StockChange where id = '" + a.number + "' order by Auto_ID limit 1 offset " + std::to_string(i++);
        SCOPED_TRACE(i);
        EXPECT_EQ(text("select P_ID || Zt || Ztsm || T_P_Unit || DW_ID || DW_Name " + r), std::string(e.product) + "4销售单" + e.unit + "C1王芳");
        EXPECT_DOUBLE_EQ(number("select Sl " + r), e.sl);
        EXPECT_DOUBLE_EQ(number("select Unit_SL " + r), e.unitSl);
        EXPECT_DOUBLE_EQ(number("select Cb " + r), e.cb);
        EXPECT_DOUBLE_EQ(number("select KC_sl " + r), e.kcSl);
        EXPECT_DOUBLE_EQ(number("select tcje " + r), e.tcje);
    }
    // The sum of the lines' amounts is the amount due.
    EXPECT_NEAR(number("select sum(Dj * Sl * dzl) from StockChange where id = '" + a.number + "'"), 1649.1, 1e-9);
}

TEST_F(SalePosting, SaleOnAccountAndOverpaymentMoveTheCustomerBalance)
{
    struct Case {
        const char* name;
        double paid, discount;
        double balanceAfter; // C_Money, starting from 0
        double openAmount;
    };
    // Each sale is 2 x 210 = 420. With 200 paid and 20 off, 200 stays open; with 440 paid, the
    // open amount becomes -20. The balance and the document's open amount must agree, as each case
    // starts from a balance of 0.
    const std::vector<Case> cases = {
        {"on account", 0, 0, 420, 420},
        {"part paid with a discount", 200, 20, 200, 200},
        {"paid in full", 420, 0, 0, 0},
        {"overpaid: the excess is credit", 440, 0, -20, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The headers here name no customer, and the sale is then booked to 0001. The balance is
        // reset each time because the cases share the same tables.
        sql("update CustomerBasic set C_Money = 0 where C_ID = '0001'");
        SaleHeaderSpec h;
        h.paid = c.paid;
        h.discount = c.discount;
        const SaveAnswer a = post({{"P1", 210, 2}}, h);
        ASSERT_EQ(a.result, 0) << a.message;
        EXPECT_DOUBLE_EQ(number("select C_Money from CustomerBasic where C_ID = '0001'"), c.balanceAfter);
        EXPECT_DOUBLE_EQ(number("select YS_je - SS_je - YH_je - yfk_je from PJ_CK where id = '" + a.number + "'"), c.openAmount);
    }
}

TEST_F(SalePosting, NumbersFollowOneAnotherAndSkipNumbersAlreadyTaken)
{
    // Occupies the second number of the day. The three sales then have to take 0001, 0003 and
    // 0004, stepping over it without failing.
    sql("insert into PJ_CK (id, Dj_zt) values ('CK" + today() + "0002', 1)");
    std::vector<std::string> numbers;
    for (int i = 0; i < 3; ++i) numbers.push_back(post({{"P2", 9.9, 1}}, {}).number);
    EXPECT_EQ(numbers, (std::vector<std::string>{"CK" + today() + "0001", "CK" + today() + "0003", "CK" + today() + "0004"}));
}

TEST_F(SalePosting, ANonStockItemIsSoldWithoutTouchingStock)
{
    const SaveAnswer a = post({{"P3", 15, 2}}, {});
    ASSERT_EQ(a.result, 0) << a.message;
    // No row may appear, as it would with an ordinary product sold from a warehouse that does not
    // stock it.
    EXPECT_EQ(count("select count(*) from Stock where P_ID = 'P3'"), 0);
    EXPECT_DOUBLE_EQ(number("select Sl from StockChange where P_ID = 'P3'"), 2);
    EXPECT_DOUBLE_EQ(number("select Cb from StockChange where P_ID = 'P3'"), 0);
    EXPECT_DOUBLE_EQ(number("select tcje from StockChange where P_ID = 'P3'"), 4); // 2 per piece sold
}

TEST_F(SalePosting, NegativeStockIsRefusedUnlessTheParameterAllowsIt)
{
    sql("update Sys_Setup set Fkc = 0");
    const std::string before = ledgerState();
    // The first line alone could be sold, 5 of 50 packs. The second asks for 21 of 20 tins, and
    // the whole sale has to be dropped, including anything already done for the first.
    SaveAnswer a = post({{"P2", 9.9, 5}, {"P1", 210, 21}}, {});
    EXPECT_EQ(a.result, 1);
    EXPECT_NE(a.message.find("[奶粉]库存数量小于销售数量"), std::string::npos) << a.message;
    EXPECT_EQ(ledgerState(), before);

    sql("update Sys_Setup set Fkc = 1");
    a = post({{"P1", 210, 21}}, {});
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P1'"), -1);
    // The batches stop at 0: 20 of the 21 tins come out of them, and the missing one shows in
    // Part_SL as -1 but in no batch.
    EXPECT_EQ(text("select group_concat(T_SL, ',') from (select T_SL from StockChange where Zt = 2 order by Auto_ID)"),
              "0.0,0.0,0.0");
}

TEST_F(SalePosting, AStockRowIsCreatedForAProductNeverStockedInTheWarehouse)
{
    // The new warehouse has no Stock row for 湿巾. The sale has to create it, starting from 0, so 3
    // packs sold leave -3.
    sql("insert into WareBasic (W_Name) values ('二号仓库')");
    SaleHeaderSpec h;
    h.warehouse = "二号仓库";
    ASSERT_EQ(post({{"P2", 9.9, 3}}, h).result, 0);
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P2' and W_Name = '二号仓库'"), -3);
    EXPECT_DOUBLE_EQ(number("select KC_sl from StockChange where W_Name = '二号仓库'"), -3);
}

TEST_F(SalePosting, RefusedSalesLeaveNothingBehind)
{
    // The ninth character is 0, which takes from 李四 the right this test needs denied. 赵六 has every
    // right but is not logged in. Each of them thus fails for one reason, and the messages can be
    // told apart.
    sql("insert into Users (id, U_Name, U_Sale) values ('02', '李四', '11111111011')");
    sql("insert into Users (id, U_Name, U_Sale) values ('03', '赵六', '11111111111')");
    ASSERT_TRUE(testing_support::loginOperator(server.port(), "李四"));
    struct Case {
        const char* name;
        std::vector<SaleLineSpec> lines;
        SaleHeaderSpec header;
        const char* message;
    };
    // Builds a header for an existing customer and lets the caller change it, so each case below
    // shows just the entry that makes it fail.
    auto header = [](auto change) {
        SaleHeaderSpec h;
        h.customerId = "C1";
        change(h);
        return h;
    };
    // The first case puts a good line before the bad one, to show that nothing of the good line is
    // kept. The deduction cases sell for 400, so that 300.01 is refused for passing the prepayment
    // of 300 and not for passing the amount due.
    const std::vector<Case> cases = {
        {"unknown product after a good line", {{"P2", 9.9, 1}, {"NOPE", 1, 1}}, header([](auto&) {}), "商品[NOPE]不存在"},
        {"rate above 1", {{"P2", 9.9, 1, 1.5}}, header([](auto&) {}), "折扣率"},
        {"negative rate", {{"P2", 9.9, 1, -0.1}}, header([](auto&) {}), "折扣率"},
        {"deduction above the prepayment", {{"P1", 400, 1}}, header([](auto& h) { h.prepayment = 300.01; }), "预付款"},
        {"negative deduction", {{"P1", 400, 1}}, header([](auto& h) { h.prepayment = -20; }), "预付款扣除金额不能为负数"},
        {"unknown warehouse", {{"P2", 9.9, 1}}, header([](auto& h) { h.warehouse = "外星仓库"; }), "仓库[外星仓库]不存在"},
        {"unknown customer", {{"P2", 9.9, 1}}, header([](auto& h) { h.customerId = "C9"; }), "客户[C9]不存在"},
        {"unknown payment method", {{"P2", 9.9, 1}}, header([](auto& h) { h.settlement = "比特币"; }), "付款方式[比特币]不存在"},
        {"bad date", {{"P2", 9.9, 1}}, header([](auto& h) { h.date = "15/12/2026"; }), "单据日期不正确"},
        {"no lines", {}, header([](auto&) {}), "没有商品"},
        {"operator without the right of final save", {{"P2", 9.9, 1}}, header([](auto& h) { h.operatorName = "李四"; }),
         "没有保存销售单的权限"},
        {"operator not logged in here", {{"P2", 9.9, 1}}, header([](auto& h) { h.operatorName = "赵六"; }), "没有在本程序登录"},
    };
    const std::string before = ledgerState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveAnswer a = post(c.lines, c.header);
        // A refusal still comes with HTTP status 200. The client learns of it from result and
        // message, and no document number is given.
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.result, 1);
        EXPECT_NE(a.message.find(c.message), std::string::npos) << a.message;
        EXPECT_TRUE(a.number.empty());
        EXPECT_EQ(ledgerState(), before);
    }
    // The numbers of refused sales were not used up.
    EXPECT_EQ(post({{"P2", 9.9, 1}}, {}).number, "CK" + today() + "0001");
}

TEST_F(SalePosting, ASaleSentAgainWithItsKeyIsPostedOnceAndAnswersTheFirstNumber)
{
    SaleHeaderSpec h;
    h.docKey = "{5B0E7C1A-2D3F-4A5B-9C8D-7E6F5A4B3C2D}";
    const SaveAnswer first = post({{"P2", 9.9, 4}}, h);
    ASSERT_EQ(first.result, 0) << first.message;
    // Same content and same key, as when a client did not get the first answer. It counts as a
    // success with the first number, and stock is reduced once: 50 - 4 = 46.
    const SaveAnswer again = post({{"P2", 9.9, 4}}, h);
    EXPECT_EQ(again.result, 0) << again.message;
    EXPECT_EQ(again.number, first.number);
    EXPECT_EQ(count("select count(*) from PJ_CK where Dj_zt = 1"), 1);
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P2'"), 46);

    // The lines are the same but the key differs, so this is a sale of its own. What makes a
    // repeat is the key, not the content.
    h.docKey = "{another sheet}";
    EXPECT_NE(post({{"P2", 9.9, 4}}, h).number, first.number);
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P2'"), 42);
}

// ---------------------------------------------------------------------------------------------
// Temporary documents and orders

class TempDocuments : public SalePosting {
protected:
    SaveAnswer temp(const std::vector<SaleLineSpec>& lines, const SaleHeaderSpec& header)
    {
        return testing_support::saveTempDocument(server.port(), lines, header);
    }
    // The row added last belongs to the document saved last, so call this right after the save,
    // before anything else adds rows to TempSheet.
    std::string lastTempNumber() { return text("select id from TempSheet order by Auto_ID desc limit 1"); }
    // A sales order as the order screen stores it.
    void addOrder(const std::string& id)
    {
        // Kind 44 with SaveZT 0 is an open order. It is inserted directly because the temporary
        // save refuses this kind.
        sql("insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, Provide_id, W_Name) values ('" + id +
            "', 44, 0, 'P2', 3, 9.9, 1, 'C1', '主仓库')");
    }
};

TEST_F(TempDocuments, ATemporarySaleIsStoredLineByLineAndReplacedUnderItsNumber)
{
    SaleHeaderSpec h;
    h.customerId = "C1";
    h.customerName = "王芳";
    h.handler = "张三";
    h.note = "下午送货";
    // The second line has quantity 0. A temporary document may be incomplete, and the line is
    // stored like the others.
    ASSERT_EQ(temp({{"P1", 210, 2, 0.9, "", "2027-01-31", "礼盒"}, {"P2", 9.9, 0}}, h).result, 0);
    const std::string id = lastTempNumber();
    EXPECT_EQ(id.substr(0, 2), "ZC");
    EXPECT_EQ(count("select count(*) from TempSheet where id = '" + id + "'"), 2);
    // The values are joined without separators. The start, 40P12.0210.00.9, reads as zt 4, SaveZT
    // 0, product P1, quantity 2.0, price 210.0 and rate 0.9; the end is the operator admin and the
    // chain 01.
    EXPECT_EQ(text("select zt || SaveZT || P_ID || sl || dj || dzl || bz || Useful_Life || W_Name || Provide_id || "
                   "Provide_Name || Date_Time || Personnel_Name || Settlement || dj_bz || U_Name || Chain_ID "
                   "from TempSheet where id = '" + id + "' order by Auto_ID limit 1"),
              "40P12.0210.00.9礼盒2027-01-31主仓库C1王芳2026-12-15 10:30张三现金下午送货admin01");
    // The time of saving differs from run to run, so its length is checked instead of its value.
    EXPECT_EQ(text("select length(Temp_DateTime) from TempSheet where id = '" + id + "' limit 1"), "19");
    // Nothing of a temporary sale touches stock, the ledgers or balances.
    EXPECT_EQ(count("select count(*) from StockChange where Zt = 4"), 0);
    EXPECT_EQ(count("select count(*) from PJ_CK where Dj_zt = 1"), 0);

    // Saving under an existing number replaces the whole document. The two old rows must go and
    // one new row remain, under the same number.
    h.oldId = id;
    ASSERT_EQ(temp({{"P2", 9.9, 7}}, h).result, 0);
    EXPECT_EQ(count("select count(*) from TempSheet"), 1);
    EXPECT_EQ(text("select id || ':' || P_ID || ':' || sl from TempSheet"), id + ":P2:7.0");
    // A stock stays as it was.
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P2'"), 50);
}

TEST_F(TempDocuments, PostingATemporarySaleRetiresItAndItCannotBePostedOrSavedAgain)
{
    ASSERT_EQ(temp({{"P2", 9.9, 2}}, {}).result, 0);
    const std::string id = lastTempNumber();
    SaleHeaderSpec h;
    // Giving the temporary number as oldId is what ties the sale to the stored document and makes
    // the posting retire it.
    h.oldId = id;
    const SaveAnswer sale = post({{"P2", 9.9, 2}}, h);
    ASSERT_EQ(sale.result, 0) << sale.message;
    EXPECT_EQ(count("select count(*) from TempSheet where id = '" + id + "' and SaveZT = 1"), 1);

    const std::string before = ledgerState();
    const SaveAnswer twice = post({{"P2", 9.9, 2}}, h);
    EXPECT_EQ(twice.result, 1);
    EXPECT_NE(twice.message.find("已经保存过"), std::string::npos) << twice.message;
    // The second save tries to overwrite the document after it was sold. It has to be refused as
    // well, otherwise the sheet would be open again and could be sold twice.
    SaleHeaderSpec resave;
    resave.oldId = id;
    const SaveAnswer again = temp({{"P2", 9.9, 2}}, resave);
    EXPECT_EQ(again.result, 1);
    EXPECT_EQ(ledgerState(), before);
}

TEST_F(TempDocuments, ATemporarySaleOfAnOrderKeepsTheOrderSoItIsSoldOnce)
{
    addOrder("DD001");
    // The sale of the order is saved temporarily, continued (the screen no longer knows the order) and
    // saved again, then posted.
    SaleHeaderSpec h;
    h.orderId = "DD001";
    ASSERT_EQ(temp({{"P2", 9.9, 3}}, h).result, 0);
    const std::string id = lastTempNumber();
    // Carries the temporary number but no order number. The save that replaces the rows therefore
    // has to take DD_ID over from the old ones, which the next check confirms.
    SaleHeaderSpec continued;
    continued.oldId = id;
    ASSERT_EQ(temp({{"P2", 9.9, 3}}, continued).result, 0);
    EXPECT_EQ(text("select DD_ID from TempSheet where id = '" + id + "'"), "DD001");

    // One posting retires two documents: the temporary sale it continues and, through the DD_ID
    // stored there, the order behind it.
    const SaveAnswer sale = post({{"P2", 9.9, 3}}, continued);
    ASSERT_EQ(sale.result, 0) << sale.message;
    EXPECT_EQ(count("select count(*) from TempSheet where id = 'DD001' and SaveZT = 1"), 1);
    EXPECT_EQ(count("select count(*) from TempSheet where id = '" + id + "' and SaveZT = 1"), 1);

    // Selling the order itself now is refused, and so is a new temporary sale of it.
    SaleHeaderSpec direct;
    direct.oldId = "DD001";
    const SaveAnswer second = post({{"P2", 9.9, 3}}, direct);
    EXPECT_EQ(second.result, 1);
    EXPECT_NE(second.message.find("销售订单[DD001]已经出库"), std::string::npos) << second.message;
    // This header still names the order but no temporary document, so it asks for a new temporary
    // sale of an order that has been sold.
    EXPECT_EQ(temp({{"P2", 9.9, 3}}, h).result, 1);
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P2'"), 47);
}

TEST_F(TempDocuments, ASaleOfAnOrderClosesTheOrder)
{
    addOrder("DD002");
    SaleHeaderSpec h;
    // oldId may also be the order itself, without a temporary sale in between.
    h.oldId = "DD002";
    ASSERT_EQ(post({{"P2", 9.9, 3}}, h).result, 0);
    EXPECT_EQ(count("select count(*) from TempSheet where id = 'DD002' and SaveZT = 1"), 1);
}

TEST_F(TempDocuments, KindsAndSourcesThatDoNotFitAreRefused)
{
    addOrder("DD003");
    // A temporary receipt, kind 2. It exists and is open, so the refusals that name it rest on its
    // kind alone.
    sql("insert into TempSheet (id, zt, SaveZT, P_ID, sl) values ('ZC-RK', 2, 0, 'P2', 1)");
    struct Case {
        const char* name;
        int kind;
        std::string oldId;
        // Chooses between posting the sale and saving it temporarily, as each way has its own
        // checks and its own message.
        bool final;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"an order is not stored by a temporary save", 44, "", false, "临时单据类型不正确"},
        {"a held till sale neither", 41, "", false, "临时单据类型不正确"},
        {"a temporary receipt resaved as a sale", 4, "ZC-RK", false, "不能保存为临时销售单"},
        {"a temporary receipt posted as a sale", 4, "ZC-RK", true, "不能由本单保存"},
        {"a number of the client's own choosing", 4, "MY-OWN-NUMBER", false, "临时单据[MY-OWN-NUMBER]不存在，不能保存！"},
    };
    const std::string before = ledgerState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaleHeaderSpec h;
        h.tempKind = c.kind;
        h.oldId = c.oldId;
        const SaveAnswer a = c.final ? post({{"P2", 9.9, 1}}, h) : temp({{"P2", 9.9, 1}}, h);
        EXPECT_EQ(a.result, 1);
        EXPECT_NE(a.message.find(c.message), std::string::npos) << a.message;
        EXPECT_EQ(ledgerState(), before);
    }
}

TEST_F(TempDocuments, ATemporarySaveSentAgainWithItsKeyIsStoredOnce)
{
    SaleHeaderSpec h;
    h.docKey = "{sheet-1}";
    ASSERT_EQ(temp({{"P2", 9.9, 1}}, h).result, 0);
    // The key applies to temporary saves too: the repeat is answered as a success without storing
    // a second document.
    ASSERT_EQ(temp({{"P2", 9.9, 1}}, h).result, 0);
    EXPECT_EQ(count("select count(distinct id) from TempSheet"), 1);
    // The final save of the same sheet is a posting of its own.
    ASSERT_EQ(post({{"P2", 9.9, 1}}, h).result, 0);
    EXPECT_EQ(count("select count(*) from PJ_CK where Dj_zt = 1"), 1);
}

TEST_F(SalePosting, ConcurrentClientsPostEverySaleOnceAndStockIsTheSumOfItsMoves)
{
    // 96 sales of one pack from a stock of 50, so the stock ends at -46. The total comes out right
    // only if no update is lost between the clients.
    constexpr int kClients = 8, kSales = 12;
    // Each client has a program id of its own and logs in before the threads start, so that the
    // threads do nothing but post.
    for (int c = 0; c < kClients; ++c)
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin", "drovik-C" + std::to_string(c)));
    std::vector<std::thread> clients;
    // Each thread writes to its own element, so no lock is needed. The results are read after all
    // threads have been joined.
    std::vector<int> failures(kClients, 0);
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            for (int s = 0; s < kSales; ++s) {
                SaleHeaderSpec h;
                // Different for each client and each sale, but the same for the two sends of one
                // sale. The second send must therefore find the first, even while other clients
                // are posting.
                h.docKey = "k" + std::to_string(c) + "-" + std::to_string(s);
                h.due = 9.9;
                // Every sale is sent twice, as after a lost answer.
                for (int repeat = 0; repeat < 2; ++repeat)
                    if (testing_support::postSaleDocument(server.port(), {{"P2", 9.9, 1}}, h, "drovik-C" + std::to_string(c))
                            .result != 0)
                        ++failures[c];
            }
        });
    }
    for (auto& t : clients) t.join();
    for (int f : failures) EXPECT_EQ(f, 0);
    EXPECT_EQ(count("select count(*) from PJ_CK where Dj_zt = 1"), kClients * kSales);
    // As many different numbers as documents, so no two clients were given the same one.
    EXPECT_EQ(count("select count(distinct id) from PJ_CK where Dj_zt = 1"), kClients * kSales);
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P2'"), 50 - kClients * kSales);
    // SetUp plants no movements for 湿巾, so the rows summed here come from the sales. Stock and the
    // movements have to arrive at the same figure independently.
    EXPECT_DOUBLE_EQ(number("select 50 - sum(Unit_SL) from StockChange where P_ID = 'P2'"), 50 - kClients * kSales);
}

} // namespace
