/*
 * Checks how the client connects to the server, runs SQL through it, reports failures and asks for
 * an endpoint when it cannot connect. The fixture supplies a temporary program folder and a client
 * session; tests then connect to a TestServer, or store an endpoint in SysSetup.ini and call
 * LinkData. Results of calls on the UI thread are left in the shared iRet and Result_Str, so the
 * order of calls within a test matters. Expected messages and dialogs are scripted on a
 * TScriptedUiHandler before the call that raises them.
 */
#include "support/client_session.h"
#include "support/test_server.h"
#include "support/dead_port.h"

#include "common/data/client_data_set.h"
#include "common/net/f_set_data.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/controls.h"
#include "common/ui/ui_test_handler.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using testing_support::TempFolder;
using testing_support::TestServer;

namespace {

class ServerGateway : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::StartClientSession(programFolder.str(), "shop");
        // The hook counts exits in place of ending the process, so a test can carry on after one.
        // It captures this, so TearDown has to remove it before the fixture is destroyed.
        SetExitProgramForTests([this] { ++exits; });
    }
    void TearDown() override
    {
        SetExitProgramForTests({});
        testing_support::EndClientSession();
    }
    // A failed ASSERT_TRUE leaves just this helper; the failure is recorded, but the calling test
    // runs on.
    void connect(TestServer& server) { ASSERT_TRUE(Load_Server("127.0.0.1", QString::number(server.port()))); }
    void writeEndpoint(const QString& host, const QString& port)
    {
        TIniFile ini(ProgramFile("SysSetup.ini"));
        ini.WriteString("user", "server_name", host);
        ini.WriteString("user", "server_port", port);
    }

    TempFolder programFolder;
    int exits = 0;
};

} // namespace

TEST_F(ServerGateway, ClientIdIsDrovikAnd32UpperHexDigits)
{
    // The seven characters of "drovik-" and 32 digits make 39.
    EXPECT_EQ(sGUID.length(), 39);
    EXPECT_TRUE(QRegularExpression("^drovik-[0-9A-F]{32}$").match(sGUID).hasMatch()) << sGUID.toStdString();
}

TEST_F(ServerGateway, QueryFillsTheDataSetInTheServersOrderEvenWithAnIndexSet)
{
    TestServer server;
    connect(server);
    // Exec_SQL takes several statements in one text. The rows go in as 2, 1, 3, so the a, b, c
    // expected below cannot come from the order of insertion.
    ASSERT_TRUE(Exec_SQL("create table T (id integer, name varchar(10) collate nocase);"
                         "insert into T values (2, 'b'); insert into T values (1, 'a'); insert into T values (3, 'c')"));
    TClientDataSet cds;
    ASSERT_TRUE(Select_SQL("select * from T order by id desc", cds));
    cds.SetIndexFieldNames("id");
    // The same data set is filled again; the count of three below shows that the new rows replace
    // the old ones and are not added to them.
    ASSERT_TRUE(Select_SQL("select * from T order by name", cds));
    ASSERT_EQ(cds.RecordCount(), 3);
    QStringList names;
    for (cds.First(); !cds.Eof(); cds.Next()) names << cds.FieldByName("NAME").AsString();
    EXPECT_EQ(names, QStringList({"a", "b", "c"}));
}

TEST_F(ServerGateway, RejectedQueryShowsTheServersTextAndKeepsThePreviousRows)
{
    TestServer server;
    connect(server);
    TClientDataSet cds;
    // One good row is loaded first, so that the rejected query has something to leave in place.
    ASSERT_TRUE(Select_SQL("select 1 as one", cds));
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), "服务器返回错误！no such table: Missing");
    EXPECT_FALSE(Select_SQL("select * from Missing", cds));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(iRet, 1);
    EXPECT_TRUE(Result_Str.contains("Missing"));
    ASSERT_EQ(cds.RecordCount(), 1);
    EXPECT_EQ(cds.FieldByName("one").AsInteger(), 1);
}

TEST_F(ServerGateway, DocumentSavesUseTheColonVariant)
{
    TestServer server;
    connect(server);
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), "服务器返回错误：");
    // CallServer passes the lambda the proxy and a message to fill, and turns a failed result into
    // false. The last argument selects the text that ends in a colon, where Select_SQL shows the
    // one with an exclamation mark.
    EXPECT_FALSE(CallServer([](TServerMethods1Client& s, QString& msg) { return s.Exe_SQL(Client_Database, msg, "bad sql"); },
                            TServerErrorText::Colon));
    EXPECT_TRUE(ui.done());
}

