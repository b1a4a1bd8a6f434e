// Save_XsTh, Save_cgth and Update_Xshh on the real server: the stock, batches, cost, ledger rows,
// balances and accounts a sales return, a purchase return and an exchange leave, worked out by hand;
// the mark on the document a return takes back, refused twice and cleared when the return is taken
// back; a temporary return posted later; the refusals, which leave every table as it was.
#include "support/return_packets.h"
#include "support/settlement_packets.h"
#include "support/shop_sql.h"
#include "support/test_server.h"

#include "engine/finance/money_accounts.h"
#include "engine/posting/settlement_posting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::ExchangeSpec;
using testing_support::ReturnSpec;
using testing_support::SaleHeaderSpec;
using testing_support::SaleLineSpec;
using testing_support::SaveAnswer;

namespace {

// Fixture for the return and exchange tests. googletest builds a new object for each test, so each
// starts a server of its own and the exact figures below can be counted from the rows SetUp
// plants. Documents go in through the server's methods, while sql, text and number work on the
// tables directly, so a result is read back without passing through the code under test.
class ReturnPosting : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp, and googletest then skips the test body. The login comes
    // before any posting, since the documents are sent in the name of an operator.
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        // 奶粉 by the tin with dated batches, 20 at 100; 湿巾 50 packs at 4.5.
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Useful_Life) values ('P1', '奶粉', '罐', 365), ('P2', '湿巾', '包', 0)");
        // The 20 tins equal the sum of the three batch rows planted below, 5 + 10 + 5. Keep the
        // two in step when changing either. 湿巾 gets no batch rows, so its movements are expected
        // to leave T_SL at 0.
        sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 20, 100), ('P2', '主仓库', 50, 4.5)");
        // Two rows share the date 2027-01-31 with an earlier-expiring row between them. A test can
        // therefore tell whether a movement used the batch it named or simply the tin that expires
        // first.
        sql("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Useful_Life, Date_Time) values "
            "('RK1', 2, 'P1', '主仓库', 5, 5, 5, '2027-01-31', '2026-11-01'), "
            "('RK2', 2, 'P1', '主仓库', 10, 10, 10, '2026-12-31', '2026-11-02'), "
            "('RK3', 2, 'P1', '主仓库', 5, 5, 5, '2027-01-31', '2026-11-03')");
        sql("insert into CustomerBasic (C_ID, C_Name, C_Money) values ('C1', '王芳', 0)");
        sql("insert into ProvideBasic (Provide_id, Provide_Name, Provide_Money) values ('G1', '贝贝母婴', 0)");
        // The opening 1000 is part of the cash balances expected later: 1000 + 499.2 from the sale
        // - 200 paid back gives 1299.2.
        sql("update Settlement set dqje = 1000 where Settlement = '现金'");
    }

    void sql(const std::string& text) { shop.exec(text); }
    std::string text(const std::string& query) { return shop.text(query); }
    double number(const std::string& query) { return shop.number(query); }

    // 10 packs of 湿巾 at 9.9 with the rate 0.8 (79.2) and 2 tins of the batch 2027-01-31 at 210 (420),
    // paid in cash: 499.2.
    std::string postSale()
    {
        // The header amounts are set by hand: 9.9 x 10 x 0.8 = 79.2 and 210 x 2 = 420 make 499.2.
        // Changing a line below means changing both amounts, or the sale is no longer fully paid
        // and the customer balances in the tests shift.
        SaleHeaderSpec h;
        h.customerId = "C1";
        h.customerName = "王芳";
        h.due = 499.2;
        h.paid = 499.2;
        const SaveAnswer a = testing_support::postSaleDocument(server.port(), {{"P2", 9.9, 10, 0.8}, {"P1", 210, 2, 1, "", "2027-01-31"}}, h);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
        // failure the caller still goes on with the number that came back, so look at this message
        // first when a later check fails. A good sale leaves 18 tins and 40 packs.
        EXPECT_EQ(a.result, 0) << a.message;
        return a.number;
    }

    // The lines back from that sale, at its rate: 4 packs (31.68) and a tin (210), 241.68.
    const std::vector<SaleLineSpec> kReturnLines{{"P2", 9.9, 4, 0.8}, {"P1", 210, 1, 1, "", "2027-01-31"}};

    // Sends kReturnLines with the money given. By default 200 paid back and 1.68 off leave 241.68
    // - 201.68 = 40 open. Pass the sale's number for a direct return; pass an empty sale and an
    // oldId to post a stored return, whose sale must then come from the stored rows.
    SaveAnswer postSalesReturn(const std::string& sale, double paid = 200, double discount = 1.68, const std::string& oldId = "")
    {
        ReturnSpec h;
        h.returnOf = sale;
        h.paid = paid;
        h.discount = discount;
        h.oldId = oldId;
        return testing_support::postReturn(server.port(), "Save_XsTh", kReturnLines, h);
    }

    // Takes a posted document back through the method named by the caller, which decides both the
    // ledger concerned and whether the document stays open afterwards. The answer is returned
    // unchecked, because one test expects a refusal here.
    SaveAnswer undo(const std::string& method, const std::string& id)
    {
        using engine::FieldType;
        engine::Packet p;
        // The row pushed below is matched to these fields by position, so its six values must stay
        // in this order and keep these types. The integer is cast to std::int64_t for that reason.
        p.fields = {{"id", FieldType::String, 20},     {"Dj_zt", FieldType::Integer, 0}, {"W_Name", FieldType::String, 50},
                    {"u_name", FieldType::String, 20}, {"YF_je", FieldType::Money, 0},   {"bz", FieldType::String, 200}};
        p.rows.push_back({id, std::int64_t{2}, std::string("主仓库"), std::string("admin"), 0.0, std::string("反结账")});
        auto a = testing_support::postRpc(server.port(), method, {"shop", "", engine::packetToJson(p)}, "qarmun", "drovik-TEST");
        return testing_support::messageAndResultOf(a);
    }

    // Folds the tables into one string, so that a refused posting is checked with a single
    // comparison. In SQL a null joined with || makes the whole result null, and group_concat gives
    // null over no rows. The lists from PJ_CK and TempSheet, which can be empty, are therefore
    // wrapped in coalesce. The list of id and th_zt shows a changed mark even when the number of
    // documents stays the same.
    std::string state()
    {
        return text("select (select group_concat(P_ID || ':' || Part_SL || ':' || Part_CB, ',') from Stock) || '|' || "
                    "(select count(*) from StockChange) || '|' || (select group_concat(T_SL, ',') from StockChange) || '|' || "
                    "(select count(*) from PJ_CK) || '|' || (select count(*) from PJ_RK) || '|' || "
                    "(select group_concat(C_Money, ',') from CustomerBasic) || '|' || "
                    "(select group_concat(Provide_Money, ',') from ProvideBasic) || '|' || "
                    "(select group_concat(dqje, ',') from Settlement) || '|' || "
                    "(select coalesce(group_concat(id || ':' || th_zt, ','), '') from PJ_CK) || '|' || "
                    "(select coalesce(group_concat(SaveZT, ','), '') from TempSheet)");
    }

    // Must be declared before shop, which is built from it. Members are constructed in the order
    // of declaration and destroyed in reverse, so the server outlives the object that reads its
    // tables.
    testing_support::TestServer server;
    testing_support::ShopSql shop{server};
};

