// The postings on a member's account through the real server: top-ups, counted-service purchases and
// refunds, manual points and card changes, with the rows and balances each leaves behind.
#include "support/case_names.h"
#include "support/rpc_client.h"
#include "support/shop_sql.h"
#include "support/test_server.h"

#include "engine/packet/packet_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using engine::FieldType;
using nlohmann::json;
using testing_support::postRpc;
using testing_support::ShopSql;
using testing_support::TestServer;

namespace {

// SetUp logs admin in under this client name and memberCall sends the same name by default. The
// two must agree, because a posting whose operator is not logged in from the calling client is
// refused.
constexpr const char* kMembersClient = "drovik-MEMBERS";

using Answer = testing_support::MethodAnswer;

// Sends one method call to the test server's port and returns the decoded answer: result 0 on
// success, the refusal text in message and, for the methods that create a row, its id in out.
// Tests pass another client name where the origin of the call matters.
Answer memberCall(TestServer& server, const std::string& method, const json& params, const std::string& client = kMembersClient)
{
    return testing_support::callMethod(server.port(), method, params, client);
}

// Builds the one-row packet of a top-up. The bonus travels as its own field beside the money
// received, so the test decides both figures. The account name is passed through even when empty
// or unknown, which the refusal cases rely on.
json topUpPacket(const std::string& member, double paid, double bonus, const std::string& account, const std::string& op = "admin")
{
    engine::Packet p;
    p.fields = {{"m_id", FieldType::String, 50},   {"ssje", FieldType::Money, 0},  {"yhje", FieldType::Money, 0},
                {"u_name", FieldType::String, 20}, {"bz", FieldType::String, 100},    {"fkfs", FieldType::String, 50},
                {"Chain_ID", FieldType::String, 20}, {"Print", FieldType::Boolean, 0}};
    // Values are matched to p.fields by position, so a field added or moved above needs the same
    // change here. Print is sent as a default-constructed value.
    p.rows.push_back({member, engine::Money::fromDouble(paid), engine::Money::fromDouble(bonus), op, std::string("交费"), account,
                      std::string("01"), engine::Value()});
    return engine::packetToReadableJson(p);
}

// Header shared by purchases and refunds. Refund callers pass positive amounts too; the minus sign
// the refund document carries is put on by the server. storedValue fills CzkFk, which selects the
// member's card instead of the named account as the side the money moves on.
json countedHeader(const std::string& member, double due, double paid, const std::string& account, bool storedValue)
{
    engine::Packet p;
    p.fields = {{"Uses_ID", FieldType::String, 20}, {"U_Name", FieldType::String, 20},    {"M_ID", FieldType::String, 50},
                {"Ysje", FieldType::Money, 0},   {"Ssje", FieldType::Money, 0},     {"Settlement", FieldType::String, 50},
                {"CzkFk", FieldType::Boolean, 0},   {"Chain_ID", FieldType::String, 20},  {"Bz", FieldType::String, 100}};
    p.rows.push_back({std::string("1"), std::string("admin"), member, engine::Money::fromDouble(due), engine::Money::fromDouble(paid),
                      account, storedValue, std::string("01"), std::string("计次")});
    return engine::packetToReadableJson(p);
}

// Purchase lines: product and uses bought (price 30 a use).
json purchaseLines(const std::vector<std::pair<std::string, long long>>& lines)
{
    // The line total is worked out here as 30 times the uses: 3 of S1 and 2 of S2 give 90 and 60,
    // together 150. The header amount is passed separately and need not equal that sum.
    engine::Packet p;
    p.fields = {{"P_ID", FieldType::String, 50},          {"P_Name", FieldType::String, 50}, {"P_NameShort", FieldType::String, 50},
                {"P_Unit", FieldType::String, 20},        {"P_RetailPrice", FieldType::Money, 0}, {"Cs", FieldType::Integer, 0},
                {"zje", FieldType::Money, 0},          {"Bz", FieldType::String, 100}};
    // Lines with zero or negative uses are sent unchanged, so that the server has to skip or
    // refuse them itself.
    for (const auto& [product, uses] : lines)
        p.rows.push_back({product, std::string("服务"), std::string(), std::string("次"), engine::Money::fromDouble(30),
                          std::int64_t{uses}, engine::Money::fromDouble(30.0 * static_cast<double>(uses)), std::string("备注")});
    return engine::packetToReadableJson(p);
}

// Refund lines: item id and uses given back.
json refundLines(const std::vector<std::pair<long long, long long>>& lines)
{
    // The product id and name go out blank and Cs as 0, so a refund line identifies its item by ID
    // alone. A refusal that names S1 therefore shows that the server looked the product up from
    // the item.
    engine::Packet p;
    p.fields = {{"P_ID", FieldType::String, 50}, {"P_Name", FieldType::String, 50}, {"Cs", FieldType::Integer, 0},
                {"Tcs", FieldType::Integer, 0},  {"zje", FieldType::Money, 0},   {"Bz", FieldType::String, 100},
                {"ID", FieldType::Integer, 0}};
    for (const auto& [item, uses] : lines)
        p.rows.push_back({std::string(), std::string(), std::int64_t{0}, std::int64_t{uses},
                          engine::Money::fromDouble(30.0 * static_cast<double>(uses)), std::string("退"), std::int64_t{item}});
    return engine::packetToReadableJson(p);
}

// Points are a signed change and not a new total: 25 on a member with 50 gives 75, and -50 gives
// 0.
json pointsPacket(const std::string& member, long long points, const std::string& op = "admin")
{
    engine::Packet p;
    p.fields = {{"M_id", FieldType::String, 50}, {"M_Integral", FieldType::Integer, 0}, {"Integral_bz", FieldType::String, 100},
                {"U_Name", FieldType::String, 20}};
    p.rows.push_back({member, std::int64_t{points}, std::string("活动"), op});
    return engine::packetToReadableJson(p);
}

// Common ground of the posting tests. GoogleTest builds a new fixture object for each test, so
// each one starts with its own server and the rows of SetUp, and table-wide counts such as "one
// row in M_Money" are exact.
class MemberAccounts : public ::testing::Test {
protected:
    // A fatal failure in here, including one inside login, makes GoogleTest skip the test body, so
    // no test runs against a server that did not start or without an operator.
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        // Starting figures for the expected values below: member 1001 has 100 stored and 50
        // points, 1002 has nothing, and the cash account holds 1000. The cash row is only updated,
        // so it must already exist in the shop's data. S1 and S2 have Kc_SP 1 and can be sold by
        // count; G1 has 0 and is refused.
        sql.exec("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 1, 1);"
                 "insert into Member (M_ID, M_Name, M_Type, M_Money, M_Integral, M_Consume) values ('1001', '周小丫', '普通', 100, 50, 0);"
                 "insert into Member (M_ID, M_Name, M_Type, M_Money, M_Integral, M_Consume) values ('1002', '王芳', '普通', 0, 0, 0);"
                 "insert or ignore into Settlement (Settlement, S_Money, jhqk, xsqk, dqje) values ('银行卡', 0, 0, 0, 0);"
                 "update Settlement set dqje = 1000 where Settlement = '现金';"
                 "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Kc_SP) values ('S1', '游泳', '次', 30, 1);"
                 "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Kc_SP) values ('S2', '抚触', '次', 30, 1);"
                 "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Kc_SP) values ('G1', '奶粉', '罐', 200, 0);");
        login(kMembersClient, "admin");
    }
    // Registers an operator for one client. The name is given both as a parameter and as the
    // calling client, and later postings are checked against that pair. ASSERT leaves only this
    // helper, so a caller inside a test body carries on after a failed login.
    void login(const std::string& client, const std::string& name)
    {
        auto a = postRpc(server.port(), "czydl", {"shop", "", name, client, 61}, "qarmun", client);
        ASSERT_EQ(a.status, 200) << a.body.dump();
        // The method's own result is the last entry of the answer array, and status 200 alone does
        // not mean that the login was accepted.
        ASSERT_EQ(a.body["result"].back().get<int>(), 0) << a.body.dump();
    }
    // Formatted to two decimals in SQL, so that a balance can be compared as exact text such as
    // "730.00" with no floating-point tolerance.
    std::string money(const std::string& member) { return sql.text("select printf('%.2f', M_Money) from Member where M_ID = '" + member + "'"); }
    std::string points(const std::string& member) { return sql.text("select M_Integral from Member where M_ID = '" + member + "'"); }
    std::string cash() { return sql.text("select printf('%.2f', dqje) from Settlement where Settlement = '现金'"); }
    // Finds the purchased item a refund line has to name. KyCs > 0 leaves out the rows written by
    // refunds, which hold negative counts. Call it after the purchase, since the id does not exist
    // before.
    long long itemId(const std::string& member, const std::string& product)
    {
        return std::stoll(sql.text("select id from M_JckjfMx where M_ID = '" + member + "' and P_ID = '" + product + "' and KyCs > 0"));
    }

