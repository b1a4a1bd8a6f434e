#pragma once
// The text-message gateway as the programs use it: six operations with fixed result codes (log in,
// log out, check a text, send one text to many numbers, query the balance, change the password).
// One gateway client serves a whole process and keeps its log-in; callers serialise their calls
// with SmsGatewayLock().
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// Result codes of the operations.
namespace SmsCode {
constexpr int Ok = 0;
constexpr int DataCheckError = 7001;     // send: the gateway found the request malformed
constexpr int UserNotFound = 7010;       // log-in
constexpr int WrongPassword = 7011;      // log-in
constexpr int BalanceTooLow = 7020;      // send
constexpr int ContentInvalid = 7035;     // send
constexpr int NumbersRefused = 7061;     // send: some or all numbers were refused
constexpr int NotLoggedIn = 10054;       // check, balance, password change
constexpr int SendNotLoggedIn = -10054;  // send
constexpr int BadFormat = -3;            // send: numbers or text the client cannot send
constexpr int EmptyInput = -2;           // send: no number or no text
constexpr int NetworkError = -1;         // every operation: the gateway did not answer
} // namespace SmsCode

class TSmsGateway {
public:
    virtual ~TSmsGateway() = default;

    // Logs in at the first of the addresses ("host:port", several joined by ";") that answers.
    // 0 logged in, 7010 no such user, 7011 wrong password, anything else a network error.
    virtual int Login(const QString& addresses, const QString& user, const QString& password) = 0;
    // Ends the log-in (also at the gateway when it can be reached).
    virtual void Logout() = 0;
    virtual bool LoggedIn() const = 0;
    // 0 when the text may be sent; 10054 not logged in; else `reason` says why not.
    virtual int CheckContent(const QString& text, QString& reason) = 0;
    // Sends the text to every number; `failed` gets the numbers the gateway refused (all of them,
    // however many). The result is one of the send codes above.
    virtual int MultiSend(const QStringList& numbers, const QString& text, QStringList& failed) = 0;
    // The account's remaining points (ten points a message).
    virtual int QueryPoints(int& points) = 0;
    virtual int ModifyPassword(const QString& newPassword) = 0;
};

// The process's gateway client: the HTTP client of http_sms_gateway.h unless replaced.
TSmsGateway& SmsGateway();
// Replaces the process's client (nullptr: back to the HTTP client). For tests.
void SetSmsGatewayForTests(std::unique_ptr<TSmsGateway> gateway);

// The gateway lock: held for one call into the gateway, or across a log-in, or across a check and
// the send that follows it.
std::recursive_mutex& SmsGatewayLock();
