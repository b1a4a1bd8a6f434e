// Numbers beyond the money range on the real server: refused with the field's name before any method
// sees them, whichever form carried them (readable JSON whole or not, a text, the binary rows), so
// that no amount is stored as something else.
#include "support/case_names.h"
#include "support/rpc_client.h"
#include "support/sale_packets.h"
#include "support/shop_sql.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// Sends amounts at and beyond the limit through a cost change and through order saves, then checks
// the refusal text and that the tables are unchanged. changeCost carries a readable JSON value as
// given, while the order tests put their numbers into packets built by the support helpers. Every
// test begins with the operator logged in and with one product, its stock and one customer.
class NumberRange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked first, because the login and the inserts below need a running server.
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        shop.exec("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P1', '奶粉', '罐');"
                  "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 20, 100);"
                  "insert into CustomerBasic (C_ID, C_Name, C_Money) values ('C1', '王芳', 0)");
    }
    // Update_ChangeCB with the new cost written into a readable packet exactly as `cost` stands.
    testing_support::MethodAnswer changeCost(const json& cost)
    {
        // Only the new cost varies and keeps its JSON type, so a text stays a text. The old cost
        // of 100 and the quantity of 20 repeat the stock row from SetUp, which leaves cb as the
        // one value that can be refused.
        const json packet = {{"fields", json::array({{{"name", "p_id"}, {"type", "string"}, {"size", 20}},
                                                     {{"name", "U_Name"}, {"type", "string"}, {"size", 20}},
                                                     {{"name", "W_Name"}, {"type", "string"}, {"size", 50}},
                                                     {{"name", "y_cb"}, {"type", "money"}},
                                                     {{"name", "cb"}, {"type", "money"}},
                                                     {{"name", "sl"}, {"type", "money"}}})},
                             {"rows", json::array({json::array({"P1", "admin", "主仓库", 100, cost, 20})})}};
        return testing_support::callMethod(server.port(), "Update_ChangeCB", {"shop", "", packet});
    }

    // The server has to be declared before shop, which is built from it; members are created in
    // this order and destroyed in reverse.
    testing_support::TestServer server;
    testing_support::ShopSql shop{server};
};

// v1 is the first parameter after the account name and the empty text, here the packet, and the
// name in brackets is the field at fault.
const std::string kCostRefused = "参数v1：数据包字段[cb]的数值超出范围（-920000000000000 至 920000000000000），不能保存！";

struct CostForm {
    std::string what;
    json cost;
};

class NumberRangeCost : public NumberRange, public ::testing::WithParamInterface<CostForm> {};

// The stored cost of 100 and the empty change table show that the save was refused as a whole,
// without a record of the attempt.
TEST_P(NumberRangeCost, IsRefusedAndTheCostStays)
{
    const auto a = changeCost(GetParam().cost);
    EXPECT_NE(a.result, 0);
    EXPECT_EQ(a.message, kCostRefused);
    EXPECT_EQ(shop.text("select Part_CB from Stock"), "100.0");
    EXPECT_EQ(shop.text("select count(*) from CB_Change"), "0");
}

// The values lie beyond the limit in different JSON types. The largest unsigned number does not
// fit a signed 64-bit integer, where it could turn into -1 and pass as a small amount; 1.0e15 is
// held as a double and is just above 9.2e14.
INSTANTIATE_TEST_SUITE_P(Forms, NumberRangeCost,
                         ::testing::Values(CostForm{"a whole number", json(2000000000000000LL)},
                                           CostForm{"a negative whole number", json(-2000000000000000LL)},
                                           CostForm{"the largest unsigned whole number", json(18446744073709551615ULL)},
                                           CostForm{"a number with an exponent", json(1.0e15)},
                                           CostForm{"a text", json("2000000000000000")}),
                         testing_support::NamedBy<&CostForm::what>());

TEST_F(NumberRange, TheLargestAmountStillFits)
{
    // The limit itself is allowed, so the check must refuse only what lies beyond it.
    const auto a = changeCost(json(920000000000000LL));
    EXPECT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(shop.text("select cast(Part_CB as integer) from Stock"), "920000000000000");
}

// The binary rows the programs send carry the same limit, on quantities and prices as on money.
TEST_F(NumberRange, BinaryRowsOfAnOrderAndAStocktakeAreRefusedToo)
{
    testing_support::OrderSpec order;
    order.deposit = 0;
    // The line holds product, price and quantity. This one breaks the limit with its price, the
    // next with a negative quantity, and each refusal names its own field.
    auto a = testing_support::saveOrder(server.port(), "Save_Xsdd", {{"P1", 1e300, 1}}, order);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.message, "参数v1：数据包字段[dj]的数值超出范围（-920000000000000 至 920000000000000），不能保存！");
    a = testing_support::saveOrder(server.port(), "Save_Xsdd", {{"P1", 10, -1e16}}, order);
    EXPECT_EQ(a.message, "参数v1：数据包字段[sl]的数值超出范围（-920000000000000 至 920000000000000），不能保存！");

    engine::Packet header = testing_support::orderHeaderPacket(order);
    // The raw value is set directly, so the largest number the type can hold reaches the packet
    // without a conversion from double.
    header.rows[0][13] = engine::Money::fromRaw(INT64_MAX); // yfje
    // The sale line is within range here, so the refusal can only come from the header, the second
    // packet, which the message calls v2.
    a = testing_support::postDocumentSave(server.port(), "Save_Xsdd", testing_support::saleLinePacket({{"P1", 10, 1}}), header);
    EXPECT_EQ(a.message, "参数v2：数据包字段[yfje]的数值超出范围（-920000000000000 至 920000000000000），不能保存！");
    // Checked after all three attempts: none of them left an order behind.
    EXPECT_EQ(shop.text("select count(*) from TempSheet"), "0");
}

} // namespace