// Against the sale: D 241.68, P 200, R 1.68, O 40 that the shop now owes the customer. The tin comes
// back as a batch of its own; both come back at the average cost (100 and 4.5).
TEST_F(ReturnPosting, SalesReturnAgainstASaleWithADiscountedLineLeavesWhatWasWorkedOutByHand)
{
    const std::string sale = postSale();
    const SaveAnswer a = postSalesReturn(sale);
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(a.number.substr(0, 2), "XT");
    const std::string id = "'" + a.number + "'";

    // The inner query sorts by Auto_ID so that the lines are joined in the order they were sent.
    // The packs carry T_SL 0 as they have no batch, while the tin opens a batch with 1 left. The
    // line keeps the sale's rate 0.8, but its cost is the plain 4.5, which the discount does not
    // touch.
    EXPECT_EQ(text("select group_concat(P_ID || ':' || Zt || ':' || Sl || ':' || Unit_SL || ':' || T_SL || ':' || Cb || ':' || dzl, ',') "
                   "from (select * from StockChange where id = " + id + " order by Auto_ID)"),
              "P2:5:-4.0:-4.0:0.0:4.5:0.8,P1:5:-1.0:-1.0:1.0:100.0:1.0");
    // 20 - 2 + 1 = 19 tins and 50 - 10 + 4 = 44 packs. Goods that come back at the average cost
    // leave that average where it was.
    EXPECT_EQ(text("select group_concat(P_ID || ':' || Part_SL || ':' || Part_CB, ',') from (select * from Stock order by P_ID)"),
              "P1:19.0:100.0,P2:44.0:4.5");
    // A return is a row of the sales ledger with Dj_zt 2 and its amounts negated. Its cost is 4 x
    // 4.5 + 1 x 100 = 118, also negative, and dqje holds the cash balance after the 200 were paid
    // out.
    EXPECT_EQ(text("select Dj_zt || ':' || YS_je || ':' || SS_je || ':' || YH_je || ':' || XS_CB || ':' || TH_ID || ':' || dqje "
                   "from PJ_CK where id = " + id),
              "2:-241.68:-200.0:-1.68:-118.0:" + sale + ":1299.2");
    // The sale was paid in full and left the balance at 0, so the return alone explains the
    // figure: -241.68 + 200 + 1.68 = -40. A negative balance means the shop owes the customer.
    EXPECT_DOUBLE_EQ(number("select C_Money from CustomerBasic where C_ID = 'C1'"), -40);
    EXPECT_DOUBLE_EQ(number("select dqje from Settlement where Settlement = '现金'"), 1299.2);
    EXPECT_EQ(text("select th_zt from PJ_CK where id = '" + sale + "'"), "1");
}

// A second return would take the total to 8 of 10 packs and 2 of 2 tins, which the quantities
// still allow. The refusal therefore has to come from the mark on the sale, and the message is
// checked to prove it.
TEST_F(ReturnPosting, ASecondReturnAgainstTheSameSaleIsRefusedAndChangesNothing)
{
    const std::string sale = postSale();
    ASSERT_EQ(postSalesReturn(sale).result, 0);
    // Taken after the first return, since that one is meant to stay. The comparison covers just
    // what the second attempt might have changed.
    const std::string before = state();
    const SaveAnswer second = postSalesReturn(sale);
    EXPECT_NE(second.result, 0);
    EXPECT_NE(second.message.find("已经做过退货"), std::string::npos) << second.message;
    EXPECT_EQ(state(), before);
}

