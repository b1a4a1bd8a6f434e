#pragma once
// The gateway client over HTTP: the small JSON protocol that sms_gateway/README.md describes.
// Every operation is one POST of a JSON object to /sms/<operation> and answers {"code": n, ...}.
// Texts travel as UTF-8.
#include "platform/sms/sms_gateway.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

class THttpSmsGateway : public TSmsGateway {
public:
    int Login(const QString& addresses, const QString& user, const QString& password) override;
    void Logout() override;
    bool LoggedIn() const override { return !session_.empty(); }
    int CheckContent(const QString& text, QString& reason) override;
    int MultiSend(const QStringList& numbers, const QString& text, QStringList& failed) override;
    int QueryPoints(int& points) override;
    int ModifyPassword(const QString& newPassword) override;

    // The entries of an address list ("host:port", or with the scheme "http://" or "https://"), blanks
    // and empty entries dropped.
    static QStringList Addresses(const QString& addresses);

private:
    // The answer of one operation at one address, or nothing when the gateway did not answer with
    // a JSON object carrying a code.
    static std::optional<nlohmann::json> Post(const QString& address, const char* operation, const nlohmann::json& body);
    std::optional<nlohmann::json> PostInSession(const char* operation, nlohmann::json body);

    QString address_;      // the address that accepted the log-in
    std::string session_;  // the gateway's session token; empty when not logged in
};
