// Update_Fjz_Ckd, Update_Delete_Ckd, Update_Fjz_Rkd and Update_Delete_Rkd on the real server: a posted
// sale or receipt taken back leaves stock, cost, batches, balances, credit and the account as they
// were before it was posted, and is kept as a temporary document that posts again (reverse checkout)
// or never again (delete); every refusal leaves every table as it was.
#include "support/sale_packets.h"
#include "support/shop_sql.h"
#include "support/test_server.h"

#include "engine/posting/document_packets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::SaleHeaderSpec;
using testing_support::SaleLineSpec;
using testing_support::SaveAnswer;

namespace {

// The result starts at -1, so a call that never got a usable reply cannot pass for success. It
// would still pass a check for a nonzero result, which is why the refusal tests compare the
// message as well.
struct UndoAnswer {
    int result = -1;
    std::string message;
};

// Builds the single-row packet that the four take-back methods receive. The warehouse is fixed to
// the one the fixture stocks, and the money field YF_je is sent as 0.
engine::Packet undoPacket(const std::string& id, int kind, const std::string& operatorName, const std::string& note)
{
    using engine::FieldType;
    engine::Packet p;
    p.fields = {{"id", FieldType::String, 20},     {"Dj_zt", FieldType::Integer, 0}, {"W_Name", FieldType::String, 50},
                {"u_name", FieldType::String, 20}, {"YF_je", FieldType::Money, 0},   {"bz", FieldType::String, 200}};
    // Cells are matched to the fields by position, so this order must follow the list above. The
    // kind is widened to a 64-bit integer, the form in which the packets here carry integer cells.
    p.rows.push_back({id, std::int64_t{kind}, std::string("主仓库"), operatorName, 0.0, note});
    return p;
}

class DocumentUndo : public ::testing::Test {
public:
    // A fatal assertion here makes the test framework skip the test body, so no test runs against
    // a server that did not start or an operator who is not logged in.
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        // 奶粉 by the tin or the case of 6, 20 tins at 100 in three dated batches; 湿巾 50 packs at 4.5.
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_A_Unit, Unit_Connec, P_Useful_Life, Lately_PurchasePrice) values "
            "('P1', '奶粉', '罐', '箱', 6, 365, 100), ('P2', '湿巾', '包', '', 0, 0, 4.5), ('P3', '奶瓶', '个', '', 0, 0, 0)");
        // The 20 tins equal the sum of the three batches below, 5 + 10 + 5. 湿巾 has stock but no
        // batch rows, and 奶瓶 gets no stock row here because the receipt refusals insert their own.
        sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 20, 100), ('P2', '主仓库', 50, 4.5)");
        // RK1 and RK3 share one expiry date, so a sale of more than 5 tins from that batch has to
        // draw on two rows. RK2 expires first and is the one a sale without a named batch should
        // reach.
        sql("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Useful_Life, Date_Time) values "
            "('RK1', 2, 'P1', '主仓库', 5, 5, 5, '2027-01-31', '2026-11-01'), "
            "('RK2', 2, 'P1', '主仓库', 10, 10, 10, '2026-12-31', '2026-11-02'), "
            "('RK3', 2, 'P1', '主仓库', 5, 5, 5, '2027-01-31', '2026-11-03')");
        // A negative balance is money the shop holds for the customer. The -300 of C1 matches the
        // 300 received on voucher SK1 in the next statement, and the sale below spends 100 of it.
        sql("insert into CustomerBasic (C_ID, C_Name, C_Money) values ('C1', '王芳', -300), ('C2', '李娜', 0)");
        sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, YS_je, SS_je) values ('SK1', 3, '2026-12-01', 'C1', '王芳', 0, 300)");
        sql("insert into ProvideBasic (Provide_id, Provide_Name, Provide_Money) values ('G1', '贝贝母婴', 0)");
        // A known opening balance lets state() show whether the money of a posted document came in
        // and went out again.
        sql("update Settlement set dqje = 1000 where Settlement = '现金'");
    }

    void sql(const std::string& text) { shop.exec(text); }
    std::string text(const std::string& query) { return shop.text(query); }

    // Sends one take-back request and unpacks the reply, whose result array holds the message
    // first and the code second. The program name passed here has to be one the operator is logged
    // in from.
    UndoAnswer call(const std::string& method, const std::string& id, int kind = 1, const std::string& note = "反结账",
                    const std::string& operatorName = "admin")
    {
        auto a = testing_support::postRpc(server.port(), method,
                                          {"shop", "", engine::packetToJson(undoPacket(id, kind, operatorName, note))}, "qarmun",
                                          "drovik-TEST");
        UndoAnswer out;
        // Without a 200 reply there may be no result array to read, so the answer keeps its -1 and
        // empty message.
        if (a.status != 200) return out;
        out.message = a.body["result"][0].get<std::string>();
        out.result = a.body["result"][1].get<int>();
        return out;
    }

    // The sale of 7 tins from the batch 2027-01-31 (5 from RK1, 2 from RK3), a case of 6 tins without a
    // batch (from the earliest expiry, RK2) and 10 packs of 湿巾; 100 of the customer's prepayment used.
    SaveAnswer postSale(const std::string& oldId = "")
    {
        SaleHeaderSpec h;
        h.customerId = "C1";
        h.customerName = "王芳";
        h.handler = "张三";
        // The three lines add up to 1470 + 1200 + 99 = 2769. With 2000 paid, 9 discount and 100
        // prepayment, 660 stays uncovered, so the sale also moves the customer's balance and not
        // just the cash account.
        h.due = 210 * 7 + 1200 + 99;
        h.paid = 2000;
        h.discount = 9;
        h.prepayment = 100;
        // Empty for a new sale. When a kept temporary document is posted again, this carries its
        // number so that the server can tell which one is being used up.
        h.oldId = oldId;
        // The first tin line names its expiry date. The case line leaves it out, so the server has
        // to pick the batch itself.
        return testing_support::postSaleDocument(server.port(),
                                                 {{"P1", 210, 7, 1, "", "2027-01-31"}, {"P1", 1200, 1, 1, "箱"}, {"P2", 9.9, 10, 1}}, h);
    }

    // Everything a sale or receipt moves, without the numbers it was given.
    std::string state()
    {
        // Joins quantities, costs, balances and row counts into one string, so a single comparison
        // covers them. Numbers of new documents are left out, because a document posted again gets
        // a new one. A null operand makes an SQL concatenation null and group_concat skips nulls,
        // so without the coalesce on xssl a stock row could drop out of the comparison unnoticed.
        return text(
            "select (select group_concat(P_ID || ':' || Part_SL || ':' || Part_CB || ':' || coalesce(xssl, 0), ',') from "
            "(select * from Stock order by P_ID)) || '|' || (select group_concat(T_SL, ',') from (select T_SL from StockChange "
            "where Zt in (1, 2, 5) order by Date_Time, Auto_ID)) || '|' || (select count(*) from StockChange) || '|' || "
            "(select group_concat(C_ID || ':' || C_Money, ',') from CustomerBasic) || '|' || "
            "(select group_concat(Provide_id || ':' || Provide_Money, ',') from ProvideBasic) || '|' || "
            "(select group_concat(dqje, ',') from Settlement) || '|' || (select count(*) from PJ_CK) || '|' || "
            "(select group_concat(id || ':' || yfk_je, ',') from PJ_CK where id = 'SK1') || '|' || (select count(*) from PJ_RK) || "
            "'|' || (select count(*) from KhFk) || '|' || (select count(*) from GhsFk) || '|' || "
            "(select count(*) from StockBatchDraw)");
    }
    // Kept apart from state() because a successful take-back is meant to add temporary rows. The
    // sum of SaveZT shows a changed flag even when the row count stays the same, and coalesce
    // covers the empty table, where sum gives null.
    std::string tempRows() { return text("select count(*) || ':' || coalesce(sum(SaveZT), 0) from TempSheet"); }

    // Must stay declared before shop, which is constructed from it. Members are built in
    // declaration order and destroyed in reverse, so the server also outlives its user.
    testing_support::TestServer server;
    testing_support::ShopSql shop{server};
};

