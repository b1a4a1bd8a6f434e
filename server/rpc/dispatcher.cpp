#include "server/rpc/dispatcher.h"

#include "engine/packet/packet_codec.h"
#include "engine/rpc/wire_value.h"
#include "server/store/account_sets.h"

#include <stdexcept>

namespace server::rpc {

CallOutcome callFailure(int status, const std::string& text)
{
    CallOutcome out;
    out.httpStatus = status;
    out.body.body = {{"error", text}};
    out.resultForLog = "error: " + text;
    return out;
}

std::optional<CallOutcome> readRequest(const engine::rpc::MethodSpec& spec, const std::string& body, engine::WireMessage& message)
{
    const std::string method = spec.name;
    try {
        message = engine::parseWire(body);
    } catch (const engine::PacketError&) {
        return callFailure(400, "请求格式错误：无法解析");
    }
    nlohmann::json& request = message.body;
    if (!request.is_object() || !request.contains("params") || !request["params"].is_array())
        return callFailure(400, "请求格式错误：缺少参数列表");
    nlohmann::json& params = request["params"];
    if (params.size() != spec.params.size())
        return callFailure(400, method + " 需要 " + std::to_string(spec.params.size()) + " 个参数，收到 " + std::to_string(params.size()) + " 个");
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (!engine::rpc::fitsKind(params[i], spec.params[i].kind))
            return callFailure(400, method + " 的参数 " + spec.params[i].name + " 应为 " + engine::rpc::kindName(spec.params[i].kind));
        if (!engine::rpc::withinRange(params[i], spec.params[i].kind))
            return callFailure(400, method + " 的参数 " + spec.params[i].name + " 超出取值范围（" + engine::rpc::rangeText(spec.params[i].kind) + "）");
    }
    return std::nullopt;
}

namespace {

CallOutcome failure(int status, const std::string& text) { return callFailure(status, text); }

nlohmann::json refusalResult(const engine::rpc::MethodSpec& spec, int code)
{
    if (spec.result == engine::rpc::Kind::Text) return "";
    return code;
}

} // namespace

Dispatcher::Dispatcher(store::AccountRegistry& accounts) : accounts_(accounts) {}

void Dispatcher::add(const char* method, Handler handler)
{
    if (!engine::rpc::findMethod(method)) throw std::logic_error(std::string("not a remote method: ") + method);
    handlers_[method] = std::move(handler);
}

CallOutcome Dispatcher::call(const std::string& method, const std::string& body, const std::string& clientId)
{
    const auto* spec = engine::rpc::findMethod(method);
    if (!spec) return failure(404, "服务器没有这个方法：" + method);

    engine::WireMessage message;
    if (auto refused = readRequest(*spec, body, message)) return std::move(*refused);
    nlohmann::json& params = message.body["params"];

    MethodCall call(*spec, std::move(params), std::move(message.attachments), clientId);
    CallOutcome out;
    auto refuse = [&](int code, const std::string& text) {
        call.setMessage(text);
        out.body = call.answer(refusalResult(*spec, code));
        out.resultForLog = std::to_string(code);
    };

    int dbPos = spec->databasePosition();
    if (dbPos >= 0) {
        out.accountSet = call.text("Client_Database");
        store::AccountSet* set = out.accountSet.empty() ? nullptr : accounts_.find(out.accountSet);
        if (!set) {
            if (spec->messagePosition() < 0) return failure(500, "账套不存在：" + out.accountSet);
            refuse(1, out.accountSet.empty() ? "没有指定账套！" : "账套不存在：" + out.accountSet);
            return out;
        }
        call.setAccountSet(set);
    }

    auto handler = handlers_.find(method);
    if (handler == handlers_.end()) {
        if (spec->messagePosition() < 0) return failure(500, "服务器未提供该功能：" + method);
        refuse(1, "服务器未提供该功能：" + method);
        return out;
    }

    try {
        nlohmann::json result = handler->second(call);
        out.body = call.answer(result);
        out.resultForLog = result.is_number() ? result.dump() : "text";
    } catch (const Refusal& e) {
        refuse(e.code, e.what());
    } catch (const store::DbError& e) {
        refuse(1, e.what());
    } catch (const engine::PacketError& e) {
        refuse(1, e.what());
    } catch (const std::exception& e) {
        return failure(500, e.what());
    }
    return out;
}

} // namespace server::rpc