    // Declared before sql, which is initialised from it; members are built in this order and
    // destroyed in reverse.
    TestServer server;
    ShopSql sql{server};
};

// --- top-ups --------------------------------------------------------------------------------------------

struct TopUpCase {
    // Label of the case, used for the printed parameter and handed to the name generator.
    // GoogleTest needs the resulting names to be unique within the suite.
    const char* what;
    const char* member;
    // Only paid reaches the cash account, while paid plus bonus goes on the card. With 600 and 30
    // the cash goes from 1000 to 1600 and the card from 100 to 730.
    double paid, bonus;
    const char* account;
    const char* refusal;  // nullptr: booked
    // Read from member 1001 even when the case tops up another number, so for "404" it shows that
    // nobody else's card was touched.
    const char* balance;  // the member's stored value afterwards
    const char* cash;     // the cash account afterwards
    // Null in the refused cases, where no row is expected.
    const char* row;      // the card payment row: received|bonus|account after
};

// GoogleTest finds this overload through the namespace of the type, so it must stay beside
// TopUpCase. A failure then shows the label instead of the bytes of the struct.
void PrintTo(const TopUpCase& c, std::ostream* os) { *os << c.what; }

// Adds the parameter to the shared fixture, so that SetUp and its starting figures apply afresh to
// each case.
class TopUps : public MemberAccounts, public ::testing::WithParamInterface<TopUpCase> {};