TEST_F(DocumentUndo, AReversedSaleLeavesEverythingAsBeforeItsPostingAndPostsAgainToTheSameState)
{
    const std::string before = state();
    const SaveAnswer first = postSale();
    ASSERT_EQ(first.result, 0) << first.message;
    // The 7 tins of the batch drew on two batch rows; the case on a third.
    EXPECT_EQ(text("select count(*) from StockBatchDraw"), "3");
    // Kept to compare with the second posting, which must move the same quantities and money
    // although its document number differs.
    const std::string posted = state();

    const UndoAnswer undo = call("Update_Fjz_Ckd", first.number);
    ASSERT_EQ(undo.result, 0) << undo.message;
    // Everything is back, the document is kept as one open temporary sale of three lines.
    EXPECT_EQ(state(), before);
    // Three lines of kind 4, with SaveZT 0 meaning not yet posted, and the customer's id held in
    // Provide_id. The last part is empty although call() sent a note: unlike a deletion, a
    // reversal does not put it into dj_bz.
    EXPECT_EQ(text("select count(*) || ':' || min(zt) || ':' || max(SaveZT) || ':' || min(Provide_id) || ':' || min(dj_bz) "
                   "from TempSheet where id = '" + first.number + "'"),
              "3:4:0:C1:");
    // The case comes back as 1 箱, not as 6 tins, and without an expiry date. The batch the server
    // had picked for it is not written into the document, so the next posting is free to choose
    // again.
    EXPECT_EQ(text("select group_concat(P_ID || ' ' || sl || ' ' || T_P_Unit || ' ' || Useful_Life, ',') from "
                   "(select * from TempSheet where id = '" + first.number + "' order by Auto_ID)"),
              "P1 7.0 罐 2027-01-31,P1 1.0 箱 ,P2 10.0 包 ");

    // Passing the old number ties this posting to the temporary document, which is what turns its
    // SaveZT to 1 below.
    const SaveAnswer again = postSale(first.number);
    ASSERT_EQ(again.result, 0) << again.message;
    EXPECT_NE(again.number, first.number);
    EXPECT_EQ(state(), posted);
    EXPECT_EQ(text("select max(SaveZT) from TempSheet where id = '" + first.number + "'"), "1");
}