TEST_F(ReturnPosting, ReversingAReturnClearsTheMarkAndTheSaleCanBeReturnedAgain)
{
    const std::string sale = postSale();
    const SaveAnswer first = postSalesReturn(sale);
    ASSERT_EQ(first.result, 0) << first.message;
    // This method undoes the posting but keeps the return as an open document in TempSheet, which
    // the steps below rely on. Update_Delete_Ckd, used at the end of the test, is the other way to
    // take it back.
    const SaveAnswer undone = undo("Update_Fjz_Ckd", first.number);
    ASSERT_EQ(undone.result, 0) << undone.message;
    EXPECT_EQ(text("select th_zt from PJ_CK where id = '" + sale + "'"), "0");
    EXPECT_DOUBLE_EQ(number("select C_Money from CustomerBasic where C_ID = 'C1'"), 0);
    // 20 - 2 sold + 1 returned - 1 taken out again = 18, the level right after the sale.
    EXPECT_DOUBLE_EQ(number("select Part_SL from Stock where P_ID = 'P1'"), 18);
    // The return is kept open remembering its sale: posting it again marks the sale anew.
    EXPECT_EQ(text("select distinct zt || ':' || SaveZT || ':' || DD_ID from TempSheet where id = '" + first.number + "'"), "5:0:" + sale);
    // No sale is named here, just the number of the reopened return. The link has to come from
    // DD_ID in its stored rows, and the checks of th_zt and TH_ID below show that it did.
    const SaveAnswer again = postSalesReturn("", 200, 1.68, first.number);
    ASSERT_EQ(again.result, 0) << again.message;
    EXPECT_EQ(text("select th_zt from PJ_CK where id = '" + sale + "'"), "1");
    EXPECT_EQ(text("select TH_ID from PJ_CK where id = '" + again.number + "'"), sale);
    // Taken back by a delete, the sale is free again and may itself be taken back.
    ASSERT_EQ(undo("Update_Delete_Ckd", again.number).result, 0);
    EXPECT_EQ(text("select th_zt from PJ_CK where id = '" + sale + "'"), "0");
}

TEST_F(ReturnPosting, ATemporaryReturnKeepsItsSaleAndPostingItMarksTheSale)
{
    const std::string sale = postSale();
    SaleHeaderSpec temp;
    temp.customerId = "C1";
    temp.customerName = "王芳";
    // The kind is stored as zt, and 5 is the kind that a reversed return gets as well. The query
    // for the number below relies on it.
    temp.tempKind = 5;
    temp.orderId = sale; // DD_ID
    ASSERT_EQ(testing_support::saveTempDocument(server.port(), kReturnLines, temp).result, 0);
    // A temporary document has one row for each line, all under the same number, so one row is
    // enough to learn it. The distinct in the checks that follow makes them fail if the rows of
    // the document disagree.
    const std::string tempId = text("select id from TempSheet where zt = 5 limit 1");
    EXPECT_EQ(text("select distinct DD_ID from TempSheet where id = '" + tempId + "'"), sale);

    // The sale is left out on purpose: the stored document has to supply it. Until this posting
    // the temporary return has merely remembered the sale in DD_ID.
    const SaveAnswer posted = postSalesReturn("", 200, 1.68, tempId);
    ASSERT_EQ(posted.result, 0) << posted.message;
    EXPECT_EQ(text("select th_zt from PJ_CK where id = '" + sale + "'"), "1");
    // SaveZT 1 marks the stored document as posted, for its two rows alike.
    EXPECT_EQ(text("select distinct SaveZT from TempSheet where id = '" + tempId + "'"), "1");
}

// Each refusal of Save_XsTh, with the words its message holds; nothing is written.
struct SalesReturnRefusal {
    // Becomes part of the test's name, where googletest accepts letters, digits and underscores,
    // so no spaces or Chinese text here. It must also be unique within the suite.
    const char* name;
    const char* returnOf; // "SALE": the posted sale; "RETURN": a posted return
    double paid, discount, prepayment;
    const char* warehouse;
    const char* words;
};

// Deriving from the fixture gives each case its own server and tables, so the rows planted for one
// case cannot affect the next.
class SalesReturnRefusals : public ReturnPosting, public ::testing::WithParamInterface<SalesReturnRefusal> {};

TEST_P(SalesReturnRefusals, AreRefusedWithTheirReasonAndChangeNothing)
{
    const SalesReturnRefusal& c = GetParam();
    const std::string sale = postSale();
    // HH9 carries Dj_zt 1, the same value a sale has, so Dj_zt alone cannot tell an exchange from
    // a sale. XT9 has 2 and stands for a return. They are planted directly, which avoids posting
    // real documents first.
    sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, YS_je) values ('XT9', 2, '2026-12-10', 'C1', -10), "
        "('HH9', 1, '2026-12-10', 'C1', 10)");
    // The sale's number is known once it has been posted, so the table holds the word SALE in its
    // place. Other values are used as they stand. One side is made a std::string because comparing
    // two char pointers would compare addresses.
    const std::string named = c.returnOf == std::string("SALE") ? sale : c.returnOf;
    ReturnSpec h;
    h.returnOf = named;
    h.paid = c.paid;
    h.discount = c.discount;
    h.prepayment = c.prepayment;
    h.warehouse = c.warehouse;
    // Taken after the sale and the planted rows, so these do not count as changes.
    const std::string before = state();
    const SaveAnswer a = testing_support::postReturn(server.port(), "Save_XsTh", kReturnLines, h);
    EXPECT_NE(a.result, 0);
    EXPECT_NE(a.message.find(c.words), std::string::npos) << a.message;
    EXPECT_EQ(state(), before);
}

