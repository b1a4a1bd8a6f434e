#pragma once
// One remote-method call as a handler sees it: typed access to the parameters by name, and the
// in-out parameters it sets for the answer.
#include "engine/packet/packet.h"
#include "engine/packet/packet_codec.h"
#include "engine/rpc/method_catalogue.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace server::store { class AccountSet; }

namespace server::rpc {

// A refusal that the handler raises: answered as a non-zero result with the text in Result_Str.
struct Refusal : std::runtime_error {
    Refusal(int code, const std::string& text) : std::runtime_error(text), code(code) {}
    int code;
};

class MethodCall {
public:
    // params: the request's parameter list; attachments: the binary parts its packets refer to.
    MethodCall(const engine::rpc::MethodSpec& spec, nlohmann::json params, std::vector<std::string> attachments, std::string clientId);

    const engine::rpc::MethodSpec& spec() const { return spec_; }
    const std::string& clientId() const { return clientId_; }

    std::string text(const char* name) const;
    int integer(const char* name) const;
    bool boolean(const char* name) const;
    engine::Money money(const char* name) const;
    std::string dateTime(const char* name) const;
    engine::Variant variant(const char* name) const;
    // The packet of a variant parameter; refuses with a clear message when it holds none.
    engine::Packet packet(const char* name) const;

    void setText(const char* name, const std::string& value);
    void setInteger(const char* name, int value);
    void setBoolean(const char* name, bool value);
    void setMoney(const char* name, engine::Money value);
    void setVariant(const char* name, const engine::Variant& value);
    void setPacket(const char* name, engine::Packet packet);
    // A packet whose rows the handler has encoded already (a query's result).
    void setEncodedPacket(const char* name, const std::vector<engine::FieldDef>& fields, std::string rows);

    // The message string Result_Str (empty text for methods that have none).
    void setMessage(const std::string& text);
    std::string message() const;

    // The account set named by Client_Database, opened by the dispatcher (null for methods without one).
    store::AccountSet* accountSet() const { return accountSet_; }
    void setAccountSet(store::AccountSet* set) { accountSet_ = set; }

    // The most memory the request's packets may take decoded (none: no bound).
    void setDecodeBudget(std::uint64_t bytes) { decodeBudget_ = bytes; }
    // The most rows a packet sent in may hold (none: no bound); one with more is refused unread.
    void setPacketRowsLimit(std::uint64_t rows) { packetRowsLimit_ = rows; }

    // Empties every in-out packet (an answer refused after it was made: none of its rows goes).
    void dropPackets();

    // The answer {"result":[in-out parameters in position order..., result]} with its attachments.
    engine::WireMessage answer(const nlohmann::json& result);

private:
    int positionOf(const char* name, engine::rpc::Kind kind) const;
    const nlohmann::json& at(const char* name, engine::rpc::Kind kind) const;

    const engine::rpc::MethodSpec& spec_;
    nlohmann::json params_;
    std::vector<std::string> inAttachments_;
    std::vector<std::string> outAttachments_;
    std::vector<bool> replaced_;
    std::string clientId_;
    store::AccountSet* accountSet_ = nullptr;
    std::uint64_t decodeBudget_ = UINT64_MAX;
    std::uint64_t packetRowsLimit_ = UINT64_MAX;
};

} // namespace server::rpc