TEST_F(DocumentUndo, ADeletedSaleKeepsItsReasonAsTypedAndNeverPostsAgain)
{
    const std::string before = state();
    const SaveAnswer sale = postSale();
    ASSERT_EQ(sale.result, 0) << sale.message;
    // The spaces around the reason are deliberate: the check below expects them back, so trimming
    // the note on the server would fail this test.
    const UndoAnswer deleted = call("Update_Delete_Ckd", sale.number, 1, "  客户退单 ");
    ASSERT_EQ(deleted.result, 0) << deleted.message;
    EXPECT_EQ(state(), before);
    // A deleted document is stored with SaveZT 1 at once, the same value a reversed one gets when
    // it is posted again. That is why the repost below is turned down as already saved.
    EXPECT_EQ(text("select min(SaveZT) || ':' || min(dj_bz) from TempSheet where id = '" + sale.number + "'"), "1:  客户退单 ");

    // Taken after the deletion, with the temporary rows included, since the refused repost must
    // not touch those either.
    const std::string kept = state() + tempRows();
    const SaveAnswer repost = postSale(sale.number);
    EXPECT_NE(repost.result, 0);
    EXPECT_NE(repost.message.find("已经保存过"), std::string::npos) << repost.message;
    EXPECT_EQ(state() + tempRows(), kept);
}