// In the first case 241 paid back and 1 off come to 242, which is 0.32 more than the 241.68 due,
// so the open amount would change sign. The other cases keep the money acceptable and break one
// other condition each.
INSTANTIATE_TEST_SUITE_P(
    Cases, SalesReturnRefusals,
    ::testing::Values(SalesReturnRefusal{"PaidBackMoreThanDueLessDiscount", "SALE", 241, 1, 0, "主仓库", "欠款金额不能为负数"},
                      SalesReturnRefusal{"PrepaymentDeducted", "SALE", 200, 0, 10, "主仓库", "不能扣除预付款"},
                      SalesReturnRefusal{"AgainstAReturn", "XT9", 200, 0, 0, "主仓库", "不是销售单"},
                      SalesReturnRefusal{"AgainstAnExchange", "HH9", 200, 0, 0, "主仓库", "不是销售单"},
                      SalesReturnRefusal{"AgainstNoSuchSale", "CK19990101", 200, 0, 0, "主仓库", "不存在"},
                      SalesReturnRefusal{"WithoutWarehouse", "SALE", 200, 0, 0, "", "请选择退货仓库"}),
    [](const ::testing::TestParamInfo<SalesReturnRefusal>& info) { return std::string(info.param.name); });

// The sale sold 10 packs and 2 tins; a return against it takes back at most that, less what the till
// already took back of it.
struct ReturnWithinSaleCase {
    // Also used as the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<SaleLineSpec> lines;
    double tillTookBack; // packs of 湿巾 a till return took back of the sale before
    // When not empty, this is the quantity still returnable with its unit, such as 10包. It is
    // inserted into the full expected message, which is compared word for word.
    const char* refusal; // empty: posted
    const char* stock;   // P1:P2 afterwards
};

class ReturnsWithinTheSale : public ReturnPosting, public ::testing::WithParamInterface<ReturnWithinSaleCase> {};

TEST_P(ReturnsWithinTheSale, TakeBackNoMoreThanTheSaleHasLeft)
{
    const ReturnWithinSaleCase& c = GetParam();
    // 奶瓶 exists as a product but gets no Stock row. The check at the end therefore still reads two
    // quantities, tins first and packs second.
    sql("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P3', '奶瓶', '个')");
    const std::string sale = postSale();
    // Plants what a till return leaves in StockChange: a negative quantity under Zt 4, tied to the
    // sale by the number in the note bz. Stock is not adjusted with it, so after 4 packs at the
    // till and 6 more returned, the table expects 40 + 6 = 46 packs, not 50.
    if (c.tillTookBack > 0)
        sql("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, bz, Date_Time) values ('LS9', 4, 'P2', '主仓库', " +
            std::to_string(-c.tillTookBack) + ", " + std::to_string(-c.tillTookBack) + ", '退货;原单:" + sale + "', '2026-12-15')");
    const std::string before = state();
    ReturnSpec h;
    h.returnOf = sale;
    const SaveAnswer a = testing_support::postReturn(server.port(), "Save_XsTh", c.lines, h);
    const std::string refusal = c.refusal;
    if (refusal.empty()) {
        EXPECT_EQ(a.result, 0) << a.message;
        EXPECT_EQ(text("select th_zt from PJ_CK where id = '" + sale + "'"), "1");
    } else {
        EXPECT_EQ(a.result, 1);
        // The message names the product of the first line, which in each refused case is the one
        // that goes beyond the sale.
        EXPECT_EQ(a.message, "商品[" + std::string(c.lines.front().productId) + "]的退货数量超过原单[" + sale + "]可退的数量（" + refusal +
                                 "），不能保存！");
        EXPECT_EQ(state(), before);
    }
    // Checked for posted and refused cases alike. A refused one must still show what the sale
    // left, 18 tins and 40 packs.
    EXPECT_EQ(text("select group_concat(Part_SL, ':') from (select Part_SL from Stock order by P_ID)"), c.stock);
}

