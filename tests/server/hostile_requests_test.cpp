// Requests from a hostile machine on the shop's network, or a careless script, against a real server:
// each gets a clean answer (or is dropped), and the server still admits a login within a second after.
#include "support/raw_http.h"
#include "support/rpc_client.h"
#include "support/test_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

using nlohmann::json;
using testing_support::RawConnection;
using testing_support::TestServer;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

constexpr int kDropped = -1; // the server closed the connection without an answer

struct Outcome {
    int status = 0;
    std::string text; // the "error" of an HTTP refusal, or the message string of a refused call
};

const std::string kGoodAuth = testing_support::basicAuth("drovik-TEST", "qarmun");
const std::string kWrongAuth = testing_support::basicAuth("drovik-TEST", "not-the-password");

Outcome fromRaw(const std::string& answer)
{
    Outcome o{testing_support::statusOf(answer), {}};
    json body = json::parse(testing_support::bodyOf(answer), nullptr, false);
    if (body.is_object() && body.contains("error")) o.text = body["error"].get<std::string>();
    return o;
}

Outcome fromCall(const testing_support::RpcAnswer& a)
{
    Outcome o{a.status, {}};
    if (a.body.contains("error")) o.text = a.body["error"].get<std::string>();
    else if (a.body.contains("result") && a.body["result"][0].is_string()) {
        o.text = a.body["result"][0].get<std::string>();
        if (a.body["result"].back() == 0) o.text = "accepted";
    }
    return o;
}

Outcome sql(TestServer& s, const std::string& method, const std::string& text)
{
    json params = method == "GetSearchData" ? json{"shop", "", text, nullptr} : json{"shop", "", text};
    return fromCall(testing_support::postRpc(s.port(), method, params));
}

Outcome rawHeaderOnly(TestServer& s, const std::string& header)
{
    RawConnection c(s.port());
    c.send(header);
    return fromRaw(c.receive(2s));
}

// A login as the till makes it, with one second to answer.
bool loginWithinASecond(int port)
{
    httplib::Client cli("127.0.0.1", port);
    cli.set_connection_timeout(1, 0);
    cli.set_read_timeout(1, 0);
    cli.set_basic_auth("drovik-LOGIN", "qarmun");
    auto res = cli.Post("/datasnap/rest/TServerMethods1/czydl", json{{"params", {"shop", "", "admin", "drovik-LOGIN", 61}}}.dump(),
                        "application/json");
    return res && res->status == 200 && json::parse(res->body)["result"][1] == 0;
}