TEST_F(DocumentUndo, AReversedReceiptTakesItsGoodsOutAtTheirOwnCostAndPostsAgain)
{
    // 10 tins at 130 into a stock of 20 at 100: 30 at 110.
    auto receipt = [&](const std::string& oldId) {
        engine::Packet header;
        header.fields = engine::posting::receiptHeaderFields();
        // The cells follow the order of receiptHeaderFields(), so a field added there needs a cell
        // here. The 1300 is 10 tins at 130, and oldId sits after the two codes that follow the
        // operator.
        header.rows.push_back({std::string("G1"), std::string("贝贝母婴"), std::string("2026-12-15 09:40"), std::string("主仓库"),
                               std::string("张三"), std::string("现金"), std::string(""), std::string("admin"), std::string("01"),
                               std::string("01"), oldId, 1300.0, 300.0, 0.0, 0.0, false, engine::Value{}, engine::Value{},
                               std::string(""), std::string("")});
        // A receipt takes its lines in the same packet form as a sale, so the sale line builder is
        // used for it. The expiry date gives these tins a batch of their own.
        return testing_support::postDocumentSave(server.port(), "Save_cgjh",
                                                 testing_support::saleLinePacket({{"P1", 130, 10, 1, "", "2027-06-30"}}), header);
    };
    const std::string before = state();
    const SaveAnswer first = receipt("");
    ASSERT_EQ(first.result, 0) << first.message;
    EXPECT_EQ(text("select Part_SL || ':' || Part_CB from Stock where P_ID = 'P1'"), "30.0:110.0");
    const std::string posted = state();

    // The goods must leave at 130, not at the average: 30 × 110 - 10 × 130 = 2000, which over 20
    // tins is the old cost of 100. Taken out at 110, the rest would stay at 110 and the comparison
    // below would fail.
    const UndoAnswer undo = call("Update_Fjz_Rkd", first.number);
    ASSERT_EQ(undo.result, 0) << undo.message;
    EXPECT_EQ(state(), before);
    // Kind 2 marks a kept receipt where a kept sale has 4. It is open, and its single line still
    // has the quantity and price it was posted with.
    EXPECT_EQ(text("select zt || ':' || SaveZT || ':' || sl || ':' || dj from TempSheet where id = '" + first.number + "'"),
              "2:0:10.0:130.0");
    const SaveAnswer again = receipt(first.number);
    ASSERT_EQ(again.result, 0) << again.message;
    EXPECT_EQ(state(), posted);
}

// A refusal case: what it seeds after the sale was posted, the method, and the reason's words.
struct RefusalCase {
    // Used as the test's name suffix, so it has to be unique and limited to letters, digits and
    // underscores.
    const char* name;
    const char* method;
    // A plain function pointer, so the lambdas below cannot capture and reach the shop through the
    // fixture they are given. That is also why the fixture's members are public.
    std::string (*arrange)(DocumentUndo& t, const std::string& sale); // returns the document to take back
    // Searched for within the message, so a part of the text is enough.
    const char* reason;
};