// The limit applies to a product's total over the document: lines of 6 and 5 packs are each below
// 10 but make 11 and are refused. What the till took back counts as well: 10 - 4 leaves 6, so 7
// packs are refused and 6 are posted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnsWithinTheSale,
    ::testing::Values(
        ReturnWithinSaleCase{"EverythingTheSaleSold", {{"P2", 9.9, 10, 0.8}, {"P1", 210, 2, 1, "", "2027-01-31"}}, 0, "", "20.0:50.0"},
        ReturnWithinSaleCase{"MorePacksThanSold", {{"P2", 9.9, 11, 0.8}}, 0, "10包", "18.0:40.0"},
        ReturnWithinSaleCase{"TwoLinesThatTogetherPassTheSale", {{"P2", 9.9, 6, 0.8}, {"P2", 9.9, 5, 0.8}}, 0, "10包", "18.0:40.0"},
        ReturnWithinSaleCase{"ATinMoreThanSold", {{"P1", 210, 3, 1, "", "2027-01-31"}}, 0, "2罐", "18.0:40.0"},
        ReturnWithinSaleCase{"AProductTheSaleDidNotSell", {{"P3", 5, 1}}, 0, "0个", "18.0:40.0"},
        ReturnWithinSaleCase{"WhatTheTillTookBackIsGone", {{"P2", 9.9, 7, 0.8}}, 4, "6包", "18.0:40.0"},
        ReturnWithinSaleCase{"TheRestAfterTheTill", {{"P2", 9.9, 6, 0.8}}, 4, "", "18.0:46.0"}),
    [](const ::testing::TestParamInfo<ReturnWithinSaleCase>& info) { return std::string(info.param.name); });

// A receipt of 6 tins at 126 into a batch of its own makes the average (20 x 100 + 6 x 126) / 26 = 106;
// 4 of them go back at 126 (504), 300 paid back: the supplier still owes 204, our debt 756 - 204.
TEST_F(ReturnPosting, PurchaseReturnConsumesItsOwnBatchOfSeveralAndMarksTheReceipt)
{
    testing_support::ReceiptSpec r;
    const SaveAnswer receipt = testing_support::postDocumentSave(
        server.port(), "Save_cgjh", testing_support::saleLinePacket({{"P1", 126, 6, 1, "", "2027-03-31"}}),
        testing_support::receiptHeaderPacket([&] {
            // The lambda sets the amount and hands back the header within the argument list: 6 x
            // 126 = 756. Nothing is set as paid, and the later balances confirm that the receipt
            // moved no cash.
            r.due = 756;
            return r;
        }()));
    ASSERT_EQ(receipt.result, 0) << receipt.message;

    ReturnSpec h;
    h.partnerId = "G1";
    h.partnerName = "贝贝母婴";
    h.returnOf = receipt.number;
    h.paid = 300;
    const SaveAnswer a = testing_support::postReturn(server.port(), "Save_cgth", {{"P1", 126, 4, 1, "", "2027-03-31"}}, h);
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(a.number.substr(0, 2), "CT");
    // The goods leave at the average cost 106, although the supplier takes them back at 126. The
    // price paid back shows in the money columns, not in Cb.
    EXPECT_EQ(text("select Zt || ':' || Sl || ':' || Unit_SL || ':' || Cb from StockChange where id = '" + a.number + "'"),
              "3:-4.0:-4.0:106.0");
    // The last row is the receipt's own batch, 6 - 4 = 2. The three planted rows stay whole,
    // though one of them expires earlier, because the return named the batch 2027-03-31.
    EXPECT_EQ(text("select group_concat(T_SL, ',') from (select T_SL from StockChange where Zt = 2 order by Auto_ID)"),
              "5.0,10.0,5.0,2.0");
    // 20 + 6 - 4 = 22 tins. As the 4 left at 106, the average of the rest is still 106.
    EXPECT_EQ(text("select Part_SL || ':' || Part_CB from Stock where P_ID = 'P1'"), "22.0:106.0");
    EXPECT_EQ(text("select Dj_zt || ':' || YF_je || ':' || SF_je || ':' || YH_je || ':' || TH_ID from PJ_RK where id = '" +
                   a.number + "'"),
              "2:-504.0:-300.0:0.0:" + receipt.number);
    // 756 owed for the receipt, less 504 sent back, plus the 300 the supplier paid: 552. The same
    // 300 raises the cash from 1000 to 1300.
    EXPECT_DOUBLE_EQ(number("select Provide_Money from ProvideBasic where Provide_id = 'G1'"), 552);
    EXPECT_DOUBLE_EQ(number("select dqje from Settlement where Settlement = '现金'"), 1300);
    EXPECT_EQ(text("select TH_Zt from PJ_RK where id = '" + receipt.number + "'"), "1");
    EXPECT_DOUBLE_EQ(number("select Lately_PurchasePrice from PartBasic where P_ID = 'P1'"), 126);

    // Sent back twice, the receipt is refused; taken back, the return frees it, and no more than it
    // brought in goes back against it.
    const std::string before = state();
    // One tin is within the 2 the receipt has left, so the refusal comes from the mark and not
    // from the quantity.
    EXPECT_NE(testing_support::postReturn(server.port(), "Save_cgth", {{"P1", 126, 1, 1, "", "2027-03-31"}}, h).result, 0);
    EXPECT_EQ(state(), before);
    ASSERT_EQ(undo("Update_Fjz_Rkd", a.number).result, 0);
    EXPECT_EQ(text("select TH_Zt from PJ_RK where id = '" + receipt.number + "'"), "0");
    EXPECT_EQ(text("select T_SL from StockChange where id = '" + receipt.number + "'"), "6.0");
    // A new snapshot is needed because the reversal has changed the tables since the last one.
    const std::string freed = state();
    // The shop holds 26 tins again, so stock would cover 7. The limit that refuses them is the 6
    // the receipt brought in, which is why the message gives that number.
    const SaveAnswer tooMany = testing_support::postReturn(server.port(), "Save_cgth", {{"P1", 126, 7, 1, "", "2027-03-31"}}, h);
    EXPECT_EQ(tooMany.result, 1);
    EXPECT_EQ(tooMany.message, "商品[P1]的退货数量超过原单[" + receipt.number + "]可退的数量（6罐），不能保存！");
    EXPECT_EQ(state(), freed);
}

