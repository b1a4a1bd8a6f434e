// Getxsje on the real server: the answer's parameters in wire order, and what it refuses.
#include "support/rpc_client.h"
#include "support/test_server.h"

#include "engine/packet/packet_codec.h"
#include "engine/pricing/line_price.h"

#include <gtest/gtest.h>

using nlohmann::json;
using testing_support::postRpc;
using testing_support::TestServer;

namespace {

// Retail price 20 and member price 18 are fixed, so a case's expected price shows which of them,
// or which stored special price, was used.
json request(const std::string& productId, const std::string& memberId = {}, double hyzk = 1)
{
    engine::pricing::LinePriceRequest r;
    r.productId = productId;
    r.memberId = memberId;
    r.retailPrice = engine::Money::fromDouble(20);
    r.memberDiscount = hyzk;
    r.memberPrice = engine::Money::fromDouble(18);
    return engine::packetToReadableJson(engine::pricing::linePriceRequestPacket(r));
}

} // namespace

TEST(TillPriceMethods, AnswersRatePriceAndSpecialFlagInWireOrder)
{
    TestServer server;
    ASSERT_TRUE(server.started());
    // A has a rate of 0.85 and no special price; B has special prices of 15.5, and 14 for members.
    // No member row is added: the discount and member price travel in the request.
    server.app().accounts().find("shop")->write([](server::store::Database& db) {
        db.exec("insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, zsz_zt) values ('A', 0.85, 0, 0, 0, 0, 1), "
                "('B', 1, 1, 15.5, 14, 0, 0)");
    });
    struct Case {
        std::string product, member;
        double rate, price;
        bool special;
    };
    // The request's member discount is 0.9: A for M1 gives 0.85 * 0.9 = 0.765 on price 18, while
    // without a member it stays 0.85 on 20. B's special price keeps rate 1, so the discount is not
    // applied on top.
    const Case cases[] = {{"A", "", 0.85, 20, false}, {"A", "M1", 0.765, 18, false}, {"B", "", 1, 15.5, true}, {"B", "M1", 1, 14, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product + "/" + c.member);
        const auto a = postRpc(server.port(), "Getxsje", {"shop", "01", request(c.product, c.member, 0.9), 0, 0, false});
        ASSERT_EQ(a.status, 200) << a.body.dump();
        const json& r = a.body["result"];
        // Stops here on a wrong size, because indexing a const json array past its end is
        // undefined.
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[0], "");
        EXPECT_DOUBLE_EQ(r[1].get<double>(), c.rate);
        EXPECT_DOUBLE_EQ(r[2].get<double>(), c.price);
        EXPECT_EQ(r[3].get<bool>(), c.special);
        EXPECT_EQ(r[4].get<int>(), 0);
    }
}

TEST(TillPriceMethods, RefusesRequestsWithoutOneProduct)
{
    TestServer server;
    ASSERT_TRUE(server.started());
    engine::Packet twoRows = engine::pricing::linePriceRequestPacket({});
    twoRows.rows.push_back(twoRows.rows.front());
    // Copied before clearing, so the packet keeps its field list and lacks only rows.
    engine::Packet noRows = twoRows;
    noRows.rows.clear();
    const json bad[] = {request(""), engine::packetToReadableJson(noRows), engine::packetToReadableJson(twoRows)};
    for (const json& packet : bad) {
        const auto a = postRpc(server.port(), "Getxsje", {"shop", "01", packet, 0, 0, false});
        ASSERT_EQ(a.status, 200) << a.body.dump();
        // A refusal still comes with HTTP status 200; the nonzero last element and the message in
        // the first one mark it.
        EXPECT_NE(a.body["result"].back().get<int>(), 0);
        EXPECT_FALSE(a.body["result"][0].get<std::string>().empty());
    }
}
