// Members and member types on the real server: numbering, saving in both modes, the automatic
// upgrade, renaming a type, and what deleting refuses.
#include "support/rpc_client.h"
#include "support/test_server.h"

#include "engine/common/password.h"
#include "engine/packet/packet_codec.h"
#include "server/store/database.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <string>

using engine::FieldType;
using nlohmann::json;
using testing_support::postRpc;
using testing_support::TestServer;

namespace {

using Answer = testing_support::MethodAnswer;

// Posts one method call and returns its outcome split into result, message and out, which lets a
// test compare a refusal's text directly. The parameters start with the account name and an empty
// text, followed by the method's own.
Answer call(TestServer& server, const std::string& method, const json& params)
{
    return testing_support::callMethod(server.port(), method, params);
}

// Builds a one-row member packet in which only the arguments vary; points are always 10, the
// birthday 03-05 and the operator admin. The order of the arguments differs from that of the
// columns, so a new field needs its value at the same position in the row.
json memberPacket(const std::string& id, const std::string& name, const std::string& type, double balance = 0,
                  double spending = 0, bool autoUpgrade = false, const std::string& password = "", double received = 0,
                  const std::string& account = "")
{
    engine::Packet p;
    p.fields = {{"M_ID", FieldType::String, 50},        {"M_Name", FieldType::String, 200},   {"M_NameShort", FieldType::String, 200},
                {"M_Type", FieldType::String, 100},     {"Add_RQ", FieldType::String, 50},    {"M_Integral", FieldType::Integer, 0},
                {"M_Money", FieldType::Float, 0},       {"M_Consume", FieldType::Float, 0},   {"M_Pass", FieldType::String, 50},
                {"M_State", FieldType::Boolean, 0},     {"End_Data", FieldType::String, 50},  {"M_Sex", FieldType::String, 10},
                {"BirState", FieldType::Integer, 0},    {"M_Birthday", FieldType::String, 10}, {"M_Tel", FieldType::String, 50},
                {"M_Credentials", FieldType::String, 50}, {"M_Address", FieldType::String, 250}, {"u_name", FieldType::String, 50},
                {"M_Bz", FieldType::String, 250},       {"zdsj", FieldType::Boolean, 0},      {"End_Rq", FieldType::String, 20},
                {"Chain_ID", FieldType::String, 20},    {"ssje", FieldType::Float, 0},        {"fkfs", FieldType::String, 20}};
    // The number is sent with a space on each side, so every save also exercises trimming: the
    // tests read members back by the bare number. An empty id goes out as two spaces and must
    // still count as empty.
    p.rows.push_back({std::string(" " + id + " "), name, std::string(), type, std::string("2026-01-05"), std::int64_t{10}, balance,
                      spending, password, false, std::string(), std::string("女"), std::int64_t{1}, std::string("03-05"),
                      std::string("13800000000"), std::string(), std::string(), std::string("admin"), std::string(), autoUpgrade,
                      std::string(), std::string("01"), received, account});
    return engine::packetToReadableJson(p);
}

// Builds a one-row type packet. An id of "0" goes with adding; a change needs the stored id from
// typeId. The column sx takes the lower end and xx the upper.
json typePacket(const std::string& id, const std::string& name, double rate, double lower, double upper)
{
    engine::Packet p;
    p.fields = {{"id", FieldType::String, 20}, {"M_T_Name", FieldType::String, 50}, {"Dzl", FieldType::Float, 0},
                {"M_T_Jf", FieldType::Float, 0}, {"sx", FieldType::Float, 0}, {"xx", FieldType::Float, 0},
                {"sjbz", FieldType::String, 100}};
    // The range text is sent as a marker that must not be stored; the server writes its own, as
    // TypeRangeTextAndValidation checks.
    p.rows.push_back({id, name, rate, 1.0, lower, upper, std::string("ignored")});
    return engine::packetToReadableJson(p);
}

class MemberMethods : public ::testing::Test {
protected:
    // Opens a fresh connection for each query and returns the value as text, so expectations are
    // written the way the database prints them, such as "50.0" for a real number. No row gives an
    // empty text.
    std::string scalar(const std::string& sql)
    {
        auto db = server.app().accounts().find("shop")->connect();
        return db->scalar(sql);
    }
    // Returns void because ASSERT_EQ needs it. A failed assertion leaves only this helper, and the
    // calling test runs on without the type.
    void addType(const std::string& name, double lower, double upper)
    {
        ASSERT_EQ(call(server, "Update_hylx", {"shop", "", typePacket("0", name, 1, lower, upper), 0}).result, 0);
    }
    // The id is assigned on saving, so changes and deletions have to look it up by name.
    std::string typeId(const std::string& name) { return scalar("select id from Member_Type where M_T_Name = '" + name + "'"); }

