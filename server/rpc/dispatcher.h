#pragma once
// The dispatch table: one handler per remote method, found by the method's name.
#include "engine/packet/bounded_codec.h"
#include "server/rpc/method_call.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>

namespace server::store { class AccountRegistry; }

namespace server::rpc {

// A handler returns the method's result: an int for most methods, text for the string methods.
using Handler = std::function<nlohmann::json(MethodCall&)>;

struct CallOutcome {
    int httpStatus = 200;
    engine::WireMessage body; // {"result":[...]} with attachments, or {"error":"..."}
    std::string accountSet;   // for the log
    std::string resultForLog; // the result code, or the error
    // For a client that asked for the readable form of a message with packets: the writer that
    // converts them as the answer goes out, and the text's length.
    std::shared_ptr<engine::ReadableWriter> readable;
    std::uint64_t readableBytes = 0;
};

enum class AnswerForm { Framed, Readable };

// The text of a call that ran out of memory (answered 500; the server goes on).
extern const char* const kOutOfMemory;

// The answer to a call that cannot be run: the status and its text.
CallOutcome callFailure(int status, const std::string& text);
// Reads the request body of a call to `spec` into `message`, its parameters checked against their kinds
// and ranges; the answer to give instead when the request is not a valid call. A body of more than
// `maxJsonValues` JSON values is refused (413) before its tree is built.
std::optional<CallOutcome> readRequest(const engine::rpc::MethodSpec& spec, const std::string& body, engine::WireMessage& message,
                                       std::uint64_t maxJsonValues = UINT64_MAX);

class Dispatcher {
public:
    explicit Dispatcher(store::AccountRegistry& accounts);

    void add(const char* method, Handler handler); // the name must be in the catalogue
    bool has(const std::string& method) const { return handlers_.count(method) != 0; }

    // Runs one call. A readable answer is measured here, within the call's time and result limits.
    CallOutcome call(const std::string& method, const std::string& body, const std::string& clientId,
                     AnswerForm form = AnswerForm::Framed);

    store::AccountRegistry& accounts() { return accounts_; }
    // The most memory a request's packets may take decoded.
    void setDecodeBudget(std::uint64_t bytes) { decodeBudget_ = bytes; }
    // The most JSON values a request's body may hold.
    void setJsonValuesLimit(std::uint64_t values) { jsonValuesLimit_ = values; }
    // The most rows a request's packet may hold.
    void setPacketRowsLimit(std::uint64_t rows) { packetRowsLimit_ = rows; }

private:
    store::AccountRegistry& accounts_;
    std::map<std::string, Handler> handlers_;
    std::uint64_t decodeBudget_ = UINT64_MAX;
    std::uint64_t jsonValuesLimit_ = UINT64_MAX;
    std::uint64_t packetRowsLimit_ = UINT64_MAX;
};

// Registers the handlers of every business area (one function per file in server/methods).
void registerAllMethods(Dispatcher& dispatcher);

} // namespace server::rpc
