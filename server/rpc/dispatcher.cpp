/*
 * Turns the body of one remote call into an answer. The method's spec is found by name, the body
 * is parsed and checked against it, the account set is looked up, the handler runs, and its result
 * is packed together with its packets. A body that is not a valid call is answered with an HTTP
 * error; what a handler refuses becomes an ordinary result carrying a code and a message. For the
 * readable form the answer is also measured before it is returned, so an answer over the limits
 * can still be replaced by a refusal.
 */
#include "server/rpc/dispatcher.h"

#include "engine/packet/packet_codec.h"
#include "engine/rpc/wire_value.h"
#include "server/store/account_sets.h"
#include "server/store/answer_budget.h"

#include <chrono>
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

// An empty return means `message` holds exactly one fitting value for each parameter of the spec;
// call() relies on that when it moves the list out.
std::optional<CallOutcome> readRequest(const engine::rpc::MethodSpec& spec, const std::string& body, engine::WireMessage& message,
                                       std::uint64_t maxJsonValues)
{
    const std::string method = spec.name;
    try {
        message = engine::parseWireBounded(body, maxJsonValues);
    } catch (const engine::PacketError& e) {
        const std::string text = e.what();
        // Only the wording of the exception tells a body over the limit from a malformed one: if
        // the parser's text loses this word, the answer turns from 413 into 400.
        if (text.find("上限") != std::string::npos) return callFailure(413, text);
        return callFailure(400, "请求格式错误：无法解析");
    }
    nlohmann::json& request = message.body;
    if (!request.is_object() || !request.contains("params") || !request["params"].is_array())
        return callFailure(400, "请求格式错误：缺少参数列表");
    nlohmann::json& params = request["params"];
    // The count must match exactly, since the loop below uses one index for both lists.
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

const char* const kOutOfMemory = "服务器内存不足，本次调用未能完成，请缩小数据范围后重试";

namespace {

CallOutcome failure(int status, const std::string& text) { return callFailure(status, text); }

// The result must keep the type the spec declares, so a text method cannot carry the code; the
// code still reaches the log.
nlohmann::json refusalResult(const engine::rpc::MethodSpec& spec, int code)
{
    if (spec.result == engine::rpc::Kind::Text) return "";
    return code;
}

// Rounds up, so a limit below a second is not shown as 0: 1500 ms gives 2499 / 1000 = 2.
std::string secondsOf(std::chrono::milliseconds ms) { return std::to_string((ms.count() + 999) / 1000); }

// Measures the readable form of the answer (its packets converted as they will be written), inside
// the result limit and the call's time; throws DbError when it is over either.
void measureReadable(CallOutcome& out, const store::ConnectionSettings& limits, std::optional<std::chrono::steady_clock::time_point> started)
{
    if (out.body.attachments.empty()) return;
    // The writer takes the body over. If measuring throws, `out` has neither body nor writer, and
    // the caller must build a new answer.
    auto writer = std::make_shared<engine::ReadableWriter>(std::move(out.body));
    out.body = {};
    const auto limit = limits.statementTimeLimit;
    // The time runs from the start of the call, so with a limit of 30 s a handler that took 28 s
    // leaves 2 s for the conversion.
    auto inTime = [&] {
        if (started && limit.count() > 0 && std::chrono::steady_clock::now() - *started > limit)
            throw store::DbError("查询结果的转换超过" + secondsOf(limit) + "秒的时间限制，已中止");
    };
    try {
        out.readableBytes = writer->measure(limits.resultLimitBytes, inTime);
    } catch (const engine::PacketError& e) {
        // Rethrown as DbError because call() drops the answer's packets only for that type.
        throw store::DbError(e.what());
    }
    out.readable = std::move(writer);
}

} // namespace

Dispatcher::Dispatcher(store::AccountRegistry& accounts) : accounts_(accounts) {}

void Dispatcher::add(const char* method, Handler handler)
{
    if (!engine::rpc::findMethod(method)) throw std::logic_error(std::string("not a remote method: ") + method);
    // Adding a name again replaces its handler. The map has no lock, so handlers must be added
    // before calls run in parallel.
    handlers_[method] = std::move(handler);
}

CallOutcome Dispatcher::call(const std::string& method, const std::string& body, const std::string& clientId, AnswerForm form)
{
    const auto started = std::chrono::steady_clock::now();
    store::CallAnswers answers; // the rows a query built stay counted while the answer is made of them
    const bool readable = form == AnswerForm::Readable;
    const auto* spec = engine::rpc::findMethod(method);
    if (!spec) return failure(404, "服务器没有这个方法：" + method);

    engine::WireMessage message;
    if (auto refused = readRequest(*spec, body, message, jsonValuesLimit_)) return std::move(*refused);
    nlohmann::json& params = message.body["params"];

    MethodCall call(*spec, std::move(params), std::move(message.attachments), clientId);
    call.setDecodeBudget(decodeBudget_);
    call.setPacketRowsLimit(packetRowsLimit_);
    CallOutcome out;
    // Answers on the same call object, so packets it already holds go along. The readable form is
    // measured without a start time, otherwise a call refused for taking too long would exceed its
    // time again.
    auto refuse = [&](int code, const std::string& text) {
        call.setMessage(text);
        try {
            out.body = call.answer(refusalResult(*spec, code));
        } catch (const engine::PacketError&) {
            call.dropPackets(); // a packet sent in that cannot go back as it came: the refusal goes without it
            out.body = call.answer(refusalResult(*spec, code));
        }
        out.resultForLog = std::to_string(code);
        // Packets sent back as they came are within the body's limit; their conversion is too.
        if (readable) measureReadable(out, accounts_.settings(), std::nullopt);
    };

    int dbPos = spec->databasePosition();
    if (dbPos >= 0) {
        out.accountSet = call.text("Client_Database");
        store::AccountSet* set = out.accountSet.empty() ? nullptr : accounts_.find(out.accountSet);
        if (!set) {
            // With no message parameter the reason has no place in a normal answer, so it goes out
            // as an HTTP error.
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

    // The outer try is needed because refuse() can itself throw inside the inner catches, and a
    // catch does not cover its siblings.
    try {
        try {
            nlohmann::json result = handler->second(call);
            out.body = call.answer(result);
            out.resultForLog = result.is_number() ? result.dump() : "text";
            if (readable) {
                try {
                    measureReadable(out, accounts_.settings(), started);
                } catch (const store::DbError&) {
                    call.dropPackets(); // the answer is refused: none of its packets goes
                    throw;
                }
            }
        } catch (const Refusal& e) {
            refuse(e.code, store::shownErrorText(e.what()));
        } catch (const store::DbError& e) {
            refuse(1, store::shownErrorText(e.what()));
        } catch (const engine::PacketError& e) {
            refuse(1, e.what());
        }
    } catch (const std::bad_alloc&) {
        return failure(500, kOutOfMemory);
    } catch (const std::exception& e) {
        return failure(500, store::shownErrorText(e.what()));
    }
    return out;
}

} // namespace server::rpc
