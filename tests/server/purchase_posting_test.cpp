// Save_cgjh and Save_Temp_Dj of kind 2 on the real server: the stock, batches, average cost, ledger
// row and balances a goods receipt leaves, worked out by hand; the refusals (result 1) and errors
// (result -1), which leave nothing; a receipt sent twice; temporary receipts and purchase orders
// retired by the receipt that posts them.
#include "support/sale_packets.h"
#include "support/shop_sql.h"
#include "support/test_server.h"

#include "engine/posting/document_bookkeeping.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::ReceiptSpec;
using testing_support::SaleLineSpec;
using testing_support::SaveAnswer;

namespace {

// The values follow the order of tempHeaderFields() by position, so a change to that list needs
// the same change here. The 2 near the end is the kind of the temporary document, a receipt. The
// order id and the temporary number are separate values: the first names the order being received,
// the second the temporary document being continued.
engine::Packet tempReceiptHeaderPacket(const ReceiptSpec& h)
{
    engine::Packet p;
    p.fields = engine::posting::tempHeaderFields();
    p.rows.push_back({h.supplierId, h.supplierName, h.date, h.warehouse, h.handler, h.settlement, h.note, h.operatorName,
                      std::string("01"), std::string("01"), false, h.orderId, std::int64_t{2}, h.oldId, h.docKey});
    return p;
}

// Each test gets its own fixture object. The opening figures set up here are the base of all
// amounts in the tests: 10 tins at 100, a supplier balance of -300 and 1000 in the cash account.
class ReceiptPosting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If a fatal check fails in SetUp, gtest skips the test body, so no test runs against a
        // server that did not start or without the admin login.
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        // 奶粉 by the tin or the case of 6 tins, 10 tins in stock at 100; 湿巾 never stocked.
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_A_Unit, Unit_Connec, Lately_PurchasePrice) values "
            "('P1', '奶粉', '罐', '箱', 6, 100), ('P2', '湿巾', '包', '', 0, 0)");
        // The opening stock is worth 10 x 100 = 1000, the first term of the average cost worked
        // out below.
        sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 10, 100)");
        // We paid the supplier 300 in advance: the open credit of a payment.
        sql("insert into ProvideBasic (Provide_id, Provide_Name, Provide_Money) values ('G1', '贝贝母婴', -300)");
        // The open amount of a ledger row is YF_je - SF_je - YH_je - yfk_je, here 0 - 300 = -300.
        // It has to equal the supplier's Provide_Money above, because the tests compare that
        // balance with the sum of the open amounts.
        sql("insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, YF_je, SF_je) "
            "values ('FK1', 3, '2026-12-01', 'G1', '贝贝母婴', 0, 300)");
        sql("update Settlement set dqje = 1000 where Settlement = '现金'");
        // With 0 the comparison with the last purchase price is off, so the tests can buy at 110
        // after 100. The test of the refusals sets it to 10.
        sql("update Sys_Setup set PurchasePrice_TS = 0");
    }

    void sql(const std::string& text) { shop.exec(text); }
    std::string text(const std::string& query) { return shop.text(query); }
    double number(const std::string& query) { return shop.number(query); }
    long long count(const std::string& query) { return std::stoll(text(query)); }

    // Save_cgjh(Client_Database, Result_Str, djid, lines, header): the answer holds Result_Str, djid, result.
    SaveAnswer post(const std::vector<SaleLineSpec>& lines, ReceiptSpec h)
    {
        // A negative due means that the test did not give one, and it is summed from the lines.
        // The quantity is in the unit of the line: a case at 720, 4 tins at 110 and 20 packs at
        // 3.5 give 720 + 440 + 70 = 1230. The header is a copy, so a test can use its own again
        // with other lines.
        if (h.due < 0) {
            h.due = 0;
            for (const auto& l : lines) h.due += l.dj * l.sl;
        }
        return testing_support::postDocumentSave(server.port(), "Save_cgjh", testing_support::saleLinePacket(lines),
                                                 receiptHeaderPacket(h));
    }
    // Returns the result code of the answer. A failed HTTP call gives -99, which cannot be
    // mistaken for one of the codes 0, 1 and -1.
    int temp(const std::vector<SaleLineSpec>& lines, const ReceiptSpec& h)
    {
        const auto a = testing_support::postRpc(server.port(), "Save_Temp_Dj",
                                                {"shop", "", engine::packetToJson(testing_support::saleLinePacket(lines)),
                                                 engine::packetToJson(tempReceiptHeaderPacket(h))});
        return a.status == 200 ? a.body["result"][1].get<int>() : -99;
    }
    // The number is assigned by the server, so it is taken from the row written last.
    std::string lastTempNumber() { return text("select id from TempSheet order by Auto_ID desc limit 1"); }

    // Everything a posting may change, to compare before and after one that did not post.
    std::string ledgerState()
    {
        // In SQL, joining text with NULL gives NULL. TempSheet may be empty, and group_concat over
        // no rows is NULL, so without coalesce the whole state would be lost and the comparison
        // would say nothing. The other tables read with group_concat have rows from SetUp. For
        // StockChange, PJ_RK and GhsFk the row count shows an added document.
        return text("select (select group_concat(P_ID || ':' || Part_SL || ':' || Part_CB, ',') from Stock) || '|' || "
                    "(select count(*) from StockChange) || '|' || (select count(*) from PJ_RK) || '|' || "
                    "(select group_concat(yfk_je, ',') from PJ_RK) || '|' || "
                    "(select group_concat(Provide_Money, ',') from ProvideBasic) || '|' || "
                    "(select group_concat(dqje, ',') from Settlement) || '|' || (select count(*) from GhsFk) || '|' || "
                    "(select group_concat(Lately_PurchasePrice, ',') from PartBasic) || '|' || "
                    "(select coalesce(group_concat(SaveZT, ','), '') from TempSheet)");
    }

    // Receipt numbers carry the day of posting, taken from the posting clock, and not the date
    // written on the document.
    std::string today() const { return engine::posting::PostingTime::now().day; }

    // The order matters: shop is constructed from server, and members are built in the order of
    // their declaration and destroyed in reverse.
    testing_support::TestServer server;
    testing_support::ShopSql shop{server};
};

