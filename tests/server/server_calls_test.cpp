/*
 * Runs remote calls end to end: a test starts its own TestServer, posts over HTTP with postRpc and
 * checks the status, then the result array. Failures show at two levels. A request turned away for
 * its password, form or method name gets a 4xx status, while a method that fails answers 200 with
 * its text in element 0 and a non-zero code. That code is element 1 for Exe_SQL and czydl, and
 * element 2 for GetSearchData, whose rows are element 1. rowsOf and query turn such rows back into
 * an engine::Packet.
 */
#include "support/rpc_client.h"
#include "support/test_server.h"

#include "engine/packet/packet_codec.h"
#include "engine/rpc/method_catalogue.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

using nlohmann::json;
using testing_support::TestServer;
using testing_support::RpcAnswer;
using testing_support::postRpc;

namespace {


// Anything that does not decode to a packet comes back as a Packet without rows, so a test that
// indexes rows has to assert their number first.
engine::Packet rowsOf(const RpcAnswer& a, int position)
{
    // The answer is const here, and the const operator[] of the JSON library neither adds a
    // missing key nor checks an index: result must hold this position.
    engine::Variant v = engine::variantFromWire(a.body["result"][position], a.attachments);
    return v.isPacket() ? *v.packet : engine::Packet{};
}

// The checks are EXPECT because ASSERT leaves the function with a plain return, which does not
// compile in one that returns a Packet.
engine::Packet query(int port, const std::string& sql)
{
    RpcAnswer a = postRpc(port, "GetSearchData", {"shop", "", sql, nullptr});
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body["result"][2], 0) << a.body.dump();
    return rowsOf(a, 1);
}

} // namespace

TEST(ServerCalls, EchoStringAnswersItsText)
{
    TestServer server;
    ASSERT_TRUE(server.started());
    RpcAnswer a = postRpc(server.port(), "EchoString", {"母婴 'x'"});
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.body["result"], json::array({"母婴 'x'"}));
    // Reversal goes by character, not by byte: the three UTF-8 bytes of a Chinese character have
    // to keep their order or the answer would not be valid text.
    a = postRpc(server.port(), "ReverseString", {"ab奶粉"});
    EXPECT_EQ(a.body["result"], json::array({"粉奶ba"}));
}

TEST(ServerCalls, WrongPasswordIsRefusedBeforeAnyMethodRunsAndNotLogged)
{
    TestServer server;
    RpcAnswer a = postRpc(server.port(), "Exe_SQL", {"shop", "", "create table Intruder (x integer)"}, "wrong-secret");
    EXPECT_EQ(a.status, 401);
    // sqlite_master lists the tables of the set, so no row for this name means the refused create
    // left nothing behind.
    RpcAnswer tables = postRpc(server.port(), "GetSearchData", {"shop", "", "select name from sqlite_master where name='Intruder'", nullptr});
    EXPECT_TRUE(rowsOf(tables, 1).rows.empty());

    // The log has to mention the refusal, yet hold neither the password that was tried nor the
    // server's own.
    std::ifstream log(server.dataDir() + "/server.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("refused"), std::string::npos);
    EXPECT_EQ(text.str().find("wrong-secret"), std::string::npos);
    EXPECT_EQ(text.str().find("qarmun"), std::string::npos);
}

TEST(ServerCalls, ExeSqlRunsAllStatementsOrNone)
{
    TestServer server;
    postRpc(server.port(), "Exe_SQL", {"shop", "", "create table T (v varchar(10) collate nocase)"});
    // The first insert is valid and the second names a missing table; T must be empty afterwards,
    // so the failure undoes the insert that had worked.
    RpcAnswer bad = postRpc(server.port(), "Exe_SQL", {"shop", "", "insert into T values ('first'); insert into Missing values (1)"});
    ASSERT_EQ(bad.status, 200);
    EXPECT_NE(bad.body["result"][1], 0);
    EXPECT_NE(bad.body["result"][0].get<std::string>().find("Missing"), std::string::npos);
    EXPECT_TRUE(query(server.port(), "select * from T").rows.empty());

    // A semicolon inside a literal does not end a statement and a doubled quote stands for one, so
    // this is two statements and two rows. The semicolon at the end must not count as a failing
    // third.
    RpcAnswer good = postRpc(server.port(), "Exe_SQL", {"shop", "", "insert into T values ('a;b'); insert into T values ('it''s');"});
    EXPECT_EQ(good.body["result"][1], 0);
    EXPECT_EQ(query(server.port(), "select * from T").rows.size(), 2u);
}

TEST(ServerCalls, ClientSqlCannotLeaveTheAccountSetOrItsTransaction)
{
    TestServer server;
    for (const char* sql : {"attach database '/tmp/elsewhere.db' as x", "commit", "pragma journal_mode=delete", "begin"}) {
        RpcAnswer a = postRpc(server.port(), "Exe_SQL", {"shop", "", sql});
        EXPECT_NE(a.body["result"][1], 0) << sql;
    }
}

TEST(ServerCalls, BadQueryAnswersNonZeroWithTheDatabaseText)
{
    TestServer server;
    RpcAnswer a = postRpc(server.port(), "GetSearchData", {"shop", "previous", "select * from NoSuchTable", nullptr});
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.body["result"][2], 1);
    EXPECT_NE(a.body["result"][0].get<std::string>().find("NoSuchTable"), std::string::npos);
    // Valid SQL, but GetSearchData is for reading: a statement that deletes rows has to answer
    // non-zero.
    a = postRpc(server.port(), "GetSearchData", {"shop", "", "delete from Users", nullptr});
    EXPECT_NE(a.body["result"][2], 0);
}

