// Save_HyXs on the real server: what the server itself refuses of a till sale (a split that does not
// add up or has the wrong sign, stored value or points without a member or beyond the member's
// balance, short stock, an operator not logged in), each leaving nothing behind; a sale key sent
// twice posting once; the member's counted-service card uses taken with the sale; and a sale the till
// made offline and uploads, booked as it happened whatever changed meanwhile, unless only a broken or
// forged till could have sent it.
#include "support/shop_sql.h"
#include "support/test_server.h"
#include "support/till_sale_packets.h"

#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using testing_support::TillHeaderSpec;
using testing_support::TillLineSpec;

namespace {

class TillSaleMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        sql("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P010', '学饮杯', '个');"
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P010', '主仓库', 1, 40);"
            "insert into Member_Type (M_T_Name, M_T_Jf) values ('普通会员', 10);"
            "insert into Member (M_ID, M_Name, M_Type, M_Integral, M_Money) values ('M1', '李娜', '普通会员', 5000, 30);"
            "update Member_JF set jf_zt = 1, jfxf = 100;"
            "update Sys_Setup set Fkc = 0;");
    }
    void sql(const std::string& text) { shop.exec(text); }
    std::string text(const std::string& query) { return shop.text(query); }
    std::string state()
    {
        return text("select (select group_concat(Part_SL) from Stock) || '|' || (select count(*) from StockChange) || '|' || "
                    "(select count(*) from PJ_CK) || '|' || (select M_Integral || ':' || M_Money from Member) || '|' || "
                    "(select count(*) from PostedDocumentKey)");
    }

    testing_support::TestServer server;
    testing_support::ShopSql shop{server};
};

TillHeaderSpec Cash(double amount)
{
    TillHeaderSpec h;
    h.due = h.received = h.cash = amount;
    return h;
}
TillHeaderSpec Member(TillHeaderSpec h)
{
    h.memberId = "M1";
    h.memberName = "李娜";
    return h;
}

struct TillSaleRefusalCase {
    const char* what;
    TillHeaderSpec header;
    double quantity;
    const char* client;
    const char* message;
};

class TillSaleRefusals : public TillSaleMethods, public ::testing::WithParamInterface<TillSaleRefusalCase> {};

TEST_P(TillSaleRefusals, AnswerTheReasonAndLeaveNothing)
{
    const TillSaleRefusalCase& c = GetParam();
    const std::string before = state();
    const auto a = testing_support::postTillSale(server.port(), {{"P010", 86.5, c.quantity}}, c.header, c.client);
    ASSERT_EQ(a.status, 200) << c.what;
    EXPECT_NE(a.result, 0) << c.what;
    EXPECT_NE(a.message.find(c.message), std::string::npos) << c.what << ": " << a.message;
    EXPECT_EQ(state(), before) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TillSaleRefusals,
    ::testing::Values(
        TillSaleRefusalCase{"channels short of the amount received", [] { auto h = Cash(86.5); h.cash = 50; return h; }(), 1, "drovik-TEST",
                    "付款金额与实收金额不符"},
        TillSaleRefusalCase{"a channel of the wrong sign", [] { auto h = Cash(86.5); h.cash = 96.5; h.bankCard = -10; return h; }(), 1,
                    "drovik-TEST", "付款金额的正负与应收金额不符"},
        TillSaleRefusalCase{"stored value without a member", [] { auto h = Cash(86.5); h.cash = 0; h.storedValue = 86.5; return h; }(), 1,
                    "drovik-TEST", "没有会员的销售不能用储值卡或积分付款"},
        TillSaleRefusalCase{"stored value beyond the balance",
                    [] { auto h = Member(Cash(86.5)); h.cash = 46.5; h.storedValue = 40; return h; }(), 1, "drovik-TEST",
                    "储值卡内余额不足"},
        TillSaleRefusalCase{"points beyond the member's", [] { auto h = Member(Cash(86.5)); h.cash = 26.5; h.points = 60; return h; }(), 1,
                    "drovik-TEST", "会员积分不足"},
        TillSaleRefusalCase{"an unknown member", [] { auto h = Member(Cash(86.5)); h.memberId = "MX"; return h; }(), 1, "drovik-TEST",
                    "会员[MX]不存在"},
        TillSaleRefusalCase{"more than the stock", Cash(173), 2, "drovik-TEST", "[学饮杯]库存数量小于销售数量。"},
        TillSaleRefusalCase{"an operator who did not log in from this program", Cash(86.5), 1, "drovik-OTHER", "没有在本程序登录"}), testing_support::NamedBy<&TillSaleRefusalCase::what>());

