// Receipts (Update_Khzw, Delete_Skd) and payments (Update_Ghszw, Delete_Fkd) on the real server, both
// sides through the same cases: how a voucher's amount and discount settle the ticked documents, what
// it refuses without writing anything, and that deleting a voucher undoes exactly what it wrote.
#include "support/sale_packets.h"
#include "support/settlement_packets.h"
#include "support/shop_sql.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using engine::posting::SettlementSide;
using testing_support::ListedDocument;
using testing_support::VoucherAnswer;
using testing_support::VoucherSpec;

namespace {

class Settlement : public ::testing::TestWithParam<const SettlementSide*> {
protected:
    const SettlementSide& side() const { return *GetParam(); }

    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        seed();
    }

    // Partner K1 (240 open): sales or receipts D1 200, D2 100 and D3 20, a return R1 of -50, an earlier
    // voucher's credit V1 of -30 and a settled S0; partner K2 owes O1 70. The cash account holds 1000.
    void seed()
    {
        const auto& l = side().ledger;
        sql(std::string("delete from ") + l.table + "; delete from " + l.allocations + "; delete from " + side().partnerTable);
        sql(std::string("insert into ") + side().partnerTable + " (" + side().partnerKey + ", " + side().partnerName + ", " +
            side().balance + ") values ('K1', '王芳', 240), ('K2', '李娜', 70)");
        sql(std::string("insert into ") + l.table + " (id, Dj_zt, Date_Time, " + l.partner + ", " + side().partnerName + ", " +
            l.due + ", " + l.paid + ") values "
            "('D1', 1, '2026-12-01', 'K1', '王芳', 200, 0), ('D2', 1, '2026-12-02 09:00', 'K1', '王芳', 100, 0), "
            "('R1', 2, '2026-12-03', 'K1', '王芳', -50, 0), ('V1', 3, '2026-12-04', 'K1', '王芳', 0, 30), "
            "('D3', 1, '2026-12-05', 'K1', '王芳', 20, 0), ('S0', 1, '2026-11-30', 'K1', '王芳', 80, 80), "
            "('O1', 1, '2026-12-01', 'K2', '李娜', 70, 0)");
        sql("update Settlement set dqje = 1000 where Settlement = '现金'");
    }

    void sql(const std::string& text) { db.exec(text); }
    std::string text(const std::string& query) { return db.text(query); }
    double number(const std::string& query) { return db.number(query); }

    double open(const std::string& id)
    {
        const auto& l = side().ledger;
        return number(std::string("select ") + l.due + " - " + l.paid + " - YH_je - yfk_je from " + l.table + " where id = '" + id + "'");
    }
    double balance(const std::string& partner)
    {
        return number(std::string("select ") + side().balance + " from " + side().partnerTable + " where " + side().partnerKey +
                      " = '" + partner + "'");
    }
    double cash() { return number("select dqje from Settlement where Settlement = '现金'"); }
    // The voucher the last posting made (the only row of kind 3 other than V1).
    std::string voucherId()
    {
        return text(std::string("select coalesce(max(id), '') from ") + side().ledger.table + " where Dj_zt = 3 and id <> 'V1'");
    }
    std::string allocationsOf(const std::string& voucher)
    {
        return text(std::string("select coalesce(group_concat(a, ' '), '') from (select FkTo_ID || ':' || printf('%.2f', Fk_je) || ':' || "
                                "printf('%.2f', Yh_je) as a from ") +
                    side().ledger.allocations + " where Fk_ID = '" + voucher + "' order by FkTo_ID)");
    }
    // Every row the postings touch, to compare before and after.
    std::string everything()
    {
        const auto& l = side().ledger;
        return text(std::string("select (select group_concat(r, '|') from (select id || ',' || Dj_zt || ',' || ") + l.due + " || ',' || " +
                    l.paid + " || ',' || YH_je || ',' || yfk_je || ',' || " + side().ownMoney + " || ',' || " + side().partnerName +
                    " as r from " + l.table + " order by id)) || '#' || (select count(*) from " + l.allocations +
                    ") || '#' || (select group_concat(" + side().balance + ", ',') from " + side().partnerTable +
                    ") || '#' || (select group_concat(dqje, ',') from Settlement)");
    }