    TestServer server;
};

// With no members the proposal starts at 000001. Afterwards A17 is passed over as not numeric,
// 000123 is the highest number left, and one more, padded to six digits, gives 000124.
TEST_F(MemberMethods, ProposedNumberFollowsTheHighestNumericNumber)
{
    EXPECT_EQ(call(server, "Get_Autohyid", {"shop", "", ""}).out, "000001");
    addType("普通", 0, 0);
    for (const char* id : {"000009", "A17", "000123"})
        ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket(id, "会员", "普通"), 0}).result, 0);
    EXPECT_EQ(call(server, "Get_Autohyid", {"shop", "", ""}).out, "000124");
}

TEST_F(MemberMethods, NewMemberIsStoredTrimmedWithItsPasswordHashed)
{
    addType("普通", 0, 0);
    Answer saved = call(server, "Update_hyxx", {"shop", "", memberPacket("880100", "周小", "普通", 50, 0, false, "8866"), 0});
    ASSERT_EQ(saved.result, 0) << saved.message;
    // The name, birthday, birthday flag and balance are joined into one text, so a single
    // comparison covers all four columns.
    EXPECT_EQ(scalar("select M_Name || '|' || M_Birthday || '|' || BirState || '|' || M_Money from Member where M_ID = '880100'"),
              "周小|03-05|1|50.0");
    const std::string stored = scalar("select M_Pass from Member where M_ID = '880100'");
    // The hash is tested by verifying the password against it and not by comparing it with a fixed
    // text; the first check alone would also pass for an empty column.
    EXPECT_NE(stored, "8866");
    EXPECT_TRUE(engine::verifyPassword("8866", stored));

    // The name differs this time, so the number alone causes the refusal.
    Answer again = call(server, "Update_hyxx", {"shop", "", memberPacket("880100", "别人", "普通"), 0});
    EXPECT_NE(again.result, 0);
    EXPECT_EQ(again.message, "会员编号已经存在：880100");
}

TEST_F(MemberMethods, BadMemberPacketsAreRefusedWithTheirReason)
{
    addType("普通", 0, 0);
    // zt is the save mode sent after the packet: 0 adds, 1 changes, and 3 stands for a value
    // outside both.
    struct Case {
        json packet;
        int zt;
        const char* message;
    } cases[] = {
        {memberPacket("", "无号", "普通"), 0, "会员编号不能为空！"},
        {memberPacket("1", " ", "普通"), 0, "会员姓名不能为空！"},
        {memberPacket("1", "某人", "不存在的类型"), 0, "会员类型不存在：不存在的类型"},
        {memberPacket("404", "某人", "普通"), 1, "会员不存在：404"},
        {memberPacket("1", "某人", "普通"), 3, "保存方式只能是0(新增)或1(修改)：3"},
    };
    // All cases share one database and number 1 comes up three times, so a refused save that left
    // its member behind would show in the count at the end.
    for (const Case& c : cases) {
        Answer a = call(server, "Update_hyxx", {"shop", "", c.packet, c.zt});
        EXPECT_NE(a.result, 0);
        EXPECT_EQ(a.message, c.message);
    }
    EXPECT_EQ(scalar("select count(*) from Member"), "0");
}

