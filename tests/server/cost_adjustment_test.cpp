// The average-cost adjustment on the real server: the warehouse row takes the new cost and CB_Change
// records the cost before and the quantity as the server's own Stock row held them; refusals leave
// both tables as they were.
#include "master_record_calls.h"

#include "support/case_names.h"

namespace {

using engine::FieldType;
using master_record_testing::CallResult;
using master_record_testing::money;
using master_record_testing::text;

class CostAdjustment : public master_record_testing::MasterRecordServer {
public:
    void SetUp() override
    {
        sql("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P1', '婴儿奶粉', '罐')");
        sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 20, 100), ('P1', '分仓库', 5, 90)");
        sql("insert into Users (id, U_Name, U_Pass, U_Ht, U_Other) values ('07', '李娜', '', 1, '1111011')");
        logIn("admin");
        logIn("李娜");
    }
    // The screen's packet: what it showed as the old cost and the stock, and the new cost.
    CallResult change(const char* product, const char* warehouse, double shownCost, double newCost, double shownStock,
                      const char* operatorName = "admin")
    {
        return call("Update_ChangeCB",
                    {"shop", "",
                     master_record_testing::packet({{"p_id", FieldType::String}, {"U_Name", FieldType::String}, {"W_Name", FieldType::String},
                                                    {"y_cb", FieldType::Money}, {"cb", FieldType::Money}, {"sl", FieldType::Money}},
                                                   {{text(product), text(operatorName), text(warehouse), money(shownCost), money(newCost),
                                                     money(shownStock)}})});
    }
    std::string changes() { return scalar("select group_concat(P_ID || ' ' || W_Name || ' ' || U_Name || ' ' || y_cb || '>' || h_cb || ' x' || sl, ';') from CB_Change"); }
};

TEST_F(CostAdjustment, SetsTheWarehouseCostAndRecordsTheServersOwnFigures)
{
    // Stock moved since the screen was queried: it showed 20 at 100, the row now holds 18 at 104.
    sql("update Stock set Part_SL = 18, Part_CB = 104 where W_Name = '主仓库'");
    const CallResult r = change("P1", "主仓库", 100, 110.5, 20);
    EXPECT_EQ(r.result, 0) << r.message;
    EXPECT_EQ(scalar("select Part_CB from Stock where W_Name = '主仓库'"), "110.5");
    EXPECT_EQ(scalar("select Part_CB from Stock where W_Name = '分仓库'"), "90.0") << "the other warehouse keeps its cost";
    EXPECT_EQ(changes(), "P1 主仓库 admin 104.0>110.5 x18.0");
    EXPECT_EQ(scalar("select count(*) from CB_Change where Date_Time like '____-__-__ __:__:__'"), "1");

    // Confirming the same value still records a change of nothing.
    EXPECT_EQ(change("P1", "分仓库", 90, 90, 5).result, 0);
    EXPECT_EQ(scalar("select y_cb || '>' || h_cb from CB_Change where W_Name = '分仓库'"), "90.0>90.0");
}

struct CostRefusalCase {
    std::string what;
    const char* product;
    const char* warehouse;
    double newCost;
    const char* operatorName;
    std::string message;
};

class CostAdjustmentRefusal : public CostAdjustment, public ::testing::WithParamInterface<CostRefusalCase> {};

TEST_P(CostAdjustmentRefusal, ChangesNothing)
{
    const CostRefusalCase& c = GetParam();
    if (std::string(c.operatorName) == "王五") sql("insert into Users (id, U_Name, U_Pass, U_Ht) values ('09', '王五', '', 1)");
    const CallResult r = change(c.product, c.warehouse, 100, c.newCost, 20, c.operatorName);
    EXPECT_NE(r.result, 0);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(scalar("select group_concat(Part_CB, ',') from Stock"), "100.0,90.0");
    EXPECT_EQ(scalar("select count(*) from CB_Change"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CostAdjustmentRefusal,
    ::testing::Values(CostRefusalCase{"no warehouse chosen", "P1", "", 110, "admin", "请先选择仓库名称！"},
                      CostRefusalCase{"no stock row there", "P1", "万达仓库", 110, "admin", "商品[P1]在仓库[万达仓库]中没有库存记录，不能调整均价！"},
                      CostRefusalCase{"a negative cost", "P1", "主仓库", -1, "admin", "成本均价不能小于0！"},
                      CostRefusalCase{"the right to adjust costs denied", "P1", "主仓库", 110, "李娜", "操作员[李娜]没有调整商品均价的权限！"},
                      CostRefusalCase{"an operator not logged in here", "P1", "主仓库", 110, "王五", "操作员[王五]没有在本程序登录，不能保存单据！"}),
    testing_support::NamedBy<&CostRefusalCase::what>());

} // namespace