    VoucherAnswer post(const std::vector<std::string>& ticked, double amount, double discount = 0, VoucherSpec v = {})
    {
        if (v.partnerId.empty()) v.partnerId = "K1", v.partnerName = "王芳";
        v.amount = amount;
        v.discount = discount;
        std::vector<ListedDocument> docs;
        for (const auto& id : ticked) docs.push_back({id, true});
        return testing_support::postVoucher(server.port(), side(), v, docs);
    }

    testing_support::TestServer server;
    testing_support::ShopSql db{server};
};

TEST_P(Settlement, AllocatesAmountAndDiscountOverTheTickedDocuments)
{
    struct Case {
        const char* name;
        std::vector<std::string> ticked;
        double amount, discount;
        std::map<std::string, double> openAfter;
        std::string allocations;
        double excess; // kept on the voucher's row as credit
    };
    const std::vector<Case> cases = {
        {"one document", {"D1"}, 200, 0, {{"D1", 0}, {"D2", 100}, {"R1", -50}}, "D1:200.00:0.00", 0},
        {"several, oldest first", {"D2", "D1"}, 250, 0, {{"D1", 0}, {"D2", 50}}, "D1:200.00:0.00 D2:50.00:0.00", 0},
        {"part of the first", {"D1", "D2"}, 120, 0, {{"D1", 80}, {"D2", 100}}, "D1:120.00:0.00", 0},
        {"a return among them is used up", {"D1", "R1"}, 150, 0, {{"D1", 0}, {"R1", 0}}, "D1:200.00:0.00 R1:-50.00:0.00", 0},
        {"credits cover part of the debts", {"D2", "R1", "V1"}, 20, 0, {{"D2", 0}, {"R1", 0}, {"V1", 0}},
         "D2:100.00:0.00 R1:-50.00:0.00 V1:-30.00:0.00", 0},
        {"an excess stays as credit", {"D2"}, 130, 0, {{"D2", 0}, {"D1", 200}}, "D2:100.00:0.00", 30},
        {"a discount settles the oldest first", {"D1", "D2"}, 280, 20, {{"D1", 0}, {"D2", 0}}, "D1:180.00:20.00 D2:100.00:0.00", 0},
        {"a discount alone", {"D3"}, 0, 20, {{"D3", 0}}, "D3:0.00:20.00", 0},
        {"credits only: money goes back", {"R1", "V1"}, -80, 0, {{"R1", 0}, {"V1", 0}, {"D1", 200}}, "R1:-50.00:0.00 V1:-30.00:0.00", 0},
        {"a debt among credits is used up", {"D3", "R1"}, -30, 0, {{"D3", 0}, {"R1", 0}}, "D3:20.00:0.00 R1:-50.00:0.00", 0},
        {"nothing listed: all of it is credit", {}, 100, 0, {{"D1", 200}}, "", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        const VoucherAnswer a = post(c.ticked, c.amount, c.discount);
        ASSERT_EQ(a.result, 0) << a.message;
        const std::string voucher = voucherId();
        ASSERT_EQ(voucher.substr(0, 2), side().numberPrefix);
        for (const auto& [id, expected] : c.openAfter) EXPECT_NEAR(open(id), expected, 1e-9) << id;
        EXPECT_EQ(allocationsOf(voucher), c.allocations);
        EXPECT_NEAR(open(voucher), -c.excess, 1e-9);
        EXPECT_NEAR(number(std::string("select ") + side().ownMoney + " from " + side().ledger.table + " where id = '" + voucher + "'"),
                    c.amount, 1e-9);
        EXPECT_NEAR(balance("K1"), 240 - c.amount - c.discount, 1e-9);
        EXPECT_NEAR(balance("K2"), 70, 1e-9);
        EXPECT_NEAR(cash(), 1000 + side().accountSign * c.amount, 1e-9);
        EXPECT_NEAR(number(std::string("select dqje from ") + side().ledger.table + " where id = '" + voucher + "'"), cash(), 1e-9);
        // The partner's balance is still what its ledger rows say.
        EXPECT_NEAR(number(std::string("select sum(") + side().ledger.due + " - " + side().ledger.paid + " - YH_je - yfk_je) from " +
                           side().ledger.table + " where " + side().ledger.partner + " = 'K1'"),
                    balance("K1"), 1e-9);
    }
}

TEST_P(Settlement, RefusedVouchersWriteNothing)
{
    VoucherSpec otherOperator;
    otherOperator.operatorName = "不在线";
    VoucherSpec noMethod;
    noMethod.settlement = "";
    VoucherSpec unknownMethod;
    unknownMethod.settlement = "金条";
    VoucherSpec noHandler;
    noHandler.handler = "";
    VoucherSpec unknownPartner;
    unknownPartner.partnerId = "K9";
    unknownPartner.partnerName = "王芳";
    const std::string money = side().moneyWord;
    struct Case {
        const char* name;
        std::vector<std::string> ticked;
        double amount, discount;
        VoucherSpec spec;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"negative amount against debts", {"D1"}, -100, 0, {}, money + "金额和优惠金额不能为负数！"},
        {"negative discount against debts", {"D1"}, 100, -10, {}, money + "金额和优惠金额不能为负数！"},
        {"negative amount with nothing listed", {}, -100, 0, {}, money + "金额和优惠金额不能为负数！"},
        {"positive amount against credits", {"R1"}, 20, 0, {}, "不能为正数！"},
        {"more back than the credits", {"R1", "V1"}, -100, 0, {}, money + "金额不能大于选中的欠款金额！"},
        {"discount above the open amount", {"D3"}, 0, 30, {}, "优惠金额不能大于选中单据的欠款总额"},
        {"discount with nothing listed", {}, 50, 10, {}, "优惠金额不能大于选中单据的欠款总额"},
        {"amount and discount zero", {"D1"}, 0, 0, {}, "付款金额与优惠金额不能同时为零！"},
        {"another partner's document", {"D1", "O1"}, 270, 0, {}, "单据[O1]不是该"},
        {"a settled document", {"S0"}, 80, 0, {}, "单据[S0]不是该"},
        {"an unknown partner", {}, 10, 0, unknownPartner, "[K9]不存在"},
        {"no payment method", {"D1"}, 10, 0, noMethod, "请选择付款方式！"},
        {"an unknown payment method", {"D1"}, 10, 0, unknownMethod, "付款方式[金条]不存在"},
        {"no handler", {"D1"}, 10, 0, noHandler, "请选择经办人！"},
        {"an operator not logged in here", {"D1"}, 10, 0, otherOperator, "没有在本程序登录"},
    };
    const std::string before = everything();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VoucherAnswer a = post(c.ticked, c.amount, c.discount, c.spec);
        EXPECT_EQ(a.result, 1);
        EXPECT_NE(a.message.find(c.message), std::string::npos) << a.message;
        EXPECT_EQ(everything(), before);
    }
    // Listed rows of which none is ticked.
    VoucherSpec v;
    v.partnerId = "K1";
    v.amount = 50;
    const VoucherAnswer a = testing_support::postVoucher(server.port(), side(), v, {{"D1", false}, {"D2", false}});
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.message, std::string("请选择要") + money + "的单据！");
    EXPECT_EQ(everything(), before);
}

