// Save_Xsdd and Save_cgdd on the real server: an order is TempSheet rows with its header on each, kept
// under one number when it is changed, never touching stock or money; a sale or a goods receipt made
// from it closes it once, after which it is neither delivered again nor changed.
#include "support/case_names.h"
#include "support/sale_packets.h"
#include "support/shop_sql.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::OrderSpec;
using testing_support::ReceiptSpec;
using testing_support::SaleHeaderSpec;
using testing_support::SaleLineSpec;
using testing_support::SaveAnswer;

namespace {

// The two sides of an order.
struct OrderSide {
    std::string what;
    std::string method;
    // Stored as zt on each row of the order. deliver() also branches on it: 44 goes out as a sale,
    // the other side comes in as a goods receipt.
    int kind;
    std::string prefix;
    std::string partnerId, partnerName;
    std::string changeRefused; // the text when a delivered order is saved again
    // Looked for inside the answer's message, whereas changeRefused has to equal the whole
    // message.
    std::string deliverRefused;
};

// googletest finds this by argument-dependent lookup; without it a failing case would be reported
// as a dump of the struct's bytes.
void PrintTo(const OrderSide& s, std::ostream* os) { *os << s.what; }

// The partner ids and names have to match the customer and the supplier that SetUp inserts.
const OrderSide kSides[] = {
    {"sales order", "Save_Xsdd", 44, "XD", "C1", "王芳", "该订单已经销售，不能再修改了！", "已经出库"},
    {"purchase order", "Save_cgdd", 22, "CD", "G1", "贝贝母婴", "该订单已经入库，不能再修改了！", "已经入库"},
};

class OrderMethods : public ::testing::TestWithParam<OrderSide> {
protected:
    // Runs before each test on that test's own server. A failed ASSERT here keeps the test body
    // from running, so later failures are not caused by a server that never started.
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        sql("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P1', '奶粉', '罐'), ('P2', '湿巾', '包')");
        // Both products start with stock, so a test can tell "not moved" from "was empty anyway".
        sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 20, 100), ('P2', '主仓库', 50, 4.5)");
        sql("insert into CustomerBasic (C_ID, C_Name, C_Money) values ('C1', '王芳', 0)");
        sql("insert into ProvideBasic (Provide_id, Provide_Name, Provide_Money) values ('G1', '贝贝母婴', 0)");
    }

    // Fills in just the partner of the side under test. Tests set oldId to change an existing
    // order and docKey to mark a repeated send; both are left at their defaults otherwise.
    OrderSpec header() const
    {
        OrderSpec h;
        h.partnerId = GetParam().partnerId;
        h.partnerName = GetParam().partnerName;
        return h;
    }
    // The client names the program the save comes from. The default is the one admin is logged in
    // from; the refusal test passes another to be turned away.
    SaveAnswer save(const std::vector<SaleLineSpec>& lines, const OrderSpec& h, const std::string& client = "drovik-TEST")
    {
        return testing_support::saveOrder(server.port(), GetParam().method, lines, h, client);
    }
    // The sale or the goods receipt made from the order (old_id = its number).
    SaveAnswer deliver(const std::string& number, const std::vector<SaleLineSpec>& lines)
    {
        // The document total is price times quantity times dzl, summed over the lines: 200 x 2 x
        // 0.95 adds 380.
        double due = 0;
        for (const auto& l : lines) due += l.dj * l.sl * l.dzl;
        if (GetParam().kind == 44) {
            SaleHeaderSpec h;
            h.customerId = "C1";
            h.oldId = number;
            // Paid equals due, so the document leaves nothing owing and only its link to the order
            // matters.
            h.due = h.paid = due;
            return testing_support::postSaleDocument(server.port(), lines, h);
        }
        ReceiptSpec h;
        h.oldId = number;
        h.due = h.paid = due;
        return testing_support::postDocumentSave(server.port(), "Save_cgjh", testing_support::saleLinePacket(lines),
                                                 testing_support::receiptHeaderPacket(h));
    }

    void sql(const std::string& text) { shop.exec(text); }
    std::string text(const std::string& query) { return shop.text(query); }
    // Sums up one order as rows/SaveZT/products, for example "2/0/P1x2.0,P2x0.0" for two open
    // lines. SaveZT is 0 while the order is open and 1 once it is delivered.
    std::string rows(const std::string& id)
    {
        return text("select count(*) || '/' || max(SaveZT) || '/' || group_concat(P_ID || 'x' || sl, ',') from TempSheet where id = '" +
                    id + "'");
    }
    // Everything an order must not change, and the orders themselves.
    std::string state()
    {
        // Joins stock, movement and voucher counts and the order rows into one string, so one
        // comparison covers them all. The coalesce is needed because group_concat over an empty
        // TempSheet is null, and a null operand would turn the whole string into null. Stock needs
        // none, since SetUp fills it.
        return text("select (select group_concat(Part_SL, ',') from Stock) || '|' || (select count(*) from StockChange) || '|' || "
                    "(select count(*) from PJ_CK) || '|' || (select count(*) from PJ_RK) || '|' || "
                    "(select coalesce(group_concat(id || zt || SaveZT || P_ID || sl || yfje, ','), '') from TempSheet)");
    }

    testing_support::TestServer server;
    // Declared after server because it is built from it; members are created in this order and
    // destroyed in reverse.
    testing_support::ShopSql shop{server};
};

