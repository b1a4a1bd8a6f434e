/*
 * Talks to the SMS gateway by JSON over HTTP. Login() finds the first address that answers and
 * stores it with the session token; the other operations go through PostInSession(), which adds
 * that token, and Post(), which does the transfer. Post() reduces transport errors, other HTTP
 * statuses and malformed answers to an empty result, which the operations report as NetworkError.
 * SmsGateway() hands out one shared client or the test replacement.
 */
#include "platform/sms/http_sms_gateway.h"
#include "common/core/text_conversions.h"

#include <httplib.h>

namespace {

// Each unreachable address in the list given to Login() can cost this wait before the next is
// tried.
constexpr int kConnectTimeoutSeconds = 3;
constexpr int kReadTimeoutSeconds = 15;


// Relies on Post() having checked that "code" is present and an integer; at() would throw
// otherwise.
int CodeOf(const nlohmann::json& answer) { return answer.at("code").get<int>(); }

std::unique_ptr<TSmsGateway>& Replacement()
{
    static std::unique_ptr<TSmsGateway> gateway;
    return gateway;
}

} // namespace

TSmsGateway& SmsGateway()
{
    static THttpSmsGateway http;
    if (Replacement())
        return *Replacement();
    return http;
}

// Destroys the previous replacement, so a reference to it obtained from SmsGateway() must not be
// used afterwards. A null pointer brings back the HTTP client.
void SetSmsGatewayForTests(std::unique_ptr<TSmsGateway> gateway) { Replacement() = std::move(gateway); }

// The client does not take this lock itself, and its address and token are unguarded, so threads
// sharing it must hold the lock around their calls. Being recursive, it may be taken again by the
// thread that holds it.
std::recursive_mutex& SmsGatewayLock()
{
    static std::recursive_mutex lock;
    return lock;
}

QStringList THttpSmsGateway::Addresses(const QString& addresses)
{
    QStringList result;
    for (const QString& entry : addresses.split(QLatin1Char(';'))) {
        const QString address = entry.trimmed();
        if (!address.isEmpty())
            result << address;
    }
    return result;
}

std::optional<nlohmann::json> THttpSmsGateway::Post(const QString& address, const char* operation, const nlohmann::json& body)
{
    // "host:port" is plain HTTP; an entry may name its scheme, "https://host:port" for TLS with the
    // gateway's certificate checked against the system's authorities.
    const bool schemed = address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"));
    const QString origin = schemed ? address : QStringLiteral("http://") + address;
    const int colon = origin.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const int port = colon > origin.indexOf(QLatin1String("://")) + 2 ? origin.mid(colon + 1).toInt(&portOk) : 0;
    if (!portOk || port <= 0 || port > 65535)
        return std::nullopt;
    httplib::Client client(Utf8(origin));
    if (!client.is_valid())
        return std::nullopt;
    client.set_connection_timeout(kConnectTimeoutSeconds, 0);
    client.set_read_timeout(kReadTimeoutSeconds, 0);
    client.set_write_timeout(kReadTimeoutSeconds, 0);
    auto response = client.Post(std::string("/sms/") + operation, body.dump(), "application/json; charset=utf-8");
    if (!response || response->status != 200)
        return std::nullopt;
    try {
        nlohmann::json answer = nlohmann::json::parse(response->body);
        if (!answer.is_object() || !answer.contains("code") || !answer["code"].is_number_integer())
            return std::nullopt;
        return answer;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> THttpSmsGateway::PostInSession(const char* operation, nlohmann::json body)
{
    body["session"] = session_;
    auto answer = Post(address_, operation, body);
    // With the token gone LoggedIn() is false, so later operations are refused without a request
    // until Login() succeeds again.
    if (answer && CodeOf(*answer) == SmsCode::NotLoggedIn)
        session_.clear(); // the gateway ended the log-in (expired or restarted)
    return answer;
}

int THttpSmsGateway::Login(const QString& addresses, const QString& user, const QString& password)
{
    session_.clear();
    address_.clear();
    const nlohmann::json body{{"user", Utf8(user)}, {"password", Utf8(password)}};
    for (const QString& address : Addresses(addresses)) {
        const auto answer = Post(address, "login", body);
        if (!answer)
            continue; // the next address of the list
        // Any valid answer ends the search, a refusal included: a wrong password is not tried at
        // the next address.
        const int code = CodeOf(*answer);
        if (code == SmsCode::Ok) {
            const auto session = answer->find("session");
            // An empty token means "not logged in" here, so an Ok without a usable one cannot
            // count as success.
            if (session == answer->end() || !session->is_string() || session->get<std::string>().empty())
                return SmsCode::NetworkError;
            session_ = session->get<std::string>();
            address_ = address;
        }
        return code;
    }
    return SmsCode::NetworkError;
}

void THttpSmsGateway::Logout()
{
    // The answer is ignored; the log-in is forgotten here even if the gateway cannot be reached.
    if (!session_.empty())
        Post(address_, "logout", {{"session", session_}});
    session_.clear();
    address_.clear();
}

int THttpSmsGateway::CheckContent(const QString& text, QString& reason)
{
    reason.clear();
    if (!LoggedIn())
        return SmsCode::NotLoggedIn;
    const auto answer = PostInSession("check", {{"text", Utf8(text)}});
    if (!answer)
        return SmsCode::NetworkError;
    // Read whatever the code is, so a reason can accompany any answer.
    if (const auto r = answer->find("reason"); r != answer->end() && r->is_string())
        reason = QString::fromStdString(r->get<std::string>());
    return CodeOf(*answer);
}

int THttpSmsGateway::MultiSend(const QStringList& numbers, const QString& text, QStringList& failed)
{
    failed.clear();
    if (numbers.isEmpty() || text.isEmpty())
        return SmsCode::EmptyInput;
    if (!LoggedIn())
        return SmsCode::SendNotLoggedIn;
    nlohmann::json list = nlohmann::json::array();
    for (const QString& number : numbers)
        list.push_back(Utf8(number));
    const auto answer = PostInSession("send", {{"numbers", list}, {"text", Utf8(text)}});
    if (!answer)
        return SmsCode::NetworkError;
    // Filled before the code is looked at, so numbers may be listed with any result; entries that
    // are not strings are skipped.
    if (const auto f = answer->find("failed"); f != answer->end() && f->is_array())
        for (const auto& number : *f)
            if (number.is_string())
                failed << QString::fromStdString(number.get<std::string>());
    const int code = CodeOf(*answer);
    // Sending reports a missing log-in by its own code, both from the check above and when the
    // gateway ended the session.
    return code == SmsCode::NotLoggedIn ? SmsCode::SendNotLoggedIn : code;
}

int THttpSmsGateway::QueryPoints(int& points)
{
    if (!LoggedIn())
        return SmsCode::NotLoggedIn;
    const auto answer = PostInSession("balance", nlohmann::json::object());
    if (!answer)
        return SmsCode::NetworkError;
    const int code = CodeOf(*answer);
    if (code == SmsCode::Ok) {
        const auto p = answer->find("points");
        if (p == answer->end() || !p->is_number_integer())
            return SmsCode::NetworkError;
        // Reached only with Ok and an integer; in every other case the caller's value stays as it
        // was.
        points = p->get<int>();
    }
    return code;
}

int THttpSmsGateway::ModifyPassword(const QString& newPassword)
{
    if (!LoggedIn())
        return SmsCode::NotLoggedIn;
    const auto answer = PostInSession("password", {{"password", Utf8(newPassword)}});
    return answer ? CodeOf(*answer) : SmsCode::NetworkError;
}