TEST_P(TopUps, BookTheMoneyOnTheAccountAndTheAmountWithBonusOnTheCard)
{
    const TopUpCase& c = GetParam();
    Answer a = memberCall(server, "hyxx_hycz", {"shop", "", "", topUpPacket(c.member, c.paid, c.bonus, c.account)});
    // Both balances are compared before the branch on refusal, so a refused top-up also has to
    // prove that it moved no money.
    EXPECT_EQ(money("1001"), c.balance);
    EXPECT_EQ(cash(), c.cash);
    // The refused cases must return inside this block: c.row is null for them and could not be
    // turned into a std::string further down.
    if (c.refusal) {
        EXPECT_NE(a.result, 0);
        EXPECT_EQ(a.message, c.refusal);
        EXPECT_EQ(sql.text("select count(*) from M_Money"), "0");
        return;
    }
    ASSERT_EQ(a.result, 0) << a.message;
    // The answer hands back the id of the new payment row. The query needs no condition because
    // this is the only row in the table.
    EXPECT_EQ(a.out, sql.text("select id from M_Money"));
    // The third figure is the cash balance stored in the payment row itself, taken after the
    // posting. For 600 with 30 the whole text is "600.00|30.00|1600.00|现金|admin|01|交费".
    EXPECT_EQ(sql.text("select printf('%.2f|%.2f|%.2f|', M_M_Money, M_Yh_Money, dqje) || Settlement || '|' || U_Name || '|' || "
                       "Chain_ID || '|' || M_M_bz from M_Money"),
              std::string(c.row) + "|现金|admin|01|交费");
}

// The zero payment is an accepted case: it leaves both balances alone and still writes a row of
// 0.00|0.00|1000.00. The four refusals cover the member, a missing account, an unknown account and
// the size of the amount, and each expects 100.00 and 1000.00 unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopUps,
    ::testing::Values(
        // The bonuses the tiers 100 -> 10, 200 -> 30, 500 -> 20 propose for these payments.
        TopUpCase{"six hundred with the best tier bonus of 30", "1001", 600, 30, "现金", nullptr, "730.00", "1600.00", "600.00|30.00|1600.00"},
        TopUpCase{"one hundred fifty with the first tier bonus", "1001", 150, 10, "现金", nullptr, "260.00", "1150.00", "150.00|10.00|1150.00"},
        TopUpCase{"ninety nine below every tier", "1001", 99, 0, "现金", nullptr, "199.00", "1099.00", "99.00|0.00|1099.00"},
        TopUpCase{"nothing at all, sent like any other", "1001", 0, 0, "现金", nullptr, "100.00", "1000.00", "0.00|0.00|1000.00"},
        TopUpCase{"an unknown member", "404", 100, 0, "现金", "会员[404]不存在，不能交费！", "100.00", "1000.00", nullptr},
        TopUpCase{"no account", "1001", 100, 0, "", "请先选择收款账户！", "100.00", "1000.00", nullptr},
        TopUpCase{"an unknown account", "1001", 100, 0, "无此账户", "收款账户[无此账户]不存在，不能保存！", "100.00", "1000.00", nullptr},
        TopUpCase{"an absurd amount", "1001", 1e13, 0, "现金", "实收金额不正确，不能保存！", "100.00", "1000.00", nullptr}),
    testing_support::NamedBy<&TopUpCase::what>());

