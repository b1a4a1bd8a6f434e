#pragma once
// A till session for the tests: a fresh program folder, the till's data module, a real server with the
// account set "shop" reached through the real proxy, and helpers that put rows on the server and copy
// tables into the local file (as the download will) so that both modes can be driven alike.
#include "support/client_session.h"
#include "support/table_copy.h"
#include "support/test_server.h"

#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"
#include "engine/common/password.h"
#include "engine/packet/packet.h"
#include "pos/dm.h"
#include "pos/sale/form1.h"
#include "pos/till_globals.h"
#include "pos/start/till_login.h"
#include "server/store/database.h"
#include "server/store/result_packet.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pos_testing {

// A code typed (or scanned) into the sales screen's product box and Enter, then the turn of the event
// loop that follows a key press: the screen's totals and big-text panel follow the new line there.
inline void ScanCode(TForm1& form, const QString& code)
{
    TypeText(form.AdvEdit1, code);
    QTest::keyClick(form.AdvEdit1, Qt::Key_Return);
    QCoreApplication::processEvents();
}

class TillSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::StartClientSession(programFolder.str(), "shop");
        SetExitProgramForTests([this] { ++exits; });
        SetTillWaitForTests([this](int ms) { waited += ms; });
        U_Name.clear();
        Chain_ID.clear();
        Chain_Name.clear();
        Ware_Name.clear();
        Posqx.clear();
        Fkc = SelectMH = Setup_ygxx = false;
        dm = std::make_unique<TDM>();
        SetNetMode(kNetOnline);
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(Load_Server("127.0.0.1", QString::number(server.port())));
    }
    void TearDown() override
    {
        SetNetMode(kNetOnline);
        testing_support::EndClientSession();
        dm.reset();
        SetExitProgramForTests({});
        SetTillWaitForTests({});
        SetProgramFolderForTests(QString());
    }

    // SysSetup.ini of the till: deployment mode and the networked server's address.
    void writeSettings(int softVer)
    {
        TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
        ini.WriteInteger("user", "SoftVer", softVer);
        ini.WriteString("user", "server_name", QStringLiteral("127.0.0.1"));
        ini.WriteString("user", "server_port", QString::number(server.port()));
        ini.WriteString("Server", "S_Name", QStringLiteral("127.0.0.1"));
        ini.WriteString("Server", "S_Port", QString::number(server.port()));
    }

    // Runs SQL text straight on the account set's database (one transaction).
    void serverSql(const std::string& text)
    {
        server.app().accounts().find("shop")->write([&](server::store::Database& db) { db.exec(text); });
    }
    std::string serverScalar(const std::string& text)
    {
        auto db = server.app().accounts().find("shop")->connect();
        return db->scalar(text);
    }

    // A till operator with a hashed password and one warehouse.
    void addOperator(const std::string& id, const std::string& name, const std::string& password, const std::string& rights,
                     const std::string& ware = "主仓库")
    {
        std::string secret = password;
        const std::string hash = engine::hashPassword(secret);
        server.app().accounts().find("shop")->write([&](server::store::Database& db) {
            server::store::Statement st(db.handle(), "insert into Users (id, U_Name, U_Pass, U_Ht, U_Qt, Chain_ID, Chain_Name, U_POS, "
                                                     "mryg, yhje) values (?, ?, ?, 0, 1, '01', '总店', ?, '', 300)");
            st.bind(1, id).bind(2, name).bind(3, hash).bind(4, rights);
            st.step();
            server::store::Statement ware_(db.handle(), "insert into U_Ware (U_Name, w_name) values (?, ?)");
            ware_.bind(1, name).bind(2, ware);
            ware_.step();
        });
    }

    struct Product {
        std::string id, name, barcode, auxBarcode, unit, auxUnit;
        double retail = 0, auxRetail = 0;
        int perAux = 0;
        int nonStock = 0;
        int stopped = 0;
    };
    void addProduct(const Product& p)
    {
        server.app().accounts().find("shop")->write([&](server::store::Database& db) {
            server::store::Statement st(db.handle(),
                                        "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_A_Unit, Unit_Connec, P_Tm, P_Tm1, "
                                        "P_RetailPrice, P_Member_Price, P_A_RetailPrice, P_A_Member_Price, Kc_SP, P_StopUse) "
                                        "values (?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            st.bind(1, p.id).bind(2, p.name).bind(3, p.unit).bind(4, p.auxUnit).bind(5, static_cast<long long>(p.perAux));
            st.bind(6, p.barcode).bind(7, p.auxBarcode).bind(8, p.retail).bind(9, p.retail * 0.9).bind(10, p.auxRetail);
            st.bind(11, p.auxRetail * 0.9).bind(12, static_cast<long long>(p.nonStock)).bind(13, static_cast<long long>(p.stopped));
            st.step();
        });
    }
    void addStock(const std::string& product, const std::string& ware, double quantity)
    {
        server.app().accounts().find("shop")->write([&](server::store::Database& db) {
            server::store::Statement st(db.handle(), "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values (?, ?, ?, 5)");
            st.bind(1, product).bind(2, ware).bind(3, quantity);
            st.step();
        });
    }

    // Opens the local file and copies these server tables into it, shape (with indexes) and rows.
    void copyToLocal(const std::vector<std::string>& tables)
    {
        QString message;
        ASSERT_TRUE(dm->Local.Connected() || dm->Local.Conn_ClientADO(message)) << message.toStdString();
        auto source = server.app().accounts().find("shop")->connect();
        testing_support::copyTables(*source, dm->Local.Db(), tables);
    }

    testing_support::TempFolder programFolder;
    testing_support::TestServer server;
    std::unique_ptr<TDM> dm;
    int exits = 0;
    int waited = 0;
};

} // namespace pos_testing
