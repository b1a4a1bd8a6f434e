/*
 * Exercises TServerMethods1Client directly over a TDSConnection to a running TestServer, without
 * the message boxes and globals used in the gateway tests. A test opens the connection, builds a
 * proxy on it and makes calls whose data and texts come back through reference parameters. A
 * refusal by the server arrives as a non-zero result with a message, while a transport failure is
 * raised as EServerError. A proxy belongs to the opening it was made under, so it has to be
 * created after open and again after a reopening.
 */
#include "support/test_server.h"

#include "common/net/ds_connection.h"
#include "common/net/server_methods_client.h"
#include "server/rpc/dispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using testing_support::TestServer;

namespace {

// The endpoint and the credentials have to be set before Open uses them. The default password is
// one the test server accepts, and calling this on an open connection reopens it.
void open(TDSConnection& con, int port, const QString& password = "qarmun")
{
    con.HostName = "127.0.0.1";
    con.Port = QString::number(port);
    con.DSAuthenticationUser = "drovik-PROXYTEST";
    con.DSAuthenticationPassword = password;
    con.Open();
}

} // namespace

TEST(ServerProxy, VariantSentEmptyComesBackHoldingThePacket)
{
    TestServer server;
    TDSConnection con;
    open(con, server.port());
    TServerMethods1Client proxy(con);
    QString message = "before";
    OleVariant data;
    ASSERT_EQ(proxy.GetSearchData("shop", message, "select U_Name from Users where U_Name = 'admin'", data), 0);
    // The ASSERT lines stop the test before data.packet is dereferenced without a packet or its
    // first row is read from an empty list.
    ASSERT_TRUE(data.isPacket());
    ASSERT_EQ(data.packet->rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(data.packet->rows[0][0]), "admin");
    EXPECT_EQ(message, ""); // the server's text replaces the caller's
}

TEST(ServerProxy, ServerRefusalSetsTheMessageAndTheResult)
{
    TestServer server;
    TDSConnection con;
    open(con, server.port());
    TServerMethods1Client proxy(con);
    QString message = "before", djid;
    OleVariant lines, header;
    // Empty lines and an empty header make the server refuse the document. The refusal raises
    // nothing: it shows in the result and the replaced message, and djid stays empty.
    int result = proxy.Save_cgjh("shop", message, djid, lines, header);
    EXPECT_NE(result, 0);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_NE(message, "before");
    EXPECT_TRUE(djid.isEmpty());
}

TEST(ServerProxy, TransportErrorRaisesAndLeavesInOutParametersAlone)
{
    auto server = std::make_unique<TestServer>();
    TDSConnection con;
    open(con, server->port());
    TServerMethods1Client proxy(con);
    // The server ends after the proxy was made, so the failure happens in the call itself and not
    // while opening.
    server.reset();
    QString message = "kept";
    // Both in-out parameters start with content, so a proxy that cleared them before the answer
    // arrived would be noticed.
    OleVariant data = OleVariant::ofBytes("picture");
    EXPECT_THROW(proxy.GetSearchData("shop", message, "select 1", data), EServerError);
    EXPECT_EQ(message, "kept");
    ASSERT_TRUE(data.isBytes());
    EXPECT_EQ(*data.bytes, "picture");
}

TEST(ServerProxy, ProxyOfAnOlderConnectionRefusesAndANewOneWorks)
{
    TestServer server;
    TDSConnection con;
    open(con, server.port());
    TServerMethods1Client old(con);
    open(con, server.port()); // reopened: proxies made before are stale
    EXPECT_THROW(old.EchoString("x"), EServerError);
    TServerMethods1Client fresh(con);
    EXPECT_EQ(fresh.EchoString("母婴"), "母婴");
}

TEST(ServerProxy, WrongAuthenticationPasswordFailsTheOpen)
{
    TestServer server;
    TDSConnection con;
    EXPECT_THROW(open(con, server.port(), "guess"), EServerError);
    // Open raises out of the helper, and the connection object has to be left closed.
    EXPECT_FALSE(con.Connected());
}

TEST(ServerProxy, PacketsSentToTheServerArriveWhole)
{
    TestServer server;
    // The server echoes an in-out packet it does not replace: a round trip through both directions.
    server.app().dispatcher().add("Select_sptjmx", [](server::rpc::MethodCall& c) {
        // "v0" is the packet passed in and "v1" the in-out one that comes back in the variable
        // back; the returned 0 is the call's result.
        engine::Packet in = c.packet("v0");
        c.setPacket("v1", in);
        return nlohmann::json(0);
    });
    TDSConnection con;
    open(con, server.port());
    TServerMethods1Client proxy(con);
    engine::Packet p;
    p.fields = {{"P_ID", engine::FieldType::String, 20}, {"je", engine::FieldType::Money, 0}, {"pic", engine::FieldType::Blob, 0}};
    // The explicit length of 2 is needed because the bytes begin with a zero, at which a plain C
    // string would end. Money counts ten-thousandths, so 123456 is 12.3456; the next row adds a
    // null, the smallest negative amount and an empty blob.
    p.rows.push_back({std::string("0001"), engine::Money::fromRaw(123456), engine::Bytes{std::string("\0\xff", 2)}});
    p.rows.push_back({std::monostate{}, engine::Money::fromRaw(-1), engine::Bytes{}});
    QString message;
    OleVariant back;
    ASSERT_EQ(proxy.Select_sptjmx("shop", message, OleVariant::ofPacket(p), back), 0);
    ASSERT_TRUE(back.isPacket());
    EXPECT_EQ(*back.packet, p);
}

TEST(ServerProxy, KeepsItsConnectionAcrossPausesAndAfterLargeAnswers)
{
    TestServer server;
    TDSConnection con;
    open(con, server.port());
    TServerMethods1Client proxy(con);
    // Taken after the opening, so the comparison at the end counts just the connections made by
    // the calls in the loop.
    const auto acceptedAfterOpen = server.app().acceptedConnections();
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(700)); // a clerk between two screens
        QString message;
        OleVariant data;
        ASSERT_EQ(proxy.GetSearchData("shop", message,
                                      "with recursive r(n) as (select 1 union all select n + 1 from r limit 20000) select n, 'row ' || n as t from r",
                                      data),
                  0)
            << message.toStdString();
        ASSERT_EQ(data.packet->rows.size(), 20000u);
        // Numbering starts at 1, so index 19999 holds row 20000; checking the last row shows that
        // the large answer arrived to its end.
        EXPECT_EQ(std::get<std::string>(data.packet->rows[19999][1]), "row 20000");
        EXPECT_EQ(proxy.EchoString("还在"), "还在");
    }
    EXPECT_EQ(server.app().acceptedConnections(), acceptedAfterOpen);
}
