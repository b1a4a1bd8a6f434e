/*
 * Serves charge and query requests over HTTP and keeps the orders in memory, keyed by order
 * number. A request passes from the route handler to Handle, which parses it and calls Charge or
 * Query; the handler then applies the delay and, if asked, loses the answer. Requests run on the
 * server's threads while the owner may change the mode or delay, so mutex_ guards the orders and
 * those two options. Start binds the port before it launches the listening thread, and Stop ends
 * that thread before the server object goes.
 */
#include "payment_gateway/gateway_service.h"

#include <httplib.h>

#include <chrono>
#include <fstream>

namespace payment_gateway {

namespace {

nlohmann::json PayAnswer(const char* state, const std::string& text) { return {{"state", state}, {"text", text}}; }

// An answer about an order names the order and its amount, so that the till can tell it is the answer
// to its own charge.
nlohmann::json OrderAnswer(const char* state, const std::string& text, const std::string& order, long long amountFen)
{
    nlohmann::json answer = PayAnswer(state, text);
    answer["order"] = order;
    answer["amount_fen"] = amountFen;
    return answer;
}

// An unknown kind becomes empty, which Charge rejects and Query can never match, as no stored
// order has an empty kind.
std::string KindOf(const nlohmann::json& request)
{
    const std::string kind = request.value("kind", std::string());
    return kind == "alipay" || kind == "wechat" ? kind : std::string();
}

} // namespace

TPayGatewayService::TPayGatewayService(TPayGatewayOptions options) : options_(std::move(options)) {}

TPayGatewayService::~TPayGatewayService() { Stop(); }

bool TPayGatewayService::Start()
{
    server_ = std::make_unique<httplib::Server>();
    for (const char* operation : {"charge", "query"}) {
        // The handler captures this, so the service must outlive the listening thread; the
        // destructor sees to that through Stop.
        server_->Post(std::string("/pay/") + operation, [this, operation](const httplib::Request& req, httplib::Response& res) {
            bool drop = false;
            const std::string answer = Handle(operation, req.body, drop);
            int delay = 0;
            {
                // The lock covers only the read, so a sleeping answer holds up neither other
                // requests nor SetDelayMs. By now a charge has already been taken, so a client
                // that gives up waiting may still have paid.
                std::lock_guard<std::mutex> lock(mutex_);
                delay = options_.delayMs;
            }
            if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            if (drop) {
                // The headers go out, the body never does: the client sees the connection end.
                res.set_content_provider(answer.size(), "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            }
            res.set_content(answer, "application/json; charset=utf-8");
        });
    }
    // Both ways of binding give -1 on failure, and then no thread is started.
    port_ = options_.port == 0 ? server_->bind_to_any_port(options_.bind) : (server_->bind_to_port(options_.bind, options_.port) ? options_.port : -1);
    if (port_ <= 0) return false;
    // Bound already: a connection made before the loop starts waits in the backlog.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return true;
}

// The thread uses server_, so it is joined before the reset. The two tests let Stop run after a
// failed Start or a second time, as when the destructor follows an explicit call.
void TPayGatewayService::Stop()
{
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

void TPayGatewayService::SetMode(TPayMode mode)
{
    std::lock_guard<std::mutex> lock(mutex_);
    options_.mode = mode;
}

void TPayGatewayService::SetDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    options_.delayMs = ms;
}

std::map<std::string, TPayOrder> TPayGatewayService::Orders() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return orders_;
}

// drop is written only by an accepted charge, so the caller must set it to false beforehand. Any
// operation other than "charge" is treated as a query.
std::string TPayGatewayService::Handle(const std::string& operation, const std::string& body, bool& drop)
{
    nlohmann::json request;
    try {
        request = nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception&) {
        return PayAnswer("failed", "请求格式不正确").dump();
    }
    if (!request.is_object()) return PayAnswer("failed", "请求格式不正确").dump();
    return (operation == "charge" ? Charge(request, drop) : Query(request)).dump();
}

nlohmann::json TPayGatewayService::Charge(const nlohmann::json& request, bool& drop)
{
    const std::string kind = KindOf(request);
    const std::string order = request.value("order", std::string());
    const std::string code = request.value("code", std::string());
    // A missing or non-integer amount, such as 12.5, becomes -1 and fails the check below.
    const long long amount = request.contains("amount_fen") && request["amount_fen"].is_number_integer() ? request["amount_fen"].get<long long>() : -1;
    if (kind.empty() || order.empty() || code.empty() || amount <= 0) return PayAnswer("failed", "请求不完整或金额不正确");
    std::lock_guard<std::mutex> lock(mutex_);
    // Creates the order on its first valid request; rejected requests above leave no entry.
    TPayOrder& o = orders_[order];
    ++o.attempts;
    // Repeating a paid order takes no money again and writes no record. It answers with the amount
    // first charged, even if the new request names another, and drop stays false, so a retry in
    // Drop mode gets its answer.
    if (o.paid) return OrderAnswer("paid", "该订单已支付", order, o.amountFen);
    o.kind = kind;
    o.code = code;
    o.operatorName = request.value("operator", std::string());
    o.amountFen = amount;
    // The order stays stored as unpaid, so the same number can be charged later once the mode
    // allows it.
    if (options_.mode == TPayMode::Refuse) return OrderAnswer("failed", "用户余额不足", order, amount);
    o.paid = true;
    o.charges = 1;
    Record(order, o);
    // Set after the order is paid and recorded: only the answer is lost, and a later query reports
    // "paid".
    drop = options_.mode == TPayMode::Drop;
    return OrderAnswer("paid", "支付成功", order, o.amountFen);
}

nlohmann::json TPayGatewayService::Query(const nlohmann::json& request) const
{
    const std::string order = request.value("order", std::string());
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = orders_.find(order);
    // A query under the other kind is answered as if the order did not exist.
    if (found == orders_.end() || found->second.kind != KindOf(request)) return PayAnswer("failed", "订单不存在");
    const TPayOrder& o = found->second;
    return o.paid ? OrderAnswer("paid", "支付成功", order, o.amountFen) : OrderAnswer("failed", "订单未支付", order, o.amountFen);
}

// Charge calls this with mutex_ held, which keeps lines from concurrent charges apart; taking the
// lock here again would deadlock.
void TPayGatewayService::Record(const std::string& order, const TPayOrder& charge) const
{
    if (options_.recordFile.empty()) return;
    std::ofstream out(options_.recordFile, std::ios::app);
    out << nlohmann::json{{"order", order}, {"kind", charge.kind}, {"operator", charge.operatorName}, {"amount_fen", charge.amountFen}}.dump()
        << '\n';
}

} // namespace payment_gateway
