// Get_Zjsj (a partner's latest price of a product) and Get_dwxx (units of measure) on the real server.
#include "support/rpc_client.h"
#include "support/test_server.h"

#include "engine/packet/packet_codec.h"
#include "engine/rpc/result_codes.h"
#include "server/store/database.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

using nlohmann::json;
using testing_support::TestServer;
using testing_support::RpcAnswer;
using testing_support::postRpc;

namespace {


// One StockChange row. The expected prices below fit dj x dzl x sl / unitSl, the price of one main
// unit: a case of 12 at 240 gives 240 x 1 x 1 / 12 = 20.
struct Line {
    const char* product;
    const char* partner;
    int kind;
    const char* date;
    double dj, dzl, sl, unitSl;
};

// Rows go straight into the table, without a posting, so a test can choose kinds and dates freely.
// They share the id XS1, which leaves insertion order to tell apart two lines of the same date.
void addLines(TestServer& server, std::initializer_list<Line> lines)
{
    server.app().accounts().find("shop")->write([&](server::store::Database& db) {
        server::store::Statement ins(db.handle(), "insert into StockChange (id, Zt, P_ID, W_Name, DW_ID, Date_Time, Dj, dzl, Sl, Unit_SL) "
                                                  "values ('XS1', ?, ?, '主仓库', ?, ?, ?, ?, ?, ?)");
        for (const Line& l : lines) {
            ins.bind(1, static_cast<long long>(l.kind)).bind(2, l.product).bind(3, l.partner).bind(4, l.date);
            ins.bind(5, l.dj).bind(6, l.dzl).bind(7, l.sl).bind(8, l.unitSl);
            ins.step();
            // A statement that has been stepped must be reset before it takes the values of the
            // next row.
            ins.reset();
        }
    });
}

// The -1 defaults match no expected result or price, whereas 0 would pass for a success or a free
// product.
struct PriceAnswer {
    int result = -1;
    std::string message;
    double price = -1;
};

// The 99 sent as zjsj is no expected price, so a server that left the parameter untouched would
// fail, also where no price exists and 0 must come back.
PriceAnswer latestPrice(TestServer& server, const std::string& product, const std::string& partner, int zt)
{
    // Parameters in wire order: Client_Database, Result_Str, zjsj, P_id, C_id, zt; the answer holds
    // the in-out parameters (Result_Str, zjsj) and then the result.
    RpcAnswer a = postRpc(server.port(), "Get_Zjsj", {"shop", "", 99, product, partner, zt});
    EXPECT_EQ(a.status, 200) << a.body.dump();
    // Without status 200 the body need not hold a result array, so it is not indexed.
    if (a.status != 200) return {};
    return {a.body["result"][2].get<int>(), a.body["result"][0].get<std::string>(), a.body["result"][1].get<double>()};
}

const std::string kNoPrice = "没有最近价格";

} // namespace

