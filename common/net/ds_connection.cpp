#include "common/net/ds_connection.h"

#include <httplib.h>

namespace {

const std::string kMethodPath = "/datasnap/rest/TServerMethods1/";
// Well below the server's idle time-out (two seconds by default, one in the tests).
constexpr std::chrono::milliseconds kIdleReconnect{500};

QString transportErrorText(httplib::Error error, const QString& host, const QString& port)
{
    switch (error) {
    case httplib::Error::Connection: return QStringLiteral("无法连接到服务器 %1:%2").arg(host, port);
    case httplib::Error::Read: return QStringLiteral("读取服务器数据失败");
    case httplib::Error::Write: return QStringLiteral("向服务器发送数据失败");
    case httplib::Error::ConnectionTimeout: return QStringLiteral("连接服务器超时 %1:%2").arg(host, port);
    default: return QStringLiteral("与服务器通讯失败（%1）").arg(QString::fromStdString(httplib::to_string(error)));
    }
}

} // namespace

TDSConnection::TDSConnection() = default;
TDSConnection::~TDSConnection() = default;

void TDSConnection::Open()
{
    {
        std::lock_guard lock(mutex_);
        client_.reset();
        connected_ = false;
        ++generation_;
        bool portOk = false;
        int port = Port.trimmed().toInt(&portOk);
        if (HostName.trimmed().isEmpty() || !portOk || port <= 0 || port > 65535)
            throw EServerError(QStringLiteral("服务器地址或端口号不正确"));
        client_ = std::make_unique<httplib::Client>(HostName.trimmed().toStdString(), port);
        client_->set_keep_alive(true);
        client_->set_tcp_nodelay(true);
        client_->set_connection_timeout(ConnectTimeoutSeconds, 0);
        client_->set_read_timeout(ReadTimeoutSeconds, 0);
        client_->set_write_timeout(ReadTimeoutSeconds, 0);
        client_->set_basic_auth(DSAuthenticationUser.toStdString(), DSAuthenticationPassword.toStdString());
        connected_ = true;
    }
    // The connection counts as open only once the server has answered and accepted the credentials.
    try {
        invoke("EchoString", {nlohmann::json{{"params", {""}}}, {}});
    } catch (...) {
        Close();
        throw;
    }
}

void TDSConnection::Close()
{
    std::lock_guard lock(mutex_);
    client_.reset();
    connected_ = false;
}

engine::WireMessage TDSConnection::invoke(const std::string& method, engine::WireMessage request)
{
    std::lock_guard lock(mutex_);
    if (!client_ || !connected_) throw EServerError(QStringLiteral("没有连接服务器"));
    const std::string body = engine::serializeWire(request);
    // The server lets an idle connection go after a few seconds; a request sent just as it does so
    // would be lost. A connection idle for a while is therefore closed here first and opened afresh.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastUse_ > kIdleReconnect) client_->stop();
    auto res = client_->Post((kMethodPath + method).c_str(), body, engine::wireContentType(request));
    lastUse_ = std::chrono::steady_clock::now();
    if (!res) throw EServerError(transportErrorText(res.error(), HostName, Port));
    if (res->status == 401) throw EServerError(QStringLiteral("服务器拒绝了连接：身份验证失败"));
    engine::WireMessage answer;
    try {
        answer = engine::parseWire(res->body);
    } catch (const engine::PacketError&) {
        throw EServerError(res->status == 200 ? QStringLiteral("服务器的应答格式错误") : QStringLiteral("服务器返回HTTP错误 %1").arg(res->status));
    }
    const nlohmann::json& reply = answer.body;
    if (res->status != 200) {
        if (reply.is_object() && reply.contains("error") && reply["error"].is_string())
            throw EServerError(QString::fromStdString(reply["error"].get<std::string>()));
        throw EServerError(QStringLiteral("服务器返回HTTP错误 %1").arg(res->status));
    }
    if (!reply.is_object() || !reply.contains("result") || !reply["result"].is_array())
        throw EServerError(QStringLiteral("服务器的应答格式错误"));
    return answer;
}