TEST(ServerCalls, QueryFieldsFollowDeclaredTypes)
{
    TestServer server;
    // SQLite keeps the type words of a column as written and derives its affinity from them:
    // "money real" stores a REAL and "datetime text" a TEXT, while the extra word tells Money from
    // Float and DateTime from String.
    postRpc(server.port(), "Exe_SQL", {"shop", "",
                                    "create table P (id integer primary key, name varchar(30) collate nocase, price money real, "
                                    "rq datetime text, memo text, ok integer, pic blob, rate real);"
                                    "insert into P values (1, '奶粉', 12.34567, '2026-12-15 10:00:00', 'm', 1, x'00ff', 0.5)"});
    engine::Packet p = query(server.port(), "select p.*, price*2 as twice, name||'x' as label from P p where name = '奶粉'");
    ASSERT_EQ(p.rows.size(), 1u);
    using engine::FieldType;
    EXPECT_EQ(p.fields[p.fieldIndex("id")].type, FieldType::Integer);
    EXPECT_EQ(p.fields[p.fieldIndex("name")].type, FieldType::String);
    EXPECT_EQ(p.fields[p.fieldIndex("name")].size, 30);
    EXPECT_EQ(p.fields[p.fieldIndex("price")].type, FieldType::Money);
    // raw() counts ten-thousandths: 12.34567 is 123456.7 of them, which rounds to 123457.
    EXPECT_EQ(std::get<engine::Money>(p.rows[0][p.fieldIndex("price")]).raw(), 123457); // rounded to four decimals
    EXPECT_EQ(p.fields[p.fieldIndex("rq")].type, FieldType::DateTime);
    EXPECT_EQ(p.fields[p.fieldIndex("memo")].type, FieldType::Memo);
    EXPECT_EQ(p.fields[p.fieldIndex("pic")].type, FieldType::Blob);
    EXPECT_EQ(p.fields[p.fieldIndex("rate")].type, FieldType::Float);
    // An expression has no declared type in SQLite, so twice is a Float although it is computed
    // from the Money column.
    EXPECT_EQ(p.fields[p.fieldIndex("twice")].type, FieldType::Float);
    EXPECT_EQ(p.fields[p.fieldIndex("label")].type, FieldType::String);
}

TEST(ServerCalls, UnknownAccountSetAndUnbuiltMethodsAreRefusedWithAReason)
{
    TestServer server;
    RpcAnswer a = postRpc(server.port(), "Exe_SQL", {"nosuch", "", "select 1"});
    EXPECT_EQ(a.body["result"][1], 1);
    EXPECT_NE(a.body["result"][0].get<std::string>().find("账套不存在"), std::string::npos);
    a = postRpc(server.port(), "Exe_SQL", {"../../etc/passwd", "", "select 1"});
    EXPECT_EQ(a.body["result"][1], 1);
    a = postRpc(server.port(), "Get_Settlement", {"shop", "", nullptr});
    EXPECT_EQ(a.status, 200);
    EXPECT_NE(a.body["result"][2], 0);
    EXPECT_FALSE(a.body["result"][0].get<std::string>().empty());
}