TEST_P(Settlement, AnOperatorWithoutTheRightIsRefused)
{
    const std::string module = side().ledger.table == std::string("PJ_CK") ? "U_Sale" : "U_Purchase";
    sql("insert into Users (id, U_Name, " + module + ") values ('07', '小周', '1111110')");
    ASSERT_TRUE(testing_support::loginOperator(server.port(), "小周"));
    VoucherSpec v;
    v.operatorName = "小周";
    const VoucherAnswer a = post({"D1"}, 100, 0, v);
    EXPECT_EQ(a.result, 1);
    EXPECT_NE(a.message.find(std::string("没有添加") + side().voucherWord), std::string::npos) << a.message;
}

// The header's id says whose account is settled; a name typed afterwards is not stored.
TEST_P(Settlement, ThePartnerIdDecidesWhoseAccountIsSettled)
{
    VoucherSpec v;
    v.partnerId = "K1";
    v.partnerName = "李娜";
    ASSERT_EQ(post({"D1"}, 200, 0, v).result, 0);
    const std::string voucher = voucherId();
    EXPECT_EQ(text(std::string("select ") + side().ledger.partner + " || ' ' || " + side().partnerName + " from " + side().ledger.table +
                   " where id = '" + voucher + "'"),
              "K1 王芳");
    EXPECT_NEAR(balance("K1"), 40, 1e-9);
    EXPECT_NEAR(balance("K2"), 70, 1e-9);
}

