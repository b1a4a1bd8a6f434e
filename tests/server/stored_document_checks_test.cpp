// Orders, temporary documents and held sales on the real server are checked as the postings check
// their lines: an unknown product or warehouse, or an amount beyond the money range, is refused and
// nothing is stored, so that no line vanishes when the document is opened again. A line of quantity 0
// on an order and a partner the shop does not know on a temporary document are kept.
#include "support/case_names.h"
#include "support/rpc_client.h"
#include "support/sale_packets.h"
#include "support/shop_sql.h"
#include "support/test_server.h"
#include "support/till_sale_packets.h"

#include "engine/posting/till_hold_posting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::SaleLineSpec;
using testing_support::SaveAnswer;

// How one kind of stored document is saved: its lines and its warehouse.
using StoredSave = std::function<SaveAnswer(int port, const std::vector<SaleLineSpec>& lines, const std::string& warehouse)>;

SaveAnswer saveStoredOrder(const char* method, int port, const std::vector<SaleLineSpec>& lines, const std::string& warehouse)
{
    testing_support::OrderSpec h;
    h.warehouse = warehouse;
    return testing_support::saveOrder(port, method, lines, h);
}

SaveAnswer saveStoredTemp(int port, const std::vector<SaleLineSpec>& lines, const std::string& warehouse)
{
    testing_support::SaleHeaderSpec h;
    h.warehouse = warehouse;
    h.customerId = "无此客户"; // a partner the shop does not know stays allowed on a temporary document
    return testing_support::saveTempDocument(port, lines, h);
}

SaveAnswer saveStoredHold(int port, const std::vector<SaleLineSpec>& lines, const std::string& warehouse)
{
    std::vector<testing_support::TillLineSpec> till;
    for (const auto& l : lines) till.push_back({l.productId, l.dj, l.sl, l.dzl});
    engine::Packet header;
    header.fields = engine::posting::tillHoldHeaderFields();
    header.rows.push_back({std::string(), std::string(), std::string("2026-12-10"), warehouse, std::string(), std::string("现金"),
                           std::string("前台挂单"), std::string("admin"), std::string("01"), std::string("01"), false, std::string(),
                           std::int64_t{41}, std::string(), std::string()});
    auto a = testing_support::postRpc(port, "Save_Temp_Dj_POS",
                                      {"shop", "", engine::packetToJson(testing_support::tillLinePacket(till)), engine::packetToJson(header)});
    return testing_support::messageAndResultOf(a);
}

struct StoredKind {
    std::string what;
    StoredSave save;
};

class StoredDocumentChecks : public ::testing::TestWithParam<StoredKind> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        shop.exec("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P1', '奶粉', '罐');"
                  "insert into CustomerBasic (C_ID, C_Name, C_Money) values ('C1', '王芳', 0);"
                  "insert into ProvideBasic (Provide_id, Provide_Name, Provide_Money) values ('G1', '贝贝母婴', 0)");
    }
    SaveAnswer save(const std::vector<SaleLineSpec>& lines, const std::string& warehouse = "主仓库")
    {
        return GetParam().save(server.port(), lines, warehouse);
    }
    std::string stored() { return shop.text("select count(*) from TempSheet"); }

    testing_support::TestServer server;
    testing_support::ShopSql shop{server};
};

TEST_P(StoredDocumentChecks, RefusesALineThatWouldVanishAndStoresNothing)
{
    struct Refusal {
        std::vector<SaleLineSpec> lines;
        std::string warehouse, message;
    };
    const Refusal refusals[] = {
        {{{"P1", 10, 1}, {"P9", 5, 1}}, "主仓库", "商品[P9]不存在，不能保存！"},
        {{{"P1", 10, 1}}, "旧仓库", "仓库[旧仓库]不存在，不能保存！"},
        {{{"P1", 9e14, 9e14}}, "主仓库", "超出范围"},
    };
    for (const Refusal& r : refusals) {
        const SaveAnswer a = save(r.lines, r.warehouse);
        EXPECT_EQ(a.result, 1) << r.message;
        EXPECT_NE(a.message.find(r.message), std::string::npos) << a.message;
    }
    EXPECT_EQ(stored(), "0");

    const SaveAnswer kept = save({{"P1", 10, 1}, {"p1", 10, 0}});
    EXPECT_EQ(kept.result, 0) << kept.message;
    EXPECT_EQ(stored(), "2") << "a line of quantity 0 is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StoredDocumentChecks,
    ::testing::Values(StoredKind{"sales_order", [](int port, const auto& lines, const auto& w) { return saveStoredOrder("Save_Xsdd", port, lines, w); }},
                      StoredKind{"purchase_order",
                                 [](int port, const auto& lines, const auto& w) {
                                     testing_support::OrderSpec h;
                                     h.partnerId = "G1";
                                     h.partnerName = "贝贝母婴";
                                     h.warehouse = w;
                                     return testing_support::saveOrder(port, "Save_cgdd", lines, h);
                                 }},
                      StoredKind{"temporary_sale", saveStoredTemp}, StoredKind{"held_sale", saveStoredHold}),
    testing_support::NamedBy<&StoredKind::what>());

} // namespace