// The login belongs to the pair of operator and client. admin is logged in from kMembersClient by
// SetUp, yet the same name sent from a second client is turned away before the card is touched.
TEST_F(MemberAccounts, ATopUpNeedsTheOperatorLoggedInFromTheCallingProgram)
{
    Answer a = memberCall(server, "hyxx_hycz", {"shop", "", "", topUpPacket("1001", 100, 0, "现金")}, "drovik-OTHER");
    EXPECT_NE(a.result, 0);
    EXPECT_EQ(a.message, "操作员[admin]没有在本程序登录，不能保存单据！");
    EXPECT_EQ(money("1001"), "100.00");
}

// Forty digits fit the 50 characters of m_id. If the number were cut on the way, the member would
// not be found; 0 plus 50 plus 5 gives the 55.00 expected.
TEST_F(MemberAccounts, AMemberNumberOfFullWidthIsToppedUp)
{
    const std::string longNumber(40, '7');
    sql.exec("insert into Member (M_ID, M_Name, M_Type, M_Money) values ('" + longNumber + "', '长号', '普通', 0)");
    ASSERT_EQ(memberCall(server, "hyxx_hycz", {"shop", "", "", topUpPacket(longNumber, 50, 5, "现金")}).result, 0);
    EXPECT_EQ(money(longNumber), "55.00");
}

// Runs member edits and top-ups against each other. The edit carries M_Money as it was when the
// form was opened, so an edit that wrote it back would wipe out top-ups booked in between.
TEST_F(MemberAccounts, AChangeOfTheMemberSavedWhileTopUpsLandKeepsEveryTopUp)
{
    engine::Packet edit;
    edit.fields = {{"M_ID", FieldType::String, 50}, {"M_Name", FieldType::String, 200}, {"M_Type", FieldType::String, 100},
                   {"M_Money", FieldType::Float, 0}, {"u_name", FieldType::String, 50}};
    // The stale balance: 100.0 is sent in all twenty edits although the card grows meanwhile.
    edit.rows.push_back({std::string("1001"), std::string("周小丫改"), std::string("普通"), 100.0, std::string("admin")});
    const json editPacket = engine::packetToReadableJson(edit);
    // The editor's calls go out from a second thread, so they can fall between any two top-ups of
    // the loop below.
    std::thread editor([&] {
        for (int i = 0; i < 20; ++i) EXPECT_EQ(memberCall(server, "Update_hyxx", {"shop", "", editPacket, 1}).result, 0);
    });
    for (int i = 0; i < 20; ++i) ASSERT_EQ(memberCall(server, "hyxx_hycz", {"shop", "", "", topUpPacket("1001", 10, 1, "现金")}).result, 0);
    // Joined before the reads, so that the last edit has finished when the balance is compared.
    editor.join();
    // 100 plus twenty times 10 and 1 makes 320. A lower figure would mean that an edit overwrote a
    // top-up.
    EXPECT_EQ(money("1001"), "320.00");
    // Shows that the edits really were saved, since the balance alone would also be right if they
    // had been ignored.
    EXPECT_EQ(sql.text("select M_Name from Member where M_ID = '1001'"), "周小丫改");
}

// --- counted services -------------------------------------------------------------------------------------

using Lines = std::vector<std::pair<std::string, long long>>;

struct PurchaseCase {
    const char* what;
    // Sent as both the amount due and the amount paid, so these cases do not cover a difference
    // between the two.
    double paid;
    // True takes the money from the member's card and leaves cash at 1000; false adds it to cash
    // and leaves the card at 100.
    bool storedValue;
    Lines lines;
    const char* refusal; // nullptr: saved
    const char* balance; // member 1001 afterwards (100 before)
    const char* cash;    // afterwards (1000 before)
};

void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.what; }

class CountedPurchases : public MemberAccounts, public ::testing::WithParamInterface<PurchaseCase> {};