// A case of 奶粉 at 720 into a dated batch, 4 tins at 110 and 20 packs of 湿巾 at 3.5:
// D 720 + 440 + 70 = 1230, R 30, the prepayment Y 300 deducted, P 900, O 0.
TEST_F(ReceiptPosting, ReceiptLeavesStockBatchesAverageCostLedgerAndBalancesAsWorkedOutByHand)
{
    // The amount due is left out, so post works it out from the lines. The payment settles the
    // receipt exactly: 1230 - 30 - 300 = 900.
    ReceiptSpec h;
    h.discount = 30;
    h.prepayment = 300;
    h.paid = 900;
    h.invoice = "FP-77";
    const SaveAnswer a = post({{"P1", 720, 1, 1, "箱", "2027-06-30"}, {"P1", 110, 4}, {"P2", 3.5, 20}}, h);
    // Fatal, because the row checks below look up the receipt by its number.
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(a.number, "RK" + today() + "0001");

    // 10 tins at 100, 6 at 120, 4 at 110: 20 tins at (1000 + 720 + 440) / 20 = 108.
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P1'"), 20);
    EXPECT_DOUBLE_EQ(number("select Part_CB from Stock where P_ID = 'P1'"), 108);
    // 湿巾 had no stock row before. The receipt creates one, and its cost is simply the price paid.
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P2'"), 20);
    EXPECT_DOUBLE_EQ(number("select Part_CB from Stock where P_ID = 'P2'"), 3.5);
    // The last purchase price per tin is that of the last line.
    EXPECT_DOUBLE_EQ(number("select Lately_PurchasePrice from PartBasic where P_ID = 'P1'"), 110);
    EXPECT_DOUBLE_EQ(number("select Lately_PurchasePrice from PartBasic where P_ID = 'P2'"), 3.5);

    // sl is the quantity in the unit of the line, unitSl the same in the basic unit, and kcSl the
    // stock of the product right after this line.
    struct Expected {
        const char* product;
        double sl, unitSl, tSl, cb, kcSl;
        const char* unit;
        const char* batch;
    };
    // The case counts as 1 in its own unit and as 6 tins. The stock runs on from line to line: 10
    // + 6 = 16, then 16 + 4 = 20, while 湿巾 starts at 0. The cost on a row is the price per unit of
    // the line, so 720 for the case and not 120 for a tin. The lines sent without a unit are
    // stored with the basic unit of the product.
    const std::vector<Expected> lines = {{"P1", 1, 6, 6, 720, 16, "箱", "2027-06-30"},
                                         {"P1", 4, 4, 0, 110, 20, "罐", ""},
                                         {"P2", 20, 20, 0, 3.5, 20, "包", ""}};
    int i = 0;
    for (const auto& e : lines) {
        // Takes the rows one by one in the order they were written, which must be the order of the
        // lines sent. i is raised here, so the trace below counts from 1.
        const std::string r = "from StockChange where id = '" + a.number + "' order by Auto_ID limit 1 offset " + std::to_string(i++);
        SCOPED_TRACE(i);
        // The texts are joined into one string, so one comparison covers the product, the kind 2
        // with its name, the unit, the batch date, the supplier, the warehouse and the invoice
        // number.
        EXPECT_EQ(text("select P_ID || Zt || Ztsm || T_P_Unit || Useful_Life || DW_ID || DW_Name || W_Name || InvoiceNO " + r),
                  std::string(e.product) + "2进货单" + e.unit + e.batch + "G1贝贝母婴主仓库FP-77");
        EXPECT_DOUBLE_EQ(number("select Sl " + r), e.sl);
        EXPECT_DOUBLE_EQ(number("select Unit_SL " + r), e.unitSl);
        EXPECT_DOUBLE_EQ(number("select T_SL " + r), e.tSl);
        EXPECT_DOUBLE_EQ(number("select Cb " + r), e.cb);
        EXPECT_DOUBLE_EQ(number("select KC_sl " + r), e.kcSl);
    }

    const std::string row = "from PJ_RK where id = '" + a.number + "'";
    // Dj_zt is 1 for a receipt, where the payment of SetUp has 3. The date is the one on the
    // document.
    EXPECT_EQ(text("select Dj_zt || Provide_id || Provide_Name || W_Name || Personnel_Name || Settlement || InvoiceNO || "
                   "Date_Time || u_name " + row),
              "1G1贝贝母婴主仓库张三现金FP-772026-12-15 09:40admin");
    EXPECT_DOUBLE_EQ(number("select YF_je " + row), 1230);
    EXPECT_DOUBLE_EQ(number("select SF_je " + row), 900);
    EXPECT_DOUBLE_EQ(number("select YH_je " + row), 30);
    EXPECT_DOUBLE_EQ(number("select yfk_je " + row), 300);
    EXPECT_DOUBLE_EQ(number("select SF " + row), 900);
    // The ledger row also keeps the balance of the account after the payment, 1000 - 900 = 100,
    // and the account itself must show the same.
    EXPECT_DOUBLE_EQ(number("select dqje " + row), 100);
    EXPECT_DOUBLE_EQ(number("select dqje from Settlement where Settlement = '现金'"), 100);

    // The prepayment is used up: the payment's credit went to the receipt, and the supplier balance,
    // the sum of the open amounts and the payable balance all say nothing is owed either way.
    EXPECT_DOUBLE_EQ(number("select Provide_Money from ProvideBasic where Provide_id = 'G1'"), 0);
    // The payment row itself changes: its yfk_je becomes -300, so that 0 - 300 - 0 + 300 = 0. The
    // receipt carries +300 in the same column, and the two cancel out over the supplier.
    EXPECT_DOUBLE_EQ(number("select YF_je - SF_je - YH_je - yfk_je from PJ_RK where id = 'FK1'"), 0);
    EXPECT_NEAR(number("select sum(YF_je - SF_je - YH_je - yfk_je) from PJ_RK where Provide_id = 'G1'"), 0, 1e-9);
    // A link row records which receipt used up which payment, and how much of it.
    EXPECT_EQ(text("select Fk_ID || '>' || FkTo_ID || ':' || Fk_je || ':' || zt from GhsFk"), a.number + ">FK1:300.0:1");
}