// A temporary purchase return that still holds the receipt it was made from (as saved before) is
// posted as a return of its own: the receipt is not marked, and another return of it meanwhile does
// not stop it.
TEST_F(ReturnPosting, AContinuedPurchaseReturnTakesBackNoReceipt)
{
    testing_support::ReceiptSpec r;
    r.due = 504;
    const SaveAnswer receipt = testing_support::postDocumentSave(
        server.port(), "Save_cgjh", testing_support::saleLinePacket({{"P1", 126, 4, 1, "", "2027-03-31"}}), testing_support::receiptHeaderPacket(r));
    ASSERT_EQ(receipt.result, 0) << receipt.message;
    // Both rounds run on the same tables, so the second starts with what the first left. The total
    // at the end depends on this.
    for (const bool returnedMeanwhile : {false, true}) {
        SCOPED_TRACE(returnedMeanwhile ? "the receipt had another return meanwhile" : "the receipt has no return");
        SaleHeaderSpec temp;
        temp.customerId = "G1";
        temp.customerName = "贝贝母婴";
        temp.tempKind = 3;
        temp.orderId = receipt.number; // DD_ID
        ASSERT_EQ(testing_support::saveTempDocument(server.port(), {{"P1", 126, 1, 1, "", "2027-03-31"}}, temp).result, 0);
        // SaveZT = 0 picks the document just saved. In the second round the one from the first
        // round is still in the table, but already retired with SaveZT 1.
        const std::string tempId = text("select id from TempSheet where zt = 3 and SaveZT = 0 limit 1");
        ReturnSpec h;
        h.partnerId = "G1";
        h.partnerName = "贝贝母婴";
        if (returnedMeanwhile) {
            // This return names the receipt and so marks it. The same header is used again for the
            // temporary document, hence the clear afterwards: left in place, the number would make
            // the next posting a second return of the receipt.
            h.returnOf = receipt.number;
            ASSERT_EQ(testing_support::postReturn(server.port(), "Save_cgth", {{"P1", 126, 1, 1, "", "2027-03-31"}}, h).result, 0);
            h.returnOf.clear();
        }
        h.oldId = tempId;
        const SaveAnswer a = testing_support::postReturn(server.port(), "Save_cgth", {{"P1", 126, 1, 1, "", "2027-03-31"}}, h);
        ASSERT_EQ(a.result, 0) << a.message;
        // Unlike a sales return, which takes its sale from DD_ID, the posted purchase return has
        // no source document. coalesce lets a null and an empty TH_ID pass alike.
        EXPECT_EQ(text("select coalesce(TH_ID, '') from PJ_RK where id = '" + a.number + "'"), "");
        EXPECT_EQ(text("select TH_Zt from PJ_RK where id = '" + receipt.number + "'"), returnedMeanwhile ? "1" : "0");
        EXPECT_EQ(text("select distinct SaveZT from TempSheet where id = '" + tempId + "'"), "1");
    }
    // 20 + 4 received, less one tin in the first round and two in the second, gives 21.
    EXPECT_EQ(text("select Part_SL from Stock where P_ID = 'P1'"), "21.0");
}

TEST_F(ReturnPosting, APurchaseReturnBeyondTheStockIsRefused)
{
    // With Fkc at 0 stock may not go below zero. The return names no receipt, so the 51 packs are
    // measured against the 50 in stock.
    sql("update Sys_Setup set Fkc = 0");
    ReturnSpec h;
    h.partnerId = "G1";
    h.partnerName = "贝贝母婴";
    const std::string before = state();
    const SaveAnswer a = testing_support::postReturn(server.port(), "Save_cgth", {{"P2", 4.5, 51}}, h);
    EXPECT_NE(a.result, 0);
    EXPECT_NE(a.message.find("库存数量不足"), std::string::npos) << a.message;
    EXPECT_EQ(state(), before);
}

