// Amounts of the member and money methods on the real server: an opening balance, a top-up or a
// deposit that is beyond the range, or that would leave a card or an account beyond it, is refused and
// books nothing.
#include "support/rpc_client.h"
#include "support/shop_sql.h"
#include "support/test_server.h"

#include "engine/packet/packet_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::FieldType;
using nlohmann::json;

// Used for the login in SetUp and for each call of the fixture, so that the operator admin counts
// as logged in for the postings.
constexpr const char* kRangeClient = "drovik-RANGE";

// Packet of a member to be saved. The opening balance and the money received for it are separate
// fields, which lets a test put one out of range and leave the other at zero. Both are sent as
// plain doubles in Float fields.
json rangeMemberPacket(const std::string& id, double balance, double received)
{
    engine::Packet p;
    p.fields = {{"M_ID", FieldType::String, 50},   {"M_Name", FieldType::String, 200}, {"M_Type", FieldType::String, 100},
                {"M_Integral", FieldType::Integer, 0}, {"M_Money", FieldType::Float, 0}, {"M_Consume", FieldType::Float, 0},
                {"u_name", FieldType::String, 50}, {"Chain_ID", FieldType::String, 20}, {"ssje", FieldType::Float, 0},
                {"fkfs", FieldType::String, 20}};
    p.rows.push_back({id, std::string("周小"), std::string("普通"), std::int64_t{0}, balance, 0.0, std::string("admin"),
                      std::string("01"), received, std::string("现金")});
    return engine::packetToReadableJson(p);
}

// A top-up in cash with no bonus, so the amount paid is all that would be added to the card.
json rangeTopUp(const std::string& member, double paid)
{
    engine::Packet p;
    p.fields = {{"m_id", FieldType::String, 50}, {"ssje", FieldType::Money, 0}, {"yhje", FieldType::Money, 0},
                {"u_name", FieldType::String, 20}, {"fkfs", FieldType::String, 50}, {"Chain_ID", FieldType::String, 20}};
    p.rows.push_back({member, engine::Money::fromDouble(paid), engine::Money(), std::string("admin"), std::string("现金"), std::string("01")});
    return engine::packetToReadableJson(p);
}

// A deposit into the cash account; no member is involved, so the account's own limit is what gets
// tested.
json rangeDeposit(double amount)
{
    engine::Packet p;
    p.fields = {{"mc", FieldType::String, 50}, {"je", FieldType::Money, 0}, {"rq", FieldType::String, 20},
                {"Personnel_Name", FieldType::String, 20}, {"U_Name", FieldType::String, 20}};
    p.rows.push_back({std::string("现金"), engine::Money::fromDouble(amount), std::string("2026-12-10"), std::string("张丽"),
                      std::string("admin")});
    return engine::packetToReadableJson(p);
}

class MemberAmountRange : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        // Member 1001 starts with 900000000000, close enough to the limit for one more large
        // top-up to cross it. The cash row is created if absent and then set to 1000, so its start
        // does not depend on what the shop's data held.
        sql.exec("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 1, 1);"
                 "insert or ignore into Settlement (Settlement, S_Money, dqje) values ('现金', 0, 0);"
                 "update Settlement set dqje = 1000 where Settlement = '现金';"
                 "insert into Member (M_ID, M_Name, M_Type, M_Money, M_Integral, M_Consume) values ('1001', '周小丫', '普通', 900000000000, 0, 0)");
        ASSERT_EQ(testing_support::callMethod(server.port(), "czydl", {"shop", "", "admin", kRangeClient, 61}, kRangeClient).result, 0);
    }
    testing_support::MethodAnswer call(const std::string& method, const json& params)
    {
        return testing_support::callMethod(server.port(), method, params, kRangeClient);
    }
    // Snapshot of all that a booking could change: the number of members, 1001's balance, the cash
    // balance and the row counts of the two payment tables. Equal texts before and after a call
    // mean that it booked nothing.
    std::string books()
    {
        return sql.text("select (select count(*) from Member) || '|' || (select printf('%.2f', M_Money) from Member where M_ID = '1001') || '|' || "
                        "(select printf('%.2f', dqje) from Settlement where Settlement = '现金') || '|' || (select count(*) from M_Money) || '|' || "
                        "(select count(*) from Xj_Yh_jl)");
    }

    // Has to precede sql, which is built from it.
    testing_support::TestServer server;
    testing_support::ShopSql sql{server};
};

TEST_F(MemberAmountRange, AnOpeningBalanceBeyondTheRangeIsRefused)
{
    const std::string before = books();
    // Balance and money received are both too large, so the check asks only for the words "out of
    // range" and leaves open which figure the message names.
    auto a = call("Update_hyxx", {"shop", "", rangeMemberPacket("2001", 1e15, 1e15), 0});
    EXPECT_EQ(a.result, 1);
    EXPECT_NE(a.message.find("超出范围"), std::string::npos) << a.message;
    // Nothing is received here, so the balance of 5e12 is the single reason left and the full
    // message can be compared.
    a = call("Update_hyxx", {"shop", "", rangeMemberPacket("2002", 5e12, 0), 0});
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.message, "储值余额超出范围，不能保存！");
    EXPECT_EQ(books(), before);
    // The same packet with 500 is accepted, which shows that the refusals above came from the
    // amounts and not from the other fields.
    EXPECT_EQ(call("Update_hyxx", {"shop", "", rangeMemberPacket("2003", 500, 500), 0}).result, 0) << "an ordinary balance is kept";
}

TEST_F(MemberAmountRange, ATopUpOrADepositThatWouldLeaveTheRangeIsRefused)
{
    const std::string before = books();
    // The sum is what breaks the limit: 900000000000 plus 200000000000 would leave 1100000000000
    // on the card. The top-up itself is smaller than the balance already held.
    auto a = call("hyxx_hycz", {"shop", "", "", rangeTopUp("1001", 200000000000)});
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.message, "会员[1001]的储值余额将超出范围，不能保存！");
    EXPECT_EQ(books(), before);

    // Set directly in the table to bring the account near its limit; the deposit of 100000000000
    // would take it to 920099999999999.
    sql.exec("update Settlement set dqje = 919999999999999 where Settlement = '现金'");
    // A second snapshot is needed, because the statement above changed the cash balance and the
    // first one no longer applies.
    const std::string high = books();
    a = call("Update_Money_XjYh", {"shop", "", rangeDeposit(100000000000)});
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.message, "账户[现金]的余额将超出范围，不能保存！");
    EXPECT_EQ(books(), high);
}

} // namespace