// A change takes over the name but not the balance or the spending: the packet carries 0 for both,
// yet 300 and 800 remain. The password depends on what is sent: the stored hash comes back
// unchanged, and an empty text removes it.
TEST_F(MemberMethods, EditKeepsBalancesAndTheStoredPassword)
{
    addType("普通", 0, 0);
    ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("7", "原名", "普通", 300, 800, false, "1234"), 0}).result, 0);
    const std::string hash = scalar("select M_Pass from Member where M_ID = '7'");
    // The editor sends back what it read: the hash, and balances that the till may have changed since.
    Answer edit = call(server, "Update_hyxx", {"shop", "", memberPacket("7", "新名", "普通", 0, 0, false, hash), 1});
    ASSERT_EQ(edit.result, 0) << edit.message;
    EXPECT_EQ(scalar("select M_Name || '|' || M_Money || '|' || M_Consume from Member where M_ID = '7'"), "新名|300.0|800.0");
    // Sending the hash back must not hash it a second time, or the member's password would stop
    // working after any edit.
    EXPECT_EQ(scalar("select M_Pass from Member where M_ID = '7'"), hash);
    // The packet's default password is empty, which clears the stored one.
    ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("7", "新名", "普通"), 1}).result, 0);
    EXPECT_EQ(scalar("select M_Pass from Member where M_ID = '7'"), "");
}

// The ranges meet at 1000. Spending of 1200 lies between 1000 and 5000, so member 1 moves up,
// while member 2 has the same spending without the flag and stays. Member 3 sits exactly on 1000:
// if the lower range included its upper end, it would be moved down to 普通.
TEST_F(MemberMethods, SavingAMemberWithAutomaticUpgradeMovesItIntoItsRange)
{
    addType("普通", 0, 1000);
    addType("银卡", 1000, 5000);
    ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("1", "甲", "普通", 0, 1200, true), 0}).result, 0);
    ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("2", "乙", "普通", 0, 1200, false), 0}).result, 0);
    ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("3", "丙", "银卡", 0, 1000, true), 0}).result, 0);
    EXPECT_EQ(scalar("select M_Type from Member where M_ID = '1'"), "银卡");
    EXPECT_EQ(scalar("select M_Type from Member where M_ID = '2'"), "普通"); // no automatic upgrade
    EXPECT_EQ(scalar("select M_Type from Member where M_ID = '3'"), "银卡"); // on an end: no range holds it
}

TEST_F(MemberMethods, TypeRangeTextAndValidation)
{
    addType("无区间", 0, 0);
    addType("银卡", 1000, 5000);
    // Both ends at 0 mean that the type has no range, and the stored text says so.
    EXPECT_EQ(scalar("select sjbz from Member_Type where M_T_Name = '无区间'"), "无");
    EXPECT_EQ(scalar("select sjbz from Member_Type where M_T_Name = '银卡'"), "升级区间为：1000元至5000元");
    // Adding under an existing name is refused even though the id is "0" and the range differs
    // from the stored one.
    EXPECT_EQ(call(server, "Update_hylx", {"shop", "", typePacket("0", "银卡", 1, 0, 0), 0}).message, "会员类型已经存在：银卡");
    EXPECT_EQ(call(server, "Update_hylx", {"shop", "", typePacket("0", "错", 1.5, 0, 0), 0}).message, "折扣率必须在0到1之间！");
    // The lower end is 10 and the upper 5, so the range is the wrong way round.
    EXPECT_EQ(call(server, "Update_hylx", {"shop", "", typePacket("0", "错", 1, 10, 5), 0}).message,
              "升级区间不正确：下限不能大于上限，也不能小于0！");
    EXPECT_EQ(scalar("select count(*) from Member_Type"), "2");
}