// The customer pays: 2 packs back (19.8), a tin out (210), 190.2 due on account with 0.2 off; a
// receipt of 190 settles it. Cost 100 out less 9 back.
TEST_F(ReturnPosting, ExchangeWhereTheCustomerPaysIsOneSaleRowSettledByAReceipt)
{
    ExchangeSpec h;
    h.due = 190.2;
    h.paid = 0;
    h.discount = 0.2;
    // The goods coming back are the first list and the goods going out the second. Swapping them
    // would turn the sign of the amount due.
    const SaveAnswer a = testing_support::postExchange(server.port(), h, {{"P2", 9.9, 2}}, {{"P1", 210, 1, 1, "", "2027-01-31"}});
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(a.number.substr(0, 2), "HH");
    // One document holds both directions: the packs come back under Zt 5 with a negative quantity,
    // and the tin goes out under Zt 4 like a sale.
    EXPECT_EQ(text("select group_concat(P_ID || ':' || Zt || ':' || Sl, ',') from (select * from StockChange where id = '" +
                   a.number + "' order by Auto_ID)"),
              "P2:5:-2.0,P1:4:1.0");
    EXPECT_EQ(text("select Dj_zt || ':' || YS_je || ':' || SS_je || ':' || YH_je || ':' || XS_CB from PJ_CK where id = '" +
                   a.number + "'"),
              "1:190.2:0.0:0.2:91.0");
    EXPECT_EQ(text("select group_concat(P_ID || ':' || Part_SL, ',') from (select * from Stock order by P_ID)"), "P1:19.0,P2:52.0");
    EXPECT_DOUBLE_EQ(number("select C_Money from CustomerBasic where C_ID = 'C1'"), 190);

    // The voucher is made out for 190, not 190.2, because the 0.2 was already given as a discount
    // on the exchange. It names the exchange as the document it settles.
    testing_support::VoucherSpec v;
    v.partnerId = "C1";
    v.partnerName = "王芳";
    v.amount = 190;
    const auto paid = testing_support::postVoucher(server.port(), engine::posting::kReceiptSide, v, {{a.number}});
    ASSERT_EQ(paid.result, 0) << paid.message;
    // Checked with a tolerance because 190.2, 0.2 and 190 are added and subtracted as
    // floating-point numbers, which may leave a tiny remainder.
    EXPECT_NEAR(number("select C_Money from CustomerBasic where C_ID = 'C1'"), 0, 1e-9);
    EXPECT_NEAR(number("select YS_je - SS_je - YH_je - yfk_je from PJ_CK where id = '" + a.number + "'"), 0, 1e-9);
}

// The shop pays back: a tin back into a new batch (210), 5 packs out (49.5): -160.5 due, 100 paid
// back, the rest (60.5) owed to the customer; a return row of the sales ledger.
TEST_F(ReturnPosting, ExchangeWhereTheShopPaysBackIsAReturnRowWithTheSignedAmounts)
{
    // The amounts carry their sign: 5 x 9.9 - 210 = -160.5 due and -100 paid, both negative when
    // money goes to the customer.
    ExchangeSpec h;
    h.due = -160.5;
    h.paid = -100;
    const SaveAnswer a = testing_support::postExchange(server.port(), h, {{"P1", 210, 1, 1, "", "2027-05-31"}}, {{"P2", 9.9, 5}});
    ASSERT_EQ(a.result, 0) << a.message;
    // Cost follows the same sign: 5 x 4.5 = 22.5 out less 100 back is -77.5. Cash drops from 1000
    // to 900.
    EXPECT_EQ(text("select Dj_zt || ':' || YS_je || ':' || SS_je || ':' || XS_CB || ':' || dqje from PJ_CK where id = '" +
                   a.number + "'"),
              "2:-160.5:-100.0:-77.5:900.0");
    EXPECT_DOUBLE_EQ(number("select C_Money from CustomerBasic where C_ID = 'C1'"), -60.5);
    EXPECT_EQ(text("select T_SL from StockChange where id = '" + a.number + "' and Zt = 5"), "1.0");
    // An exchange is not a sale to return against, nor a document to reverse.
    EXPECT_NE(postSalesReturn(a.number).result, 0);
    EXPECT_NE(undo("Update_Fjz_Ckd", a.number).result, 0);
}

// One refused exchange. The goods are the same in each case, so the header values here are what
// causes the refusal, and words is the part of the message that names the reason.
struct ExchangeRefusal {
    const char* name;
    double due, paid, discount;
    const char* backWarehouse;
    const char* customer;
    const char* words;
};

class ExchangeRefusals : public ReturnPosting, public ::testing::WithParamInterface<ExchangeRefusal> {};

TEST_P(ExchangeRefusals, AreRefusedWithTheirReasonAndChangeNothing)
{
    const ExchangeRefusal& c = GetParam();
    ExchangeSpec h;
    h.due = c.due;
    h.paid = c.paid;
    h.discount = c.discount;
    h.backWarehouse = c.backWarehouse;
    h.customerId = c.customer;
    const std::string before = state();
    // These goods make 210 - 19.8 = 190.2 due.
    const SaveAnswer a = testing_support::postExchange(server.port(), h, {{"P2", 9.9, 2}}, {{"P1", 210, 1}});
    EXPECT_NE(a.result, 0);
    EXPECT_NE(a.message.find(c.words), std::string::npos) << a.message;
    EXPECT_EQ(state(), before);
}

// The first case sends the right amount with the wrong sign, which the server has to notice from
// the lines. The second takes 191 off a due of 190.2. The last two leave out one required entry
// each.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeRefusals,
    ::testing::Values(ExchangeRefusal{"DueUnsigned", -190.2, 0, 0, "主仓库", "C1", "应收金额"},
                      ExchangeRefusal{"DiscountAboveDue", 190.2, 0, 191, "主仓库", "C1", "优惠金额不能大于"},
                      ExchangeRefusal{"NoBackWarehouse", 190.2, 0, 0, "", "C1", "请选择退回仓库"},
                      ExchangeRefusal{"NoCustomer", 190.2, 0, 0, "主仓库", "", "请选择客户"}),
    [](const ::testing::TestParamInfo<ExchangeRefusal>& info) { return std::string(info.param.name); });

// The final-save rights on the server: 11 of U_Sale, 10 of U_Purchase, 13 of U_Sale, each denied alone.
struct ReturnRight {
    const char* name;
    const char* module;
    // Counted from 1, while a std::string counts from 0, hence the - 1 when the right is taken
    // away in the test.
    int position;
    int document; // 0 sales return, 1 purchase return, 2 exchange
};