// Checks the three traces of a purchase: the header in M_Jckjf, the items in M_JckjfMx and the
// balance that paid for it. A refusal must leave none of them.
TEST_P(CountedPurchases, WriteTheDocumentTheItemsAndThePayment)
{
    const PurchaseCase& c = GetParam();
    Answer a = memberCall(server, "Update_Hyjc", {"shop", "", "", countedHeader("1001", c.paid, c.paid, "现金", c.storedValue), purchaseLines(c.lines)});
    EXPECT_EQ(money("1001"), c.balance);
    EXPECT_EQ(cash(), c.cash);
    if (c.refusal) {
        EXPECT_NE(a.result, 0);
        EXPECT_EQ(a.message, c.refusal);
        // The two counts are joined as text, so "00" means that neither a header nor an item was
        // written.
        EXPECT_EQ(sql.text("select count(*) from M_Jckjf") + sql.text("select count(*) from M_JckjfMx"), "00");
        return;
    }
    ASSERT_EQ(a.result, 0) << a.message;
    // Purchase numbers start with JC and refund numbers with JT, although both are kept in
    // M_Jckjf.
    EXPECT_EQ(a.out.get<std::string>().substr(0, 2), "JC");
    // The amount is written as a whole number plus ".00", which fits the accepted payments of 150
    // and 100. A new accepted case with cents would need other formatting. dqje is the cash
    // balance even when the card paid, hence 1000.00 in that case.
    EXPECT_EQ(sql.text("select id || '|' || M_ID || '|' || printf('%.2f|%.2f|%.2f', Ysje, Ssje, dqje) || '|' || CzkFk from M_Jckjf"),
              a.out.get<std::string>() + "|1001|" + std::to_string(static_cast<int>(c.paid)) + ".00|" +
                  std::to_string(static_cast<int>(c.paid)) + ".00|" + c.cash + "|" + (c.storedValue ? "1" : "0"));
    // KyCs is the count bought and SyCs the count left, equal right after a purchase. The text is
    // fixed, so an accepted case has to buy exactly 3 of S1 and 2 of S2. The inner select sets the
    // order in which the rows are joined.
    EXPECT_EQ(sql.text("select group_concat(P_ID || ':' || KyCs || '/' || SyCs, ' ') from (select * from M_JckjfMx order by P_ID)"),
              "S1:3/3 S2:2/2");
}

// G1 with zero uses is passed over in the first case, but one use of it is refused in the last.
// The card may be emptied to exactly 0.00, while 100.01 against a balance of 100 is refused. The
// card case pays 100 for lines worth 150, so the charge follows the header.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountedPurchases,
    ::testing::Values(
        PurchaseCase{"paid in cash", 150, false, Lines{{"S1", 3}, {"S2", 2}, {"G1", 0}}, nullptr, "100.00", "1150.00"},
        PurchaseCase{"paid from the whole stored value", 100, true, Lines{{"S1", 3}, {"S2", 2}}, nullptr, "0.00", "1000.00"},
        PurchaseCase{"stored value short by a cent", 100.01, true, Lines{{"S1", 3}, {"S2", 2}}, "卡内余额不足，请选择其它支付方式！", "100.00", "1000.00"},
        PurchaseCase{"no uses at all", 0, false, Lines{{"S1", 0}, {"S2", 0}}, "请选择要计次的项目！", "100.00", "1000.00"},
        PurchaseCase{"a count below zero", 30, false, Lines{{"S1", 2}, {"S2", -1}}, "次数不能小于0：S2", "100.00", "1000.00"},
        PurchaseCase{"a product kept in stock", 200, false, Lines{{"G1", 1}}, "商品[G1]不是计次服务项目，不能保存！", "100.00", "1000.00"}),
    testing_support::NamedBy<&PurchaseCase::what>());

// The line itself is valid and the payment is in cash, so the unknown number is the one thing left
// to refuse. No header may remain.
TEST_F(MemberAccounts, APurchaseForAnUnknownMemberIsRefused)
{
    Answer a = memberCall(server, "Update_Hyjc", {"shop", "", "", countedHeader("404", 30, 30, "现金", false), purchaseLines({{"S1", 1}})});
    EXPECT_EQ(a.message, "会员[404]不存在，不能计次交费！");
    EXPECT_EQ(sql.text("select count(*) from M_Jckjf"), "0");
}

struct RefundCase {
    const char* what;
    // swim applies to S1 and touch to S2, in the order used by the text in left.
    long long swim, touch; // uses given back of the 3 and the 2 bought
    // paid is the sum that moves, and due is only recorded in the document. With 150 due and 140
    // paid onto the card, the balance goes from 100 to 240.
    double due, paid;
    bool toStoredValue;
    const char* refusal;
    const char* left;    // uses left "S1/S2"
    const char* balance; // member 1001 afterwards (100 before)
    const char* cash;    // afterwards (1150 after the purchase)
};

void PrintTo(const RefundCase& c, std::ostream* os) { *os << c.what; }

class CountedRefunds : public MemberAccounts, public ::testing::WithParamInterface<RefundCase> {};