TEST_F(ReceiptPosting, PaymentsAndDeductionsMoveTheSupplierBalanceAndTheAccount)
{
    struct Case {
        const char* name;
        double paid, discount, prepayment;
        double balanceAfter; // Provide_Money, starting from -300
        double openAmount;   // of the receipt
        double creditLeft;   // open amount of the earlier payment, starting from -300
        double cashAfter;    // starting from 1000
    };
    // A receipt of 4 tins at 110: D 440.
    const std::vector<Case> cases = {
        {"on account", 0, 0, 0, 140, 440, -300, 1000},
        {"part of the prepayment deducted, the rest owed", 0, 0, 100, 140, 340, -200, 1000},
        {"prepayment deducted, the rest paid with a discount", 130, 10, 300, 0, 0, 0, 870},
        {"overpaid without a deduction: more credit", 460, 0, 0, -320, -20, -300, 540},
    };
    // All cases start from the same balances, so the ledger, the supplier and the account are
    // reset each time. The stock is not reset and keeps growing; none of the figures compared here
    // depend on it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("delete from PJ_RK where id <> 'FK1'");
        // Gives the earlier payment its full credit of 300 back after a case that used some of it.
        sql("update PJ_RK set yfk_je = 0");
        sql("update ProvideBasic set Provide_Money = -300 where Provide_id = 'G1'");
        sql("update Settlement set dqje = 1000 where Settlement = '现金'");
        ReceiptSpec h;
        h.paid = c.paid;
        h.discount = c.discount;
        h.prepayment = c.prepayment;
        const SaveAnswer a = post({{"P1", 110, 4}}, h);
        ASSERT_EQ(a.result, 0) << a.message;
        EXPECT_DOUBLE_EQ(number("select Provide_Money from ProvideBasic where Provide_id = 'G1'"), c.balanceAfter);
        EXPECT_DOUBLE_EQ(number("select YF_je - SF_je - YH_je - yfk_je from PJ_RK where id = '" + a.number + "'"), c.openAmount);
        EXPECT_DOUBLE_EQ(number("select YF_je - SF_je - YH_je - yfk_je from PJ_RK where id = 'FK1'"), c.creditLeft);
        EXPECT_DOUBLE_EQ(number("select dqje from Settlement where Settlement = '现金'"), c.cashAfter);
        // The supplier account and the payables agree.
        EXPECT_NEAR(number("select sum(YF_je - SF_je - YH_je - yfk_je) from PJ_RK where Provide_id = 'G1'"), c.balanceAfter, 1e-9);
    }
}