std::string logText(TestServer& s)
{
    std::ifstream in(s.dataDir() + "/server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Hostile {
    const char* name;
    std::function<Outcome(TestServer&)> attack;
    int status;
    const char* text; // part of the answer's text
};

const std::vector<Hostile>& hostileRequests()
{
    static const std::vector<Hostile> table = {
        {"slow headers from many connections",
         [](TestServer& s) {
             std::vector<std::unique_ptr<RawConnection>> slow;
             for (int i = 0; i < 200; ++i) {
                 slow.push_back(std::make_unique<RawConnection>(s.port()));
                 slow.back()->send("POST /datasnap/rest/TServerMethods1/EchoString HTTP/1.1\r\nHost: x\r\n");
             }
             // While they hang, a program still gets through.
             if (!loginWithinASecond(s.port())) return Outcome{0, "login blocked by slow headers"};
             for (auto& c : slow)
                 if (!c->closedWithin(3s)) return Outcome{0, "a slow header was kept"};
             return Outcome{kDropped, ""};
         },
         kDropped, ""},
        {"a stalled body",
         [](TestServer& s) {
             RawConnection c(s.port());
             c.send(testing_support::callHeader("EchoString", 1000, kGoodAuth) + "{\"params\":[");
             return c.closedWithin(3s) ? Outcome{kDropped, ""} : Outcome{0, "kept"};
         },
         kDropped, ""},
        {"a compressed body",
         [](TestServer& s) {
             return rawHeaderOnly(s, testing_support::callHeader("EchoString", 100, kGoodAuth, "Content-Encoding: gzip\r\n"));
         },
         415, "Content-Encoding"},
        {"an oversized body",
         [](TestServer& s) { return rawHeaderOnly(s, testing_support::callHeader("Exe_SQL", 2 * 1024 * 1024, kGoodAuth)); }, 413,
         "过大"},
        {"an unauthenticated large body, answered before it is sent",
         [](TestServer& s) { return rawHeaderOnly(s, testing_support::callHeader("Exe_SQL", 900 * 1024, kWrongAuth)); }, 401,
         "身份验证失败"},
        {"a forged log line in the client id",
         [](TestServer& s) {
             std::this_thread::sleep_for(1100ms); // refusals from one address are logged once a second
             const std::string forged = "x\n2026-01-01 00:00:00 client=admin set=shop method=Save_PfXs result=0";
             Outcome o = rawHeaderOnly(s, testing_support::callHeader("Exe_SQL", 2, testing_support::basicAuth(forged, "wrong")));
             std::string log = logText(s);
             if (log.find("\n2026-01-01 00:00:00") != std::string::npos) return Outcome{0, "forged line in the log"};
             if (log.find("x\\x0A2026-01-01") == std::string::npos) return Outcome{0, "refusal not logged escaped"};
             return o;
         },
         401, "身份验证失败"},
        {"a client id of twenty thousand characters",
         [](TestServer& s) {
             std::this_thread::sleep_for(1100ms);
             Outcome o = rawHeaderOnly(s, testing_support::callHeader("Exe_SQL", 2, testing_support::basicAuth(std::string(20000, 'A'), "wrong")));
             if (logText(s).find(std::string(64, 'A') + " ") == std::string::npos) return Outcome{0, "client id not logged cut"};
             if (logText(s).find(std::string(65, 'A')) != std::string::npos) return Outcome{0, "client id logged whole"};
             return o;
         },
         401, "身份验证失败"},
        {"a header of a hundred kilobytes",
         [](TestServer& s) {
             return rawHeaderOnly(s, testing_support::callHeader("EchoString", 2, kGoodAuth, "X-Fill: " + std::string(100000, 'f') + "\r\n"));
         },
         431, "请求头过大"},
        {"reading a pointer through the fts3 tokenizer", [](TestServer& s) { return sql(s, "GetSearchData", "select fts3_tokenizer('simple')"); },
         200, "not authorized"},
        {"registering a tokenizer at a chosen address",
         [](TestServer& s) { return sql(s, "Exe_SQL", "select fts3_tokenizer('evil', x'4141414141414141')"); }, 200, "not authorized"},
        {"an fts3 virtual table", [](TestServer& s) { return sql(s, "Exe_SQL", "create virtual table V using fts3(x)"); }, 200,
         "not authorized"},
        {"an rtree virtual table", [](TestServer& s) { return sql(s, "Exe_SQL", "create virtual table R using rtree(id, a, b)"); }, 200,
         "not authorized"},
        {"loading an extension", [](TestServer& s) { return sql(s, "GetSearchData", "select load_extension('/tmp/evil.so')"); }, 200,
         "not authorized"},
        {"an internal schema function", [](TestServer& s) { return sql(s, "GetSearchData", "select sqlite_rename_table(1,2,3,4,5,6,7)"); },
         200, "sqlite_rename_table"},
        {"a dangerous function in a column default",
         [](TestServer& s) {
             return sql(s, "Exe_SQL", "create table D (x default (fts3_tokenizer('simple'))); insert into D default values");
         },
         200, "fts3_tokenizer"},
        {"a NUL byte in the text",
         [](TestServer& s) { return sql(s, "Exe_SQL", "create table N (x integer);\0 drop table Users"s); }, 200,
         "空字符"},
        {"an endless statement",
         [](TestServer& s) {
             return sql(s, "Exe_SQL",
                        "create table E (n integer); insert into E with recursive r(n) as (select 1 union all select n + 1 from r) select n from r");
         },
         200, "时间限制"},
        {"an endless query",
         [](TestServer& s) {
             return sql(s, "GetSearchData", "with recursive r(n) as (select 1 union all select n + 1 from r) select count(*) from r");
         },
         200, "时间限制"},
        {"one value larger than the result limit", [](TestServer& s) { return sql(s, "GetSearchData", "select zeroblob(1000000000)"); }, 200,
         "上限"},
        {"many rows past the result limit",
         [](TestServer& s) {
             return sql(s, "GetSearchData",
                        "with recursive r(n) as (select 1 union all select n + 1 from r limit 5000) select n, printf('%.500c', 'x') from r");
         },
         200, "上限"},
        {"an out-of-range integer",
         [](TestServer& s) {
             return fromCall(testing_support::postRpc(s.port(), "czydl", {"shop", "", "admin", "drovik-X", 99999999999999LL}));
         },
         400, "Client_Ver"},
        {"a connection beyond the limit",
         [](TestServer& s) {
             std::vector<std::unique_ptr<RawConnection>> held;
             for (int i = 0; i < 300; ++i) held.push_back(std::make_unique<RawConnection>(s.port()));
             RawConnection extra(s.port());
             return fromRaw(extra.receive(2s));
         },
         503, "连接数已满"},
        {"a header that is not HTTP", [](TestServer& s) { return rawHeaderOnly(s, "GARBAGE\r\n\r\n"); }, 400, "请求格式错误"},
        {"an address the server does not have",
         [](TestServer& s) { return rawHeaderOnly(s, "GET /../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n"); }, 404, "请求的地址不存在"},
    };
    return table;
}

} // namespace

TEST(HostileRequests, EachGetsACleanAnswerAndTheServerStillAdmitsALogin)
{
    TestServer server([](server::ServerOptions& o) {
        o.headerTimeoutSeconds = 1;
        o.bodyStallSeconds = 1;
        o.maxBodyBytes = 1024 * 1024;
        o.statementTimeLimit = 1000ms;
        o.resultLimitBytes = 1024 * 1024;
        o.maxConnections = 300;
    });
    ASSERT_TRUE(server.started());
    for (const auto& h : hostileRequests()) {
        SCOPED_TRACE(h.name);
        Outcome o = h.attack(server);
        EXPECT_EQ(o.status, h.status) << o.text;
        EXPECT_NE(o.text.find(h.text), std::string::npos) << o.text;
        EXPECT_TRUE(loginWithinASecond(server.port()));
    }
    // Nothing that was refused left a trace in the account set.
    auto answer = testing_support::postRpc(server.port(), "GetSearchData",
                                           {"shop", "", "select count(*) from sqlite_master where name in ('N', 'E', 'D', 'V', 'R')", nullptr});
    EXPECT_EQ(answer.body["result"][1]["rows"][0][0], 0) << answer.body.dump();
    auto users = testing_support::postRpc(server.port(), "GetSearchData", {"shop", "", "select count(*) from Users", nullptr});
    EXPECT_GT(users.body["result"][1]["rows"][0][0].get<int>(), 0);
}
