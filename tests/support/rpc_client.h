#pragma once
// A raw remote-method call to a test server, for tests that look at the wire itself.
#include "engine/packet/packet_codec.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace testing_support {

struct RpcAnswer {
    int status = 0; // 0 when the server could not be reached
    nlohmann::json body;
    std::vector<std::string> attachments;
};

inline RpcAnswer postRpc(int port, const std::string& method, const nlohmann::json& params,
                         const std::string& password = "qarmun", const std::string& client = "drovik-TEST", int readTimeoutSeconds = 5)
{
    httplib::Client cli("127.0.0.1", port);
    cli.set_read_timeout(readTimeoutSeconds, 0);
    cli.set_basic_auth(client.c_str(), password.c_str());
    auto res = cli.Post(("/datasnap/rest/TServerMethods1/" + method).c_str(), nlohmann::json{{"params", params}}.dump(), "application/json");
    if (!res) return {};
    engine::WireMessage m = engine::parseWire(res->body);
    return {res->status, std::move(m.body), std::move(m.attachments)};
}

// What a remote method answered: its result code (the last parameter), its message (the first) and
// the first in-out parameter after the message, if any.
struct MethodAnswer {
    int result = -1;
    std::string message;
    nlohmann::json out;
};

// Calls a remote method and expects the call to have reached it (status 200).
inline MethodAnswer callMethod(int port, const std::string& method, const nlohmann::json& params,
                               const std::string& client = "drovik-TEST", int readTimeoutSeconds = 5)
{
    auto a = postRpc(port, method, params, "qarmun", client, readTimeoutSeconds);
    EXPECT_EQ(a.status, 200) << method << ": " << a.body.dump();
    if (a.status != 200) return {};
    const nlohmann::json& r = a.body["result"];
    return {r.back().get<int>(), r[0].get<std::string>(), r.size() > 2 ? r[1] : nlohmann::json()};
}

} // namespace testing_support