TEST_F(ReceiptPosting, RefusedReceiptsAnswerOneAndLeaveNothingBehind)
{
    // The rights are a string with one digit for each right. The single 0 withholds one of them,
    // and the last case expects it to be the final save of a receipt.
    sql("insert into Users (id, U_Name, U_Purchase) values ('02', '李四', '11111110111')");
    // 李四 is logged in as well, so the last case is about the missing right and not about a missing
    // login.
    ASSERT_TRUE(testing_support::loginOperator(server.port(), "李四"));
    // A price that differs from the last one by 10 or more is now refused, upwards and downwards.
    // 110 against 100 is just at the limit, and so is a case at 540, which is 540 / 6 = 90 a tin.
    sql("update Sys_Setup set PurchasePrice_TS = 10");
    // change is a plain function pointer; the lambdas in the table capture nothing and convert to
    // it. Each one spoils a single point of an otherwise valid header.
    struct Case {
        const char* name;
        std::vector<SaleLineSpec> lines;
        void (*change)(ReceiptSpec&);
        const char* message;
    };
    // Some cases put a good line before the bad one, so that a line already handled would show in
    // the ledger state. The deduction of 300.01 is one cent above the credit of 300.
    const std::vector<Case> cases = {
        {"the deduction above our prepayment", {{"P1", 110, 4}}, [](ReceiptSpec& h) { h.prepayment = 300.01; }, "大于我方预付款300.00"},
        // The overpayment with the prepayment box ticked, as an old screen would send it.
        {"a negative deduction", {{"P1", 100, 1}}, [](ReceiptSpec& h) { h.prepayment = -20; h.paid = 120; }, "预付款扣除金额不能为负数"},
        {"a price 10 above the last purchase price", {{"P2", 3, 1}, {"P1", 110, 1}}, [](ReceiptSpec&) {}, "[奶粉]本次进价110.00与最近进价100.00"},
        {"a case priced 10 a tin below it", {{"P1", 540, 1, 1, "箱"}}, [](ReceiptSpec&) {}, "本次进价90.00"},
        {"a negative quantity", {{"P1", 100, -2}}, [](ReceiptSpec&) {}, "进货数量必须大于0"},
        {"a negative price", {{"P2", -1, 2}}, [](ReceiptSpec&) {}, "进价不正确"},
        {"unknown product after a good line", {{"P2", 3, 1}, {"NOPE", 1, 1}}, [](ReceiptSpec&) {}, "商品[NOPE]不存在"},
        {"no supplier", {{"P2", 3, 1}}, [](ReceiptSpec& h) { h.supplierId = ""; }, "请选择供货商"},
        {"unknown supplier", {{"P2", 3, 1}}, [](ReceiptSpec& h) { h.supplierId = "G9"; }, "供货商[G9]不存在"},
        {"unknown warehouse", {{"P2", 3, 1}}, [](ReceiptSpec& h) { h.warehouse = "外星仓库"; }, "仓库[外星仓库]不存在"},
        {"unknown payment method", {{"P2", 3, 1}}, [](ReceiptSpec& h) { h.settlement = "比特币"; }, "付款方式[比特币]不存在"},
        {"bad date", {{"P2", 3, 1}}, [](ReceiptSpec& h) { h.date = "15/12/2026"; }, "单据日期不正确"},
        {"no lines", {}, [](ReceiptSpec&) {}, "没有商品"},
        {"operator without the right of final save", {{"P2", 3, 1}}, [](ReceiptSpec& h) { h.operatorName = "李四"; },
         "没有保存进货单的权限"},
    };
    // Taken after the user and the warning amount are in place. No case changes the state, so one
    // copy serves for all of them.
    const std::string before = ledgerState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptSpec h;
        c.change(h);
        const SaveAnswer a = post(c.lines, h);
        EXPECT_EQ(a.status, 200);
        // 1 stands for a refusal by the rules, as opposed to -1 for an error. The HTTP status is
        // 200 in both cases, so only this code and the message tell them apart.
        EXPECT_EQ(a.result, 1);
        EXPECT_NE(a.message.find(c.message), std::string::npos) << a.message;
        EXPECT_TRUE(a.number.empty());
        EXPECT_EQ(ledgerState(), before);
    }
    // Prices within the warning amount pass, by the tin and by the case; the numbers of refused
    // receipts were not used up.
    const SaveAnswer a = post({{"P1", 109.99, 1}, {"P1", 546, 1, 1, "箱"}}, {});
    // 109.99 is 9.99 above the last price, and 546 / 6 = 91 is 9 below it. Both lines are measured
    // against the price from before the receipt: compared with the 109.99 of the first line, the
    // 91 would be 18.99 away and refused.
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(a.number, "RK" + today() + "0001");
}

