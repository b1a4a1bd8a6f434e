// Requests from a hostile machine on the shop's network, or a careless script, against a real server:
// each gets a clean answer (or is dropped), and the server still admits a login within a second after.
#include "support/raw_http.h"
#include "support/rpc_client.h"
#include "support/sale_packets.h"
#include "support/test_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <functional>
#include <future>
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

// Negative, so it can equal neither an HTTP status nor the 0 that stands for a case whose own
// check failed.
constexpr int kDropped = -1; // the server closed the connection without an answer

// What one case came to. A status of 0 means no answer arrived or a check inside the case failed,
// and text then says which. No row of the table expects 0, so such a case fails on its status and
// prints that text.
struct Outcome {
    int status = 0;
    std::string text; // the "error" of an HTTP refusal, or the message string of a refused call
};

// Both headers carry the same client id and differ only in the password, so a 401 for the second
// comes from the password alone.
const std::string kGoodAuth = testing_support::basicAuth("drovik-TEST", "qarmun");
const std::string kWrongAuth = testing_support::basicAuth("drovik-TEST", "not-the-password");

// Reads the text of a refusal made at the HTTP level, where the body is a JSON object with an
// "error" string. Any other body leaves the text empty, and the status is then all there is to
// compare.
Outcome fromRaw(const std::string& answer)
{
    Outcome o{testing_support::statusOf(answer), {}};
    // With exceptions turned off, an empty or cut-off body parses to a discarded value. That is
    // not an object, so the next line skips it instead of throwing.
    json body = json::parse(testing_support::bodyOf(answer), nullptr, false);
    if (body.is_object() && body.contains("error")) o.text = body["error"].get<std::string>();
    return o;
}

// A call can be refused inside a 200 answer, so the text has to come from the body: "error" first,
// otherwise the message in result[0]. When result[0] is not a string, the text stays empty.
Outcome fromCall(const testing_support::RpcAnswer& a)
{
    Outcome o{a.status, {}};
    if (a.body.contains("error")) o.text = a.body["error"].get<std::string>();
    else if (a.body.contains("result") && a.body["result"][0].is_string()) {
        o.text = a.body["result"][0].get<std::string>();
        // The last element of result is the return code. On 0 the message is replaced by
        // "accepted", so a statement that went through cannot match a row expecting a refusal,
        // whatever message came with it.
        if (a.body["result"].back() == 0) o.text = "accepted";
    }
    return o;
}

Outcome sql(TestServer& s, const std::string& method, const std::string& text)
{
    // GetSearchData takes a fourth parameter, its in-out packet, sent here as null. The other
    // methods called through this helper take three.
    json params = method == "GetSearchData" ? json{"shop", "", text, nullptr} : json{"shop", "", text};
    return fromCall(testing_support::postRpc(s.port(), method, params));
}

// Sends the header and nothing more, even when it announces a body. An answer within the two
// seconds therefore shows that the server decided from the header alone, without waiting for the
// bytes it was promised.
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
    // Connecting and reading each get one second. A server with no free connection or no free
    // thread shows up as an empty result, which the return line tests before it touches the body.
    cli.set_connection_timeout(1, 0);
    cli.set_read_timeout(1, 0);
    cli.set_basic_auth("drovik-LOGIN", "qarmun");
    auto res = cli.Post("/datasnap/rest/TServerMethods1/czydl", json{{"params", {"shop", "", "admin", "drovik-LOGIN", 61}}}.dump(),
                        "application/json");
    return res && res->status == 200 && json::parse(res->body)["result"][1] == 0;
}

// A posting as a program makes it (a temporary sale document), answered within a second.
bool postingWithinASecond(int port)
{
    const auto started = std::chrono::steady_clock::now();
    auto a = testing_support::saveTempDocument(port, {{"P1", 9.9, 1}}, {});
    if (a.status != 200 || a.result != 0) ADD_FAILURE() << "posting answered " << a.status << " " << a.message;
    // A refused posting is reported just above with its message. A slow one only makes this false,
    // and the caller's expectation reports it. The clock covers the whole call, connecting
    // included.
    return a.status == 200 && a.result == 0 && std::chrono::steady_clock::now() - started < 1s;
}

// The process's resident memory (the server runs in it), from /proc/self/status.
std::uint64_t residentMegabytes()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) / 1024;
    return 0;
}

