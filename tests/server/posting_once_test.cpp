// The member, money and held-sale postings sent twice on the real server: one key posts once per
// method and calling program, a repeat of the same packets answers the first posting, a repeat that
// carries something else is refused, and another program's key of the same text is its own.
#include "support/case_names.h"
#include "support/rpc_client.h"
#include "support/shop_sql.h"
#include "support/test_server.h"
#include "support/till_sale_packets.h"

#include "engine/packet/packet_codec.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "engine/posting/till_hold_posting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::FieldType;
using nlohmann::json;

// Two program names that both log on in the fixtures. A key belongs to the program that sent it,
// so the second name is used to send the same key text as a separate document.
constexpr const char* kOnceClient = "drovik-ONCE";
constexpr const char* kOnceOtherClient = "drovik-ONCE-OTHER";

engine::Value onceMoney(double v) { return engine::Money::fromDouble(v); }

// A one-row packet of (name, type, value) cells, readable as a hand-written client would send it.
json onceRow(const std::vector<std::tuple<const char*, FieldType, engine::Value>>& cells)
{
    engine::Packet p;
    engine::Row row;
    for (const auto& [name, type, value] : cells) {
        // String fields are given a width of 100 and other types 0, so text cells in these packets
        // should stay within 100 characters.
        p.fields.push_back({name, type, type == FieldType::String ? 100 : 0});
        row.push_back(value);
    }
    p.rows.push_back(std::move(row));
    return engine::packetToReadableJson(p);
}

// What each method is sent, given the key and an amount (the amount changes between a repeat and a
// different document), and the query that counts what it booked.
struct OnceCase {
    std::string what;
    std::string method;
    // Must build equal packets for equal arguments, since a repeat is made by calling it again.
    // That is why the builders write fixed dates and not the current time. An empty key stands for
    // a program that sends none.
    std::function<json(const std::string& key, double amount)> params;
    std::string booked; // SQL: one figure that grows with every posting
};

// The amount goes into ssje alone and yhje stays 0. The key travels as Doc_Key in the same row as
// the data.
json onceTopUp(const std::string& key, double amount)
{
    return {"shop", "", "",
            onceRow({{"m_id", FieldType::String, std::string("1001")}, {"ssje", FieldType::Money, onceMoney(amount)},
                     {"yhje", FieldType::Money, onceMoney(0)}, {"u_name", FieldType::String, std::string("admin")},
                     {"bz", FieldType::String, std::string("交费")}, {"fkfs", FieldType::String, std::string("现金")},
                     {"Chain_ID", FieldType::String, std::string("01")}, {"Doc_Key", FieldType::String, key}})};
}

json oncePoints(const std::string& key, double amount)
{
    return {"shop", "",
            onceRow({{"M_id", FieldType::String, std::string("1001")}, {"M_Integral", FieldType::Integer, std::int64_t(amount)},
                     {"Integral_bz", FieldType::String, std::string("活动")}, {"U_Name", FieldType::String, std::string("admin")},
                     {"Doc_Key", FieldType::String, key}})};
}

// Shared by the purchase and the refund. The key sits in this header and not in the line, and the
// amount is both due and paid, so nothing stays owing.
json onceCountedHeader(const std::string& key, double amount)
{
    return onceRow({{"Uses_ID", FieldType::String, std::string("1")}, {"U_Name", FieldType::String, std::string("admin")},
                    {"M_ID", FieldType::String, std::string("1001")}, {"Ysje", FieldType::Money, onceMoney(amount)},
                    {"Ssje", FieldType::Money, onceMoney(amount)}, {"Settlement", FieldType::String, std::string("现金")},
                    {"CzkFk", FieldType::Boolean, false}, {"Chain_ID", FieldType::String, std::string("01")},
                    {"Bz", FieldType::String, std::string("计次")}, {"Doc_Key", FieldType::String, key}});
}

// One line for service S1, which SetUp creates. Cs stays 1 whatever the amount, so between two
// amounts just the money differs, here and in the header.
json onceCountedPurchase(const std::string& key, double amount)
{
    return {"shop", "", "", onceCountedHeader(key, amount),
            onceRow({{"P_ID", FieldType::String, std::string("S1")}, {"Cs", FieldType::Integer, std::int64_t{1}},
                     {"zje", FieldType::Money, onceMoney(amount)}, {"Bz", FieldType::String, std::string()}})};
}