TEST_F(ReceiptPosting, ADatabaseErrorAnswersMinusOneAndUndoesTheWholeReceipt)
{
    // The trigger lets the posting begin and makes it fail when the ledger row is inserted, a
    // failure that no check of the input can foresee.
    sql("create trigger refuse_ledger before insert on PJ_RK begin select raise(abort, 'ledger is read-only'); end");
    const std::string before = ledgerState();
    const SaveAnswer a = post({{"P1", 110, 4}, {"P2", 3.5, 2}}, {});
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.result, -1);
    // The text of the database error is passed on in the message.
    EXPECT_NE(a.message.find("ledger is read-only"), std::string::npos) << a.message;
    EXPECT_TRUE(a.number.empty());
    // The stock rows written before the ledger failed are gone too.
    EXPECT_EQ(ledgerState(), before);
}

TEST_F(ReceiptPosting, AReceiptSentAgainWithItsKeyIsPostedOnceAndAnswersTheFirstNumber)
{
    ReceiptSpec h;
    // The key identifies the document as the client sent it. A client that got no answer can send
    // the receipt again under the same key.
    h.docKey = "{7A1C0E52-1B2D-4C3E-8F9A-0B1C2D3E4F50}";
    const SaveAnswer first = post({{"P1", 110, 4}}, h);
    ASSERT_EQ(first.result, 0) << first.message;
    // The second answer is a success with the first number, so the sender cannot tell it from the
    // original. What must not happen is a second posting.
    const SaveAnswer again = post({{"P1", 110, 4}}, h);
    EXPECT_EQ(again.result, 0) << again.message;
    EXPECT_EQ(again.number, first.number);
    // The seeded payment has Dj_zt 3 and is left out, so this counts receipts only.
    EXPECT_EQ(count("select count(*) from PJ_RK where Dj_zt = 1"), 1);
    // 10 + 4 = 14; a second posting would make it 18. In the same way the supplier balance is -300
    // + 440 = 140 and not 580.
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P1'"), 14);
    EXPECT_DOUBLE_EQ(number("select Provide_Money from ProvideBasic where Provide_id = 'G1'"), 140);
}