TEST_F(MemberMethods, ADiscountRateOfZeroOrBelowIsRefused)
{
    const struct {
        double rate;
        const char* refusal; // nullptr: saved
    } cases[] = {{0, "折扣率必须大于0！"},      {-0.5, "折扣率必须大于0！"}, {-0.0001, "折扣率必须大于0！"},
                 {0.0001, nullptr},              {1, nullptr},                {1.01, "折扣率必须在0到1之间！"}};
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // The name advances only after a save, so the first four cases all use 类型10. Had a refused
        // one been stored, the later 0.0001 would fail as a duplicate; after it come 类型11 and
        // 类型12.
        const std::string name = "类型" + std::to_string(saved + 10);
        Answer a = call(server, "Update_hylx", {"shop", "", typePacket("0", name, c.rate, 0, 0), 0});
        if (c.refusal) {
            EXPECT_NE(a.result, 0);
            EXPECT_EQ(a.message, c.refusal);
        } else {
            EXPECT_EQ(a.result, 0) << a.message;
            ++saved;
        }
    }
    EXPECT_EQ(scalar("select count(*) from Member_Type"), std::to_string(saved));
    // A change cannot set it either.
    addType("银卡", 0, 0);
    // The change needs the type's real id and mode 1; with "0" and mode 0 this would be an attempt
    // to add a second 银卡.
    EXPECT_EQ(call(server, "Update_hylx", {"shop", "", typePacket(typeId("银卡"), "银卡", 0, 0, 0), 1}).message, "折扣率必须大于0！");
    // The rate that addType stored is still in place after the refused change.
    EXPECT_EQ(scalar("select Dzl from Member_Type where M_T_Name = '银卡'"), "1.0");
}

// Members and special rates refer to a type by its name and not by its id, so a rename that
// changed only Member_Type would leave both pointing at a type that is gone.
TEST_F(MemberMethods, RenamingATypeCarriesTheNameIntoMembersAndRates)
{
    addType("银卡", 1000, 5000);
    ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("1", "甲", "银卡"), 0}).result, 0);
    // The rate row is written straight into the table, since this test only needs it to exist
    // before the rename.
    server.app().accounts().find("shop")->write(
        [](server::store::Database& db) { db.exec("insert into Member_dzl (hylx, P_ID, dzl) values ('银卡', 'P1', 0.8)"); });
    // The same save also lowers the rate from 1 to 0.9, which shows that renaming and changing
    // values work together.
    Answer renamed = call(server, "Update_hylx", {"shop", "", typePacket(typeId("银卡"), "白银卡", 0.9, 1000, 5000), 1});
    ASSERT_EQ(renamed.result, 0) << renamed.message;
    EXPECT_EQ(scalar("select M_Type from Member where M_ID = '1'"), "白银卡");
    EXPECT_EQ(scalar("select hylx from Member_dzl where P_ID = 'P1'"), "白银卡");
    EXPECT_EQ(scalar("select Dzl from Member_Type where M_T_Name = '白银卡'"), "0.9");
}

// A type is held by its members and a member by its stored value. The balance of 0.01 shows that
// the smallest remainder already blocks deletion, while member 2 with 0 can go. 银卡 stays in use by
// member 1, and 空类型, which has no members, is deleted.
TEST_F(MemberMethods, DeletingRefusesATypeInUseAndAMemberWithStoredValue)
{
    addType("银卡", 0, 0);
    addType("空类型", 0, 0);
    ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("1", "有钱", "银卡", 0.01), 0}).result, 0);
    ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("2", "没钱", "银卡", 0), 0}).result, 0);

    EXPECT_EQ(call(server, "Delete_hylx", {"shop", "", typeId("银卡")}).message, "该会员类型正在使用，不能删除！");
    EXPECT_EQ(call(server, "Delete_hyxx", {"shop", "", "1"}).message, "该会员卡内还有储值余额，不能删除！");
    EXPECT_EQ(call(server, "Delete_hyxx", {"shop", "", "404"}).message, "会员不存在：404");
    EXPECT_EQ(call(server, "Delete_hyxx", {"shop", "", "2"}).result, 0);
    EXPECT_EQ(call(server, "Delete_hylx", {"shop", "", typeId("空类型")}).result, 0);
    EXPECT_EQ(scalar("select group_concat(M_ID) from Member"), "1");
    EXPECT_EQ(scalar("select group_concat(M_T_Name) from Member_Type"), "银卡");
}

// --- clearing every member's points and spending -------------------------------------------------------

