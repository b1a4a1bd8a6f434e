/*
 * Sends a charge or a question about an order to the payment gateway as a JSON POST and reduces
 * whatever happens to paid, failed or unknown. Both operations go through one function, which
 * looks up the address and time limit in the settings for the request and makes a client of its
 * own. The rule behind the error handling is that failed may be reported only when no money can
 * have been taken; doubtful cases stay unknown, so that the order is queried before another
 * charge. The process-wide service is this client unless a replacement has been set.
 */
#include "platform/payment/http_qr_payment.h"

#include "common/settings/ini_file.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

constexpr int kPayConnectSeconds = 3;
constexpr int kPayReadMs = 20000; // a customer may confirm the charge on the phone; [DkPay] TimeoutMs

// A function-local static is created at first use, so it does not depend on the initialisation
// order of other files.
std::unique_ptr<TQrPaymentService>& ReplacedPaymentService()
{
    static std::unique_ptr<TQrPaymentService> service;
    return service;
}

TQrAnswer StateAnswer(TQrState state, const QString& text)
{
    TQrAnswer answer;
    answer.state = state;
    answer.text = text;
    return answer;
}

TQrAnswer UnknownAnswer(const QString& why) { return StateAnswer(TQrState::Unknown, why); }

// Errors that come before the request has left: the gateway never saw it.
bool NeverSent(httplib::Error error)
{
    switch (error) {
    case httplib::Error::Connection:
    case httplib::Error::ConnectionTimeout:
    case httplib::Error::BindIPAddress:
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLLoadingCerts:
    case httplib::Error::SSLServerVerification: return true;
    // Other errors, such as a read timeout, can come after the gateway has received the charge, so
    // they must not count as failed.
    default: return false;
    }
}

// `charge`: a charge that never reached the gateway took no money and has failed; a question that
// never reached it says nothing about the order.
TQrAnswer PostToGateway(const char* path, const nlohmann::json& body, bool charge)
{
    const QString address = THttpQrPayment::Address();
    // "host:port" is plain HTTP (the local gateway); "https://host:port" checks the gateway's certificate.
    const bool schemed = address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"));
    httplib::Client client((schemed ? address : QStringLiteral("http://") + address).toStdString());
    if (!client.is_valid()) return UnknownAnswer(QStringLiteral("支付网关地址不正确：") + address);
    client.set_connection_timeout(kPayConnectSeconds, 0);
    // Zero or a negative setting becomes 1 ms.
    const int readMs = std::max(1, TIniFile(QStringLiteral("SysSetup.ini")).ReadInteger("DkPay", "TimeoutMs", kPayReadMs));
    // The client takes seconds and microseconds separately: 20500 ms becomes 20 s and 500000 µs.
    client.set_read_timeout(readMs / 1000, (readMs % 1000) * 1000);
    client.set_write_timeout(kPayConnectSeconds, 0);
    auto response = client.Post(path, body.dump(), "application/json; charset=utf-8");
    if (!response) {
        if (charge && NeverSent(response.error())) return StateAnswer(TQrState::Failed, QStringLiteral("支付网关没有应答"));
        return UnknownAnswer(QStringLiteral("支付网关没有应答"));
    }
    // A status other than 200 does not prove that the charge was not taken, so it is unknown and
    // not failed.
    if (response->status != 200) return UnknownAnswer(QStringLiteral("支付网关出错（%1）").arg(response->status));
    try {
        const nlohmann::json answer = nlohmann::json::parse(response->body);
        // at() throws when the state is missing and get() when it is not a string; both end in the
        // catch below as unknown.
        const std::string state = answer.at("state").get<std::string>();
        // Starts as unknown, so a state other than "paid" or "failed" keeps that value. Order and
        // amount are copied only when they have the expected type, else they keep their "none
        // named" defaults.
        TQrAnswer result = UnknownAnswer(QString::fromStdString(answer.value("text", std::string())));
        if (answer.contains("order") && answer["order"].is_string()) result.orderNo = QString::fromStdString(answer["order"].get<std::string>());
        if (answer.contains("amount_fen") && answer["amount_fen"].is_number_integer()) result.amountFen = answer["amount_fen"].get<qint64>();
        if (state == "paid") result.state = TQrState::Paid;
        else if (state == "failed") result.state = TQrState::Failed;
        return result;
    } catch (const nlohmann::json::exception&) {
        return UnknownAnswer(QStringLiteral("支付网关的应答无法识别"));
    }
}

} // namespace

const char* QrKindName(TQrKind kind) { return kind == TQrKind::WeChat ? "wechat" : "alipay"; }

// The choice is made at each call. A reference to a replacement must not be kept, since setting
// another one destroys it.
TQrPaymentService& QrPaymentService()
{
    static THttpQrPayment http;
    if (ReplacedPaymentService()) return *ReplacedPaymentService();
    return http;
}

void SetQrPaymentServiceForTests(std::unique_ptr<TQrPaymentService> service) { ReplacedPaymentService() = std::move(service); }

QString THttpQrPayment::Address()
{
    const QString address = TIniFile(QStringLiteral("SysSetup.ini")).ReadString("DkPay", "Gateway").trimmed();
    return address.isEmpty() ? QStringLiteral("127.0.0.1:9910") : address;
}

TQrAnswer THttpQrPayment::Charge(const TQrCharge& charge)
{
    return PostToGateway("/pay/charge", {{"kind", QrKindName(charge.kind)},
                                         {"code", charge.payCode.toStdString()},
                                         {"order", charge.orderNo.toStdString()},
                                         {"operator", charge.operatorName.toStdString()},
                                         {"amount_fen", charge.amountFen}},
                         true);
}

TQrAnswer THttpQrPayment::Query(TQrKind kind, const QString& orderNo)
{
    // Passing false makes an unreachable gateway unknown: the question failed, but the earlier
    // charge may have gone through.
    return PostToGateway("/pay/query", {{"kind", QrKindName(kind)}, {"order", orderNo.toStdString()}}, false);
}
