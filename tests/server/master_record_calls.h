#pragma once
// Calls of the master-record methods on a test server, with packets built by hand, and direct
// access to the account set's rows.
#include "support/rpc_client.h"
#include "support/test_server.h"

#include "engine/packet/packet_codec.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace master_record_testing {

using nlohmann::json;

// A packet of one or more rows: fields as (name, type) pairs.
inline json packet(std::initializer_list<std::pair<const char*, engine::FieldType>> fields,
                   std::vector<engine::Row> rows)
{
    engine::Packet p;
    for (const auto& [name, type] : fields) p.fields.push_back({name, type, type == engine::FieldType::String ? 250 : 0});
    p.rows = std::move(rows);
    return engine::variantToJson(engine::Variant::ofPacket(std::move(p)));
}

inline engine::Value text(const char* s) { return std::string(s); }
inline engine::Value integer(long long v) { return static_cast<std::int64_t>(v); }
inline engine::Value flag(bool v) { return v; }
inline engine::Value money(double v) { return engine::Money::fromDouble(v); }

struct CallResult {
    int result = -1;
    std::string message;
    json answer;
};

class MasterRecordServer : public ::testing::Test {
public: // the case tables of the tests act on the fixture
    // Calls a method whose in-out parameters are Result_Str and, optionally, `extraOut` more; the
    // result is the last entry of the answer.
    CallResult call(const std::string& method, const json& params, const std::string& client = "drovik-TEST")
    {
        testing_support::RpcAnswer a = testing_support::postRpc(server.port(), method, params, "qarmun", client);
        EXPECT_EQ(a.status, 200) << method << ": " << a.body.dump();
        if (a.status != 200) return {};
        const json& r = a.body["result"];
        return {r.back().get<int>(), r[0].get<std::string>(), r};
    }

    void sql(const std::string& text)
    {
        server.app().accounts().find("shop")->write([&](server::store::Database& db) { db.exec(text); });
    }

    std::string scalar(const std::string& query)
    {
        auto db = server.app().accounts().find("shop")->connect();
        return db->scalar(query);
    }

    // Registers the login of `name` from `client`, as the programs do after the password matched.
    void logIn(const std::string& name, const std::string& client = "drovik-TEST")
    {
        ASSERT_EQ(call("czydl", {"shop", "", name, client, 61}, client).result, 0);
    }

    testing_support::TestServer server;
};

} // namespace master_record_testing