class ReturnRights : public ReturnPosting, public ::testing::WithParamInterface<ReturnRight> {};

TEST_P(ReturnRights, AnOperatorWithoutTheRightIsRefused)
{
    const ReturnRight& c = GetParam();
    std::string rights(40, '1');
    rights[c.position - 1] = '0';
    // module is the name of a column, so it is put into the statement's text. It comes from the
    // table of cases below.
    sql(std::string("insert into Users (id, U_Name, ") + c.module + ") values ('07', '李四', '" + rights + "')");
    // Records the operator as logged in under the program id drovik-TEST, so that the missing
    // right is what remains to refuse the document.
    sql("insert into LoginRecord (U_Name, AppID, Client_Ver, Login_Time) values ('李四', 'drovik-TEST', 61, '')");
    const std::string before = state();
    SaveAnswer a;
    if (c.document == 2) {
        ExchangeSpec h;
        h.operatorName = "李四";
        h.due = 190.2;
        a = testing_support::postExchange(server.port(), h, {{"P2", 9.9, 2}}, {{"P1", 210, 1}});
    } else {
        ReturnSpec h;
        h.operatorName = "李四";
        // A purchase return deals with a supplier, so the partner has to be changed to one that
        // exists.
        if (c.document == 1) h.partnerId = "G1";
        a = testing_support::postReturn(server.port(), c.document == 0 ? "Save_XsTh" : "Save_cgth", {{"P2", 9.9, 1}}, h);
    }
    EXPECT_NE(a.result, 0);
    EXPECT_NE(a.message.find("没有"), std::string::npos) << a.message;
    EXPECT_EQ(state(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReturnRights,
                         ::testing::Values(ReturnRight{"SalesReturn11", "U_Sale", 11, 0},
                                           ReturnRight{"PurchaseReturn10", "U_Purchase", 10, 1},
                                           ReturnRight{"Exchange13", "U_Sale", 13, 2}),
                         [](const ::testing::TestParamInfo<ReturnRight>& info) { return std::string(info.param.name); });

// The money of a back-office sale and return lies in the payment column of its method's kind, as a
// till sale's does; the account still counts it once, as the sale moved it.
TEST_F(ReturnPosting, SalesAndReturnsFillThePaymentColumnOfTheirMethodAndTheAccountCountsItOnce)
{
    // 现金 is already in the table, as SetUp updates it. These three start at zero, so their later
    // balances are exactly what the sales brought in.
    sql("insert into Settlement (Settlement, S_Money, dqje) values ('工行账户', 0, 0), ('代金券', 0, 0), ('储值卡', 0, 0)");
    const std::string cashSale = postSale(); // 499.2 in cash
    SaleHeaderSpec h;
    h.customerId = "C1";
    h.customerName = "王芳";
    h.due = 99;
    h.paid = 99;
    std::string sales[3];
    const char* methods[3] = {"工行账户", "代金券", "储值卡"};
    for (int i = 0; i < 3; ++i) {
        h.settlement = methods[i];
        const SaveAnswer a = testing_support::postSaleDocument(server.port(), {{"P2", 9.9, 10, 1}}, h);
        ASSERT_EQ(a.result, 0) << a.message;
        sales[i] = a.number;
    }
    const SaveAnswer back = postSalesReturn(cashSale); // 200 paid back in cash
    ASSERT_EQ(back.result, 0) << back.message;

    // Shows four payment columns one by one and the other four as a sum. An amount that lands in
    // the wrong column, or in two, changes the string. printf fixes two decimals, which hides
    // floating-point remainders.
    const auto columns = [&](const std::string& id) {
        return text("select printf('%.2f/%.2f/%.2f/%.2f/%.2f', FK_Xj, FK_Xyk, FK_Djq, FK_Czk, FK_Zfb + FK_Wx + FK_Qt1 + FK_Qt2) "
                    "from PJ_CK where id = '" + id + "'");
    };
    EXPECT_EQ(columns(cashSale), "499.20/0.00/0.00/0.00/0.00");
    EXPECT_EQ(columns(sales[0]), "0.00/99.00/0.00/0.00/0.00");
    EXPECT_EQ(columns(sales[1]), "0.00/0.00/99.00/0.00/0.00");
    EXPECT_EQ(columns(sales[2]), "0.00/0.00/0.00/99.00/0.00");
    EXPECT_EQ(columns(back.number), "-200.00/0.00/0.00/0.00/0.00");

    // The account figures match what the postings moved: cash 1000 + 499.2 - 200, each other account 99.
    engine::finance::AccountQuery q{"'2026-01-01'", "'2026-12-31'", ""};
    // The summary adds up movements within the dates given, so cash shows 499.2 - 200 = 299.20.
    // The balance in Settlement, checked next, also contains the opening 1000.
    EXPECT_EQ(text("select group_concat(Settlement || ':' || printf('%.2f', je), ',') from (" + engine::finance::accountSummarySql(q) + ")"),
              "现金:299.20,工行账户:99.00,代金券:99.00,储值卡:99.00");
    EXPECT_EQ(text("select group_concat(Settlement || ':' || printf('%.2f', dqje), ',') from Settlement"),
              "现金:1299.20,工行账户:99.00,代金券:99.00,储值卡:99.00");
}

} // namespace