// Deriving from the fixture gives each case its own server and seeded shop, so one case's changes
// cannot reach the next.
class DocumentUndoRefusals : public DocumentUndo, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DocumentUndoRefusals, RefusesWithItsReasonAndChangesNothing)
{
    const SaveAnswer sale = postSale();
    ASSERT_EQ(sale.result, 0) << sale.message;
    // Arranging comes before the snapshots, so the rows a case seeds are part of the expected
    // state. The returned number may belong to a document other than the sale just posted.
    const std::string id = GetParam().arrange(*this, sale.number);
    const std::string before = state() + tempRows();
    // state() counts the rows of PJ_CK and PJ_RK but does not read their amounts due. These sums
    // show a document that was altered while its row stayed.
    const std::string ledger = text("select count(*) || ':' || coalesce(sum(YS_je), 0) from PJ_CK") +
                               text("select count(*) || ':' || coalesce(sum(YF_je), 0) from PJ_RK");
    const UndoAnswer a = call(GetParam().method, id);
    EXPECT_NE(a.result, 0);
    // This check proves that the intended rule refused. A failed call also has a nonzero result,
    // but its message is empty.
    EXPECT_NE(a.message.find(GetParam().reason), std::string::npos) << a.message;
    EXPECT_EQ(state() + tempRows(), before);
    EXPECT_EQ(text("select count(*) || ':' || coalesce(sum(YS_je), 0) from PJ_CK") +
                  text("select count(*) || ':' || coalesce(sum(YF_je), 0) from PJ_RK"),
              ledger);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentUndoRefusals,
    ::testing::Values(
        RefusalCase{"SettledByAReceipt", "Update_Fjz_Ckd",
                    [](DocumentUndo& t, const std::string& sale) {
                        // The row's FkTo_ID names the sale, which records 50 as received against
                        // it. Taking the sale back would leave that payment without its document.
                        t.sql(
                            "insert into KhFk (Fk_ID, FkTo_ID, Fk_je, zt) values ('SK9', '" + sale + "', 50, 3)");
                        return sale;
                    },
                    "收款记录"},
        RefusalCase{"DeleteOfASettledSale", "Update_Delete_Ckd",
                    [](DocumentUndo& t, const std::string& sale) {
                        t.sql(
                            "insert into KhFk (Fk_ID, FkTo_ID, Fk_je, zt) values ('SK9', '" + sale + "', 50, 3)");
                        return sale;
                    },
                    "收款记录"},
        RefusalCase{"WithAReturn", "Update_Fjz_Ckd",
                    [](DocumentUndo& t, const std::string& sale) {
                        // The flag alone marks the sale as having a return; no return document is
                        // seeded.
                        t.sql("update PJ_CK set th_zt = 1 where id = '" + sale + "'");
                        return sale;
                    },
                    "已经做过退货"},
        RefusalCase{"WhoseCreditAnotherSaleUsed", "Update_Fjz_Ckd",
                    [](DocumentUndo& t, const std::string&) {
                        // A sale to 李娜 paid 300 over its amount, whose credit her next sale deducts.
                        auto& s = t;
                        SaleHeaderSpec h;
                        h.customerId = "C2";
                        h.customerName = "李娜";
                        h.due = 99;
                        h.paid = 399;
                        const SaveAnswer over = testing_support::postSaleDocument(s.server.port(), {{"P2", 9.9, 10, 1}}, h);
                        // The second sale pays nothing and takes its whole 99 from the 300 of
                        // credit.
                        h.paid = 0;
                        h.prepayment = 99;
                        testing_support::postSaleDocument(s.server.port(), {{"P2", 9.9, 10, 1}}, h);
                        // The sale that created the credit is the one to take back. It is refused
                        // although 201 of the 300 is still unused.
                        return over.number;
                    },
                    "被其他单据使用"},
        RefusalCase{"ReverseOfATillSale", "Update_Fjz_Ckd",
                    [](DocumentUndo& t, const std::string&) {
                        // Inserted directly with Dj_zt 1. The exchange cases below differ from
                        // this row in the number alone, HH instead of LS, yet expect another
                        // message, so the number is what must tell them apart.
                        t.sql(
                            "insert into PJ_CK (id, Dj_zt, Date_Time, W_Name, YS_je, SS_je) values ('LS202612150001', 1, '2026-12-15', '主仓库', 10, 10)");
                        return std::string("LS202612150001");
                    },
                    "前台单据不能反结账"},
        RefusalCase{"DeleteOfATillSale", "Update_Delete_Ckd",
                    [](DocumentUndo& t, const std::string&) {
                        // This one also gets a goods row, so the refusal is tried on a till sale
                        // that has stock to give back.
                        t.sql("insert into PJ_CK (id, Dj_zt, Date_Time, W_Name, YS_je, SS_je) values ('LS202612150002', 1, '2026-12-15', '主仓库', 10, 10);"
                              "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, Cb, Date_Time) values "
                              "('LS202612150002', 6, 'P2', '主仓库', 1, 1, 5, '2026-12-15')");
                        return std::string("LS202612150002");
                    },
                    "前台单据不能删除，请在前台端直接退货！"},
        RefusalCase{"ReverseOfAnExchange", "Update_Fjz_Ckd",
                    [](DocumentUndo& t, const std::string&) {
                        t.sql(
                            "insert into PJ_CK (id, Dj_zt, Date_Time, W_Name, YS_je, SS_je) values ('HH202612150001', 1, '2026-12-15', '主仓库', 10, 10)");
                        return std::string("HH202612150001");
                    },
                    "换货单不能反结账"},
        RefusalCase{"DeleteOfAnExchange", "Update_Delete_Ckd",
                    [](DocumentUndo& t, const std::string&) {
                        t.sql(
                            "insert into PJ_CK (id, Dj_zt, Date_Time, W_Name, YS_je, SS_je) values ('HH202612150001', 1, '2026-12-15', '主仓库', 10, 10)");
                        return std::string("HH202612150001");
                    },
                    "换货单不能删除"},
        RefusalCase{"AVoucherIsNoDocument", "Update_Fjz_Ckd", [](DocumentUndo&, const std::string&) { return std::string("SK1"); },
                    "不能反结账"},
        RefusalCase{"AReceiptWhoseBatchWasSold", "Update_Fjz_Rkd",
                    [](DocumentUndo& t, const std::string&) {
                        // A receipt of 奶瓶 in a batch of its own, 3 of them sold since.
                        auto& s = t;
                        s.sql("insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, W_Name, YF_je, SF_je) values "
                              "('RK9', 1, '2026-12-10', 'G1', '贝贝母婴', '主仓库', 50, 0)");
                        // T_SL is what remains of the batch: 2 of the 5 received. Taking back the
                        // whole receipt would need 3 tins' worth of pieces that have already left
                        // it.
                        s.sql("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Cb, Useful_Life, Date_Time) values "
                              "('RK9', 2, 'P3', '主仓库', 5, 5, 2, 10, '2027-03-01', '2026-12-10')");
                        s.sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P3', '主仓库', 2, 10)");
                        return std::string("RK9");
                    },
                    "奶瓶"},
        RefusalCase{"AReceiptWhoseGoodsAreGoneWithoutNegativeStock", "Update_Fjz_Rkd",
                    [](DocumentUndo& t, const std::string&) {
                        auto& s = t;
                        // Turns off selling below zero, which the shortage refusal of this case
                        // depends on.
                        s.sql("update Sys_Setup set Fkc = 0");
                        s.sql("insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, W_Name, YF_je, SF_je) values "
                              "('RK9', 1, '2026-12-10', 'G1', '贝贝母婴', '主仓库', 50, 0)");
                        // There is no expiry date here, so the case is about the stock quantity
                        // and not a dated batch: 5 have to go out and the row below holds 2.
                        s.sql("insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Cb, Date_Time) values "
                              "('RK9', 2, 'P3', '主仓库', 5, 5, 0, 10, '2026-12-10')");
                        s.sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P3', '主仓库', 2, 10)");
                        return std::string("RK9");
                    },
                    "库存数量不足"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The rights on the server: 19 and 21 of U_Sale, 16 and 17 of U_Purchase, each denied alone.
struct RightCase {
    const char* name;
    const char* method;
    const char* module;
    // Counted from 1, while the string index counts from 0.
    int position;
    bool sale; // a sale to take back, else a receipt
};

class DocumentUndoRights : public DocumentUndo, public ::testing::WithParamInterface<RightCase> {};

TEST_P(DocumentUndoRights, AnOperatorWithoutTheRightIsRefused)
{
    const RightCase& c = GetParam();
    std::string id;
    if (c.sale) {
        const SaveAnswer sale = postSale();
        ASSERT_EQ(sale.result, 0) << sale.message;
        id = sale.number;
    } else {
        // A receipt header without goods rows is enough here, because the request is expected to
        // stop at the operator's rights.
        sql("insert into PJ_RK (id, Dj_zt, Date_Time, Provide_id, Provide_Name, W_Name, YF_je, SF_je) values "
            "('RK9', 1, '2026-12-10', 'G1', '贝贝母婴', '主仓库', 50, 0)");
        id = "RK9";
    }
    // Every other position is granted, so the refusal hangs on the one under test. Position 19,
    // for example, is cleared at index 18.
    std::string rights(30, '1');
    rights[c.position - 1] = '0';
    // The case names the column that holds the rights, and a column name has to be part of the SQL
    // text.
    sql(std::string("insert into Users (id, U_Name, ") + c.module + ") values ('07', '李四', '" + rights + "')");
    // Records a login under the same program name that call() sends, so that the missing right and
    // not a missing login is what stands in the way.
    sql("insert into LoginRecord (U_Name, AppID, Client_Ver, Login_Time) values ('李四', 'drovik-TEST', 61, '')");
    const std::string before = state();
    const UndoAnswer a = call(c.method, id, 1, "原因", "李四");
    EXPECT_NE(a.result, 0);
    EXPECT_NE(a.message.find("没有"), std::string::npos) << a.message;
    EXPECT_EQ(state(), before);
}

// Reversing and deleting have separate rights for sales and for receipts. Each row pairs a method
// with its own position, so a server that checked the neighbouring one would let the request
// through and fail the test.
INSTANTIATE_TEST_SUITE_P(Cases, DocumentUndoRights,
                         ::testing::Values(RightCase{"SaleReverse19", "Update_Fjz_Ckd", "U_Sale", 19, true},
                                           RightCase{"SaleDelete21", "Update_Delete_Ckd", "U_Sale", 21, true},
                                           RightCase{"ReceiptReverse16", "Update_Fjz_Rkd", "U_Purchase", 16, false},
                                           RightCase{"ReceiptDelete17", "Update_Delete_Rkd", "U_Purchase", 17, false}),
                         [](const ::testing::TestParamInfo<RightCase>& info) { return std::string(info.param.name); });

} // namespace