TEST_P(OrderMethods, AnOrderIsStoredLineByLineWithItsHeaderOnEveryRowAndMovesNothing)
{
    const std::string before = text("select group_concat(Part_SL, ',') from Stock");
    OrderSpec h = header();
    h.note = "周五前送到";
    h.deposit = 12.34567; // kept to four decimals
    // The second line has quantity 0 and is still expected as a row of its own, P2x0.0.
    const SaveAnswer a = save({{"P1", 200, 2, 0.95, "", "", "礼盒"}, {"P2", 9.9, 0}}, h);
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(a.number.substr(0, 2), GetParam().prefix);
    EXPECT_EQ(rows(a.number), "2/0/P1x2.0,P2x0.0");
    // The header columns are joined per row and the distinct results counted: 1 means both rows
    // carry the same header. If a column were null in both rows the count would be 0, because
    // count(distinct) skips nulls.
    EXPECT_EQ(text("select count(distinct zt || Provide_id || Provide_Name || W_Name || Personnel_Name || Settlement || dj_bz || "
                   "Date_Time || JhRQ || yfje || U_Name || Chain_ID || Temp_DateTime) from TempSheet where id = '" + a.number + "'"),
              "1");
    // Auto_ID order makes this the P1 row, the line that was sent with dzl 0.95 and its own
    // remark. The deposit 12.34567 comes back rounded, not cut, to 12.3457.
    EXPECT_EQ(text("select zt || '|' || Provide_id || '|' || W_Name || '|' || Personnel_Name || '|' || Settlement || '|' || dj_bz || "
                   "'|' || Date_Time || '|' || JhRQ || '|' || yfje || '|' || U_Name || '|' || Chain_ID || '|' || dzl || '|' || bz "
                   "from TempSheet where id = '" + a.number + "' order by Auto_ID limit 1"),
              std::to_string(GetParam().kind) + "|" + GetParam().partnerId +
                  "|主仓库|张三|现金|周五前送到|2026-12-15 10:30|2026-12-20|12.3457|admin|01|0.95|礼盒");
    // The moment of saving differs on each run, so only its length is checked; 19 characters fit a
    // date with a time to the second.
    EXPECT_EQ(text("select length(Temp_DateTime) from TempSheet where id = '" + a.number + "' limit 1"), "19");
    EXPECT_EQ(text("select group_concat(Part_SL, ',') from Stock"), before);
    EXPECT_EQ(text("select (select count(*) from StockChange) + (select count(*) from PJ_CK) + (select count(*) from PJ_RK)"), "0");
}

TEST_P(OrderMethods, AChangedOrderKeepsItsNumberAndItsRowsAreReplaced)
{
    const SaveAnswer first = save({{"P1", 200, 2}, {"P2", 9.9, 3}}, header());
    ASSERT_EQ(first.result, 0) << first.message;
    // A second order of the same partner, there to show that replacing rows goes by order number
    // and not by partner or product.
    const SaveAnswer other = save({{"P2", 9.9, 1}}, header());
    ASSERT_EQ(other.result, 0);
    OrderSpec h = header();
    h.oldId = first.number;
    h.deposit = 50;
    const SaveAnswer changed = save({{"P2", 9.9, 7}}, h);
    ASSERT_EQ(changed.result, 0) << changed.message;
    EXPECT_EQ(changed.number, first.number);
    // Two lines became one: the P1 row is gone and P2 went from 3 to 7, so rows are neither merged
    // nor added to.
    EXPECT_EQ(rows(first.number), "1/0/P2x7.0");
    EXPECT_EQ(text("select yfje from TempSheet where id = '" + first.number + "'"), "50.0");
    EXPECT_EQ(rows(other.number), "1/0/P2x1.0"); // the other order is untouched
}