TEST_F(ServerGateway, ServerRestartedBetweenTwoCallsIsReconnectedSilently)
{
    // Both servers share this folder, so the table made through the first is still there for the
    // second. The shared pointer keeps the folder alive after the first server is gone.
    auto folder = std::make_shared<TempFolder>();
    int port = 0;
    {
        // Port 0 leaves the choice of port to the system. The number is kept for the second
        // server, because the client goes back to the endpoint it already knows; the block ends
        // the first server so that the port is free again.
        TestServer first(folder, true, 0);
        port = first.port();
        connect(first);
        ASSERT_TRUE(Exec_SQL("create table Kept (x integer); insert into Kept values (7)"));
    }
    TestServer second(folder, true, port);
    ASSERT_TRUE(second.started());
    TClientDataSet cds;
    EXPECT_TRUE(Select_SQL("select x from Kept", cds)); // no message: the test handler would fail it
    EXPECT_EQ(cds.FieldByName("x").AsInteger(), 7);
}

TEST_F(ServerGateway, NoConnectionShowsLocalNoticeAndKeepsThePreviousResult)
{
    // Held by pointer so that reset() can end the server in the middle of the test.
    auto server = std::make_unique<TestServer>();
    connect(*server);
    TClientDataSet cds;
    {
        // The rejected query leaves iRet at 1 and a text in Result_Str, which gives the later
        // connection failure a previous result to keep. This handler's scope ends before the next
        // one is created.
        TScriptedUiHandler ui;
        ui.expectMessageContaining(QString(), "服务器返回错误！");
        EXPECT_FALSE(Select_SQL("select * from Missing", cds));
    }
    const QString previousMessage = Result_Str;
    server.reset();
    TScriptedUiHandler ui;
    ui.expectMessage(QString(), QStringLiteral("本地提示：") + QChar(13) + QStringLiteral("连接服务器失败！"));
    EXPECT_FALSE(Exec_SQL("select 1"));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(iRet, 1);
    // The server sent no answer this time, so Result_Str still holds the text of the rejected
    // query, although the user saw the local notice.
    EXPECT_EQ(Result_Str, previousMessage);
}

TEST_F(ServerGateway, WorkerThreadCallKeepsItsOwnMessageAndResult)
{
    TestServer server;
    connect(server);
    // Known values go into the shared globals first, so that a write from the worker would show up
    // in the checks below.
    Result_Str = "ui thread's";
    iRet = 0;
    QString message;
    int result = 0;
    bool ok = true;
    TClientDataSet cds;
    // Select_SQL_From returns its message and result through the caller's own variables, which
    // keeps a worker away from the globals used by the UI thread.
    std::thread worker([&] { ok = Select_SQL_From("select * from Missing", cds, message, result); });
    worker.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(message.contains("Missing"));
    EXPECT_EQ(Result_Str, "ui thread's");
    EXPECT_EQ(iRet, 0);
    // The handler can be created after the join because the worker does not show the box itself;
    // it appears on this thread during WaitUntil.
    TScriptedUiHandler ui; // the message handed over arrives on the UI thread
    ui.expectMessageContaining(QString(), "服务器返回错误！");
    EXPECT_TRUE(WaitUntil([&] { return ui.done(); }));
}

TEST_F(ServerGateway, EmptyHostOpensTheDialogWithEmptyBoxesAndSavesOnlyAfterASuccessfulTest)
{
    TestServer server;
    writeEndpoint("", "");
    TScriptedUiHandler ui;
    // The lambda runs inside LinkData, when the dialog opens. The messages its clicks cause are
    // therefore already scripted by the expectMessage calls further down.
    ui.onDialog("F_Set_Data", [&](QDialog* d) {
        auto* edit1 = Control<QLineEdit>(d, "Edit1");
        auto* edit2 = Control<QLineEdit>(d, "Edit2");
        auto* save = Control<QPushButton>(d, "Button2");
        EXPECT_TRUE(edit1->text().isEmpty());
        EXPECT_TRUE(edit2->text().isEmpty());
        EXPECT_FALSE(save->isEnabled());
        QTest::keyClicks(edit1, "127.0.0.1");
        QTest::keyClicks(edit2, "1");
        QTest::keyClick(edit2, Qt::Key_Return); // Enter in the port box tests
        EXPECT_FALSE(save->isEnabled());
        // setText replaces the "1" typed before, where more key clicks would add to it. The failed
        // test left Button2 disabled; this one succeeds and enables it.
        edit2->setText(QString::number(server.port()));
        Control<QPushButton>(d, "Button1")->click();
        EXPECT_TRUE(save->isEnabled());
        save->click();
    });
    ui.expectMessage("系统信息", "连接服务器失败！");
    ui.expectMessage("系统信息", "连接服务器成功！");
    LinkData();
    EXPECT_TRUE(ui.done());
    // After a save LinkData returns normally, without an exit or an exception, and the client is
    // connected to the saved endpoint, as the echo below confirms.
    EXPECT_EQ(exits, 0);
    TIniFile ini(ProgramFile("SysSetup.ini"));
    EXPECT_EQ(ini.ReadString("USER", "Server_Name", ""), "127.0.0.1");
    EXPECT_EQ(ini.ReadString("user", "server_port", ""), QString::number(server.port()));
    EXPECT_TRUE(Test_Net());
    ASSERT_TRUE(Server);
    EXPECT_EQ(Server->EchoString("x"), "x");
}

