// The points of a till sale on the real server: worked out from the product record, whatever the
// till's packet says of a line's special points, and refused when they would leave the range of
// points instead of wrapping the member's total.
#include "support/shop_sql.h"
#include "support/test_server.h"
#include "support/till_sale_packets.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TillHeaderSpec;

class TillSalePoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        // 学饮杯 earns by the member type (10 yuan a point); 湿巾 earns 3 special points a unit.
        shop.exec("insert into PartBasic (P_ID, P_Name, P_Unit, P_jf_zt, P_jf) values ('P010', '学饮杯', '个', 0, 0),"
                  "('P020', '湿巾', '包', 1, 3);"
                  "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P010', '主仓库', 100, 1), ('P020', '主仓库', 100, 1);"
                  "insert into Member_Type (M_T_Name, M_T_Jf) values ('普通会员', 10);"
                  "insert into Member (M_ID, M_Name, M_Type, M_Integral, M_Money) values ('M1', '李娜', '普通会员', 5000, 0);"
                  "update Member_JF set jf_zt = 1, jfxf = 100, jf_Double_zt = 0;");
    }
    // A member's cash sale of one line whose packet claims `packetPoints` special points a unit.
    testing_support::SaveAnswer sell(const char* product, double price, double quantity, long long packetPoints)
    {
        engine::Packet lines = testing_support::tillLinePacket({{product, price, quantity}});
        lines.rows[0][9] = packetPoints != 0; // p_jf_zt
        lines.rows[0][10] = std::int64_t{packetPoints};
        TillHeaderSpec h;
        h.memberId = "M1";
        h.memberName = "李娜";
        h.due = h.received = h.cash = price * quantity;
        return testing_support::postDocumentSave(server.port(), "Save_HyXs", lines, testing_support::tillHeaderPacket(h));
    }
    std::string points() { return shop.text("select M_Integral from Member where M_ID = 'M1'"); }

    testing_support::TestServer server;
    testing_support::ShopSql shop{server};
};

TEST_F(TillSalePoints, ComeFromTheProductRecordNotFromThePacket)
{
    // A 1-yuan line claiming 2147483647 points a unit earns what 1 yuan earns: nothing.
    auto a = sell("P010", 1, 1, 2147483647);
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(points(), "5000");
    // A negative claim takes nothing away either.
    a = sell("P010", 1, 1, -2000000000);
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(points(), "5000");
    // 湿巾's own 3 points a unit count though the packet claims none.
    a = sell("P020", 20, 2, 0);
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(points(), "5006");
}

TEST_F(TillSalePoints, ASaleWhosePointsWouldLeaveTheRangeIsRefused)
{
    shop.exec("update PartBasic set P_jf = 2147483647 where P_ID = 'P020'; update Stock set Part_SL = 100000000 where P_ID = 'P020'");
    const std::string before = shop.text("select count(*) || '/' || (select Part_SL from Stock where P_ID = 'P020') from PJ_CK");
    const auto a = sell("P020", 0.01, 1e7, 0); // 2.1e16 points
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.message, "本单积分超出范围，不能保存！");
    EXPECT_EQ(points(), "5000");
    EXPECT_EQ(shop.text("select count(*) || '/' || (select Part_SL from Stock where P_ID = 'P020') from PJ_CK"), before);
}

} // namespace