TEST_P(OrderMethods, AnOrderIsDeliveredOnceAndIsThenNeitherDeliveredNorChangedAgain)
{
    const SaveAnswer order = save({{"P2", 9.9, 3}}, header());
    ASSERT_EQ(order.result, 0) << order.message;
    const SaveAnswer delivered = deliver(order.number, {{"P2", 9.9, 3}});
    ASSERT_EQ(delivered.result, 0) << delivered.message;
    // Delivery keeps the order's rows and only turns SaveZT from 0 to 1; that mark is what later
    // saves run into.
    EXPECT_EQ(rows(order.number), "1/1/P2x3.0");

    // Two operators working from the same list: the second delivery and a change are refused.
    const std::string before = state();
    // The snapshot was taken after the first delivery, so a second sale or receipt would show up
    // in stock, movements or vouchers.
    const SaveAnswer again = deliver(order.number, {{"P2", 9.9, 3}});
    EXPECT_EQ(again.result, 1);
    EXPECT_NE(again.message.find(GetParam().deliverRefused), std::string::npos) << again.message;
    OrderSpec h = header();
    h.oldId = order.number;
    // Carries a different quantity, 5 instead of 3, so a change that slipped through would alter
    // the snapshot.
    const SaveAnswer change = save({{"P2", 9.9, 5}}, h);
    EXPECT_EQ(change.result, 1);
    EXPECT_EQ(change.message, GetParam().changeRefused);
    EXPECT_EQ(state(), before);
}

TEST_P(OrderMethods, AnOrderSentAgainWithItsKeyIsStoredOnceUnderTheFirstNumber)
{
    OrderSpec h = header();
    h.docKey = "{order-sheet-1}";
    const SaveAnswer first = save({{"P2", 9.9, 1}}, h);
    ASSERT_EQ(first.result, 0);
    // The same header with the same key, as after an answer that got lost. The save succeeds, but
    // returns the first number instead of drawing a new one.
    const SaveAnswer second = save({{"P2", 9.9, 1}}, h);
    ASSERT_EQ(second.result, 0);
    EXPECT_EQ(second.number, first.number);
    EXPECT_EQ(text("select count(distinct id) from TempSheet"), "1");
}

// One save that must fail: what is sent, and a text its message has to contain. An empty oldId
// sends a new order.
struct Refusal {
    std::string what;
    std::vector<SaleLineSpec> lines;
    std::string oldId; // "ORDER-OF-OTHER-KIND", "TEMP" name seeded documents
    double deposit;
    std::string client;
    std::string message;
};


// Adds nothing to the fixture; the separate name gives the refusals a suite of their own with the
// same SetUp.
class OrderRefusals : public OrderMethods {};

TEST_P(OrderRefusals, EachRefusalLeavesEverythingAsItWas)
{
    // One open document of each kind: temporary ones of kinds 4 and 2, and orders of kinds 44 and
    // 22. Each side picks from these the numbers it must not overwrite.
    sql("insert into TempSheet (id, zt, SaveZT, P_ID, sl) values ('ZC1', 4, 0, 'P2', 1), ('ZC2', 2, 0, 'P2', 1), "
        "('XD9', 44, 0, 'P2', 1), ('CD9', 22, 0, 'P2', 1)");
    const OrderSide& side = GetParam();
    const std::string otherOrder = side.kind == 44 ? "CD9" : "XD9";
    const std::string temporary = side.kind == 44 ? "ZC1" : "ZC2";
    const Refusal cases[] = {
        {"no lines", {}, "", 0, "drovik-TEST", "单据中没有商品，不能保存！"},
        {"a number no order has", {{"P2", 9.9, 1}}, "MY-OWN", 0, "drovik-TEST", "[MY-OWN]不存在"},
        {"an order of the other side", {{"P2", 9.9, 1}}, otherOrder, 0, "drovik-TEST", "不能保存为"},
        {"a temporary document of the same side", {{"P2", 9.9, 1}}, temporary, 0, "drovik-TEST", "不能保存为"},
        {"a deposit beyond the range of money", {{"P2", 9.9, 1}}, "", 1e18, "drovik-TEST", "超出范围"},
        {"an operator not logged in from the program", {{"P2", 9.9, 1}}, "", 0, "drovik-OTHER", "没有在本程序登录"},
    };
    // Taken after the seeding, so the snapshot also guards the four seeded documents.
    const std::string before = state();
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        OrderSpec h = header();
        h.oldId = c.oldId;
        h.deposit = c.deposit;
        const SaveAnswer a = save(c.lines, h, c.client);
        EXPECT_EQ(a.result, 1);
        EXPECT_NE(a.message.find(c.message), std::string::npos) << a.message;
        // Compared inside the loop, so a refusal that leaves something behind is reported under
        // its own case.
        EXPECT_EQ(state(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSides, OrderMethods, ::testing::ValuesIn(kSides), testing_support::NamedBy<&OrderSide::what>());
INSTANTIATE_TEST_SUITE_P(BothSides, OrderRefusals, ::testing::ValuesIn(kSides), testing_support::NamedBy<&OrderSide::what>());

} // namespace