TEST_F(ServerGateway, SaveChecksTheBoxesFirst)
{
    TestServer server;
    writeEndpoint("", "");
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_Data", [&](QDialog* d) {
        Control<QLineEdit>(d, "Edit1")->setText("127.0.0.1");
        Control<QLineEdit>(d, "Edit2")->setText(QString::number(server.port()));
        Control<QPushButton>(d, "Button1")->click();
        // The successful test has enabled Button2, and it stays enabled when the boxes change, so
        // saving has to check the current text itself. Blanks alone count as an empty address, and
        // each refusal leaves the dialog open for the next step.
        Control<QLineEdit>(d, "Edit1")->setText("  ");
        Control<QPushButton>(d, "Button2")->click();
        Control<QLineEdit>(d, "Edit1")->setText("127.0.0.1");
        Control<QLineEdit>(d, "Edit2")->clear();
        Control<QPushButton>(d, "Button2")->click();
        Control<QPushButton>(d, "Button3")->click();
    });
    ui.expectMessage("系统信息", "连接服务器成功！");
    ui.expectMessage("系统信息", "服务器地址不能为空！");
    ui.expectMessage("系统信息", "端口号不能为空！");
    // Because the hook returns, LinkData is left through EProgramExit and its caller does not
    // continue without a connection.
    EXPECT_THROW(LinkData(), EProgramExit);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(ui.done());
}

TEST_F(ServerGateway, UnreachableServerShowsTheConfiguredEndpointAndExitEndsTheProgram)
{
    const testing_support::DeadPort dead;
    ASSERT_NE(dead.port(), 0);
    const QString port = QString::number(dead.port());
    writeEndpoint("127.0.0.1", port);
    // Esc and Button3 have to end the program in the same way.
    for (bool byEsc : {false, true}) {
        // The hook adds to this counter; without the reset the second round would find 2.
        exits = 0;
        TScriptedUiHandler ui;
        ui.onDialog("F_Set_Data", [&](QDialog* d) {
            EXPECT_EQ(Control<QLineEdit>(d, "Edit1")->text(), "127.0.0.1");
            EXPECT_EQ(Control<QLineEdit>(d, "Edit2")->text(), port);
            if (byEsc) QTest::keyClick(d, Qt::Key_Escape);
            else Control<QPushButton>(d, "Button3")->click();
        });
        EXPECT_THROW(LinkData(), EProgramExit);
        EXPECT_EQ(exits, 1);
    }
}

TEST_F(ServerGateway, EmptyPortMeans8014)
{
    writeEndpoint("127.0.0.1", "");
    TScriptedUiHandler ui;
    ui.onDialog("F_Set_Data", [&](QDialog* d) {
        EXPECT_EQ(Control<QLineEdit>(d, "Edit2")->text(), "8014");
        Control<QPushButton>(d, "Button3")->click();
    });
    // The dialog opens only if the connection fails, so LinkData is run just when nothing answers
    // on 8014 of this machine.
    if (!Load_Server("127.0.0.1", "8014")) {
        EXPECT_THROW(LinkData(), EProgramExit);
    }
}

TEST_F(ServerGateway, WrongAuthenticationPasswordDoesNotConnect)
{
    TestServer server;
    TIniFile(ProgramFile("SysSetup.ini")).WriteString("user", "auth_password", "not-the-one");
    EXPECT_FALSE(Load_Server("127.0.0.1", QString::number(server.port())));
    // Only the stored password changes between the two attempts, so the first refusal is due to it
    // and not to the host or port. Load_Server has to read the setting on each call.
    TIniFile(ProgramFile("SysSetup.ini")).WriteString("user", "auth_password", "");
    EXPECT_TRUE(Load_Server("127.0.0.1", QString::number(server.port())));
}