// Each case first buys 3 of S1 and 2 of S2 for 150 in cash, which brings cash to 1150, and then
// refunds against those two items.
TEST_P(CountedRefunds, GiveUsesBackAndRefundTheMoney)
{
    const RefundCase& c = GetParam();
    // Asserted, because the refund lines below need the ids of the items this purchase creates.
    ASSERT_EQ(memberCall(server, "Update_Hyjc", {"shop", "", "", countedHeader("1001", 150, 150, "现金", false), purchaseLines({{"S1", 3}, {"S2", 2}})}).result, 0);
    Answer a = memberCall(server, "Update_Hyjc_Tf", {"shop", "", "", countedHeader("1001", c.due, c.paid, "现金", c.toStoredValue),
                                               refundLines({{itemId("1001", "S1"), c.swim}, {itemId("1001", "S2"), c.touch}})});
    // A refund lowers SyCs on the purchased item and adds its own row with a negative KyCs. The
    // condition keeps to the purchased items, so one use of S1 given back reads "2/2".
    EXPECT_EQ(sql.text("select group_concat(SyCs, '/') from (select SyCs from M_JckjfMx where KyCs > 0 order by P_ID)"), c.left);
    EXPECT_EQ(money("1001"), c.balance);
    EXPECT_EQ(cash(), c.cash);
    if (c.refusal) {
        EXPECT_NE(a.result, 0);
        EXPECT_EQ(a.message, c.refusal);
        // The one remaining document is the purchase from the start of the test.
        EXPECT_EQ(sql.text("select count(*) from M_Jckjf"), "1");
        return;
    }
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(a.out.get<std::string>().substr(0, 2), "JT");
    // The refund is stored with its amounts negated: 150 due and 140 paid onto the card read
    // "-150.00|-140.00|1".
    EXPECT_EQ(sql.text("select printf('%.2f|%.2f', Ysje, Ssje) || '|' || CzkFk from M_Jckjf where id = '" + a.out.get<std::string>() + "'"),
              engine::Money::fromDouble(-c.due).toString(2) + "|" + engine::Money::fromDouble(-c.paid).toString(2) + "|" +
                  (c.toStoredValue ? "1" : "0"));
    // The negative counts of the refund's rows must add up to the uses given back. coalesce covers
    // a refund of money only, where the sum over no rows would be null.
    EXPECT_EQ(sql.text("select coalesce(sum(-KyCs), 0) from M_JckjfMx where Jckjf_ID = '" + a.out.get<std::string>() + "'"),
              std::to_string(c.swim + c.touch));
}

// Uses and money are independent: 20 may be refunded with no uses, and a use may be given back for
// no money, but both at zero is refused. Giving back 4 of the 3 uses of S1 is refused as a whole,
// so the counts stay 3/2 and cash stays 1150.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountedRefunds,
    ::testing::Values(
        RefundCase{"partial in cash", 1, 0, 30, 30, false, nullptr, "2/2", "100.00", "1120.00"},
        RefundCase{"whole onto the stored value", 3, 2, 150, 140, true, nullptr, "0/0", "240.00", "1150.00"},
        RefundCase{"of money only", 0, 0, 0, 20, false, nullptr, "3/2", "100.00", "1130.00"},
        RefundCase{"uses back and no money", 1, 0, 30, 0, false, nullptr, "2/2", "100.00", "1150.00"},
        RefundCase{"more uses than remain", 4, 0, 120, 120, false, "退回次数不能大于可用次数！（S1）", "3/2", "100.00", "1150.00"},
        RefundCase{"nothing to refund", 0, 0, 0, 0, false, "请输入退款金额！", "3/2", "100.00", "1150.00"}),
    testing_support::NamedBy<&RefundCase::what>());

// Member 1002 owns the item while the header names 1001 and asks for the money on that card.
// Without the ownership check, 1001 would gain 30 from somebody else's purchase.
TEST_F(MemberAccounts, ARefundOfAnotherMembersItemIsRefused)
{
    ASSERT_EQ(memberCall(server, "Update_Hyjc", {"shop", "", "", countedHeader("1002", 30, 30, "现金", false), purchaseLines({{"S1", 1}})}).result, 0);
    Answer a = memberCall(server, "Update_Hyjc_Tf", {"shop", "", "", countedHeader("1001", 30, 30, "现金", true), refundLines({{itemId("1002", "S1"), 1}})});
    EXPECT_EQ(a.message, "计次项目[" + std::to_string(itemId("1002", "S1")) + "]不属于该会员，不能退费！");
    EXPECT_EQ(money("1001"), "100.00");
    // No condition is needed, as 1002's purchase made the only item. Its use must still be there,
    // and no refund row may have joined it.
    EXPECT_EQ(sql.text("select SyCs from M_JckjfMx"), "1");
}

