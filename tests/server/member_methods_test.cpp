// Members and member types on the real server: numbering, saving in both modes, the automatic
// upgrade, renaming a type, and what deleting refuses.
#include "support/rpc_client.h"
#include "support/test_server.h"

#include "engine/common/password.h"
#include "engine/packet/packet_codec.h"
#include "server/store/database.h"

#include <gtest/gtest.h>

#include <string>

using engine::FieldType;
using nlohmann::json;
using testing_support::postRpc;
using testing_support::TestServer;

namespace {

struct Answer {
    int result = -1;
    std::string message;
    json out; // the first in-out parameter after the message
};

Answer call(TestServer& server, const std::string& method, json params)
{
    auto a = postRpc(server.port(), method, params);
    EXPECT_EQ(a.status, 200) << method << ": " << a.body.dump();
    if (a.status != 200) return {};
    const json& r = a.body["result"];
    Answer out{r.back().get<int>(), r[0].get<std::string>(), r.size() > 2 ? r[1] : json()};
    return out;
}

json memberPacket(const std::string& id, const std::string& name, const std::string& type, double balance = 0,
                  double spending = 0, bool autoUpgrade = false, const std::string& password = "")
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
    p.rows.push_back({std::string(" " + id + " "), name, std::string(), type, std::string("2026-01-05"), std::int64_t{10}, balance,
                      spending, password, false, std::string(), std::string("女"), std::int64_t{1}, std::string("03-05"),
                      std::string("13800000000"), std::string(), std::string(), std::string("admin"), std::string(), autoUpgrade,
                      std::string(), std::string("01"), 0.0, std::string()});
    return engine::packetToReadableJson(p);
}

json typePacket(const std::string& id, const std::string& name, double rate, double lower, double upper)
{
    engine::Packet p;
    p.fields = {{"id", FieldType::String, 20}, {"M_T_Name", FieldType::String, 50}, {"Dzl", FieldType::Float, 0},
                {"M_T_Jf", FieldType::Float, 0}, {"sx", FieldType::Float, 0}, {"xx", FieldType::Float, 0},
                {"sjbz", FieldType::String, 100}};
    p.rows.push_back({id, name, rate, 1.0, lower, upper, std::string("ignored")});
    return engine::packetToReadableJson(p);
}

class MemberMethods : public ::testing::Test {
protected:
    std::string scalar(const std::string& sql)
    {
        auto db = server.app().accounts().find("shop")->connect();
        return db->scalar(sql);
    }
    void addType(const std::string& name, double lower, double upper)
    {
        ASSERT_EQ(call(server, "Update_hylx", {"shop", "", typePacket("0", name, 1, lower, upper), 0}).result, 0);
    }
    std::string typeId(const std::string& name) { return scalar("select id from Member_Type where M_T_Name = '" + name + "'"); }

    TestServer server;
};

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
    EXPECT_EQ(scalar("select M_Name || '|' || M_Birthday || '|' || BirState || '|' || M_Money from Member where M_ID = '880100'"),
              "周小|03-05|1|50.0");
    const std::string stored = scalar("select M_Pass from Member where M_ID = '880100'");
    EXPECT_NE(stored, "8866");
    EXPECT_TRUE(engine::verifyPassword("8866", stored));

    Answer again = call(server, "Update_hyxx", {"shop", "", memberPacket("880100", "别人", "普通"), 0});
    EXPECT_NE(again.result, 0);
    EXPECT_EQ(again.message, "会员编号已经存在：880100");
}

TEST_F(MemberMethods, BadMemberPacketsAreRefusedWithTheirReason)
{
    addType("普通", 0, 0);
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
    for (const Case& c : cases) {
        Answer a = call(server, "Update_hyxx", {"shop", "", c.packet, c.zt});
        EXPECT_NE(a.result, 0);
        EXPECT_EQ(a.message, c.message);
    }
    EXPECT_EQ(scalar("select count(*) from Member"), "0");
}

TEST_F(MemberMethods, EditKeepsBalancesAndTheStoredPassword)
{
    addType("普通", 0, 0);
    ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("7", "原名", "普通", 300, 800, false, "1234"), 0}).result, 0);
    const std::string hash = scalar("select M_Pass from Member where M_ID = '7'");
    // The editor sends back what it read: the hash, and balances that the till may have changed since.
    Answer edit = call(server, "Update_hyxx", {"shop", "", memberPacket("7", "新名", "普通", 0, 0, false, hash), 1});
    ASSERT_EQ(edit.result, 0) << edit.message;
    EXPECT_EQ(scalar("select M_Name || '|' || M_Money || '|' || M_Consume from Member where M_ID = '7'"), "新名|300.0|800.0");
    EXPECT_EQ(scalar("select M_Pass from Member where M_ID = '7'"), hash);
    ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("7", "新名", "普通"), 1}).result, 0);
    EXPECT_EQ(scalar("select M_Pass from Member where M_ID = '7'"), "");
}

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
    EXPECT_EQ(scalar("select sjbz from Member_Type where M_T_Name = '无区间'"), "无");
    EXPECT_EQ(scalar("select sjbz from Member_Type where M_T_Name = '银卡'"), "升级区间为：1000元至5000元");
    EXPECT_EQ(call(server, "Update_hylx", {"shop", "", typePacket("0", "银卡", 1, 0, 0), 0}).message, "会员类型已经存在：银卡");
    EXPECT_EQ(call(server, "Update_hylx", {"shop", "", typePacket("0", "错", 1.5, 0, 0), 0}).message, "折扣率必须在0到1之间！");
    EXPECT_EQ(call(server, "Update_hylx", {"shop", "", typePacket("0", "错", 1, 10, 5), 0}).message,
              "升级区间不正确：下限不能大于上限，也不能小于0！");
    EXPECT_EQ(scalar("select count(*) from Member_Type"), "2");
}

TEST_F(MemberMethods, RenamingATypeCarriesTheNameIntoMembersAndRates)
{
    addType("银卡", 1000, 5000);
    ASSERT_EQ(call(server, "Update_hyxx", {"shop", "", memberPacket("1", "甲", "银卡"), 0}).result, 0);
    server.app().accounts().find("shop")->write(
        [](server::store::Database& db) { db.exec("insert into Member_dzl (hylx, P_ID, dzl) values ('银卡', 'P1', 0.8)"); });
    Answer renamed = call(server, "Update_hylx", {"shop", "", typePacket(typeId("银卡"), "白银卡", 0.9, 1000, 5000), 1});
    ASSERT_EQ(renamed.result, 0) << renamed.message;
    EXPECT_EQ(scalar("select M_Type from Member where M_ID = '1'"), "白银卡");
    EXPECT_EQ(scalar("select hylx from Member_dzl where P_ID = 'P1'"), "白银卡");
    EXPECT_EQ(scalar("select Dzl from Member_Type where M_T_Name = '白银卡'"), "0.9");
}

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

} // namespace
