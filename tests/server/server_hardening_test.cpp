// The server's start, stop, data folder, passwords and fairness, against real servers started here.
#include "support/raw_http.h"
#include "support/rpc_client.h"
#include "support/test_server.h"

#include "server/rpc/auth.h"
#include "server/rpc/call_log.h"
#include "server/rpc/dispatcher.h"
#include "server/rpc/http_transport.h"
#include "server/rpc/refusal_guard.h"
#include "server/store/account_sets.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <atomic>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

using nlohmann::json;
using testing_support::postRpc;
using testing_support::TempFolder;
using testing_support::TestServer;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Reads the bytes as they are, with no line-end conversion, so two files can be compared exactly.
// A file that cannot be opened reads as an empty string, so a check that some text is absent also
// passes for a missing file.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the text is in the file before the caller's next line.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }

// Takes the single number of a one-row query, straight from the JSON. An answer without such a row
// makes get<int> throw, so a failed query cannot pass for a count of 0.
int rowCount(int port, const std::string& sql)
{
    auto a = postRpc(port, "GetSearchData", {"shop", "", sql, nullptr});
    return a.body["result"][1]["rows"][0][0].get<int>();
}

// Asks over a connection the set itself hands out. synchronous belongs to a connection and is not
// stored in the file, so one opened here by hand would show SQLite's default and not what the
// server chose.
std::string setsPragma(TestServer& s, const char* pragma)
{
    auto db = s.app().accounts().find("shop")->connect();
    return db->scalar(std::string("pragma ") + pragma);
}

} // namespace

TEST(ServerStop, EndsALongStatementRollsItsCallBackAndClosesTheDatabases)
{
    TestServer server([](server::ServerOptions& o) { o.statementTimeLimit = 0ms; });
    const fs::path shop = fs::path(server.dataDir()) / "shop.db";
    auto running = std::async(std::launch::async, [&] {
        // The recursive select has no limit, so the insert cannot finish by itself. The create
        // before it has already run by the time the server is stopped.
        return postRpc(server.port(), "Exe_SQL",
                       {"shop", "", "create table Endless (n integer); insert into Endless with recursive r(n) as "
                                    "(select 1 union all select n + 1 from r) select n from r"});
    });
    std::this_thread::sleep_for(300ms); // the statement is under way
    auto before = std::chrono::steady_clock::now();
    server.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    // The client must not be left hanging either: within the same few seconds it has its answer or
    // a broken connection.
    ASSERT_EQ(running.wait_for(5s), std::future_status::ready);
    auto answer = running.get();
    // The stop may close the connection before an answer is out, so another status is accepted. An
    // answer that did arrive has to report a failure.
    if (answer.status == 200) {
        EXPECT_NE(answer.body["result"][1], 0) << answer.body.dump();
    }

    // SQLite removes the -wal file when the last connection to a database closes, so one left here
    // shows a connection that outlived stop().
    EXPECT_FALSE(fs::exists(shop.string() + "-wal")) << "a connection to the set is still open";
    server::store::Database db(shop.string());
    // The create had succeeded before the insert ran on, so a missing table shows that the whole
    // call was rolled back and not just its last statement.
    EXPECT_EQ(db.scalar("select count(*) from sqlite_master where name = 'Endless'"), "0");
}

TEST(Registry, SetFilesTheRegistryDoesNotNameAreReportedAndNeverOverwritten)
{
    // Both servers share this folder, so the second one starts on the files the first one left.
    auto folder = std::make_shared<TempFolder>();
    fs::path data = folder->path() / "data";
    { TestServer first(folder, true, 0); }
    // The first server ended with its block, so these are the bytes of a closed set and can be
    // compared later.
    const std::string shopBytes = fileText(data / "shop.db");
    // A sound set under the name that ensureDemoAccountSet would use, so that call meets a file it
    // did not make.
    fs::copy_file(data / "shop.db", data / "demo.db");
    fs::resize_file(data / "accounts.db", 0); // an emptied registry

    TestServer again(folder, false, 0);
    auto& app = again.app();
    EXPECT_EQ(app.unregisteredSetFiles(), (std::vector<std::string>{(data / "demo.db").string(), (data / "shop.db").string()}));
    EXPECT_NE(fileText(data / "server.log").find((data / "shop.db").string() + " 未在 accounts.db 中登记"), std::string::npos);

    // Making demo or shop now would mean writing over a file that may hold a shop's data. Both
    // calls have to throw, leave no entry in the registry and leave the files byte for byte as
    // they were.
    EXPECT_THROW(app.ensureDemoAccountSet(), server::store::DbError);
    EXPECT_THROW(app.accounts().create({"shop", "新账套", true, ""}), server::store::DbError);
    EXPECT_FALSE(app.accounts().exists("demo"));
    EXPECT_FALSE(app.accounts().exists("shop"));
    EXPECT_EQ(fileText(data / "shop.db"), shopBytes);
    EXPECT_EQ(fileText(data / "demo.db"), shopBytes);
}

TEST(Registry, ARegisteredSetIsSimplyOpenedAgain)
{
    TestServer server(false);
    server.app().ensureDemoAccountSet();
    postRpc(server.port(), "Exe_SQL", {"demo", "", "create table Kept (x integer); insert into Kept values (7)"});
    // demo is registered by now, so this second call has to open it as it stands. Building it anew
    // would lose the row written in between.
    server.app().ensureDemoAccountSet();
    auto a = postRpc(server.port(), "GetSearchData", {"demo", "", "select x from Kept", nullptr});
    EXPECT_EQ(a.body["result"][1]["rows"][0][0], 7);
}

TEST(DataFolder, AMissingFolderStopsTheStartUnlessANewShopIsMade)
{
    TempFolder folder;
    server::ServerOptions options;
    options.dataDir = (folder.path() / "unmounted").string();
    options.port = 0;
    options.createDataDir = false;
    try {
        server::AppServer app(options);
        FAIL() << "started on a missing folder";
    } catch (const std::exception& e) {
        // The message has to name the folder, so that whoever starts the server sees which path
        // was looked for.
        EXPECT_NE(std::string(e.what()).find(options.dataDir), std::string::npos) << e.what();
    }
    // The refused start must not have made the folder either: an empty one in place of a disk that
    // is not mounted would look like a new shop at the next start.
    EXPECT_FALSE(fs::exists(options.dataDir));
}