// --- manual points --------------------------------------------------------------------------------------

struct PointsCase {
    const char* what;
    const char* member;
    // Signed: positive adds points and negative takes them away.
    long long change;
    const char* refusal;
    const char* after; // member 1001's points (50 before)
};

void PrintTo(const PointsCase& c, std::ostream* os) { *os << c.what; }

class ManualPoints : public MemberAccounts, public ::testing::WithParamInterface<PointsCase> {};

// The total on the member and the log row in M_Integral have to change together, so a refusal is
// checked for both.
TEST_P(ManualPoints, ChangeThePointsAndLogTheChange)
{
    const PointsCase& c = GetParam();
    Answer a = memberCall(server, "Update_Hyjf_BD", {"shop", "", pointsPacket(c.member, c.change)});
    EXPECT_EQ(points("1001"), c.after);
    if (c.refusal) {
        EXPECT_NE(a.result, 0);
        EXPECT_EQ(a.message, c.refusal);
        EXPECT_EQ(sql.text("select count(*) from M_Integral"), "0");
        return;
    }
    ASSERT_EQ(a.result, 0) << a.message;
    // The cast gives the logged change as a plain integer whatever way it is stored. The time is
    // tested by its length alone: a stamp like 2026-12-15 10:00:00 has 19 characters.
    EXPECT_EQ(sql.text("select M_id || '|' || cast(Integral as integer) || '|' || U_Name || '|' || Integral_bz || '|' || "
                       "length(Date_Time) from M_Integral"),
              "1001|" + std::to_string(c.change) + "|admin|活动|19");
}

// The boundary is the 50 points held: taking 50 leaves 0, taking 51 is refused. A change of zero
// is refused here, unlike a top-up of zero.
INSTANTIATE_TEST_SUITE_P(Cases, ManualPoints,
                         ::testing::Values(PointsCase{"a credit", "1001", 25, nullptr, "75"},
                                           PointsCase{"a debit of every point", "1001", -50, nullptr, "0"},
                                           PointsCase{"a debit of one point more", "1001", -51, "会员积分小于要减少的积分，不能保存！", "50"},
                                           PointsCase{"a change of nothing", "1001", 0, "积分变动不能为0！", "50"},
                                           PointsCase{"an unknown member", "404", 10, "会员[404]不存在，不能调整积分！", "50"}),
                         testing_support::NamedBy<&PointsCase::what>());

// --- card change ------------------------------------------------------------------------------------------

class CardChange : public MemberAccounts {
protected:
    // Member 1001 with a row in every record that names a member.
    void giveHistory()
    {
        // The first three records come from the real methods and also set the later totals: 100
        // plus 10 makes 110 on the card, the purchase is paid in cash and leaves that alone, and
        // 50 plus 5 makes 55 points.
        ASSERT_EQ(memberCall(server, "hyxx_hycz", {"shop", "", "", topUpPacket("1001", 10, 0, "现金")}).result, 0);
        ASSERT_EQ(memberCall(server, "Update_Hyjc", {"shop", "", "", countedHeader("1001", 30, 30, "现金", false), purchaseLines({{"S1", 1}})}).result, 0);
        ASSERT_EQ(memberCall(server, "Update_Hyjf_BD", {"shop", "", pointsPacket("1001", 5)}).result, 0);
        // Written straight into the tables. Each LS row has a CK twin with the same code 1001,
        // because these tables hold retail and wholesale documents side by side and only the
        // number prefix tells them apart.
        sql.exec("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name) values ('LS202612150001', 1, '2026-12-15 10:00:00', '1001', '周小丫');"
                 "insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name) values ('CK202612150001', 1, '2026-12-15 10:00:00', '1001', '客户1001');"
                 "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Date_Time, DW_ID) values ('LS202612150001', 4, 'G1', '总仓', -1, '2026-12-15 10:00:00', '1001');"
                 "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Date_Time, DW_ID) values ('CK202612150001', 4, 'G1', '总仓', -1, '2026-12-15 10:00:00', '1001');"
                 "insert into TempSheet (id, zt, P_ID, sl, Provide_id, Date_Time) values ('ZC202612150001', 41, 'G1', 1, '1001', '2026-12-15 10:00:00');");
    }
    // Returns eight counts joined into one text, one digit per table, starting with Member. The
    // positions hold only while each count is below ten. The CK rows are left out on purpose and
    // checked by themselves in the test.
    std::string namedBy(const std::string& number)
    {
        return sql.text("select (select count(*) from Member where M_ID = '" + number + "') || (select count(*) from M_Money where M_ID = '" +
                        number + "') || (select count(*) from M_Jckjf where M_ID = '" + number +
                        "') || (select count(*) from M_JckjfMx where M_ID = '" + number + "') || (select count(*) from M_Integral where M_id = '" +
                        number + "') || (select count(*) from PJ_CK where C_id = '" + number + "' and id like 'LS%') || "
                        "(select count(*) from StockChange where DW_ID = '" + number + "' and id like 'LS%') || "
                        "(select count(*) from TempSheet where Provide_id = '" + number + "')");
    }
};

