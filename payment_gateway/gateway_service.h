#pragma once
// The local payment gateway: a small HTTP server that speaks the payment protocol of README.md. It
// charges no real account: every charge it accepts is kept in memory (and appended to a record file),
// and it can be told to pay, refuse, answer late or drop the answer, as a real gateway may. For tests
// and for trying the till without a payment provider.
#include <nlohmann/json.hpp>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace payment_gateway {

// What the gateway does with the next charges.
enum class TPayMode { Pay, Refuse, Drop };

struct TPayGatewayOptions {
    std::string bind = "127.0.0.1";
    int port = 9910;            // 0: any free port (see TPayGatewayService::Port)
    std::string recordFile;     // every accepted charge, one JSON line each; empty: none
    TPayMode mode = TPayMode::Pay;
    int delayMs = 0;            // every answer waits this long
};

struct TPayOrder {
    std::string kind, code, operatorName;
    long long amountFen = 0;
    bool paid = false;
    int charges = 0;            // how many times money was taken (0 or 1)
    int attempts = 0;           // how many charge requests named this order
};

class TPayGatewayService {
public:
    explicit TPayGatewayService(TPayGatewayOptions options);
    ~TPayGatewayService();
    TPayGatewayService(const TPayGatewayService&) = delete;
    TPayGatewayService& operator=(const TPayGatewayService&) = delete;

    bool Start();
    void Stop();
    int Port() const { return port_; }

    void SetMode(TPayMode mode);
    void SetDelayMs(int ms);
    std::map<std::string, TPayOrder> Orders() const;

    // The protocol's operations on a request body; "drop" is true when the answer is to be lost.
    std::string Handle(const std::string& operation, const std::string& body, bool& drop);

private:
    nlohmann::json Charge(const nlohmann::json& request, bool& drop);
    nlohmann::json Query(const nlohmann::json& request) const;
    void Record(const std::string& order, const TPayOrder& charge) const;

    TPayGatewayOptions options_;
    mutable std::mutex mutex_;
    std::map<std::string, TPayOrder> orders_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace payment_gateway