TEST(DataFolder, FilesAreForTheServersUserOnly)
{
    TestServer server;
    // In WAL mode the first write creates shop.db-wal, and the file stays while the set has an
    // open connection; the loop below needs it to exist.
    postRpc(server.port(), "Exe_SQL", {"shop", "", "create table Touch (x integer)"});
    const fs::path data = server.dataDir();
    for (const char* name : {"shop.db", "shop.db-wal", "accounts.db", "server.log", "server.conf"}) {
        struct stat st{};
        ASSERT_EQ(::stat((data / name).c_str(), &st), 0) << name;
        // 077 keeps the bits of group and others: a mode of 0600 gives 0, while 0640 would give
        // 040 and fail.
        EXPECT_EQ(st.st_mode & 077, 0u) << name << " mode " << std::oct << (st.st_mode & 0777);
    }
    struct stat dir{};
    ::stat(data.c_str(), &dir);
    EXPECT_EQ(dir.st_mode & 0777, 0700u);
}

TEST(Durability, SetsCommitWithFullSynchronousUnlessTheSettingSaysOtherwise)
{
    // Clears whatever the options carry for synchronous, so that server.conf decides or, where
    // that says nothing, the server's own default.
    const auto shippedMode = [](server::ServerOptions& o) { o.synchronous.reset(); };
    TestServer server(shippedMode);
    EXPECT_EQ(setsPragma(server, "synchronous"), "2");

    auto folder = std::make_shared<TempFolder>();
    fs::create_directories(folder->path() / "data");
    // Written before the server is constructed, because the setting has to be there when the set's
    // connections are opened.
    writeFile(folder->path() / "data" / "server.conf", "synchronous=normal\n");
    TestServer relaxed(folder, true, 0, shippedMode);
    EXPECT_EQ(setsPragma(relaxed, "synchronous"), "1");
}

TEST(Durability, AWriteRolledBackAfterFillingTheLogLeavesNoLargeLogBehind)
{
    TestServer server;
    server::store::AccountSet& shop = *server.app().accounts().find("shop");
    std::string wal;
    // The path comes from the connection itself: SQLite names the log after the database file with
    // -wal added. It is fetched in a write of its own because the next one ends in an exception.
    shop.write([&](server::store::Database& db) { wal = std::string(sqlite3_db_filename(db.handle(), "main")) + "-wal"; });
    // About 80 MB of pages spill into the log before the write fails and is undone.
    EXPECT_THROW(shop.write([](server::store::Database& db) {
        db.exec("create table Spilled (b blob)");
        // 20,000 blobs of 4,000 bytes are 80,000,000 bytes, far above the 64 MB checked below.
        db.exec("insert into Spilled select randomblob(4000) from (with recursive n(i) as (select 1 union all select i + 1 "
                "from n where i < 20000) select i from n)");
        // An exception out of the callback has to undo the write and still reach the caller, which
        // is why EXPECT_THROW looks for this very type.
        throw std::runtime_error("undone");
    }),
                 std::runtime_error);
    // Rolling back does not by itself shrink the log, since SQLite keeps the file to reuse its
    // space. The roughly 80 MB spilled would still be there unless the file is cut after the
    // rollback.
    EXPECT_LT(fs::file_size(wal), 64ull * 1024 * 1024);
    EXPECT_EQ(shop.connect()->scalar("select count(*) from sqlite_master where name = 'Spilled'"), "0");
}

TEST(Settings, AnUnusableValueStopsTheStartNamingTheLine)
{
    TempFolder folder;
    fs::create_directories(folder.path() / "data");
    writeFile(folder.path() / "data" / "server.conf", "# settings\nstatement_time_limit_seconds=soon\n");
    server::ServerOptions options;
    options.dataDir = (folder.path() / "data").string();
    try {
        server::AppServer app(options);
        FAIL() << "started with a bad setting";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("第2行（statement_time_limit_seconds）"), std::string::npos) << e.what();
    }
}