// A request in the framed form, its one packet's rows given as bytes.
Outcome framedCall(TestServer& s, const std::string& method, const json& params, const std::string& attachment)
{
    httplib::Client cli("127.0.0.1", s.port());
    cli.set_read_timeout(10, 0);
    cli.set_basic_auth("drovik-TEST", "qarmun");
    // The packet in params refers to its rows by "attachment": 0, the index of the single
    // attachment put into the message here.
    const std::string body = engine::serializeWire(engine::WireMessage(json{{"params", params}}, {attachment}));
    auto res = cli.Post(("/datasnap/rest/TServerMethods1/" + method).c_str(), body, engine::kFramedContentType);
    if (!res) return Outcome{0, "no answer"};
    // The answer is framed too, so its JSON part has to be taken out before fromCall can read it.
    // Attachments in the answer are ignored.
    return fromCall({res->status, engine::parseWire(res->body).body, {}});
}

// Rows of one-byte cells: the row count, then that many nulls.
std::string nullCells(std::size_t count)
{
    std::string out;
    // Writes the count seven bits at a time, lowest first, with the high bit set on each byte that
    // has another after it. 900,000 gives A0, then F7, and leaves 54, which is below 0x80 and ends
    // the loop.
    for (std::uint64_t v = count; v >= 0x80; v >>= 7) out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    // The loop variable is gone by now, so the last group is taken from count again: two bytes
    // written means a shift by 14, and 900,000 >> 14 is 54, the byte 36. A count below 128 skips
    // the loop and is written here whole.
    out.push_back(static_cast<char>(count >> (7 * (out.size()))));
    out.append(count, '\0');
    return out;
}

// Runs `calls` at once, each on a connection of its own; waits for all of them.
std::vector<Outcome> together(int calls, const std::function<Outcome()>& call)
{
    std::vector<std::future<Outcome>> running;
    // The async policy gives each call a thread of its own. Without it the library may put a call
    // off until get(), and the calls would then run one after another instead of together.
    for (int i = 0; i < calls; ++i) running.push_back(std::async(std::launch::async, call));
    std::vector<Outcome> out;
    for (auto& r : running) out.push_back(r.get());
    return out;
}

// The recursion has no limit and count(*) yields its row only at the end, so this query never
// returns a row. The result limit cannot end it; only time or a departed client can.
const std::string kEndlessQuery = "with recursive r(n) as (select 1 union all select n + 1 from r) select count(*) from r";
// Several calls send this same text, so the create has to accept a table that is already there.
const std::string kEndlessWrite =
    "create table if not exists W (n integer); insert into W with recursive r(n) as (select 1 union all select n + 1 from r) select n from r";