// The line names no service, and its Tcs and ID are 0, so the refund consists of money alone. Its
// effect is therefore looked for in the cash account and the number of M_Jckjf rows.
json onceCountedRefund(const std::string& key, double amount)
{
    return {"shop", "", "", onceCountedHeader(key, amount),
            onceRow({{"P_ID", FieldType::String, std::string()}, {"Tcs", FieldType::Integer, std::int64_t{0}},
                     {"zje", FieldType::Money, onceMoney(amount)}, {"Bz", FieldType::String, std::string()},
                     {"ID", FieldType::Integer, std::int64_t{0}}})};
}

json onceExpense(const std::string& key, double amount)
{
    return {"shop", "",
            onceRow({{"add", FieldType::Integer, std::int64_t{0}}, {"mc", FieldType::String, std::string("房租")},
                     {"je", FieldType::Money, onceMoney(amount)}, {"rq", FieldType::String, std::string("2026-12-10")},
                     {"Personnel_Name", FieldType::String, std::string("张丽")}, {"Settlement", FieldType::String, std::string("现金")},
                     {"bz", FieldType::String, std::string()}, {"zt", FieldType::Integer, std::int64_t{0}},
                     {"U_Name", FieldType::String, std::string("admin")}, {"Chain_name", FieldType::String, std::string("总店")},
                     {"id", FieldType::Integer, std::int64_t{0}}, {"Doc_Key", FieldType::String, key}})};
}

json onceDeposit(const std::string& key, double amount)
{
    return {"shop", "",
            onceRow({{"mc", FieldType::String, std::string("现金")}, {"je", FieldType::Money, onceMoney(amount)},
                     {"rq", FieldType::String, std::string("2026-12-10")}, {"Personnel_Name", FieldType::String, std::string("张丽")},
                     {"bz", FieldType::String, std::string()}, {"U_Name", FieldType::String, std::string("admin")},
                     {"sm", FieldType::String, std::string()}, {"t_id", FieldType::String, std::string()},
                     {"Chain_name", FieldType::String, std::string()}, {"Doc_Key", FieldType::String, key}})};
}

// The two amounts mirror each other: 40 is sent as -40 for 现金 and 40 for 银行. Both accounts must
// exist, and SetUp provides them.
json onceTransfer(const std::string& key, double amount)
{
    return {"shop", "",
            onceRow({{"mc_c", FieldType::String, std::string("现金")}, {"mc_r", FieldType::String, std::string("银行")},
                     {"je_c", FieldType::Money, onceMoney(-amount)}, {"je_r", FieldType::Money, onceMoney(amount)},
                     {"rq", FieldType::String, std::string("2026-12-10")}, {"Personnel_Name", FieldType::String, std::string("张丽")},
                     {"bz", FieldType::String, std::string()}, {"U_Name", FieldType::String, std::string("admin")},
                     {"sm", FieldType::String, std::string()}, {"t_id", FieldType::String, std::string()},
                     {"Chain_name", FieldType::String, std::string()}, {"Doc_Key", FieldType::String, key}})};
}

json onceHold(const std::string& key, double amount)
{
    engine::Packet header;
    header.fields = engine::posting::tillHoldHeaderFields();
    // The cells follow the order of tillHoldHeaderFields without naming the fields, so a change to
    // that list has to be repeated here. The key comes last, and 41 is the zt by which the case's
    // query finds held sales.
    header.rows.push_back({std::string(), std::string(), std::string("2026-12-10"), std::string("主仓库"), std::string(),
                           std::string("现金"), std::string("前台挂单"), std::string("admin"), std::string("01"), std::string("01"),
                           false, std::string(), std::int64_t{41}, std::string(), key});
    // The amount appears in the line and not in the header. A repeat with 50 in place of 40 thus
    // has an identical header, and it can be refused only if the lines are compared too.
    return {"shop", "", engine::packetToJson(testing_support::tillLinePacket({{"G1", amount, 1}})), engine::packetToJson(header)};
}

