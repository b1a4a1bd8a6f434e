#pragma once
// A raw remote-method call to a test server, for tests that look at the wire itself.
#include "engine/packet/packet_codec.h"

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
                         const std::string& password = "qarmun", const std::string& client = "drovik-TEST")
{
    httplib::Client cli("127.0.0.1", port);
    cli.set_basic_auth(client.c_str(), password.c_str());
    auto res = cli.Post(("/datasnap/rest/TServerMethods1/" + method).c_str(), nlohmann::json{{"params", params}}.dump(), "application/json");
    if (!res) return {};
    engine::WireMessage m = engine::parseWire(res->body);
    return {res->status, std::move(m.body), std::move(m.attachments)};
}

} // namespace testing_support