TEST_F(TillSaleMethods, ASaleKeySentTwicePostsOnceAndAnswersTheFirstNumber)
{
    TillHeaderSpec h = Member(Cash(86.5));
    h.key = "drovik-TILL-7";
    const auto first = testing_support::postTillSale(server.port(), {{"P010", 86.5, 1}}, h);
    ASSERT_EQ(first.result, 0) << first.message;
    const auto again = testing_support::postTillSale(server.port(), {{"P010", 86.5, 1}}, h);
    ASSERT_EQ(again.result, 0) << again.message;
    EXPECT_EQ(again.number, first.number);
    EXPECT_EQ(text("select count(*) || '|' || (select Part_SL from Stock) || '|' || (select M_Integral from Member) from PJ_CK"),
              "1|0.0|5008"); // 86.50 at 10 a point
    EXPECT_EQ(text("select XS_CB || '|' || jf || '|' || C_id from PJ_CK"), "40.0|8.0|M1");
}

// With the shipped synchronous mode each batch's log is flushed after its commit, outside the write lock;
// a key sent again meanwhile, answered before the write queue, waits for that flush and gets the same number.
TEST(TillSaleFlushedCommits, OneKeySentSeveralTimesAtOncePostsOnceAndEveryAnswerHasItsNumber)
{
    testing_support::TestServer server([](server::ServerOptions& o) { o.synchronous.reset(); });
    ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
    testing_support::ShopSql shop{server};
    shop.exec("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P010', '学饮杯', '个');"
              "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P010', '主仓库', 10, 40);");
    TillHeaderSpec h = Cash(86.5);
    h.key = "drovik-TILL-flushed";
    std::vector<testing_support::SaveAnswer> answers(6);
    std::vector<std::thread> tills;
    for (auto& answer : answers)
        tills.emplace_back([&] { answer = testing_support::postTillSale(server.port(), {{"P010", 86.5, 1}}, h); });
    for (auto& t : tills) t.join();
    for (const auto& answer : answers) {
        EXPECT_EQ(answer.result, 0) << answer.message;
        EXPECT_EQ(answer.number, answers.front().number);
    }
    EXPECT_EQ(shop.text("select count(*) || '|' || (select Part_SL from Stock) || '|' || group_concat(id) from PJ_CK"),
              "1|9.0|" + answers.front().number);
}

// A posted sale's key is answered before the write queue; the answer still needs the operator's login.
TEST_F(TillSaleMethods, ASaleKeySentAgainFromAProgramNotLoggedInIsRefusedWithoutItsNumber)
{
    TillHeaderSpec h = Cash(86.5);
    h.key = "drovik-TILL-8";
    const auto first = testing_support::postTillSale(server.port(), {{"P010", 86.5, 1}}, h);
    ASSERT_EQ(first.result, 0) << first.message;
    const auto stranger = testing_support::postTillSale(server.port(), {{"P010", 86.5, 1}}, h, "drovik-OTHER");
    EXPECT_EQ(stranger.result, 1);
    EXPECT_NE(stranger.message.find("没有在本程序登录"), std::string::npos) << stranger.message;
    EXPECT_NE(stranger.number, first.number);
}

// --- sales made offline and uploaded ---------------------------------------------------------------

// A member whose card moves by spending (zdsj) is moved by the sale to the type whose range the spending
// has entered; one still within its type's range, or whose card does not move, keeps its type.
struct MemberTypeCase {
    const char* what;
    double spentBefore;
    int movesBySpending;
    const char* type;
};

class TillSaleMemberTypes : public TillSaleMethods, public ::testing::WithParamInterface<MemberTypeCase> {};

