#pragma once
// A back-office session for the tests of the start-up, the login, the rights and the small dialogs:
// a fresh program folder, the data module, a real server started in the test, the program's exit
// seen instead of ending the test process, and helpers that seed operators.
#include "support/test_server.h"

#include "backoffice/core/dm.h"
#include "backoffice/core/main_window.h"
#include "backoffice/core/rights.h"
#include "backoffice/core/startup.h"
#include "backoffice/core/startup_services.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"
#include "engine/common/password.h"
#include "server/rpc/dispatcher.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace backoffice_testing {

// An operator as the tests seed it into Users.
struct TOperatorSeed {
    QString id;
    QString name;
    QString password;
    int backOffice = 1; // u_ht
    QString chainId = QStringLiteral("01");
    QString chainName = QStringLiteral("总店");
    QString rights[8];  // 1..7: U_Setup .. U_Member
};

class BackOfficeSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUiTestMode(true);
        SetProgramFolderForTests(QString::fromStdString(programFolder.str()));
        SetExitProgramForTests([this] { ++exits; });
        GetGUID();
        Client_Database.clear();
        Result_Str.clear();
        iRet = 0;
        U_Name.clear();
        Uses_ID.clear();
        Chain_ID.clear();
        Chain_Name.clear();
        Ware_Name.clear();
        Dl_Date.clear();
        for (QString& rights : Qx) rights.clear();
        StartupServices() = {};
        dm = std::make_unique<TDM>();
    }

    void TearDown() override
    {
        SetExitProgramForTests({});
        SetStartupRecorderForTests({});
        SetStartupSleeperForTests({});
        StartupServices() = {};
        window.reset();
        dm.reset();
        server.reset();
        SetProgramFolderForTests(QString());
    }

    // The real server with the account set "shop" (unless told otherwise), reached through the proxy.
    void startServer(bool withShop = true)
    {
        server = std::make_unique<testing_support::TestServer>(withShop);
        ASSERT_TRUE(server->started());
        ASSERT_TRUE(Load_Server(QStringLiteral("127.0.0.1"), QString::number(server->port())));
        if (withShop) Client_Database = QStringLiteral("shop");
    }

    // SysSetup.ini [user]: the endpoint of the test server and the deployment mode.
    void writeSettings(int softVer = 0)
    {
        TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
        ini.WriteString(QStringLiteral("user"), QStringLiteral("server_name"), QStringLiteral("127.0.0.1"));
        ini.WriteString(QStringLiteral("user"), QStringLiteral("server_port"), QString::number(server->port()));
        ini.WriteInteger(QStringLiteral("user"), QStringLiteral("SoftVer"), softVer);
    }

    void addOperator(const TOperatorSeed& op)
    {
        std::string password = op.password.toStdString();
        const QString hash = QString::fromStdString(engine::hashPassword(password));
        engine::wipe(password);
        QStringList values{QuotedStr(op.id), QuotedStr(op.name), QuotedStr(hash), SqlNumber(op.backOffice),
                           QuotedStr(op.chainId), QuotedStr(op.chainName)};
        for (int module = 1; module <= 7; ++module) values << QuotedStr(op.rights[module]);
        ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into Users (id, U_Name, U_Pass, U_Ht, Chain_ID, Chain_Name, U_Setup, "
                                            "U_Purchase, U_Sale, U_Kc, U_Money, U_Other, U_Member) values (")
                             + values.join(QStringLiteral(", ")) + QStringLiteral(")")));
    }

    void allowWarehouse(const QString& user, const QString& ware)
    {
        ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into WareBasic (W_Name, Chain_ID, Chain_Name) select %1, '01', '总店' "
                                            "where not exists (select 1 from WareBasic where W_Name = %1); "
                                            "insert into U_Ware (U_Name, w_name) values (%2, %1)")
                                 .arg(QuotedStr(ware), QuotedStr(user))));
    }

    // The main window, created when a test needs its panes, trees or timers.
    TForm1& mainWindow()
    {
        if (!window) window = std::make_unique<TForm1>();
        Form1 = window.get();
        return *window;
    }

    server::rpc::Dispatcher& dispatcher() { return server->app().dispatcher(); }

    testing_support::TempFolder programFolder;
    std::unique_ptr<testing_support::TestServer> server;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TForm1> window;
    int exits = 0;
};

} // namespace backoffice_testing