TEST_F(CardChange, MovesEveryHistoryRowAndKeepsTheOldToNewPair)
{
    giveHistory();
    // Confirms that all eight records exist first; otherwise the zeros expected for the old number
    // later would prove nothing.
    ASSERT_EQ(namedBy("1001"), "11111111");
    // The new number and the remark are sent with blanks around them and must be stored without:
    // the checks below look for "2001" and "丢卡".
    Answer a = memberCall(server, "Update_Hyhk", {"shop", "", " 2001 ", "1001", "admin", " 丢卡 "});
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(namedBy("2001"), "11111111");
    // Together with the check above, this shows that the rows were moved and not copied.
    EXPECT_EQ(namedBy("1001"), "00000000");
    EXPECT_EQ(money("2001"), "110.00");
    EXPECT_EQ(points("2001"), "55");
    // A wholesale customer that happens to carry the same code keeps its documents.
    EXPECT_EQ(sql.text("select C_id from PJ_CK where id = 'CK202612150001'"), "1001");
    EXPECT_EQ(sql.text("select DW_ID from StockChange where id = 'CK202612150001'"), "1001");
    // The pair of numbers is what lets the server recognise a retired number when somebody asks
    // for it again.
    EXPECT_EQ(sql.text("select Old_ID || '>' || New_ID || '|' || U_Name || '|' || Bz || '|' || length(Date_Time) from Member_Change"),
              "1001>2001|admin|丢卡|19");
}

TEST_F(CardChange, RefusesAnEmptyUnchangedUnknownOrUsedNumber)
{
    // One change prepares two of the cases: 3001 is now in use by a member, and 1002 is no longer
    // in Member but is known as an old number.
    ASSERT_EQ(memberCall(server, "Update_Hyhk", {"shop", "", "3001", "1002", "admin", ""}).result, 0); // 1002 is retired
    // Each entry breaks one rule and gets its own message. A number made of blanks counts as
    // empty. 1002 has no row in Member any more, so a look at the members alone would let it
    // through.
    const struct {
        const char* newNumber;
        const char* oldNumber;
        const char* refusal;
    } cases[] = {{"  ", "1001", "更换的新卡号不能为空！"},
                 {"1001", "1001", "新卡号与原卡号相同，不需要换卡！"},
                 {"5001", "404", "会员[404]不存在，不能换卡！"},
                 {"3001", "1001", "新卡号[3001]已经被其他会员使用，不能换卡！"},
                 {"1002", "1001", "新卡号[1002]是已经换下的旧卡号，不能再用！"}};
    for (const auto& c : cases) {
        Answer a = memberCall(server, "Update_Hyhk", {"shop", "", c.newNumber, c.oldNumber, "admin", ""});
        EXPECT_NE(a.result, 0) << c.refusal;
        EXPECT_EQ(a.message, c.refusal);
    }
    // After five refusals the members are still those left by the first change, which is also the
    // one entry in Member_Change.
    EXPECT_EQ(sql.text("select group_concat(M_ID) from (select M_ID from Member order by M_ID)"), "1001,3001");
    EXPECT_EQ(sql.text("select count(*) from Member_Change"), "1");
}

TEST_F(CardChange, NeedsTheCardChangeRight)
{
    // The clerk has every flag in U_Member set except one, so the refusal comes from that single
    // right and not from an operator without any.
    sql.exec("insert into Users (id, U_Name, U_Pass, U_Ht, U_Member) values ('9', '店员', '', 1, '111111110111')");
    // Logged in from a client of its own, and the call uses the same one; otherwise the missing
    // login could be a reason to refuse.
    login("drovik-CLERK", "店员");
    Answer a = memberCall(server, "Update_Hyhk", {"shop", "", "2001", "1001", "店员", ""}, "drovik-CLERK");
    EXPECT_EQ(a.message, "操作员[店员]没有会员换卡的权限！");
    // The first digit of namedBy is the count in Member, so 1 means that the card still has its
    // old number.
    EXPECT_EQ(namedBy("1001").substr(0, 1), "1");
}

} // namespace