TEST(LookupMethods, LatestPriceIsTheNewestSaleLineOfTheProductToTheCustomerPerMainUnit)
{
    TestServer server;
    // For P1 and C1 the two newest rows are a receipt and a return, so choosing by date alone
    // would give 11 or 50 and not 30 x 0.9 = 27.
    addLines(server, {
        {"P1", "C1", 4, "2024-03-01", 20, 1, 1, 1},
        {"P1", "C1", 4, "2024-03-05 10:00:00", 30, 0.9, 2, 2}, // newest sale to C1: 30 x 0.9
        {"P1", "C1", 4, "2024-03-04", 99, 1, 1, 1},            // posted later, dated earlier
        {"P1", "C1", 5, "2024-03-06", 50, 1, -1, -1},          // a return is no sale
        {"P1", "C1", 2, "2024-03-07", 11, 1, 1, 1},            // a receipt is no sale
        {"P1", "C2", 4, "2024-03-10", 40, 1, 1, 1},            // another customer
        {"P2", "C1", 4, "2024-03-02", 240, 1, 1, 12},          // one case of 12 at 240
        {"P3", "C1", 4, "2024-03-05", 10, 1, 1, 1},
        {"P3", "C1", 4, "2024-03-05", 12, 1, 1, 1},            // same day, posted later
        {"P4", "C1", 4, "2024-03-05", 0, 1, 1, 1},             // given away: a price of 0
        {"P1", "S1", 2, "2024-02-01", 8.5, 1, 10, 10},         // bought from supplier S1
    });

    // An empty message means a price is expected, and the loop derives the result code from it.
    // That separates P4, really sold at 0, from P9, which has no price and also answers 0. zt 1
    // reads sales, 0 receipts.
    struct Case {
        const char* product;
        const char* partner;
        int zt;
        double price;
        std::string message;
    } cases[] = {
        {"P1", "C1", 1, 27, ""},
        {"p1", "c1", 1, 27, ""}, // ids compare without case
        {"P1", "C2", 1, 40, ""},
        {"P2", "C1", 1, 20, ""},
        {"P3", "C1", 1, 12, ""},
        {"P4", "C1", 1, 0, ""},
        {"P9", "C1", 1, 0, kNoPrice},
        {"P1", "C9", 1, 0, kNoPrice},
        {"P1", "", 1, 0, kNoPrice},
        {"P1", "S1", 0, 8.5, ""},
        {"P1", "C1", 0, 11, ""},
        {"P2", "C1", 0, 0, kNoPrice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + "/" + c.partner + "/" + std::to_string(c.zt));
        PriceAnswer a = latestPrice(server, c.product, c.partner, c.zt);
        EXPECT_EQ(a.result, c.message.empty() ? 0 : engine::rpc::kNoLatestPrice);
        // 30 x 0.9 is computed in floating point, so the comparison allows a few units in the last
        // place.
        EXPECT_DOUBLE_EQ(a.price, c.price);
        EXPECT_EQ(a.message, c.message);
    }
}

TEST(LookupMethods, LatestPriceOfAnUnknownSideIsRefused)
{
    TestServer server;
    // 7 is neither of the two sides, and the message must name the price type, so a plain "no
    // price" answer does not pass.
    PriceAnswer a = latestPrice(server, "P1", "C1", 7);
    EXPECT_EQ(a.result, 1);
    EXPECT_NE(a.message.find("价格类型"), std::string::npos) << a.message;
}

TEST(LookupMethods, UnitsComeBackInTheirTableOrder)
{
    TestServer server;
    server.app().accounts().find("shop")->write([](server::store::Database& db) {
        // Sorting by character code would put 包 first, so the expected order can't come from an
        // ascending sort.
        db.exec("insert into P_Unit values ('罐'); insert into P_Unit values ('箱'); insert into P_Unit values ('包')");
    });
    RpcAnswer a = postRpc(server.port(), "Get_dwxx", {"shop", "", nullptr, 0});
    ASSERT_EQ(a.status, 200);
    ASSERT_EQ(a.body["result"][2], 0) << a.body.dump();
    // The table travels beside the JSON body, so decoding it needs the attachments as well.
    engine::Variant v = engine::variantFromWire(a.body["result"][1], a.attachments);
    ASSERT_TRUE(v.isPacket());
    const int unit = v.packet->fieldIndex("P_Unit");
    // A negative index would become a huge one in the cast below, so the test stops here.
    ASSERT_GE(unit, 0);
    std::vector<std::string> units;
    for (const auto& row : v.packet->rows) units.push_back(std::get<std::string>(row[static_cast<std::size_t>(unit)]));
    EXPECT_EQ(units, (std::vector<std::string>{"罐", "箱", "包"}));

    // The units are still in the table, so result 1 comes from the last argument alone.
    RpcAnswer other = postRpc(server.port(), "Get_dwxx", {"shop", "", nullptr, 1});
    EXPECT_EQ(other.body["result"][2], 1);
}
