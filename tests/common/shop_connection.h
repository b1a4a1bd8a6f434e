#pragma once
// A test connected through the real proxy to a real server with the account set "shop", and direct
// access to that set's database to put rows in place.
#include "support/client_session.h"
#include "support/test_server.h"

#include "common/net/server_gateway.h"
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"
#include "server/store/database.h"

#include <gtest/gtest.h>

#include <string>

class ShopConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::StartClientSession(programFolder.str(), "shop");
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(Load_Server("127.0.0.1", QString::number(server.port())));
    }
    void TearDown() override
    {
        testing_support::EndClientSession();
    }

    // Runs SQL text straight on the account set's database (one transaction).
    void sql(const std::string& text)
    {
        server.app().accounts().find("shop")->write([&](server::store::Database& db) { db.exec(text); });
    }

    testing_support::TempFolder programFolder;
    testing_support::TestServer server;
};