TEST(AuthPassword, AnEmptyOrUnreadablePasswordIsRefusedEverywhere)
{
    TempFolder folder;
    const fs::path file = folder.path() / "password.txt";
    struct Case {
        const char* content; // null: no file
        const char* expected; // null: refused
    } cases[] = {{nullptr, nullptr}, {"", nullptr}, {"\r\n", nullptr}, {"\nsecond line", nullptr}, {"s3cret\r\nrest", "s3cret"}};
    // The first line of the file is the password, without its CR LF; what follows is ignored. An
    // empty first line is refused even when text comes after it, and so is a missing file.
    for (const auto& c : cases) {
        fs::remove(file);
        if (c.content) writeFile(file, c.content);
        if (c.expected) {
            EXPECT_EQ(server::rpc::AuthPassword::readFile(file.string()), c.expected);
            continue;
        }
        try {
            server::rpc::AuthPassword::readFile(file.string());
            ADD_FAILURE() << "accepted " << (c.content ? c.content : "(no file)");
        } catch (const std::runtime_error& e) {
            // The text has to name the file, whether it was missing or held nothing usable.
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(server::rpc::AuthPassword::fromPassword(""), std::runtime_error);

    const std::string dir = (folder.path() / "data").string();
    fs::create_directories(dir);
    server::rpc::AuthPassword::store(dir, "first");
    const std::string before = fileText(fs::path(dir) / "server.conf");
    // A refused password must leave server.conf untouched, hence the comparison of its whole text
    // before and after.
    EXPECT_THROW(server::rpc::AuthPassword::store(dir, ""), std::runtime_error);
    EXPECT_EQ(fileText(fs::path(dir) / "server.conf"), before);

    server::ServerOptions options;
    options.dataDir = dir;
    // The folder already holds a usable stored password. An empty one given in the options must
    // stop the start all the same, not quietly give way to the stored one.
    options.authPassword = "";
    EXPECT_THROW(server::AppServer app(options), std::runtime_error);
}

TEST(AuthPassword, ANewPasswordKeepsTheOtherSettings)
{
    TempFolder folder;
    const std::string dir = folder.str();
    writeFile(folder.path() / "server.conf", "statement_time_limit_seconds=5\nmax_connections=10\n");
    server::rpc::AuthPassword::store(dir, "new-one");
    const std::string text = fileText(folder.path() / "server.conf");
    // The line end is part of the search, so a neighbouring setting that was cut short or run
    // together with the next one is noticed too.
    EXPECT_NE(text.find("statement_time_limit_seconds=5\n"), std::string::npos);
    EXPECT_NE(text.find("max_connections=10\n"), std::string::npos);
    auto loaded = server::rpc::AuthPassword::load(dir);
    EXPECT_TRUE(loaded.matches("new-one"));
    // Storing replaces the password: the shipped one must no longer match once the shop has its
    // own.
    EXPECT_FALSE(loaded.matches("qarmun"));
}

// Everyone who has the programs knows the shipped password: a server others could reach is not started
// with it, and one told no address listens on this machine only.
TEST(AuthPassword, TheShippedPasswordKeepsTheServerOnThisMachine)
{
    for (const char* address : {"0.0.0.0", "::", "192.0.2.7"}) {
        try {
            TestServer server([&](server::ServerOptions& o) { o.bind = address; });
            ADD_FAILURE() << "started on " << address << " with the shipped password";
        } catch (const std::runtime_error& e) {
            // One message has to hold the reason, the address that was refused and the three ways
            // to a password of one's own: the two command-line options and the auth_password
            // setting.
            const std::string text = e.what();
            EXPECT_NE(text.find("出厂默认值"), std::string::npos) << text;
            EXPECT_NE(text.find(address), std::string::npos) << text;
            EXPECT_NE(text.find("--auth-password-file"), std::string::npos) << text;
            EXPECT_NE(text.find("--set-auth-password"), std::string::npos) << text;
            EXPECT_NE(text.find("auth_password"), std::string::npos) << text;
        }
    }
    for (const char* address : {"127.0.0.1", "127.0.0.2"}) {
        TestServer server([&](server::ServerOptions& o) { o.bind = address; });
        EXPECT_TRUE(server.started()) << address;
    }
    // The whole IPv4 block starting with 127 is loopback, also when it is written as an
    // IPv4-mapped IPv6 address. A host name other than localhost and an empty string do not count,
    // so doubt falls on the strict side.
    for (const char* address : {"::1", "::ffff:127.0.0.1", "localhost", "127.255.0.1"}) EXPECT_TRUE(server::rpc::isLoopbackAddress(address)) << address;
    for (const char* address : {"0.0.0.0", "::", "10.0.0.1", "::ffff:10.0.0.1", "", "shop-server"}) EXPECT_FALSE(server::rpc::isLoopbackAddress(address)) << address;
    // With no address given the choice depends on the password: the shipped one keeps the server
    // on loopback, one of the shop's own opens every interface, as the checks further down show.
    TestServer unnamed([](server::ServerOptions& o) { o.bind.clear(); });
    ASSERT_TRUE(unnamed.started());
    EXPECT_EQ(unnamed.app().listenAddress(), "127.0.0.1");
    EXPECT_EQ(rowCount(unnamed.port(), "select 1"), 1);
    EXPECT_NE(fileText(fs::path(unnamed.dataDir()) / "server.log").find("只在本机地址 127.0.0.1 上监听"), std::string::npos);

    // With a password of the shop's own, set or given, the server may listen on every interface.
    TempFolder folder;
    server::rpc::AuthPassword::store(folder.str(), "our-own-password");
    server::ServerOptions options;
    options.dataDir = folder.str();
    // The listen address is settled by the constructor, so a temporary AppServer is enough to ask
    // for it.
    EXPECT_EQ(server::AppServer(options).listenAddress(), "0.0.0.0");
    // A second folder, so that the password stored in the first cannot be what lets this case
    // pass.
    options.dataDir = (folder.path() / "other").string();
    options.authPassword = "given-in-a-file";
    EXPECT_EQ(server::AppServer(options).listenAddress(), "0.0.0.0");
}

// A packet of more rows than max_packet_rows is refused with its count once that is read, before any
// row is built, in the binary and in the readable form alike; one at the bound is taken.
TEST(PacketRows, APacketBeyondTheBoundIsRefusedBeforeItsRowsAreDecoded)
{
    TestServer server([](server::ServerOptions& o) { o.maxPacketRows = 20; });
    auto classes = [](int rows) {
        engine::Packet p;
        p.fields = {{"Father_Num", engine::FieldType::String, 20}, {"Child_Num", engine::FieldType::String, 20},
                    {"NoteName", engine::FieldType::String, 40}};
        // Child_Num runs 01100, 01101 and so on: distinct keys with the prefix 01 that the count
        // at the end looks for.
        for (int i = 0; i < rows; ++i) p.rows.push_back({std::string("00"), "01" + std::to_string(100 + i), "类" + std::to_string(i)});
        return p;
    };
    for (const bool readable : {false, true}) {
        auto wire = [&](int rows) { return readable ? engine::packetToReadableJson(classes(rows)) : engine::packetToJson(classes(rows)); };
        // 21 rows is one more than the bound, and the message has to give both numbers.
        auto refused = testing_support::callMethod(server.port(), "Update_Splx", {"shop", "", wire(21)});
        EXPECT_EQ(refused.result, 1) << readable;
        EXPECT_NE(refused.message.find("数据包有21行，超过每次20行的上限"), std::string::npos) << refused.message;
        auto taken = testing_support::callMethod(server.port(), "Update_Splx", {"shop", "", wire(20)});
        EXPECT_EQ(taken.result, 0) << readable << ": " << taken.message;
    }
    // Both forms send the same 20 keys, so the two accepted calls leave 20 rows and not 40. Had a
    // refused packet been stored even in part, its last key, 01120, would make a 21st.
    EXPECT_EQ(rowCount(server.port(), "select count(*) from Part_Class where Child_Num like '01%'"), 20);
}

// A program's endless SQL-text write does not hold the postings up: they keep being answered while it
// runs to its own time limit, which then ends it with nothing of it kept.
TEST(Fairness, PostingsAreAnsweredWhileAnEndlessExeSqlRuns)
{
    TestServer server([](server::ServerOptions& o) { o.sqlWriteTimeLimit = 3s; });
    // The code is the last element of result here, so back() finds it without relying on its
    // index.
    ASSERT_EQ(postRpc(server.port(), "Exe_SQL", {"shop", "", "create table Probe (n integer)"}).body["result"].back(), 0);
    std::atomic<bool> sqlAnswered{false};
    std::string sqlMessage;
    std::thread sql([&] {
        auto a = postRpc(server.port(), "Exe_SQL",
                         {"shop", "", "with recursive c(x) as (select 1 union all select x + 1 from c) insert into Probe select x from c"});
        sqlMessage = a.body["result"][0].get<std::string>();
        // Set after sqlMessage, which the test reads after join(); the join is what makes that
        // plain string readable from the other thread.
        sqlAnswered = true;
    });
    engine::Packet classes;
    classes.fields = {{"Father_Num", engine::FieldType::String, 20}, {"Child_Num", engine::FieldType::String, 20},
                      {"NoteName", engine::FieldType::String, 40}};
    classes.rows.push_back({std::string("00"), std::string("0101"), std::string("奶粉")});
    int postings = 0;
    // Postings go on for 1.5 s while the SQL text may run for 3 s, so the endless write should
    // still be under way when the loop ends. The same class is posted over and over, and each
    // posting has to succeed.
    for (const auto until = std::chrono::steady_clock::now() + 1500ms; std::chrono::steady_clock::now() < until; ++postings)
        EXPECT_EQ(testing_support::callMethod(server.port(), "Update_Splx", {"shop", "", engine::packetToJson(classes)}).result, 0);
    EXPECT_FALSE(sqlAnswered) << "the postings waited for the SQL text (" << postings << " answered)";
    sql.join();
    EXPECT_NE(sqlMessage.find("时间限制"), std::string::npos) << sqlMessage;
    // The interrupted insert had been producing rows for seconds; a count of 0 shows that the time
    // limit undid them.
    EXPECT_EQ(rowCount(server.port(), "select count(*) from Probe"), 0);
}

// A write ended at its time limit says so in the system's words, even when the posting code between
// passed on SQLite's own "interrupted".
TEST(TimeLimitText, AWriteEndedAtItsLimitSaysWhyWhateverTheCodeBetweenMadeOfIt)
{
    TestServer server;
    auto* set = server.app().accounts().find("shop");
    try {
        set->write(
            [](server::store::Database& db) {
                try {
                    // A count over an endless recursion has no first row to give, so step() stays
                    // inside SQLite until it is interrupted.
                    auto& q = db.posting().query("with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c");
                    q.step();
                } catch (const engine::posting::PostingDbError& e) {
                    // Rethrowing as DbError keeps the text but loses the type that told of the
                    // interruption. write() therefore has to know by itself that its limit ran
                    // out, and replace the text that comes through.
                    throw server::store::DbError(e.what());
                }
            },
            100ms);
        ADD_FAILURE() << "the endless write was not ended";
    } catch (const server::store::DbError& e) {
        // The 100 ms given to write() appear as 0.1 seconds: the message carries the limit of this
        // call, not a general one.
        EXPECT_NE(std::string(e.what()).find("语句执行超过0.1秒的时间限制"), std::string::npos) << e.what();
    }
}

namespace {
// A query of `rows` rows of about 105 bytes each in the binary form.
std::string paddedRowsQuery(int rows)
{
    // The printf pads x with zeros to 100 characters, so the size of an answer grows evenly with
    // the number of rows: 150,000 rows come to about 16 MB.
    return "with recursive c(x) as (select 1 union all select x + 1 from c limit " + std::to_string(rows) +
           ") select x, printf('%0100d', x) as pad from c";
}
} // namespace

// Answers being built count in the same bound as answers waiting for their readers, with the whole room
// of their buffers and, while a buffer grows, the old one beside the new: one that finds no room has the
// readers that have waited longest dropped, and is refused when that is not enough.
TEST(AnswerMemory, AnswersBeingBuiltCountWithThoseWaitingForReaders)
{
    TestServer server([](server::ServerOptions& o) { o.unreadAnswerBytes = 40ull << 20; });
    // 400,000 rows of about 105 bytes make 42,000,000 bytes, just over the bound of 40 << 20,
    // which is 41,943,040, before the spare room of the buffers is counted.
    auto tooLarge = postRpc(server.port(), "GetSearchData", {"shop", "", paddedRowsQuery(400'000), nullptr});
    ASSERT_EQ(tooLarge.status, 200);
    EXPECT_EQ(tooLarge.body["result"].back(), 1);
    EXPECT_NE(tooLarge.body["result"][0].get<std::string>().find("查询结果已达40MB的上限"), std::string::npos) << tooLarge.body.dump();

    // A program that asked for 16 MB and reads nothing, then one asking for as much: the two cannot be
    // built and held at once.
    testing_support::RawConnection stalled(server.port(), nullptr, 4096);
    const std::string body = json{{"params", {"shop", "", paddedRowsQuery(150'000), nullptr}}}.dump();
    // The Accept line asks for the framed form, so this answer is built as binary attachments and
    // has the size worked out for paddedRowsQuery.
    ASSERT_TRUE(stalled.send(testing_support::callHeader("GetSearchData", body.size(), testing_support::basicAuth("stalled", "qarmun"),
                                                         "Accept: application/x-drovik-frame\r\n") + body));
    // poll() only waits for the first bytes and takes none of them, so the rest of the answer
    // stays with the server as unread.
    pollfd p{stalled.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10'000), 1); // its answer is being written
    auto taken = postRpc(server.port(), "GetSearchData", {"shop", "", paddedRowsQuery(150'000), nullptr});
    ASSERT_EQ(taken.status, 200);
    // The new answer is complete although the stalled one still held its share, so the room came
    // from dropping that reader. The closed connection checked below confirms it.
    EXPECT_EQ(taken.body["result"].back(), 0) << taken.body["result"][0];
    EXPECT_EQ(taken.body["result"][1]["rows"].size(), 150'000u);
    EXPECT_TRUE(stalled.closedWithin(5s));
    // What the answers took is given back once they are written: the same again fits, and again.
    for (int again = 0; again < 2; ++again) {
        // With the bound at 40 MB, memory kept from earlier answers would soon make one of these
        // repeats fail.
        auto next = postRpc(server.port(), "GetSearchData", {"shop", "", paddedRowsQuery(150'000), nullptr});
        EXPECT_EQ(next.body["result"].back(), 0) << next.body["result"][0];
    }
}

TEST(Fairness, ManyKeptAliveProgramsWritingAtOnceAllGetWritesThrough)
{
    TestServer server;
    postRpc(server.port(), "Exe_SQL", {"shop", "", "create table Sale (program integer, n integer)"});
    constexpr int kPrograms = 100;
    std::vector<int> written(kPrograms, 0);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> programs;
    for (int p = 0; p < kPrograms; ++p) {
        programs.emplace_back([&, p] {
            httplib::Client cli("127.0.0.1", server.port());
            cli.set_keep_alive(true);
            cli.set_read_timeout(20, 0);
            cli.set_basic_auth("drovik-P", "qarmun");
            // The threads report here and then wait for go, so that the hundred programs begin
            // writing together and the first ones get no head start.
            ++ready;
            while (!go) std::this_thread::yield();
            auto until = std::chrono::steady_clock::now() + 2s;
            for (int n = 0; std::chrono::steady_clock::now() < until; ++n) {
                std::string sql = "insert into Sale values (" + std::to_string(p) + ", " + std::to_string(n) + ")";
                auto res = cli.Post("/datasnap/rest/TServerMethods1/Exe_SQL", json{{"params", {"shop", "", sql}}}.dump(), "application/json");
                // Each thread changes just its own element and the vector never grows, so no lock
                // is needed. A failed call is simply not counted: the test asks that every program
                // gets something through, not that every call succeeds.
                if (res && res->status == 200 && json::parse(res->body)["result"][1] == 0) ++written[p];
            }
        });
    }
    while (ready < kPrograms) std::this_thread::yield();
    go = true;
    for (auto& t : programs) t.join();
    int total = 0;
    for (int p = 0; p < kPrograms; ++p) {
        EXPECT_GT(written[p], 0) << "program " << p << " never got a write through";
        total += written[p];
    }
    // Calls answered with code 0 and rows in the table must agree: an accepted write is not lost,
    // and one reported as failed is not kept.
    EXPECT_EQ(rowCount(server.port(), "select count(*) from Sale"), total);
}

namespace {

// The length passed on is that of the finished body in bytes. A header line given in extraLines
// has to bring its own \r\n, as it goes in as it stands.
std::string echoCall(const std::string& text, const std::string& extraLines = "")
{
    const std::string body = json{{"params", {text}}}.dump();
    return testing_support::callHeader("EchoString", body.size(), testing_support::basicAuth("drovik-TEST", "qarmun"), extraLines) + body;
}

// What the connection receives until it holds `answers` answers (or the server goes quiet or closes).
std::string receiveAnswers(testing_support::RawConnection& c, std::size_t answers)
{
    std::string got;
    // Counts the status lines in everything received so far, not per read, because one recv() can
    // bring several answers at once or only a piece of one.
    auto count = [&] {
        std::size_t n = 0;
        for (std::size_t at = got.find("HTTP/1.1 "); at != std::string::npos; at = got.find("HTTP/1.1 ", at + 1)) ++n;
        return n;
    };
    char buffer[4096];
    while (count() < answers) {
        pollfd p{c.fd(), POLLIN, 0};
        // Five seconds of silence end the wait, and so does a closed connection or an error below.
        // The caller then gets what has arrived, and its own checks report what is missing.
        if (::poll(&p, 1, 5000) <= 0) break;
        const ssize_t n = ::recv(c.fd(), buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

} // namespace

// A kept-alive connection waits for its next request as soon as an answer is out, whichever thread
// wrote it: requests sent together are answered in order, and the connection takes more after them.
TEST(KeepAlive, RequestsSentTogetherAreAnsweredInOrderAndTheConnectionStaysOpen)
{
    TestServer server;
    testing_support::RawConnection c(server.port());
    // One send carries three requests, so the later ones may already be read in with the first.
    // They have to be answered from there, since no further bytes will arrive to wake the
    // connection.
    ASSERT_TRUE(c.send(echoCall("one") + echoCall("two") + echoCall("three")));
    const std::string together = receiveAnswers(c, 3);
    const std::size_t one = together.find(R"({"result":["one"]})"), two = together.find(R"({"result":["two"]})"),
                      three = together.find(R"({"result":["three"]})");
    // Asserting three is enough: npos is the largest std::size_t, so a missing "one" or "two"
    // fails the comparisons below as not being smaller.
    ASSERT_NE(three, std::string::npos) << together;
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    // One request at a time over the same connection: the server has to return to waiting after
    // each answer, twenty times in a row.
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(c.send(echoCall("again " + std::to_string(round))));
        const std::string answer = receiveAnswers(c, 1);
        const json expected = {{"result", {"again " + std::to_string(round)}}};
        EXPECT_EQ(testing_support::bodyOf(answer), expected.dump());
        EXPECT_NE(answer.find("Connection: keep-alive"), std::string::npos);
    }
    // The client asks for the end itself; the answer still has to come out whole before the server
    // closes.
    ASSERT_TRUE(c.send(echoCall("last", "Connection: close\r\n")));
    EXPECT_EQ(testing_support::bodyOf(receiveAnswers(c, 1)), R"({"result":["last"]})");
    EXPECT_TRUE(c.closedWithin(5s));
}

TEST(WireForms, ProgramsGetTheFramedFormAndEveryOtherClientReadableJson)
{
    TestServer server;
    // The framed form has to be asked for by its own content type. Even a wildcard, which would
    // allow it, gets JSON, so a client that does not know the frames is never sent one.
    struct Case {
        const char* accept;
        bool framed;
    } cases[] = {{nullptr, false}, {"application/json", false}, {"*/*", false}, {engine::kFramedContentType, true}};
    for (const auto& c : cases) {
        httplib::Client cli("127.0.0.1", server.port());
        cli.set_basic_auth("curl", "qarmun");
        httplib::Headers headers;
        if (c.accept) headers.emplace("Accept", c.accept);
        auto res = cli.Post("/datasnap/rest/TServerMethods1/GetSearchData", headers,
                            json{{"params", {"shop", "", "select U_Name, 1.5 as rate from Users where U_Name = 'admin'", nullptr}}}.dump(),
                            "application/json");
        ASSERT_TRUE(res);
        SCOPED_TRACE(c.accept ? c.accept : "no Accept");
        if (c.framed) {
            EXPECT_EQ(res->get_header_value("Content-Type"), engine::kFramedContentType);
            auto message = engine::parseWire(res->body);
            // In the framed form the rows travel as an attachment beside the JSON, so one packet
            // in the answer means one attachment.
            ASSERT_EQ(message.attachments.size(), 1u);
            continue;
        }
        EXPECT_EQ(res->get_header_value("Content-Type"), engine::kJsonContentType);
        json body = json::parse(res->body);
        // Field names and rows are kept apart: a row is a bare array, in the order of fields.
        EXPECT_EQ(body["result"][1]["rows"], json::parse(R"([["admin", 1.5]])"));
        EXPECT_EQ(body["result"][1]["fields"][0]["name"], "U_Name");
    }
}

TEST(RefusalLog, AFloodOfWrongPasswordsIsLoggedSparinglyAndLockedOut)
{
    TestServer server;
    auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> attackers;
    std::atomic<int> tooMany{0};
    for (int t = 0; t < 8; ++t) {
        attackers.emplace_back([&] {
            for (int i = 0; i < 30; ++i) {
                // The program name holds a line break; written to the log as it is, it would begin
                // a line that looks like an entry of the server's own.
                auto a = postRpc(server.port(), "EchoString", {"x"}, "guess-" + std::to_string(i), "drovik-\nforged");
                if (a.status == 429) ++tooMany;
            }
        });
    }
    for (auto& t : attackers) t.join();
    // Lets the second pass in which a refusal from this address was already logged, so that the
    // next one gets a line of its own with the count of those left out.
    std::this_thread::sleep_for(1100ms);
    // The right password from a locked-out address waits out the minute too; its refusal is logged
    // with the count of those left out.
    auto a = postRpc(server.port(), "EchoString", {"x"});
    EXPECT_EQ(a.status, 429);
    EXPECT_NE(a.body["error"].get<std::string>().find("一分钟"), std::string::npos);
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();

    std::istringstream log(fileText(fs::path(server.dataDir()) / "server.log"));
    int refusalLines = 0;
    bool countedLeftOut = false;
    for (std::string line; std::getline(log, line);) {
        if (line.find("refused") == std::string::npos) continue;
        ++refusalLines;
        countedLeftOut |= line.find("more refusals from this address not logged") != std::string::npos;
        EXPECT_EQ(line.find("guess-"), std::string::npos);
    }
    // One line a second is allowed. seconds is rounded down and the run may begin and end within a
    // second, hence the 2 to spare: a run of 1.4 s may show 3 lines.
    EXPECT_LE(refusalLines, seconds + 2);
    EXPECT_TRUE(countedLeftOut);
    EXPECT_GT(tooMany.load(), 0);
}

TEST(RefusalGuard, LocksOutAfterTenWrongPasswordsInAMinuteForAMinute)
{
    using Clock = server::rpc::RefusalGuard::Clock;
    server::rpc::RefusalGuard guard;
    const auto t0 = Clock::now();
    for (int i = 0; i < 9; ++i) guard.wrongPassword("10.0.0.9", t0 + std::chrono::seconds(i * 6)); // nine in 54 s
    EXPECT_FALSE(guard.lockedOut("10.0.0.9", t0 + 55s));
    // By now the tries at 0 s and 6 s are over a minute old. The seven from 12 s to 48 s remain,
    // and this one makes eight, still short of ten.
    guard.wrongPassword("10.0.0.9", t0 + 70s); // the first of these has left the minute
    EXPECT_FALSE(guard.lockedOut("10.0.0.9", t0 + 71s));
    // Together with the one at 70 s these nine make ten within two seconds, so the lock falls at
    // 72 s however the older tries are counted.
    for (int i = 0; i < 9; ++i) guard.wrongPassword("10.0.0.9", t0 + 72s);
    EXPECT_TRUE(guard.lockedOut("10.0.0.9", t0 + 73s));
    EXPECT_FALSE(guard.lockedOut("10.0.0.8", t0 + 73s));
    // The minute runs from the lock at 72 s and so ends at 132 s: still on at 131 s, off at 133 s.
    EXPECT_TRUE(guard.lockedOut("10.0.0.9", t0 + 131s));
    EXPECT_FALSE(guard.lockedOut("10.0.0.9", t0 + 133s));
}

TEST(RefusalGuard, LogsOnceASecondWithTheCountLeftOut)
{
    using Clock = server::rpc::RefusalGuard::Clock;
    server::rpc::RefusalGuard guard;
    const auto t0 = Clock::now();
    // The answer is the number of refusals left out since the last one logged, or nothing when
    // this one is to be left out as well. A first refusal therefore gives 0.
    EXPECT_EQ(guard.refused("a", t0), 0);
    EXPECT_EQ(guard.refused("a", t0 + 100ms), std::nullopt);
    EXPECT_EQ(guard.refused("a", t0 + 900ms), std::nullopt);
    // Addresses are counted apart: "b" gets its line although "a" is being held back at the same
    // moment.
    EXPECT_EQ(guard.refused("b", t0 + 900ms), 0);
    // A full second after the logged one at t0, with those at 100 ms and 900 ms left out: 2. The
    // count then starts again, which gives 0 at 3 s.
    EXPECT_EQ(guard.refused("a", t0 + 1000ms), 2);
    EXPECT_EQ(guard.refused("a", t0 + 3000ms), 0);
}

TEST(CallLog, ClientTextIsCutAndItsControlCharactersEscaped)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"drovik-ABC", "drovik-ABC"},
        {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
        {"back\\slash", "back\\x5Cslash"},
        {std::string(100, 'x'), std::string(64, 'x')},
        // UTF-8 as it is, not as its lead bytes promise
        {"x\xC3\n2026", "x\\xC3\\x0A2026"},
        {"\xE6\xAF\n", "\\xE6\\xAF\\x0A"},
        {"\xC0\xAF/", "\\xC0\\xAF/"},        // an overlong "/"
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"}, // a surrogate
        {"a\xC2\x85" "b", "a\\xC2\\x85b"},      // NEXT LINE, a control character
        {"分店A", "分店A"},
    };
    // The backslash is escaped as well, so a client that sends the characters \x0A cannot be taken
    // for one that sent a line break. A byte that does not belong to valid UTF-8 is escaped alone
    // and reading resumes at the next one, so a line break behind a lead byte is still caught.
    for (const auto& c : cases) EXPECT_EQ(server::rpc::loggable(c.in), c.out);
    std::string chinese;
    for (int i = 0; i < 70; ++i) chinese += "母";
    std::string cut = server::rpc::loggable(chinese);
    // The cut goes by characters, not bytes: 70 characters of three bytes come down to 64, which
    // is 192 bytes, and none is split.
    EXPECT_EQ(cut.size(), 64u * 3);
}

TEST(IntegerParameters, OutOfTheirRangeAreRefusedWithTheParametersName)
{
    TestServer server;
    // The first two values are the ends of the signed 32-bit range and the next two lie one step
    // outside. The last is the largest unsigned 64-bit number, which read as signed would be -1
    // and slip through a plain range check.
    struct Case {
        json value;
        int status;
    } cases[] = {{2147483647, 200}, {-2147483648LL, 200}, {2147483648LL, 400}, {-2147483649LL, 400}, {99999999999999LL, 400},
                 {18446744073709551615ULL, 400}};
    for (const auto& c : cases) {
        auto a = postRpc(server.port(), "czydl", {"shop", "", "admin", "drovik-R", c.value});
        EXPECT_EQ(a.status, c.status) << c.value;
        if (c.status == 400) {
            EXPECT_NE(a.body["error"].get<std::string>().find("Client_Ver"), std::string::npos);
        }
    }
    auto stored = postRpc(server.port(), "GetSearchData", {"shop", "", "select max(Client_Ver) from LoginRecord", nullptr});
    // The upper end was stored as sent, and none of the refused values left a larger or altered
    // one.
    EXPECT_EQ(stored.body["result"][1]["rows"][0][0], 2147483647);
    // Money counts ten-thousandths, so 1e16 would need 1e20 of them, more than a signed 64-bit
    // integer can hold (about 9.2e18).
    auto money = postRpc(server.port(), "Get_Hyyhje", {"shop", "", 1e16, 0});
    EXPECT_EQ(money.status, 400);
    EXPECT_NE(money.body["error"].get<std::string>().find("czje"), std::string::npos);
}

TEST(CallLog, ReopenedAfterItWasMovedAwayAndNeverThroughALink)
{
    TempFolder folder;
    const fs::path log = folder.path() / "server.log";
    server::rpc::CallLog calls(log.string(), false);
    calls.note("before");
    // Renaming does not affect a file that is already open: the log would go on writing to
    // server.log.1 until reopen() opens the path again.
    fs::rename(log, folder.path() / "server.log.1");
    calls.reopen();
    calls.note("after");
    EXPECT_NE(fileText(folder.path() / "server.log.1").find("before"), std::string::npos);
    EXPECT_EQ(fileText(log).find("before"), std::string::npos);
    EXPECT_NE(fileText(log).find("after"), std::string::npos);

    // The link points to a file that does not exist. Opening the log through it would create that
    // file, which the last check rules out.
    fs::create_symlink(folder.path() / "elsewhere", folder.path() / "linked.log");
    EXPECT_THROW(server::rpc::CallLog((folder.path() / "linked.log").string(), false), std::runtime_error);
    EXPECT_FALSE(fs::exists(folder.path() / "elsewhere"));
}

// A full disk stands in as a file size limit: writes past it fail (EFBIG) as they would with ENOSPC.
class FileSizeLimit {
public:
    // The limit holds for the whole process, not for one file, so it should be in force only
    // around the writes that are meant to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default a write past the limit ends the process with SIGXFSZ; with the signal ignored
        // the write fails and returns an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limited = before_;
        // Only the soft limit goes down. An ordinary process may raise that again up to the hard
        // limit, which is what lets lift() work.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { lift(); }
    // Can be called early; the destructor then sets the same limits once more, which changes
    // nothing.
    void lift() { ::setrlimit(RLIMIT_FSIZE, &before_); }

private:
    rlimit before_{};
};

TEST(CallLog, LinesTheFullDiskRefusedAreWrittenOnceItTakesThemAgain)
{
    TempFolder folder;
    const fs::path log = folder.path() / "server.log";
    server::rpc::CallLog calls(log.string(), false);
    calls.note("before the disk filled");
    {
        // The limit equals the present size of the log, so not one more byte fits.
        FileSizeLimit full(fs::file_size(log));
        for (int i = 0; i < 20; ++i) calls.note("while full " + std::to_string(i));
        EXPECT_EQ(fileText(log).find("while full"), std::string::npos);
        full.lift();
        // This call has to bring out the lines held back before its own; no other call is made to
        // flush them.
        calls.note("after");
    }
    const std::string text = fileText(log);
    std::size_t at = text.find("before the disk filled");
    for (int i = 0; i < 20; ++i) {
        // The line feed at the end keeps "while full 1" from being found inside "while full 10".
        const std::size_t next = text.find("while full " + std::to_string(i) + "\n");
        ASSERT_NE(next, std::string::npos) << i;
        EXPECT_GT(next, at);
        at = next;
    }
    EXPECT_GT(text.find("after"), at);
}

TEST(DataFolder, AServerFileThatIsALinkStopsTheStartAndItsTargetIsLeftAlone)
{
    for (const char* name : {"server.log", "shop.db", "accounts.db", "server.conf"}) {
        SCOPED_TRACE(name);
        auto folder = std::make_shared<TempFolder>();
        { TestServer first(folder, true, 0); }
        // The first start made the four files, so the one turned into a link below is all that
        // sets this folder apart from one that starts.
        const fs::path data = folder->path() / "data";
        const fs::path target = folder->path() / "target";
        writeFile(target, "not the server's");
        fs::remove(data / name);
        fs::create_symlink(target, data / name);
        server::ServerOptions options;
        options.dataDir = data.string();
        try {
            server::AppServer app(options);
            ADD_FAILURE() << "started with a linked " << name;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("符号链接"), std::string::npos) << e.what();
        }
        // Checked after the failed start: nothing may have been written through the link, not even
        // by opening the file as a log or a database.
        EXPECT_EQ(fileText(target), "not the server's");
    }
}

TEST(DataFolder, AFolderAndFilesOpenToOthersAreMadePrivateAndTheLogSaysSo)
{
    auto folder = std::make_shared<TempFolder>();
    { TestServer first(folder, true, 0); }
    const fs::path data = folder->path() / "data";
    // The folder becomes 0755 here, the log 0644 and shop.db 0604, so that both group and others
    // are covered.
    fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(data / "server.log", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(data / "shop.db", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    TestServer again(folder, false, 0);
    for (const fs::path& p : {data / "server.log", data / "shop.db"}) {
        struct stat st{};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << p;
    }
    struct stat dir{};
    ::stat(data.c_str(), &dir);
    EXPECT_EQ(dir.st_mode & 0777, 0700u);
    // The log is itself one of the files that were open to others, and it also has to carry the
    // lines that tell of the change.
    const std::string log = fileText(data / "server.log");
    EXPECT_NE(log.find("0700"), std::string::npos) << log;
    EXPECT_NE(log.find("shop.db 的权限改为仅本用户可读写（0600）"), std::string::npos) << log;
}

TEST(AccountSetNames, AnySafeFileNameOfAnyScriptIsAcceptedAndNothingElse)
{
    struct Case {
        const char* what;
        std::string name;
        bool accepted;
    } cases[] = {
        {"Chinese", "分店A", true},
        {"letters, digits, underscore and hyphen", "shop_2-north", true},
        {"another script", "Filiale\xC3\xBC", true},
        {"forty characters", std::string(40, 'a'), true},
        {"empty", "", false},
        {"a path", "../x", false},
        {"a separator", "a/b", false},
        {"a dot at the start", ".hidden", false},
        {"a dot anywhere", "a.b", false},
        {"a hyphen at the start", "-x", false},
        {"a space", "a b", false},
        {"a control character", "a\nb", false},
        {"a cut UTF-8 sequence", "\xE5\x88", false},
        {"the registry's own name", "Accounts", false},
        {"a reserved device name", "con", false},
        {"a reserved device name with a digit", "LPT1", false},
        {"forty-one characters", std::string(41, 'a'), false},
        {"forty-one Chinese characters", [] { std::string s; for (int i = 0; i < 41; ++i) s += "店"; return s; }(), false},
    };
    auto folder = std::make_shared<TempFolder>();
    TestServer server(folder, false, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Length goes by characters, so forty-one Chinese ones are refused just as forty-one
        // letters are. The registry's name is refused in another case too, since on some file
        // systems Accounts.db and accounts.db are the same file.
        EXPECT_EQ(server::store::AccountRegistry::isValidName(c.name), c.accepted);
        // Counting the entries of the folder shows that a refused name left nothing there,
        // whatever a file made from it would have been called.
        const auto before = std::distance(fs::directory_iterator(server.dataDir()), fs::directory_iterator());
        if (c.accepted) {
            EXPECT_NO_THROW(server.app().accounts().create({c.name, c.name, false, ""}));
            EXPECT_NE(server.app().accounts().find(c.name), nullptr);
        } else {
            try {
                server.app().accounts().create({c.name, c.name, false, ""});
                ADD_FAILURE() << "created";
            } catch (const server::store::DbError& e) {
                EXPECT_NE(std::string(e.what()).find("账套名称只能由"), std::string::npos) << e.what();
            }
            EXPECT_EQ(std::distance(fs::directory_iterator(server.dataDir()), fs::directory_iterator()), before);
        }
    }
    // A name outside ASCII has to work through a whole call and not just at creation. The new set
    // already holds rows in Users.
    auto a = postRpc(server.port(), "GetSearchData", {"分店A", "", "select count(*) from Users", nullptr});
    EXPECT_GT(a.body["result"][1]["rows"][0][0].get<int>(), 0) << a.body.dump();
}

TEST(OutOfMemory, ACallThatRunsOutAnswers500AndTheServerGoesOn)
{
    TestServer server;
    // Puts a throwing handler in place of a real method's, so that the call passes the usual
    // checks and fails inside the method.
    server.app().dispatcher().add("ReverseString", [](server::rpc::MethodCall&) -> json { throw std::bad_alloc(); });
    auto failed = postRpc(server.port(), "ReverseString", {"abc"});
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body["error"], server::rpc::kOutOfMemory);
    // The same server answers the next call as usual: the failure stays with the call that ran
    // out.
    EXPECT_EQ(postRpc(server.port(), "EchoString", {"still here"}).body["result"][0], "still here");
    EXPECT_NE(fileText(fs::path(server.dataDir()) / "server.log").find("method=ReverseString result=error: " + std::string(server::rpc::kOutOfMemory)),
              std::string::npos);
}
