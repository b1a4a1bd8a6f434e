// ImportMembers on the real server: the rows of one call are saved as Update_hyxx saves new members,
// each with its own outcome; a refused row leaves nothing behind and the others are kept.
#include "support/rpc_client.h"
#include "support/test_server.h"

#include "engine/packet/packet_codec.h"
#include "server/store/database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::FieldType;
using nlohmann::json;
using testing_support::postRpc;
using testing_support::TestServer;

namespace {

// Sends a batch of member rows in one call, compares the answer with the outcome expected for each
// row, then reads the account's tables to see what was kept. ImportedRow holds both the values
// sent and the expected result, so one vector feeds importPacket and the checks, and the two are
// matched by index. The fixture first stores one type and one member, which the rows then use or
// collide with. The texts are plain pointers, so what they point at must outlive the row.
struct ImportedRow {
    const char* id;
    const char* name;
    const char* type;
    double balance;
    double received;     // of the opening balance, into the account
    const char* account;
    int result;         // the row's outcome: 0 saved
    const char* reason; // the server's reason for a refused row
};

// Each row's values must stand in the order of the field list. The short name goes out empty, so
// any short name found later was made by the server; result and reason are expectations and are
// not sent.
json importPacket(const std::vector<ImportedRow>& rows)
{
    engine::Packet p;
    p.fields = {{"M_ID", FieldType::String, 50},     {"M_Name", FieldType::String, 200}, {"M_NameShort", FieldType::String, 200},
                {"M_Type", FieldType::String, 100},  {"M_Integral", FieldType::Integer, 0}, {"M_Money", FieldType::Float, 0},
                {"u_name", FieldType::String, 50},   {"Chain_ID", FieldType::String, 20}, {"ssje", FieldType::Float, 0},
                {"fkfs", FieldType::String, 20}};
    for (const ImportedRow& r : rows)
        p.rows.push_back({std::string(r.id), std::string(r.name), std::string(), std::string(r.type), std::int64_t{5}, r.balance,
                          std::string("admin"), std::string("01"), r.received, std::string(r.account)});
    return engine::packetToReadableJson(p);
}

class ImportMembers : public ::testing::Test {
protected:
    // The type must exist before a row can use it, and M900 gives the import a number that is
    // already taken.
    void SetUp() override
    {
        server.app().accounts().find("shop")->write([](server::store::Database& db) {
            db.exec("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 1, 1);"
                    "insert into Member (M_ID, M_Name, M_Type) values ('M900', '老会员', '普通')");
        });
    }
    std::string scalar(const std::string& sql)
    {
        auto db = server.app().accounts().find("shop")->connect();
        return db->scalar(sql);
    }

    TestServer server;
};

TEST_F(ImportMembers, EachRowIsSavedOrRefusedOnItsOwn)
{
    // Order matters: the second M1 is refused only because the first was saved earlier in the same
    // call, and M6 comes last to show that saving goes on after M5 was undone.
    const std::vector<ImportedRow> rows = {
        {"M1", "周一", "普通", 0, 0, "", 0, ""},
        {"M2", "无此类型", "钻石", 0, 0, "", 1, "会员类型不存在：钻石"},
        {"M900", "重复编号", "普通", 0, 0, "", 1, "会员编号已经存在：M900"},
        {"M1", "同批重复", "普通", 0, 0, "", 1, "会员编号已经存在：M1"},
        {"M3", "", "普通", 0, 0, "", 1, "会员姓名不能为空！"},
        {"M4", "有储值", "普通", 50, 0, "", 0, ""},
        // Refused after the member was written: the member goes too.
        {"M5", "账户不对", "普通", 80, 80, "无此账户", 1, "收款账户[无此账户]不存在，不能保存！"},
        {"M6", "最后", "普通", 0, 0, "", 0, ""},
    };
    auto a = postRpc(server.port(), "ImportMembers", {"shop", "", importPacket(rows), nullptr});
    ASSERT_EQ(a.status, 200) << a.body.dump();
    const json& r = a.body["result"];
    // The last element is the outcome of the call as a whole, which stays 0 although rows were
    // refused; the rows' own outcomes are the packet in r[1].
    EXPECT_EQ(r.back().get<int>(), 0);
    const engine::Variant outcomes = engine::variantFromJson(r[1]);
    ASSERT_TRUE(outcomes.isPacket());
    const engine::Packet& out = *outcomes.packet;
    // Stops the test on a mismatch, because the loop below indexes out.rows by the position in
    // rows.
    ASSERT_EQ(out.rows.size(), rows.size());
    // The columns are found by name and must be checked for a negative index before the cast to
    // std::size_t, which would turn it into a huge one.
    const int result = out.fieldIndex("Result"), reason = out.fieldIndex("Result_Str");
    ASSERT_GE(result, 0);
    ASSERT_GE(reason, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(std::string("row ") + std::to_string(i + 1) + " " + rows[i].name);
        EXPECT_EQ(std::get<std::int64_t>(out.rows[i][static_cast<std::size_t>(result)]), rows[i].result);
        EXPECT_EQ(std::get<std::string>(out.rows[i][static_cast<std::size_t>(reason)]), rows[i].reason);
    }
    // The saved rows are kept beside the refused ones; a refused row left neither a member nor a payment.
    EXPECT_EQ(scalar("select group_concat(M_ID || ':' || M_Name, ',') from (select * from Member order by M_ID)"),
              "M1:周一,M4:有储值,M6:最后,M900:老会员");
    EXPECT_EQ(scalar("select M_NameShort || '|' || M_Integral from Member where M_ID = 'M1'"), "zy|5");
    // Only M4 has a payment: nothing received and 50 in balance add up to 50.00. M1 and M6 had no
    // balance, and the 80 of M5 went with its member.
    EXPECT_EQ(scalar("select group_concat(M_ID || ':' || printf('%.2f', M_M_Money + M_Yh_Money)) from M_Money"), "M4:50.00");
}

TEST_F(ImportMembers, MoreRowsThanOneCallTakesAreRefusedWhole)
{
    // 1001 rows is one more than the limit of 1000 named in the refusal.
    std::vector<ImportedRow> rows(1001, ImportedRow{"", "会员", "普通", 0, 0, "", 0, ""});
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) ids.push_back("B" + std::to_string(i));
    // A separate loop, because ids may move its strings while it grows and pointers taken earlier
    // would dangle. From here on ids must stay unchanged until the packet is built.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].id = ids[i].c_str();
    auto a = postRpc(server.port(), "ImportMembers", {"shop", "", importPacket(rows), nullptr});
    ASSERT_EQ(a.status, 200) << a.body.dump();
    EXPECT_EQ(a.body["result"].back().get<int>(), 1);
    EXPECT_EQ(a.body["result"][0].get<std::string>(), "一次最多导入1000个会员");
    // The one member is M900 from SetUp, so not even the first 1000 rows were saved.
    EXPECT_EQ(scalar("select count(*) from Member"), "1");
}

} // namespace