class PostingOnce : public ::testing::TestWithParam<OnceCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        // Cash may already have a row, so it is inserted if absent and then set to 1000 either
        // way. The member starts with 100 in money and 50 points.
        sql.exec("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 1, 1);"
                 "insert into Member (M_ID, M_Name, M_Type, M_Money, M_Integral, M_Consume) values ('1001', '周小丫', '普通', 100, 50, 0);"
                 "insert or ignore into Settlement (Settlement, S_Money, dqje) values ('现金', 0, 0);"
                 "update Settlement set dqje = 1000 where Settlement = '现金';"
                 "insert into Settlement (Settlement, S_Money, dqje) values ('银行', 0, 0);"
                 "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Kc_SP) values ('S1', '游泳', '次', 30, 1);"
                 "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Kc_SP) values ('G1', '奶粉', '罐', 200, 0);");
        // Both programs log on before anything is posted, so a later refusal comes from the key
        // and not from a missing logon.
        for (const char* client : {kOnceClient, kOnceOtherClient})
            ASSERT_EQ(testing_support::callMethod(server.port(), "czydl", {"shop", "", "admin", client, 61}, client).result, 0);
    }
    testing_support::MethodAnswer send(const json& params, const std::string& client = kOnceClient)
    {
        return testing_support::callMethod(server.port(), GetParam().method, params, client);
    }
    // Read as text and compared just for equal or different, so the cases can join unlike figures
    // into one string.
    std::string booked() { return sql.text(GetParam().booked); }

    // The server must stay declared before the SQL helper, which is built from it: members are
    // constructed in this order and destroyed in reverse.
    testing_support::TestServer server;
    testing_support::ShopSql sql{server};
};

TEST_P(PostingOnce, ARepeatPostsOnceAndAnswersTheFirstPosting)
{
    const std::string before = booked();
    const auto first = send(GetParam().params("{key-1}", 40));
    ASSERT_EQ(first.result, 0) << first.message;
    const std::string once = booked();
    // Without this check a method that answers 0 but books nothing would pass the rest of the
    // test.
    EXPECT_NE(once, before);

    // The packets are built afresh from the same key and amount, as a program would resend them
    // after losing the answer.
    const auto again = send(GetParam().params("{key-1}", 40));
    EXPECT_EQ(again.result, 0) << again.message;
    EXPECT_EQ(again.out, first.out) << "the first posting's number or row";
    EXPECT_EQ(booked(), once);

    // The same key with other figures is a different document: refused, never answered as the first.
    const auto other = send(GetParam().params("{key-1}", 50));
    EXPECT_EQ(other.result, 1);
    EXPECT_EQ(other.message, "该单据已经保存过，这次发送的内容与保存的不同，不能再保存！请关闭窗口后查询核对。");
    EXPECT_EQ(booked(), once);

    // Another program's key of the same text and a new key of this one post their own documents.
    ASSERT_EQ(send(GetParam().params("{key-1}", 40), kOnceOtherClient).result, 0);
    // Taken again after the other program's posting, so that the last comparison measures what
    // key-2 adds and nothing else.
    const std::string twice = booked();
    EXPECT_NE(twice, once);
    ASSERT_EQ(send(GetParam().params("{key-2}", 40)).result, 0);
    EXPECT_NE(booked(), twice);
}

// An empty key must not be treated as a key that repeats: two identical sends are two documents.
TEST_P(PostingOnce, WithoutAKeyEverySendPosts)
{
    ASSERT_EQ(send(GetParam().params("", 40)).result, 0);
    const std::string once = booked();
    ASSERT_EQ(send(GetParam().params("", 40)).result, 0);
    EXPECT_NE(booked(), once);
}

// Most queries join a row count with an amount, so a repeat that added a row without money, or
// money without a row, would still change the text. The transfer reads 银行, the receiving side. A
// held sale is counted by distinct id, because its lines share one id in TempSheet. The Member
// queries need no condition, as SetUp inserts a single member.
INSTANTIATE_TEST_SUITE_P(
    Methods, PostingOnce,
    ::testing::Values(
        OnceCase{"top_up", "hyxx_hycz", onceTopUp, "select M_Money || '/' || (select dqje from Settlement where Settlement = '现金') from Member"},
        OnceCase{"manual_points", "Update_Hyjf_BD", oncePoints, "select M_Integral || '/' || (select count(*) from M_Integral) from Member"},
        OnceCase{"counted_service_purchase", "Update_Hyjc", onceCountedPurchase, "select count(*) || '/' || sum(KyCs) from M_JckjfMx"},
        OnceCase{"counted_service_refund", "Update_Hyjc_Tf", onceCountedRefund,
                 "select count(*) || '/' || (select dqje from Settlement where Settlement = '现金') from M_Jckjf"},
        OnceCase{"expense", "Update_Money_FyZc", onceExpense, "select count(*) || '/' || (select dqje from Settlement where Settlement = '现金') from Fy_Sr_jl"},
        OnceCase{"deposit", "Update_Money_XjYh", onceDeposit, "select count(*) || '/' || (select dqje from Settlement where Settlement = '现金') from Xj_Yh_jl"},
        OnceCase{"transfer", "Update_Money_XjYh_zz", onceTransfer, "select count(*) || '/' || (select dqje from Settlement where Settlement = '银行') from Xj_Yh_jl"},
        OnceCase{"held_sale", "Save_Temp_Dj_POS", onceHold, "select count(distinct id) from TempSheet where zt = 41"}),
    testing_support::NamedBy<&OnceCase::what>());

} // namespace

