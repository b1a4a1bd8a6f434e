#pragma once
// A benchmark's back office connected to its in-process server as admin on the account set "shop", with
// the login recorded as the server checks it for postings.
#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "support/test_server.h"

#include <stdexcept>

namespace testing_support {

inline void ConnectBackOfficeAsAdmin(TestServer& server)
{
    if (!Load_Server(QStringLiteral("127.0.0.1"), QString::number(server.port()))) throw std::runtime_error("no connection");
    Client_Database = QStringLiteral("shop");
    U_Name = QStringLiteral("admin");
    server.app().accounts().find("shop")->write([](server::store::Database& db) {
        db.exec("insert into LoginRecord (U_Name, AppID, Client_Ver, Login_Time) values ('admin', '" + sGUID.toStdString() +
                "', 61, '')");
    });
}

} // namespace testing_support