TEST_P(Settlement, DeletingAVoucherUndoesExactlyWhatItWrote)
{
    struct Case {
        const char* name;
        std::vector<std::string> ticked;
        double amount, discount;
    };
    const std::vector<Case> cases = {
        {"debts, a return, a discount and an excess", {"D1", "D2", "R1"}, 260, 15},
        {"credits paid back", {"D3", "R1", "V1"}, -60, 0},
        {"all of it credit", {}, 75, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        const std::string before = everything();
        ASSERT_EQ(post(c.ticked, c.amount, c.discount).result, 0);
        const std::string voucher = voucherId();
        ASSERT_NE(everything(), before);
        const VoucherAnswer d = testing_support::deleteVoucher(server.port(), side().deleteMethod, voucher);
        ASSERT_EQ(d.result, 0) << d.message;
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(allocationsOf(voucher), "");
    }
}

TEST_P(Settlement, DeletingIsRefusedForOtherDocumentsAndForCreditAlreadyUsed)
{
    const std::string word = side().voucherWord;
    VoucherAnswer d = testing_support::deleteVoucher(server.port(), side().deleteMethod, "D1");
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.message, "非" + word + "不能删除，请选择" + word + "！");
    d = testing_support::deleteVoucher(server.port(), side().deleteMethod, "NOPE");
    EXPECT_EQ(d.result, 1);
    EXPECT_NE(d.message.find("不存在"), std::string::npos);

    // An excess of 30 on D2, then a second voucher that uses that credit.
    ASSERT_EQ(post({"D2"}, 130).result, 0);
    const std::string first = voucherId();
    ASSERT_EQ(post({"D1", first}, 170).result, 0);
    const std::string before = everything();
    d = testing_support::deleteVoucher(server.port(), side().deleteMethod, first);
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.message, "该" + word + "的预付款已经被其他单据使用，不能删除！");
    EXPECT_EQ(everything(), before);

    // An operator who may not keep the partners' accounts may not delete.
    const std::string module = side().ledger.table == std::string("PJ_CK") ? "U_Sale" : "U_Purchase";
    sql("insert into Users (id, U_Name, " + module + ") values ('07', '小周', '1111101')");
    ASSERT_TRUE(testing_support::loginOperator(server.port(), "小周"));
    d = testing_support::deleteVoucher(server.port(), side().deleteMethod, voucherId(), "小周");
    EXPECT_EQ(d.result, 1);
    EXPECT_NE(d.message.find("往来账务"), std::string::npos) << d.message;
}

TEST_P(Settlement, AVoucherSentTwiceWithItsKeyIsPostedOnce)
{
    VoucherSpec v;
    v.docKey = "screen-key-1";
    ASSERT_EQ(post({"D1"}, 100, 0, v).result, 0);
    const std::string after = everything();
    ASSERT_EQ(post({"D1"}, 100, 0, v).result, 0);
    EXPECT_EQ(everything(), after);
    EXPECT_NEAR(balance("K1"), 140, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(BothSides, Settlement, ::testing::Values(&engine::posting::kReceiptSide, &engine::posting::kPaymentSide),
                         [](const auto& info) { return std::string(info.param->postMethod); });

// A sale that deducts a prepayment uses a receipt's credit: the receipt can no longer be deleted.
TEST(SettlementCredit, AReceiptWhoseCreditASaleUsedCannotBeDeleted)
{
    testing_support::TestServer server;
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
    const testing_support::ShopSql db(server);
    auto sql = [&](const std::string& text) { db.exec(text); };
    sql("insert into PartBasic (P_ID, P_Name, P_Unit, Kc_SP) values ('P9', '服务', '次', 1)");
    sql("insert into CustomerBasic (C_ID, C_Name) values ('K1', '王芳')");
    VoucherSpec v;
    v.partnerId = "K1";
    v.amount = 100;
    ASSERT_EQ(testing_support::postVoucher(server.port(), engine::posting::kReceiptSide, v, {}).result, 0);
    const std::string receipt = db.text("select id from PJ_CK where Dj_zt = 3");

    testing_support::SaleHeaderSpec h;
    h.customerId = "K1";
    h.customerName = "王芳";
    h.prepayment = 60;
    h.due = 60;
    const auto sale = testing_support::postSaleDocument(server.port(), {{"P9", 60, 1}}, h);
    ASSERT_EQ(sale.result, 0) << sale.message;

    const VoucherAnswer d = testing_support::deleteVoucher(server.port(), "Delete_Skd", receipt);
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.message, "该收款单的预付款已经被其他单据使用，不能删除！");
}

} // namespace