TEST_P(TillSaleMemberTypes, FollowTheSpendingOfTheSale)
{
    const MemberTypeCase& c = GetParam();
    sql("update Member_Type set sx = 0, xx = 1000 where M_T_Name = '普通会员';"
        "insert into Member_Type (M_T_Name, M_T_Jf, sx, xx) values ('银卡会员', 10, 1000, 5000);"
        "update Member set M_Consume = " + std::to_string(c.spentBefore) + ", zdsj = " + std::to_string(c.movesBySpending) +
        " where M_ID = 'M1'");
    const auto a = testing_support::postTillSale(server.port(), {{"P010", 86.5, 1}}, Member(Cash(86.5)));
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(text("select M_Type || '|' || M_Consume from Member where M_ID = 'M1'"),
              std::string(c.type) + "|" + text("select " + std::to_string(c.spentBefore) + " + 86.5"));
    // The type's index finds the member under its type, and only there.
    EXPECT_EQ(text("select group_concat(M_ID) from Member indexed by Member_by_type where M_Type = '" + std::string(c.type) + "'"), "M1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TillSaleMemberTypes,
    ::testing::Values(MemberTypeCase{"spending within its type's range", 800, 1, "普通会员"},
                      MemberTypeCase{"spending entering the next type's range", 950, 1, "银卡会员"},
                      MemberTypeCase{"a card that does not move by spending", 950, 0, "普通会员"}),
    testing_support::NamedBy<&MemberTypeCase::what>());

class UploadedTillSales : public TillSaleMethods {
protected:
    void SetUp() override
    {
        TillSaleMethods::SetUp();
        today = text("select date('now', 'localtime')");
    }
    // The sale as the till's upload sends it: made this morning at the till, under its own number.
    TillHeaderSpec Uploaded(TillHeaderSpec h)
    {
        h.uploader = "admin";
        h.tillNumber = "LS" + today.substr(0, 4) + today.substr(5, 2) + today.substr(8, 2) + "01-5001";
        h.date = today + " 09:30:00";
        h.key = "upload-T9-" + h.tillNumber;
        return h;
    }
    std::string today;
};

// Another till spent the card and the points, and sold the last cup, while this one sold offline: the
// sale is booked all the same, the card and the points left negative, and the answer says so.
TEST_F(UploadedTillSales, ASaleMadeOfflineIsBookedWhateverWasSpentMeanwhileAndTheAnswerSaysWhat)
{
    TillHeaderSpec h = Uploaded(Member(Cash(173)));
    h.storedValue = 40; // the card holds 30
    h.points = 60;      // 6,000 points at 100 a yuan; the member has 5,000
    h.cash = 73;
    const auto a = testing_support::postTillSale(server.port(), {{"P010", 86.5, 2}}, h); // one cup in stock
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_NE(a.message.find("已入账"), std::string::npos) << a.message;
    EXPECT_NE(a.message.find("会员[M1]储值卡余额不足：余额30.00元，本单储值卡付款40.00元，储值卡余额记为-10.00元"), std::string::npos)
        << a.message;
    EXPECT_NE(a.message.find("会员[M1]积分不足：现有积分5000，本单使用积分6000"), std::string::npos) << a.message;
    EXPECT_NE(a.message.find("商品[学饮杯]库存不足，销售后库存为-1"), std::string::npos) << a.message;
    EXPECT_EQ(text("select M_Money from Member"), "-10.0");
    EXPECT_EQ(text("select M_Integral = 5000 - 6000 + (select jf from PJ_CK) from Member"), "1");
    EXPECT_EQ(text("select Part_SL from Stock"), "-1.0");
    EXPECT_EQ(text("select id || '|' || POS_ID || '|' || Date_Time || '|' || FK_Czk || '|' || XF_Jf from PJ_CK"),
              a.number + "|" + h.tillNumber + "|" + today + " 09:30:00|40.0|6000.0");

    // Sent again (its answer lost), it is answered with the first number and posts nothing more.
    const auto again = testing_support::postTillSale(server.port(), {{"P010", 86.5, 2}}, h);
    ASSERT_EQ(again.result, 0) << again.message;
    EXPECT_EQ(again.number, a.number);
    EXPECT_EQ(text("select count(*) || '|' || (select M_Money from Member) || '|' || (select Part_SL from Stock) from PJ_CK"), "1|-10.0|-1.0");
}

TEST_F(UploadedTillSales, ASaleThatFoundNothingAmissIsAnsweredWithoutANote)
{
    const auto a = testing_support::postTillSale(server.port(), {{"P010", 86.5, 1}}, Uploaded(Member(Cash(86.5))));
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(a.message, "");
    EXPECT_EQ(text("select Part_SL || '|' || (select M_Money from Member) from Stock"), "0.0|30.0");
}

struct ForgedUpload {
    const char* what;
    std::function<void(TillHeaderSpec&, TillLineSpec&)> forge;
    const char* message;
};

void PrintTo(const ForgedUpload& c, std::ostream* os) { *os << c.what; }

class ForgedUploads : public UploadedTillSales, public ::testing::WithParamInterface<ForgedUpload> {};

// What no sound till sends is refused with its reason, and nothing of it is booked.
TEST_P(ForgedUploads, AreRefusedWithTheirReasonAndLeaveNothing)
{
    TillHeaderSpec h = Uploaded(Member(Cash(86.5)));
    TillLineSpec line{"P010", 86.5, 1};
    GetParam().forge(h, line);
    const std::string before = state();
    const auto a = testing_support::postTillSale(server.port(), {line}, h);
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.result, 1);
    EXPECT_NE(a.message.find(GetParam().message), std::string::npos) << a.message;
    EXPECT_EQ(state(), before);
    EXPECT_EQ(text("select count(*) from PJ_CK"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForgedUploads,
    ::testing::Values(
        ForgedUpload{"a cashier who is no operator", [](TillHeaderSpec& h, TillLineSpec&) { h.operatorName = "不存在的收银员"; },
                     "收银员[不存在的收银员]不是本账套的操作员，不能保存！"},
        ForgedUpload{"a sale after the server's next day", [](TillHeaderSpec& h, TillLineSpec&) { h.date = "2099-01-01 10:00:00"; },
                     "上传的销售单日期[2099-01-01 10:00:00]晚于服务器日期，不能保存！"},
        ForgedUpload{"a sale before the account set was made", [](TillHeaderSpec& h, TillLineSpec&) { h.date = "1999-01-01 10:00:00"; },
                     "上传的销售单日期[1999-01-01 10:00:00]早于账套建立的日期"},
        ForgedUpload{"a product that does not exist", [](TillHeaderSpec&, TillLineSpec& l) { l.productId = "PX"; }, "商品[PX]不存在"},
        ForgedUpload{"a member that does not exist", [](TillHeaderSpec& h, TillLineSpec&) { h.memberId = "MX"; }, "会员[MX]不存在"}),
    testing_support::NamedBy<&ForgedUpload::what>());

// A till's clock a little ahead of the server's: a sale of the server's next day is still taken.
TEST_F(UploadedTillSales, ASaleOfTheServersNextDayIsTaken)
{
    TillHeaderSpec h = Uploaded(Cash(86.5));
    h.date = text("select date('now', 'localtime', '+1 day')") + " 00:10:00";
    const auto a = testing_support::postTillSale(server.port(), {{"P010", 86.5, 1}}, h);
    EXPECT_EQ(a.result, 0) << a.message;
}

class TillSaleCountedServiceUses : public TillSaleMethods {
protected:
    void SetUp() override
    {
        TillSaleMethods::SetUp();
        sql("insert into PartBasic (P_ID, P_Name, P_Unit) values ('S001', '婴儿游泳', '次');"
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('S001', '主仓库', 10, 0);"
            "insert into Member (M_ID, M_Name, M_Type) values ('M2', '王芳', '普通会员');"
            "insert into M_JckjfMx (id, Jckjf_ID, P_ID, M_ID, KyCs, SyCs) values (7, 'JC1', 'S001', 'M1', 5, 2), "
            "(8, 'JC2', 'S001', 'M2', 5, 5);");
    }
    std::string usesLeft() { return text("select group_concat(SyCs, ',') from (select SyCs from M_JckjfMx order by id)"); }
};

TEST_F(TillSaleCountedServiceUses, ASaleWithACardUsePostsAndLowersTheUsesLeft)
{
    const auto a = testing_support::postTillSale(server.port(), {{"P010", 86.5, 1}, {"S001", 0, 2, 1, {}, 7}}, Member(Cash(86.5)));
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(usesLeft(), "0,5");
    EXPECT_EQ(text("select count(*) from StockChange where id = '" + a.number + "'"), "2");
}

struct CardUseRefusal {
    const char* what;
    const char* memberId;
    long long item;
    double quantity;
    const char* message;
};

class TillSaleCardUseRefusals : public TillSaleCountedServiceUses, public ::testing::WithParamInterface<CardUseRefusal> {};

TEST_P(TillSaleCardUseRefusals, RefuseTheWholeSaleAndLeaveNothing)
{
    const CardUseRefusal& c = GetParam();
    TillHeaderSpec h = Cash(86.5);
    h.memberId = c.memberId;
    const std::string before = state() + "|" + usesLeft();
    const auto a = testing_support::postTillSale(server.port(), {{"P010", 86.5, 1}, {"S001", 0, c.quantity, 1, {}, c.item}}, h);
    ASSERT_EQ(a.status, 200) << c.what;
    EXPECT_NE(a.result, 0) << c.what;
    EXPECT_NE(a.message.find(c.message), std::string::npos) << c.what << ": " << a.message;
    EXPECT_EQ(state() + "|" + usesLeft(), before) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TillSaleCardUseRefusals,
    ::testing::Values(CardUseRefusal{"more uses than are left", "M1", 7, 3, "剩余次数不足"},
                      CardUseRefusal{"another member's card", "M1", 8, 1, "不属于该会员"},
                      CardUseRefusal{"a card use without a member", "", 7, 1, "不属于该会员"},
                      CardUseRefusal{"a card item that does not exist", "M1", 99, 1, "计次项目不存在"}), testing_support::NamedBy<&CardUseRefusal::what>());

} // namespace