// ---------------------------------------------------------------------------------------------
// Temporary receipts and purchase orders

TEST_F(ReceiptPosting, ATemporaryReceiptIsStoredWithoutTouchingStockAndRetiredWhenPosted)
{
    ReceiptSpec h;
    h.note = "月底结算";
    ASSERT_EQ(temp({{"P1", 110, 4, 1, "", "2027-06-30"}}, h), 0);
    const std::string id = lastTempNumber();
    // The string begins with the kind 2 and SaveZT 0, not yet posted, followed by P1, the quantity
    // 4.0 and the price 110.0.
    EXPECT_EQ(text("select zt || SaveZT || P_ID || sl || dj || Useful_Life || W_Name || Provide_id || Provide_Name || "
                   "Personnel_Name || dj_bz from TempSheet where id = '" + id + "'"),
              "20P14.0110.02027-06-30主仓库G1贝贝母婴张三月底结算");
    EXPECT_EQ(count("select count(*) from StockChange"), 0);
    // The one row is the payment of SetUp, so the temporary receipt has added nothing to the
    // ledger.
    EXPECT_EQ(count("select count(*) from PJ_RK"), 1);

    ReceiptSpec final;
    // The temporary number in oldId ties the posting to the stored document, which is then marked
    // with SaveZT 1 and kept, not deleted.
    final.oldId = id;
    const SaveAnswer a = post({{"P1", 110, 4, 1, "", "2027-06-30"}}, final);
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(count("select count(*) from TempSheet where id = '" + id + "' and SaveZT = 1"), 1);

    const std::string before = ledgerState();
    // The same temporary number is posted again. Unlike a receipt repeated with its key, this is
    // refused with 1, because the document it comes from is already retired.
    const SaveAnswer twice = post({{"P1", 110, 4}}, final);
    EXPECT_EQ(twice.result, 1);
    EXPECT_NE(twice.message.find("临时进货单[" + id + "]已经保存过"), std::string::npos) << twice.message;
    EXPECT_EQ(ledgerState(), before);
}