namespace {

// The documents' keys are kept the same way: per calling program, and a repeat must carry what the
// first posting carried (the clock time the screen writes into the date aside).
class DocumentKeysOnce : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        for (const char* client : {kOnceClient, kOnceOtherClient})
            ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin", client));
        // 20 pieces in stock are the starting point for the figures below: 19 after the first sale
        // and 17 after the other program's.
        sql.exec("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P1', '奶粉', '罐');"
                 "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 20, 100);"
                 "update Sys_Setup set Fkc = 1");
    }
    // The key is the same in every call, so quantity, time and program are all that can set two
    // sales apart.
    testing_support::SaveAnswer sell(double quantity, const std::string& time, const std::string& client = kOnceClient)
    {
        testing_support::SaleHeaderSpec h;
        h.date = "2026-12-15 " + time;
        // Paid in full at 200 apiece, so a quantity of 2 changes the header to 400 as well as the
        // line.
        h.due = h.paid = 200 * quantity;
        h.docKey = "{sale-1}";
        return testing_support::postSaleDocument(server.port(), {{"P1", 200, quantity}}, h, client);
    }

    testing_support::TestServer server;
    testing_support::ShopSql sql{server};
};

TEST_F(DocumentKeysOnce, ASaleSentAgainAMinuteLaterPostsOnceAndOtherFiguresAreRefused)
{
    const auto first = sell(1, "10:30");
    ASSERT_EQ(first.result, 0) << first.message;
    // The date text now ends in 10:31 and no longer in 10:30. A plain comparison of the packets
    // would take this for another document and refuse it.
    const auto again = sell(1, "10:31");
    EXPECT_EQ(again.result, 0) << again.message;
    EXPECT_EQ(again.number, first.number);
    EXPECT_EQ(sql.text("select Part_SL from Stock"), "19.0");

    const auto other = sell(2, "10:31");
    EXPECT_EQ(other.result, 1);
    EXPECT_EQ(other.message, "该单据已经保存过，这次发送的内容与保存的不同，不能再保存！请关闭窗口后查询核对。");
    EXPECT_EQ(sql.text("select Part_SL from Stock"), "19.0");

    // The same quantity of 2 that was just refused is accepted here, because this program has not
    // yet used the key. Stock goes from 19 to 17.
    const auto elsewhere = sell(2, "10:32", kOnceOtherClient);
    ASSERT_EQ(elsewhere.result, 0) << elsewhere.message;
    EXPECT_NE(elsewhere.number, first.number) << "another program's key of the same text is its own";
    EXPECT_EQ(sql.text("select Part_SL from Stock"), "17.0");
}

// A till sale's key sent again is answered by a look-up on a pooled connection of the account set. The
// look-up reads its statements to their end, so that no connection keeps a read of the log standing
// (which would hold back emptying it) however often a till uploads its sales again.
TEST(RepeatedTillSaleKeys, TheirAnswersLeaveNoReadOfTheLogStanding)
{
    testing_support::TestServer server;
    ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
    testing_support::ShopSql shop{server};
    shop.exec("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P010', '学饮杯', '个');"
              "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P010', '主仓库', 10, 40);");
    testing_support::TillHeaderSpec h;
    h.due = h.received = h.cash = 86.5;
    // One key for all four sends, so the sales after the first are answered by the look-up and not
    // posted.
    h.key = "drovik-TILL-again";
    const auto first = testing_support::postTillSale(server.port(), {{"P010", 86.5, 1}}, h);
    ASSERT_EQ(first.result, 0) << first.message;
    // Several repeats, since a single one might leave its read on a connection that the next
    // request happens to use and finish.
    for (int again = 0; again < 3; ++again) {
        const auto answer = testing_support::postTillSale(server.port(), {{"P010", 86.5, 1}}, h);
        ASSERT_EQ(answer.result, 0) << answer.message;
        EXPECT_EQ(answer.number, first.number);
    }
    // Four sends took one piece: 10 - 1 = 9.
    EXPECT_EQ(shop.text("select Part_SL from Stock"), "9.0");
    // A connection of its own on the same database file, opened while the server and its pool are
    // still running. Once the server had stopped, its connections would be closed and the check
    // would prove nothing.
    server::store::Database other(server.app().accounts().find("shop")->path());
    EXPECT_EQ(other.scalar("pragma wal_checkpoint(TRUNCATE)"), "0") << "a connection still reads the log";
}

} // namespace