class MemberClearing : public MemberMethods {
protected:
    // Each member starts with 10 points from memberPacket, spending of 300 and a stored value of
    // 20. The clerk is added so that someone other than admin can log in; admin itself needs no
    // row here.
    void SetUp() override
    {
        addType("普通", 0, 0);
        for (const char* id : {"1", "2"})
            ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket(id, "会员", "普通", 20, 300), 0}).result, 0);
        server.app().accounts().find("shop")->write([](server::store::Database& db) {
            db.exec("insert into Users (id, U_Name, U_Pass, U_Ht, U_Member) values ('9', '店员', '', 1, '111111111111')");
        });
    }
    // A program run that registered the operator's login under its own client id.
    void login(const std::string& client, const std::string& name)
    {
        // The client id is sent twice, as a parameter of the login and as the last argument of
        // postRpc. clear passes it only in the second way, so both must be the same text for the
        // server to connect a clearing with its login.
        auto a = postRpc(server.port(), "czydl", {"shop", "", name, client, 61}, "qarmun", client);
        ASSERT_EQ(a.status, 200) << a.body.dump();
        ASSERT_EQ(a.body["result"].back().get<int>(), 0) << a.body.dump();
    }
    // Uses postRpc and not call, because the request has to go out under a chosen client id.
    Answer clear(const std::string& client, bool points, bool spending)
    {
        auto a = postRpc(server.port(), "Delete_Hy_jf_je", {"shop", "", points, spending}, "qarmun", client);
        EXPECT_EQ(a.status, 200) << a.body.dump();
        // Without status 200 the body may have no result to read, so the failure is recorded and
        // an empty answer returned.
        if (a.status != 200) return {};
        // The outcome is the last element of the result and the message the first.
        return {a.body["result"].back().get<int>(), a.body["result"][0].get<std::string>(), json()};
    }
    // Gives points and spending per member in one text, "10/300.0 10/300.0" at the start. Both
    // members always hold the same values in these tests, so their order does not affect a
    // comparison.
    std::string balances() { return scalar("select group_concat(M_Integral || '/' || M_Consume, ' ') from Member order by M_ID"); }
};

// The right to clear follows from the login registered for the client id, and the call itself
// names no operator. A client without a login and one with a clerk are refused with different
// messages.
TEST_F(MemberClearing, OnlyAProgramWhoseLoggedInOperatorIsAdminMayClear)
{
    const std::string before = balances();
    // Pins the starting values; without it the later comparison with before would also pass if the
    // members were already at zero.
    ASSERT_EQ(before, "10/300.0 10/300.0");
    login("drovik-CLERK", "店员");
    login("drovik-ADMIN", "admin");

    Answer nobody = clear("drovik-NOLOGIN", true, true);
    EXPECT_NE(nobody.result, 0);
    EXPECT_EQ(nobody.message, "操作员没有在本程序登录，不能清除会员信息！");
    Answer clerk = clear("drovik-CLERK", true, true);
    EXPECT_NE(clerk.result, 0);
    EXPECT_EQ(clerk.message, "该功能只能admin用户操作！");
    // Checked once after both refusals, so neither may have cleared anything.
    EXPECT_EQ(balances(), before);

    // The last login of a program run counts: a clerk who took over an admin's program cannot clear.
    login("drovik-ADMIN", "店员");
    EXPECT_EQ(clear("drovik-ADMIN", true, true).message, "该功能只能admin用户操作！");
    // The same client id becomes admin's again, which shows that the clerk's login did not lock
    // it.
    login("drovik-ADMIN", "admin");
    Answer admin = clear("drovik-ADMIN", true, true);
    EXPECT_EQ(admin.result, 0) << admin.message;
    EXPECT_EQ(balances(), "0/0.0 0/0.0");
}

