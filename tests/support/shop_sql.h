#pragma once
// Direct reads and writes of a test server's account set "shop", to seed a ledger and look at it.
#include "support/test_server.h"

#include "server/store/account_sets.h"
#include "server/store/database.h"

#include <string>

namespace testing_support {

class ShopSql {
public:
    explicit ShopSql(TestServer& server) : server_(server) {}
    void exec(const std::string& text) const
    {
        server_.app().accounts().find("shop")->write([&](server::store::Database& db) { db.exec(text); });
    }
    std::string text(const std::string& query) const { return server_.app().accounts().find("shop")->connect()->scalar(query); }
    double number(const std::string& query) const { return std::stod(text(query)); }

private:
    TestServer& server_;
};

} // namespace testing_support
