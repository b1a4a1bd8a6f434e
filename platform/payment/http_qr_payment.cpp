#include "platform/payment/http_qr_payment.h"

#include "common/settings/ini_file.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

constexpr int kPayConnectSeconds = 3;
constexpr int kPayReadSeconds = 20; // a customer may confirm the charge on the phone

std::unique_ptr<TQrPaymentService>& ReplacedPaymentService()
{
    static std::unique_ptr<TQrPaymentService> service;
    return service;
}

TQrAnswer UnknownAnswer(const QString& why) { return {TQrState::Unknown, why}; }

TQrAnswer PostToGateway(const char* path, const nlohmann::json& body)
{
    const QString address = THttpQrPayment::Address();
    // "host:port" is plain HTTP (the local gateway); "https://host:port" checks the gateway's certificate.
    const bool schemed = address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"));
    httplib::Client client((schemed ? address : QStringLiteral("http://") + address).toStdString());
    if (!client.is_valid()) return UnknownAnswer(QStringLiteral("支付网关地址不正确：") + address);
    client.set_connection_timeout(kPayConnectSeconds, 0);
    client.set_read_timeout(kPayReadSeconds, 0);
    client.set_write_timeout(kPayConnectSeconds, 0);
    auto response = client.Post(path, body.dump(), "application/json; charset=utf-8");
    if (!response) return UnknownAnswer(QStringLiteral("支付网关没有应答"));
    if (response->status != 200) return UnknownAnswer(QStringLiteral("支付网关出错（%1）").arg(response->status));
    try {
        const nlohmann::json answer = nlohmann::json::parse(response->body);
        const std::string state = answer.at("state").get<std::string>();
        const QString text = QString::fromStdString(answer.value("text", std::string()));
        if (state == "paid") return {TQrState::Paid, text};
        if (state == "failed") return {TQrState::Failed, text};
        return UnknownAnswer(text);
    } catch (const nlohmann::json::exception&) {
        return UnknownAnswer(QStringLiteral("支付网关的应答无法识别"));
    }
}

} // namespace

const char* QrKindName(TQrKind kind) { return kind == TQrKind::WeChat ? "wechat" : "alipay"; }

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
                                         {"amount_fen", charge.amountFen}});
}

TQrAnswer THttpQrPayment::Query(TQrKind kind, const QString& orderNo)
{
    return PostToGateway("/pay/query", {{"kind", QrKindName(kind)}, {"order", orderNo.toStdString()}});
}