TEST(ServerCalls, MalformedRequestsGetAClearError)
{
    TestServer server;
    // postRpc takes a list of arguments, so bodies that break the expected form are posted by
    // hand.
    httplib::Client cli("127.0.0.1", server.port());
    cli.set_basic_auth("c", "qarmun");
    for (const std::string& body : {std::string("not json"), std::string("{\"params\":3}"), std::string("[]")}) {
        auto res = cli.Post("/datasnap/rest/TServerMethods1/Exe_SQL", body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << body;
        EXPECT_TRUE(json::parse(res->body).contains("error"));
    }
    // A call that does not fit its method's parameters answers 400, and a method that does not
    // exist 404.
    EXPECT_EQ(postRpc(server.port(), "Exe_SQL", {"shop", ""}).status, 400);           // too few
    EXPECT_EQ(postRpc(server.port(), "Exe_SQL", {"shop", "", 42}).status, 400);       // wrong kind
    EXPECT_EQ(postRpc(server.port(), "NoSuchMethod", json::array()).status, 404);
    EXPECT_EQ(postRpc(server.port(), "EchoString", {"still alive"}).status, 200);
}

TEST(ServerCalls, GetAccountListsTheSetsWithTheDefaultMarked)
{
    TestServer server;
    server.app().accounts().create({"branch2", "二号账套", false, "备注"});
    RpcAnswer a = postRpc(server.port(), "Get_Account", {"", nullptr});
    ASSERT_EQ(a.body["result"][2], 0);
    engine::Packet p = rowsOf(a, 1);
    ASSERT_EQ(p.rows.size(), 2u);
    // shop comes first although branch2 sorts before it by name; its db_zt of "1" marks the
    // default, and the false given to create comes back as "0".
    EXPECT_EQ(std::get<std::string>(p.rows[0][p.fieldIndex("S_Name")]), "shop");
    EXPECT_EQ(std::get<std::string>(p.rows[0][p.fieldIndex("db_zt")]), "1");
    EXPECT_EQ(std::get<std::string>(p.rows[1][p.fieldIndex("db_zt")]), "0");
    EXPECT_EQ(std::get<std::string>(p.rows[1][p.fieldIndex("DB_Name")]), "二号账套");
}

TEST(ServerCalls, LoginRecordAdmitsKnownOperatorsOnly)
{
    TestServer server;
    RpcAnswer a = postRpc(server.port(), "czydl", {"shop", "", "admin", "drovik-ABC", 61});
    EXPECT_EQ(a.body["result"][1], 0);
    engine::Packet p = query(server.port(), "select U_Name, AppID, Client_Ver from LoginRecord");
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(p.rows[0][1]), "drovik-ABC");
    a = postRpc(server.port(), "czydl", {"shop", "", "nobody", "drovik-ABC", 61});
    EXPECT_NE(a.body["result"][1], 0);
    EXPECT_NE(a.body["result"][0].get<std::string>().find("nobody"), std::string::npos);
}

TEST(ServerCalls, UseLogTakesTheServersClock)
{
    TestServer server;
    postRpc(server.port(), "InsertLog_Sys", {"shop", "", "删除费用支出:[房租]", "admin"});
    engine::Packet p = query(server.port(), "select Date_Time, U_Name, Content from UseLog");
    ASSERT_EQ(p.rows.size(), 1u);
    // The call carries no time, so this one is the server's; 19 characters is the length of a form
    // like 2026-12-15 10:00:00.
    EXPECT_EQ(std::get<std::string>(p.rows[0][0]).size(), 19u);
    EXPECT_EQ(std::get<std::string>(p.rows[0][2]), "删除费用支出:[房租]");
}

TEST(ServerCalls, UpdateDataOnAnUpToDateSetChangesNothing)
{
    TestServer server;
    // The sql column holds the create statements, so equal packets before and after mean an
    // unchanged schema; the sort keeps row order out of the comparison.
    engine::Packet before = query(server.port(), "select name, sql from sqlite_master order by name");
    RpcAnswer a = postRpc(server.port(), "Update_Data", {"shop", ""});
    EXPECT_EQ(a.body["result"][1], 0);
    EXPECT_EQ(query(server.port(), "select name, sql from sqlite_master order by name"), before);
}

TEST(ServerCalls, ManyClientsInParallelGetTheirOwnAnswers)
{
    TestServer server;
    postRpc(server.port(), "Exe_SQL", {"shop", "", "create table Counter (client integer, n integer)"});
    constexpr int kClients = 8, kCalls = 50;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        // c is captured by value because the loop goes on changing it; the references stay good
        // because the threads are joined before those variables end.
        threads.emplace_back([&, c] {
            // A fresh connection for every call: the server's idle time-out is not what this test is about.
            for (int i = 0; i < kCalls; ++i) {
                std::string text = std::to_string(c) + "-" + std::to_string(i);
                RpcAnswer echo = postRpc(server.port(), "EchoString", {text});
                // The text carries client and call number, so an answer handed to the wrong client
                // does not match.
                if (echo.status != 200 || echo.body["result"][0] != text) ++wrong;
                std::string sql = "insert into Counter values (" + std::to_string(c) + ", " + std::to_string(i) + ")";
                RpcAnswer ins = postRpc(server.port(), "Exe_SQL", {"shop", "", sql});
                if (ins.status != 200 || ins.body["result"][1] != 0) ++wrong;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    engine::Packet p = query(server.port(), "select count(*) as n, count(distinct client) as clients from Counter");
    ASSERT_EQ(p.rows.size(), 1u);
    // 8 clients with 50 calls make 400 rows: no insert was lost or doubled.
    EXPECT_EQ(p.rows[0][0], engine::Value(std::int64_t{kClients * kCalls}));
    EXPECT_EQ(p.rows[0][1], engine::Value(std::int64_t{kClients}));
}