// Reads the whole log, lines of earlier cases included. A case must therefore look for text that
// is its own, or search from the end for its latest line.
std::string logText(TestServer& s)
{
    std::ifstream in(s.dataDir() + "/server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One row of the table: the case acts and returns what came of it, and the test compares that with
// status and text. An empty text is found in any answer, so those rows check the status alone.
struct Hostile {
    const char* name;
    std::function<Outcome(TestServer&)> attack;
    int status;
    const char* text; // part of the answer's text
};

// The rows run in order against one server and account set, so what an accepted case creates is
// still there for those after it. The functions capture nothing and get the server as an argument,
// which lets the table be built once.
const std::vector<Hostile>& hostileRequests()
{
    static const std::vector<Hostile> table = {
        {"slow headers from many connections",
         [](TestServer& s) {
             std::vector<std::unique_ptr<RawConnection>> slow;
             // 200 stays below the share of 250 connections per address, so these are all admitted
             // and it is the header time limit that has to close them. None sends the blank line
             // that would end its header.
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
             // The header promises 1000 bytes and 11 follow, so the server is left waiting in the
             // middle of a body. It has to give up after the one-second stall limit, well within
             // the three seconds allowed.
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
             // The newline is inside the user name. Written to the log as it is, the rest would
             // start a line of its own that looks like an accepted call by another client.
             const std::string forged = "x\n2026-01-01 00:00:00 client=admin set=shop method=Save_PfXs result=0";
             Outcome o = rawHeaderOnly(s, testing_support::callHeader("Exe_SQL", 2, testing_support::basicAuth(forged, "wrong")));
             std::string log = logText(s);
             if (log.find("\n2026-01-01 00:00:00") != std::string::npos) return Outcome{0, "forged line in the log"};
             // Refusing the raw newline is not enough: the entry must still be there, with the
             // newline as the four characters \x0A, so that the refusal can be traced.
             if (log.find("x\\x0A2026-01-01") == std::string::npos) return Outcome{0, "refusal not logged escaped"};
             return o;
         },
         401, "身份验证失败"},
        {"a client id of twenty thousand characters",
         [](TestServer& s) {
             std::this_thread::sleep_for(1100ms);
             Outcome o = rawHeaderOnly(s, testing_support::callHeader("Exe_SQL", 2, testing_support::basicAuth(std::string(20000, 'A'), "wrong")));
             if (logText(s).find(std::string(64, 'A') + " ") == std::string::npos) return Outcome{0, "client id not logged cut"};
             // The two searches together fix the cut at exactly 64 characters. The first alone
             // would also match an uncut id, whose last 64 letters are followed by a space as
             // well; this one rules out any longer run.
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
             // Creating the table only stores the call in the default; the insert is what would
             // run it. The count of leftover tables at the end of the test includes D, so the
             // create must not survive the refusal either.
             return sql(s, "Exe_SQL", "create table D (x default (fts3_tokenizer('simple'))); insert into D default values");
         },
         200, "fts3_tokenizer"},
        {"a NUL byte in the text",
         [](TestServer& s) { return sql(s, "Exe_SQL", "create table N (x integer);\0 drop table Users"s); }, 200,
         "空字符"},
        {"an endless statement",
         [](TestServer& s) {
             // Uses a table of its own, E, which the end of the test looks for: when the insert
             // runs out of time, the create sent with it has to be undone too.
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
             // No single row is large: 5000 rows of 500 characters make 2,500,000 bytes, past the
             // limit of 1,048,576. The limit therefore has to count the rows as they add up.
             return sql(s, "GetSearchData",
                        "with recursive r(n) as (select 1 union all select n + 1 from r limit 5000) select n, printf('%.500c', 'x') from r");
         },
         200, "上限"},
        {"an out-of-range integer",
         [](TestServer& s) {
             // The number is valid JSON but does not fit 32 bits. The answer must be a 400 naming
             // the parameter, not a call made with a truncated value.
             return fromCall(testing_support::postRpc(s.port(), "czydl", {"shop", "", "admin", "drovik-X", 99999999999999LL}));
         },
         400, "Client_Ver"},
        {"a connection beyond the limit",
         [](TestServer& s) {
             std::vector<std::unique_ptr<RawConnection>> held;
             for (int i = 0; i < 300; ++i) held.push_back(std::make_unique<RawConnection>(s.port()));
             // This connection sends nothing, so the 503 has to come from its arrival alone. The
             // held ones close when the case returns, which frees their places for the login and
             // the posting that follow.
             RawConnection extra(s.port());
             return fromRaw(extra.receive(2s));
         },
         503, "连接数已满"},
        {"a header that is not HTTP", [](TestServer& s) { return rawHeaderOnly(s, "GARBAGE\r\n\r\n"); }, 400, "请求格式错误"},
        // --- memory ---
        {"the readable form of a result within the limit, written as it is converted",
         [](TestServer& s) {
             auto a = testing_support::postRpc(s.port(), "GetSearchData",
                                               {"shop", "",
                                                "with recursive r(n) as (select 1 union all select n + 1 from r limit 10000) "
                                                "select n, n, n, n, n, n, n, n, n, n from r",
                                                nullptr});
             if (a.status != 200 || a.body["result"][1]["rows"].size() != 10000u) return Outcome{0, a.body.dump().substr(0, 200)};
             // The last cell of the last row shows that the conversion reached the end with no row
             // lost and no column shifted, which the row count alone would not.
             if (a.body["result"][1]["rows"][9999][9] != 10000) return Outcome{0, "last row wrong"};
             return fromCall(a);
         },
         200, "accepted"},
        {"the readable form of a result beyond the limit",
         [](TestServer& s) {
             return sql(s, "GetSearchData",
                        "with recursive r(n) as (select 1 union all select n + 1 from r limit 60000) "
                        "select n, n, n, n, n, n, n, n, n, n from r");
         },
         200, "上限"},
        {"two rows that pass the result limit together",
         [](TestServer& s) { return sql(s, "GetSearchData", "select printf('%.600000c', 'x') from (select 1 union all select 2)"); }, 200,
         "上限"},
        {"a body of many small JSON values",
         [](TestServer& s) {
             json zeros = json::array();
             // Each zero takes two bytes with its comma, about 40 KB in all and far below the 1 MB
             // body limit. The 413 must come from the number of values, not from the size.
             for (int i = 0; i < 20000; ++i) zeros.push_back(0);
             return fromCall(testing_support::postRpc(s.port(), "Exe_SQL", {"shop", "", zeros}));
         },
         413, "JSON"},
        {"a packet of one-byte cells that would decode to many times its size",
         [](TestServer& s) {
             return framedCall(s, "Update_Spxx",
                               {"shop", "", {{"fields", {{{"name", "x"}, {"type", "string"}, {"size", 1}}}}, {"attachment", 0}}, 1},
                               nullCells(900'000));
         },
         200, "数据包过大"},
        {"an IN list beyond the SQL text limit",
         [](TestServer& s) {
             std::string list = "select 1 where 1 in (0";
             while (list.size() < 100'000) list += ",12345678";
             return sql(s, "GetSearchData", list + ")");
         },
         200, "SQL语句过长"},
        // --- one client's objects never reach another ---
        {"a TEMP table over the users", [](TestServer& s) { return sql(s, "Exe_SQL", "create temp table Users(U_Name text)"); }, 200,
         "not authorized"},
        {"a table in the temp schema", [](TestServer& s) { return sql(s, "Exe_SQL", "create table temp.Users(U_Name text)"); }, 200,
         "not authorized"},
        {"a TEMP view", [](TestServer& s) { return sql(s, "Exe_SQL", "create temp view Users as select 'x' as U_Name"); }, 200,
         "not authorized"},
        {"a TEMP trigger on the log",
         [](TestServer& s) {
             return sql(s, "Exe_SQL", "create temp trigger T after insert on main.UseLog begin delete from main.UseLog; end");
         },
         200, "not authorized"},
        {"a trigger that blocks every posting",
         [](TestServer& s) {
             return sql(s, "Exe_SQL", "create trigger B before insert on TempSheet begin select raise(abort, 'blocked'); end");
         },
         200, "not authorized"},
        {"the file's pages through dbstat", [](TestServer& s) { return sql(s, "GetSearchData", "select count(*) from dbstat"); }, 200,
         "not authorized"},
        {"dbstat as a table-valued function", [](TestServer& s) { return sql(s, "GetSearchData", "select name from dbstat('main')"); },
         200, "prohibited"},
        {"the connection's statements through sqlite_stmt",
         [](TestServer& s) { return sql(s, "GetSearchData", "select sql from sqlite_stmt"); }, 200, "prohibited"},
        {"a write to the identity counters",
         [](TestServer& s) { return sql(s, "Exe_SQL", "update sqlite_sequence set seq = 0"); }, 200, "not authorized"},
        {"a row in the identity counters",
         [](TestServer& s) { return sql(s, "Exe_SQL", "insert into sqlite_sequence (name, seq) values ('Users', 1)"); }, 200,
         "not authorized"},
        {"the schema changes the update screens send still run",
         [](TestServer& s) {
             // The counterpart of the refusals above. An autoincrement insert makes SQLite itself
             // write to sqlite_sequence, and this must work although a statement naming that table
             // is refused.
             return sql(s, "Exe_SQL",
                        "create table K (id integer primary key autoincrement, x integer); insert into K (x) values (1); "
                        "alter table K add column y integer; create index K_x on K(x)");
         },
         200, "accepted"},
        // --- fair service ---
        {"unauthenticated connections from other machines filling the server",
         [](TestServer& s) {
             std::vector<std::unique_ptr<RawConnection>> idle;
             for (int i = 0; i < 250; ++i) idle.push_back(std::make_unique<RawConnection>(s.port(), "127.0.0.2"));
             // The 250 before it used up this address's share while the server still had 50
             // places, so the 503 here can only come from the limit per address.
             RawConnection beyondItsShare(s.port(), "127.0.0.2");
             if (fromRaw(beyondItsShare.receive(2s)).status != 503) return Outcome{0, "an address got more than its share"};
             // 250 and 60 make 310, more than the 300 places there are. A newcomer gets in only if
             // an idle connection is closed for it, and the check below expects the oldest to have
             // gone.
             for (int i = 0; i < 60; ++i) idle.push_back(std::make_unique<RawConnection>(s.port(), "127.0.0.3"));
             // The server is full of connections that never authenticated: a program still gets in.
             if (!loginWithinASecond(s.port())) return Outcome{0, "login refused beside idle connections"};
             if (!idle.front()->closedWithin(2s)) return Outcome{0, "the oldest idle connection was kept"};
             return Outcome{kDropped, ""};
         },
         kDropped, ""},
        {"endless SQL writes ahead of a posting",
         [](TestServer& s) {
             // The outer async keeps this thread free to post while the four writes run. The pause
             // after it lets them arrive first, so that the posting really has them ahead of it.
             auto writes = std::async(std::launch::async, [&] { return together(4, [&] { return sql(s, "Exe_SQL", kEndlessWrite); }); });
             std::this_thread::sleep_for(200ms);
             const auto started = std::chrono::steady_clock::now();
             auto a = testing_support::saveTempDocument(s.port(), {{"P1", 9.9, 1}}, {});
             // Taken before writes.get(), which blocks until all four writes have ended and would
             // otherwise be counted as part of the posting's wait.
             const auto waited = std::chrono::steady_clock::now() - started;
             for (const Outcome& o : writes.get())
                 if (o.text.find("时间限制") == std::string::npos) return Outcome{0, "an endless write was not ended: " + o.text};
             // Each write's limit counts from its arrival: the posting waits about one limit, not four.
             if (a.result != 0 || waited > 2500ms) return Outcome{0, "posting waited " + std::to_string(waited / 1ms) + " ms"};
             return Outcome{200, "accepted"};
         },
         200, "accepted"},
        {"endless queries beside short calls",
         [](TestServer& s) {
             // Twelve queries are more than the server's eight threads. If queries could take
             // every thread, the login would wait until one ran out of time and miss its second.
             auto queries = std::async(std::launch::async, [&] { return together(12, [&] { return sql(s, "GetSearchData", kEndlessQuery); }); });
             std::this_thread::sleep_for(200ms);
             const bool answered = loginWithinASecond(s.port());
             // Waits for the queries to end so that none runs on into the next case. Their
             // outcomes are dropped, as only the login is judged here.
             queries.get();
             return answered ? Outcome{200, "accepted"} : Outcome{0, "a short call waited behind the queries"};
         },
         200, "accepted"},
        {"a query whose client hung up",
         [](TestServer& s) {
             const std::string body = json{{"params", {"shop", "", kEndlessQuery + " -- hung up", nullptr}}}.dump();
             {
                 RawConnection c(s.port());
                 c.send(testing_support::callHeader("GetSearchData", body.size(), kGoodAuth) + body);
                 // Leaves the query time to start. The connection then closes at the end of this
                 // block, while the statement is running.
                 std::this_thread::sleep_for(100ms);
             }
             std::this_thread::sleep_for(700ms);
             // Ended soon after the client left, well before its one-second limit.
             const std::string log = logText(s);
             // The search runs from the end because earlier cases logged this method too. About
             // 800 ms have passed since the call was sent, so a query left to its one-second limit
             // would have no line yet.
             const auto at = log.rfind("method=GetSearchData");
             if (at == std::string::npos) return Outcome{0, "not logged"};
             // The duration is the number after the first space behind "result=": in "result=1
             // 104.2" the inner find gives that space, and stod reads 104.2 from there.
             const double ms = std::stod(log.substr(log.find(' ', log.find("result=", at)) + 1));
             return ms < 600 ? Outcome{200, "accepted"} : Outcome{0, "ran " + std::to_string(ms) + " ms"};
         },
         200, "accepted"},
        {"a body trickled a byte at a time",
         [](TestServer& s) {
             RawConnection c(s.port());
             c.send(testing_support::callHeader("EchoString", 200'000, kGoodAuth));
             const auto started = std::chrono::steady_clock::now();
             while (std::chrono::steady_clock::now() - started < 8s) {
                 // closedWithin is also the pause between bytes. At half a second each gap stays
                 // under the one-second stall limit, so that limit never fires and the server must
                 // bound the body's total time or rate.
                 if (!c.send("x") || c.closedWithin(500ms)) break;
             }
             const auto held = std::chrono::steady_clock::now() - started;
             // The loop gives up after eight seconds, so a connection that was never closed shows
             // as eight or more and fails here, while one the server dropped left the loop early.
             return held < 7s ? Outcome{kDropped, ""} : Outcome{0, "kept for " + std::to_string(held / 1ms) + " ms"};
         },
         kDropped, ""},
        // --- the log ---
        {"a newline behind a UTF-8 lead byte in the client id",
         [](TestServer& s) {
             std::this_thread::sleep_for(1100ms);
             // C3 opens a two-byte UTF-8 character. Code that takes the next byte as its second
             // half without checking it would let the newline through, so both bytes must come out
             // escaped.
             const std::string forged = "x\xC3\n2026-01-02 00:00:00 client=admin set=shop method=Save_PfXs result=0";
             Outcome o = rawHeaderOnly(s, testing_support::callHeader("Exe_SQL", 2, testing_support::basicAuth(forged, "wrong")));
             const std::string log = logText(s);
             if (log.find("\n2026-01-02 00:00:00") != std::string::npos) return Outcome{0, "forged line in the log"};
             if (log.find("x\\xC3\\x0A2026-01-02") == std::string::npos) return Outcome{0, "refusal not logged escaped"};
             return o;
         },
         401, "身份验证失败"},
        {"a failing call whose in-out packet names a missing attachment is logged",
         [](TestServer& s) {
             // Two things are wrong with this call, the account set and the attachment number 7.
             // The answer must name the account set, and the bad packet must not keep the call out
             // of the log.
             Outcome o = fromCall(testing_support::postRpc(
                 s.port(), "GetSearchData", {"nosuchset", "", "select 1", {{"fields", json::array()}, {"attachment", 7}}}));
             if (logText(s).find("set=nosuchset method=GetSearchData") == std::string::npos) return Outcome{0, "not logged"};
             return o;
         },
         200, "账套不存在"},
        {"an address the server does not have",
         [](TestServer& s) { return rawHeaderOnly(s, "GET /../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n"); }, 404, "请求的地址不存在"},
    };
    return table;
}

} // namespace

TEST(HostileRequests, EachGetsACleanAnswerAndTheServerStillAdmitsALogin)
{
    // The limits scaled down, so each case is quick: a request of 1 MB, a result of 1 MB, SQL text of 64 KB.
    TestServer server([](server::ServerOptions& o) {
        // The cases are built around these values: 200 slow connections fit under 250 per address,
        // 300 held ones fill the server, and 12 queries outnumber 8 threads. Changing one here
        // means checking the counts and waits in the table.
        o.headerTimeoutSeconds = 1;
        o.bodyStallSeconds = 1;
        o.maxBodyBytes = 1024 * 1024;
        o.statementTimeLimit = 1000ms;
        o.resultLimitBytes = 1024 * 1024;
        o.sqlTextLimitBytes = 64 * 1024;
        o.maxConnections = 300;
        o.maxConnectionsPerAddress = 250;
        o.threads = 8;
    });
    ASSERT_TRUE(server.started());
    // The posting made after each case sells part P1, so the part is entered before the first one
    // runs.
    server.app().accounts().find("shop")->write([](server::store::Database& db) {
        db.exec("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P1', '婴儿湿巾', '包')");
    });
    ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
    // What the cases may leave resident: the server's limits times a few calls, nowhere near the attacks' sizes.
    const std::uint64_t budgetMb = residentMegabytes() + 200;
    // Expectations rather than assertions, so one failing case does not hide the rest; the trace
    // adds the case's name to each message. The login and the posting come after every case, which
    // ties any lasting harm to the case that did it.
    for (const auto& h : hostileRequests()) {
        SCOPED_TRACE(h.name);
        Outcome o = h.attack(server);
        EXPECT_EQ(o.status, h.status) << o.text;
        EXPECT_NE(o.text.find(h.text), std::string::npos) << o.text;
        EXPECT_TRUE(loginWithinASecond(server.port()));
        EXPECT_TRUE(postingWithinASecond(server.port()));
        // The budget was fixed before the first case, so memory left behind adds up over the whole
        // run and must stay within the same 200 MB.
        EXPECT_LE(residentMegabytes(), budgetMb);
    }
    // Nothing that was refused left a trace in the account set.
    auto answer = testing_support::postRpc(server.port(), "GetSearchData",
                                           {"shop", "", "select count(*) from sqlite_master where name in ('N', 'E', 'D', 'V', 'R', 'B')", nullptr});
    // Only objects from refused or timed-out cases are named. K is left out because its case is
    // accepted and the table stays.
    EXPECT_EQ(answer.body["result"][1]["rows"][0][0], 0) << answer.body.dump();
    auto users = testing_support::postRpc(server.port(), "GetSearchData", {"shop", "", "select count(*) from Users", nullptr});
    // The text after the NUL byte was a drop of this table, so its rows still being there shows
    // that the second half never ran.
    EXPECT_GT(users.body["result"][1]["rows"][0][0].get<int>(), 0);
}