TEST_F(MemberClearing, EachBoxClearsItsOwnBalanceAndStoredValueStays)
{
    login("drovik-ADMIN", "admin");
    const struct {
        bool points, spending;
        const char* after;
        // An empty text means that no entry is expected: with neither box ticked the call succeeds
        // but writes nothing to the log.
        const char* logged; // the operation log's newest entry
    } cases[] = {{false, false, "10/300.0 10/300.0", ""},
                 {true, false, "0/300.0 0/300.0", "admin:清除会员积分"},
                 {false, true, "10/0.0 10/0.0", "admin:清除会员消费金额"},
                 {true, true, "0/0.0 0/0.0", "admin:清除会员积分和会员消费金额"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        // Restores the balances and empties the log before each case, so that every case starts
        // from 10 and 300 and its newest entry can only be its own.
        server.app().accounts().find("shop")->write(
            [](server::store::Database& db) { db.exec("update Member set M_Integral = 10, M_Consume = 300; delete from UseLog"); });
        Answer a = clear("drovik-ADMIN", c.points, c.spending);
        EXPECT_EQ(a.result, 0) << a.message;
        EXPECT_EQ(balances(), c.after);
        EXPECT_EQ(scalar("select U_Name || ':' || Content from UseLog order by id desc limit 1"), c.logged);
    }
    // Stored value is compared once after all cases, since the reset does not touch it: a loss in
    // any case would still show here.
    EXPECT_EQ(scalar("select group_concat(M_Money) from Member"), "20.0,20.0");
}

// --- short names and opening balances ------------------------------------------------------------------

TEST_F(MemberMethods, ShortNameIsThePinyinInitialsOfTheNameAndFollowsARename)
{
    addType("普通", 0, 0);
    // Latin letters keep their case and stay whole, outer spaces are dropped, and 长 counts as z in
    // this name. The apostrophe in O'Brien also shows that a quote in a name gets through saving
    // unharmed.
    const struct {
        const char* id;
        const char* name;
        const char* shortName;
    } cases[] = {{"1", "周小丫", "zxy"}, {"2", "Lily王", "Lilyw"}, {"3", "  长颈鹿 ", "zjl"}, {"4", "O'Brien", "O'Brien"}};
    for (const auto& c : cases) {
        ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket(c.id, c.name, "普通"), 0}).result, 0) << c.name;
        EXPECT_EQ(scalar(std::string("select M_NameShort from Member where M_ID = '") + c.id + "'"), c.shortName) << c.name;
    }
    // The same member is renamed by a change, so its short name must turn from zxy into wf and not
    // keep the first value.
    ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("1", "王芳", "普通"), 1}).result, 0);
    EXPECT_EQ(scalar("select M_NameShort from Member where M_ID = '1'"), "wf");
    // The short form is what member searches match.
    EXPECT_EQ(scalar("select M_ID from Member where M_NameShort like '%wf%'"), "1");
}

// One save with a balance and the part of it paid now. What was not received counts as on top: 500
// loaded against 450 received leaves 50.
struct OpeningCase {
    double balance, received;
    const char* account;
    int zt;
    const char* refusal;      // nullptr: saved
    const char* payment;      // "received|on top|account" of the card payment row, nullptr for none
    double accountGain;       // what the account received
};

// GoogleTest finds this function through the type's namespace and prints the case with it. Signs
// are spelled out as words, and amounts are cut to whole numbers, which is enough for the cases
// below. Two cases with equal amounts differ by account or by the edit suffix.
void PrintTo(const OpeningCase& c, std::ostream* os)
{
    const auto amount = [](double v) { return (v < 0 ? "minus " : "") + std::to_string(static_cast<long long>(v < 0 ? -v : v)); };
    *os << "balance " << amount(c.balance) << " received " << amount(c.received) << " into " << (*c.account ? c.account : "none")
        << (c.zt == 1 ? " on an edit" : "");
}

class MemberOpeningBalance : public MemberMethods, public ::testing::WithParamInterface<OpeningCase> {};

