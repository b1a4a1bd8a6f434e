// The catalogue server on the wire: its four methods, the readable answer a script gets, and what it
// refuses.
#include "support/rpc_client.h"
#include "support/test_server.h"

#include "server/catalogue/catalogue_server.h"
#include "server/rpc/auth.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using testing_support::postRpc;

namespace {

// Runs a real catalogue server on a loopback port and checks it through postRpc calls and through
// the log it leaves in its data folder. The fixture stores one product before starting the server,
// so lookups have one barcode that hits while others miss. The folder is declared before the
// server and is therefore destroyed after it, so the server never outlives its files. The password
// test at the end builds its own servers instead, because there the bind address and the data
// folder vary.
class CatalogueServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        server::catalogue::CatalogueOptions options;
        options.dataDir = (folder.path() / "catalogue").string();
        options.bind = "127.0.0.1";
        // Port 0 lets the system pick a free port, so calls must ask catalogue->port() for the
        // real one.
        options.port = 0;
        catalogue = std::make_unique<server::catalogue::CatalogueServer>(options);
        catalogue->store().addProduct({"6912345678903", "贝乐滋婴儿配方奶粉1段", "900g", "江苏南京", "罐", "00000010", 187.5, 268});
        ASSERT_TRUE(catalogue->start());
    }

    testing_support::TempFolder folder;
    std::unique_ptr<server::catalogue::CatalogueServer> catalogue;
};

TEST_F(CatalogueServer, AKnownBarcodeAnswersItsSevenFieldsAndAnUnknownOneNoRow)
{
    // The trailing null fills the place of the third parameter; the answer's result array holds
    // text at 0, the row set at 1 and a code at 2.
    auto found = postRpc(catalogue->port(), "Select_Spxx", {"6912345678903", 1, nullptr});
    ASSERT_EQ(found.status, 200) << found.body.dump();
    const auto& result = found.body["result"];
    EXPECT_EQ(result[0], "");  // the server's text replaces the barcode
    EXPECT_EQ(result[2], 0);
    ASSERT_EQ(result[1]["rows"].size(), 1u);
    EXPECT_EQ(result[1]["fields"].size(), 7u);
    EXPECT_EQ(result[1]["fields"][0]["name"], "品名");
    EXPECT_EQ(result[1]["rows"][0][0], "贝乐滋婴儿配方奶粉1段");
    // The barcode isn't among the fields, so the name is at index 0 and the last of the eight
    // stored values, 268, lands at index 6.
    EXPECT_EQ(result[1]["rows"][0][6], 268);

    // A miss is not an error: the code stays 0 and only the rows are empty.
    auto unknown = postRpc(catalogue->port(), "Select_Spxx", {"123", 1, nullptr});
    ASSERT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.body["result"][2], 0);
    EXPECT_TRUE(unknown.body["result"][1]["rows"].empty());
}

TEST_F(CatalogueServer, RefusesWhatIsNotACatalogueCall)
{
    // Each case expects the refusal in the HTTP status itself: 401 for the password, 404 for the
    // method, 400 for parameters missing or of the wrong JSON type, such as "1" for 1.
    struct Case {
        const char* what;
        std::string method;
        nlohmann::json params;
        std::string password;
        int status;
    } cases[] = {
        {"a wrong password", "EchoString", {""}, "nope", 401},
        {"a method of the application server", "GetSearchData", {"shop", "", "select 1", nullptr}, "qarmun", 404},
        {"a missing parameter", "Select_Spxx", {"6912345678903", 1}, "qarmun", 400},
        {"a parameter of the wrong kind", "Select_Spxx", {"6912345678903", "1", nullptr}, "qarmun", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(postRpc(catalogue->port(), c.method, c.params, c.password).status, c.status);
    }
    // Mode 2 is a well-formed number, so the call passes the parameter checks with status 200 and
    // the failure shows in the result: code 1 and a text naming the mode.
    auto mode = postRpc(catalogue->port(), "Select_Spxx", {"6912345678903", 2, nullptr});
    ASSERT_EQ(mode.status, 200);
    EXPECT_EQ(mode.body["result"][2], 1);
    EXPECT_EQ(mode.body["result"][0], "不支持的查询方式：2");
    // Reversal goes by character; reversing the UTF-8 bytes would break the Chinese ones.
    EXPECT_EQ(postRpc(catalogue->port(), "ReverseString", {"奶粉A"}).body["result"][0], "A粉奶");
}

} // namespace

TEST_F(CatalogueServer, StopsAsTheApplicationServerDoesWritingTheStoppedLine)
{
    // Stopping explicitly puts the line in the log while the folder still exists to be read.
    catalogue->stop();
    std::ifstream in(folder.path() / "catalogue" / "catalogue.log");
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(" stopped\n"), std::string::npos) << log;
}

// The catalogue is protected by the same password as the application server, and by the same rule: with
// the shipped one it is not started where other machines reach it, and with no address asked it listens
// on this machine only.
TEST(CataloguePassword, TheShippedPasswordKeepsTheCatalogueOnThisMachine)
{
    testing_support::TempFolder folder;
    // Builds a server without starting it; the folder name decides which stored password, if any,
    // it finds.
    const auto catalogueOn = [&](const std::string& dir, const std::string& address) {
        server::catalogue::CatalogueOptions options;
        options.dataDir = (folder.path() / dir).string();
        options.bind = address;
        options.port = 0;
        return std::make_unique<server::catalogue::CatalogueServer>(options);
    };
    for (const char* address : {"0.0.0.0", "::", "192.0.2.7"}) {
        auto catalogue = catalogueOn("shipped", address);
        try {
            catalogue->start();
            // Records the failure without leaving the loop, so the remaining addresses are still
            // tried.
            ADD_FAILURE() << "started on " << address << " with the shipped password";
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            // These texts tell the password refusal from another runtime_error, such as a failed
            // bind.
            EXPECT_NE(text.find("出厂默认值"), std::string::npos) << text;
            EXPECT_NE(text.find(address), std::string::npos) << text;
            EXPECT_NE(text.find("--auth-password-file"), std::string::npos) << text;
            EXPECT_NE(text.find("--set-auth-password"), std::string::npos) << text;
        }
    }
    auto unnamed = catalogueOn("shipped", "");
    EXPECT_EQ(unnamed->listenAddress(), "127.0.0.1");
    ASSERT_TRUE(unnamed->start());
    EXPECT_EQ(postRpc(unnamed->port(), "ReverseString", {"ab"}).body["result"][0], "ba");
    unnamed->stop();
    std::ifstream in(folder.path() / "shipped" / "catalogue.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("只在本机地址 127.0.0.1 上监听"), std::string::npos) << log;

    // A password of the shop's own lets it listen on every interface.
    std::filesystem::create_directories(folder.path() / "own");
    server::rpc::AuthPassword::store((folder.path() / "own").string(), "our-own-password");
    // Only the chosen address is checked; this server is never started, so no port is opened on
    // the outer interfaces.
    EXPECT_EQ(catalogueOn("own", "")->listenAddress(), "0.0.0.0");
}