TEST_F(ReceiptPosting, AReceiptOfAnOrderSavedTemporarilyKeepsTheOrderSoItIsReceivedOnce)
{
    // Kind 22 with SaveZT 0 is a purchase order still waiting for its goods.
    sql("insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, Provide_id, W_Name) "
        "values ('CG001', 22, 0, 'P1', 4, 110, 1, 'G1', '主仓库')");
    // The receipt of the order is saved temporarily, continued (the screen no longer knows the order)
    // and saved again, then posted under the temporary number.
    ReceiptSpec h;
    h.orderId = "CG001";
    ASSERT_EQ(temp({{"P1", 110, 4}}, h), 0);
    const std::string id = lastTempNumber();
    ReceiptSpec continued;
    // Only the temporary number is given, not the order. The link to the order has to come from
    // the row already stored, or the second save would wipe it out.
    continued.oldId = id;
    ASSERT_EQ(temp({{"P1", 110, 4}}, continued), 0);
    // The number has not changed with the second save, and the order is still attached to it.
    EXPECT_EQ(text("select DD_ID from TempSheet where id = '" + id + "'"), "CG001");
    const SaveAnswer a = post({{"P1", 110, 4}}, continued);
    ASSERT_EQ(a.result, 0) << a.message;
    // Posting retires both documents at once: the temporary receipt named in oldId and, through
    // its DD_ID, the order.
    EXPECT_EQ(count("select count(*) from TempSheet where id in ('CG001', '" + id + "') and SaveZT = 1"), 2);

    // Receiving the order itself now is refused, and so is a new temporary receipt of it.
    const std::string before = ledgerState();
    ReceiptSpec direct;
    direct.oldId = "CG001";
    const SaveAnswer second = post({{"P1", 110, 4}}, direct);
    EXPECT_EQ(second.result, 1);
    EXPECT_NE(second.message.find("采购订单[CG001]已经入库"), std::string::npos) << second.message;
    // h still names CG001 as its order and has no temporary number, so this is a new temporary
    // receipt for goods already received.
    EXPECT_EQ(temp({{"P1", 110, 4}}, h), 1);
    EXPECT_EQ(ledgerState(), before);
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P1'"), 14);
}

TEST_F(ReceiptPosting, AReceiptOfAnOrderClosesTheOrderAndASaleIsNoReceipt)
{
    // An order and a temporary sale, of kind 4. Both lie in TempSheet, so only the kind tells
    // whether a document may become a receipt.
    sql("insert into TempSheet (id, zt, SaveZT, P_ID, sl) values ('CG002', 22, 0, 'P1', 4), ('ZC-XS', 4, 0, 'P1', 1)");
    ReceiptSpec h;
    // An order can also be received directly, without a temporary receipt in between; its number
    // then goes into oldId.
    h.oldId = "CG002";
    ASSERT_EQ(post({{"P1", 110, 4}}, h).result, 0);
    EXPECT_EQ(count("select count(*) from TempSheet where id = 'CG002' and SaveZT = 1"), 1);

    // The document exists and is still open, so the refusal can only come from its kind, and the
    // message names it as a temporary sale.
    h.oldId = "ZC-XS";
    const SaveAnswer a = post({{"P1", 110, 4}}, h);
    EXPECT_EQ(a.result, 1);
    EXPECT_NE(a.message.find("临时销售单"), std::string::npos) << a.message;
}

} // namespace