// Runs one case from setup to the stored rows. The account's change is measured as a difference,
// so it does not depend on what the accounts held before.
TEST_P(MemberOpeningBalance, NewMembersBalanceIsRecordedAsACardPayment)
{
    const OpeningCase& c = GetParam();
    addType("普通", 0, 0);
    // A change needs a member to work on. Adding it with a balance records a payment too, which is
    // deleted so that the count starts at zero.
    if (c.zt == 1) {
        ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("9", "老会员", "普通", c.balance), 0}).result, 0);
        server.app().accounts().find("shop")->write([](server::store::Database& db) { db.exec("delete from M_Money"); });
    }
    // Makes sure that the bank account exists without failing or changing it if it already does.
    server.app().accounts().find("shop")->write([](server::store::Database& db) {
        db.exec("insert or ignore into Settlement (Settlement, S_Money, jhqk, xsqk, dqje) values ('银行卡', 0, 0, 0, 0)");
    });
    // Adds up both accounts used by the cases, so money booked to the wrong one of the two alone
    // would not show here; the payment row names the account. coalesce keeps the text a number for
    // std::stod even without rows.
    const char* kAccounts = "select coalesce(sum(dqje), 0) from Settlement where Settlement in ('银行卡', '现金')";
    const std::string payments = scalar("select count(*) from M_Money");
    const double before = std::stod(scalar(kAccounts));
    Answer a = call(server, "Update_hyxx",
                    {"shop", "", memberPacket("9", "新会员", "普通", c.balance, 0, false, "", c.received, c.account), c.zt});
    // Stands before the branches, so refused saves and edits must also prove that no money moved.
    // The small tolerance allows for rounding in the doubles.
    EXPECT_NEAR(std::stod(scalar(kAccounts)) - before, c.accountGain, 0.00001);
    if (c.refusal) {
        EXPECT_NE(a.result, 0);
        EXPECT_EQ(a.message, c.refusal);
        EXPECT_EQ(scalar("select count(*) from Member"), "0") << "a refused opening balance stores no member";
        EXPECT_EQ(scalar("select count(*) from M_Money"), "0");
        return;
    }
    ASSERT_EQ(a.result, 0) << a.message;
    // Covers both the save without a balance and the edit: the number of payments must be what it
    // was before the call.
    if (!c.payment) {
        EXPECT_EQ(scalar("select count(*) from M_Money"), payments);
        return;
    }
    EXPECT_EQ(scalar("select count(*) from M_Money"), "1");
    // For 500 with 450 received this reads "450.00|50.00|银行卡": the amount received, the amount on
    // top and the account.
    EXPECT_EQ(scalar("select printf('%.2f|%.2f|', M_M_Money, M_Yh_Money) || Settlement from M_Money where M_ID = '9'"), c.payment);
    // The time is only checked to begin with 20, the century, since its exact value depends on
    // when the test runs.
    EXPECT_EQ(scalar("select U_Name || '|' || Chain_ID || '|' || substr(M_DataTime, 1, 2) from M_Money"), "admin|01|20");
    if (*c.account) {
        EXPECT_EQ(scalar("select M_Money.dqje = Settlement.dqje from M_Money join Settlement on Settlement.Settlement = "
                         "M_Money.Settlement"),
                  "1")
            << "the row keeps the account's balance after it";
    }
    // The member gets the full balance, 500 in the first case, and not just the 450 received.
    EXPECT_EQ(scalar("select printf('%.2f', M_Money) from Member where M_ID = '9'"), engine::Money::fromDouble(c.balance).toString(2));
}

// For a saved new member the account gains what was received, so the debt of -50 takes 50 out of
// it, and a balance with nothing received leaves it alone. Receiving 100 without an account, or
// into an unknown one, is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemberOpeningBalance,
    ::testing::Values(OpeningCase{500, 450, "银行卡", 0, nullptr, "450.00|50.00|银行卡", 450},     // received less than loaded
                      OpeningCase{100, 80, "现金", 0, nullptr, "80.00|20.00|现金", 80},
                      OpeningCase{100, 0, "现金", 0, nullptr, "0.00|100.00|现金", 0},
                      OpeningCase{300, 300, "现金", 0, nullptr, "300.00|0.00|现金", 300},
                      OpeningCase{-50, -50, "现金", 0, nullptr, "-50.00|0.00|现金", -50},         // a debt on the card
                      OpeningCase{200, 0, "现金", 0, nullptr, "0.00|200.00|现金", 0},             // imported: nothing received now
                      OpeningCase{0, 0, "", 0, nullptr, nullptr, 0},                              // no balance, no payment
                      OpeningCase{100, 100, "", 0, "请选择收款账户！", nullptr, 0},
                      OpeningCase{100, 100, "无此账户", 0, "收款账户[无此账户]不存在，不能保存！", nullptr, 0},
                      OpeningCase{100, 100, "现金", 1, nullptr, nullptr, 0}), testing_support::PrintedName());                     // an edit pays nothing in

} // namespace
