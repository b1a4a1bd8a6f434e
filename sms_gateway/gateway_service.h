#pragma once
// The local text-message gateway: a small HTTP server that speaks the gateway protocol of README.md,
// keeps accounts with their points, records every message it accepts to a file instead of sending
// it, and can be told to fail. For tests and for trying the system without a real gateway.
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace sms_gateway {

struct TGatewayOptions {
    std::string bind = "127.0.0.1";
    int port = 9902;                       // 0: any free port (see TSmsGatewayService::Port)
    std::string accountsFile;              // the accounts (JSON); empty: kept in memory only
    std::string recordFile;                // every message sent, one JSON line each; empty: none
    int failSendCode = 0;                  // non-zero: every send answers this code and sends nothing
    std::vector<std::string> bannedWords;  // texts containing one fail the content check
    std::vector<std::string> refusedPrefixes; // numbers starting with one are refused
};

// One message the gateway accepted.
struct TRecordedMessage {
    std::string time;   // "yyyy-mm-dd hh:mm:ss"
    std::string user;
    std::vector<std::string> numbers; // the numbers it went to
    std::string text;
};

class TSmsGatewayService {
public:
    explicit TSmsGatewayService(TGatewayOptions options);
    ~TSmsGatewayService();
    TSmsGatewayService(const TSmsGatewayService&) = delete;
    TSmsGatewayService& operator=(const TSmsGatewayService&) = delete;

    // Adds or replaces an account (its password kept as a hash) and saves the accounts file.
    void AddAccount(const std::string& user, const std::string& password, int points);
    // Binds and serves on a thread of its own; false when the address cannot be bound.
    bool Start();
    void Stop();
    int Port() const { return port_; }

    // What a test tells a running gateway.
    void SetFailSendCode(int code);
    void SetBannedWords(std::vector<std::string> words);
    void SetRefusedPrefixes(std::vector<std::string> prefixes);
    void EndAllSessions();

    int Points(const std::string& user) const;
    std::vector<TRecordedMessage> Messages() const;

    // The protocol's operations on a parsed request body (the HTTP handlers call these).
    std::string Handle(const std::string& operation, const std::string& body);

private:
    struct TAccount {
        std::string passwordHash;
        int points = 0;
    };
    nlohmann::json Login(const nlohmann::json& request);
    nlohmann::json Check(const nlohmann::json& request) const;
    nlohmann::json Send(const nlohmann::json& request, const std::string& user);
    nlohmann::json ChangePassword(const nlohmann::json& request, const std::string& user);
    void LoadAccounts();
    void SaveAccounts() const;
    void Record(const TRecordedMessage& message) const;
    bool Refused(const std::string& number) const;

    TGatewayOptions options_;
    mutable std::mutex mutex_;
    std::map<std::string, TAccount> accounts_;
    std::map<std::string, std::string> sessions_; // token -> user
    std::vector<TRecordedMessage> messages_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

// Ten points a message and number.
constexpr int kPointsPerMessage = 10;

} // namespace sms_gateway
