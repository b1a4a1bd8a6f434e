/*
 * Sends named method calls as HTTP POST requests over one kept-alive client and turns their
 * failures into EServerError with a text for the user. Open builds the client from the public
 * fields and proves it with an EchoString call. invoke serializes the request, streams the answer
 * into a frame reader and checks status and shape before returning it. One mutex guards the client
 * for the whole request, so a long call makes other calls and Close wait.
 */
#include "common/net/ds_connection.h"

#include "engine/packet/packet_memory.h"

#include <httplib.h>

#include <cstdlib>

namespace {

const std::string kMethodPath = "/datasnap/rest/TServerMethods1/";
// The server lets an idle connection go after 60 seconds; one idle for this long is opened afresh
// rather than reused just as the server closes it.
constexpr std::chrono::seconds kIdleReconnect{50};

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

TDSConnection::TDSConnection() { engine::keepFreedPacketMemory(); }
// Defined here because the header only declares httplib::Client, and unique_ptr needs the complete
// type to delete it.
TDSConnection::~TDSConnection() = default;

void TDSConnection::Open()
{
    {
        // The lock must end with this block: invoke takes the same mutex, which is not recursive,
        // so calling it from inside would block forever.
        std::lock_guard lock(mutex_);
        client_.reset();
        connected_ = false;
        // Counted before the checks, so even an attempt with a bad address marks older proxies as
        // outdated.
        ++generation_;
        bool portOk = false;
        int port = Port.trimmed().toInt(&portOk);
        // A port such as "80a" fails the conversion; "0" and "70000" convert but fall outside 1 to
        // 65535.
        if (HostName.trimmed().isEmpty() || !portOk || port <= 0 || port > 65535)
            throw EServerError(QStringLiteral("服务器地址或端口号不正确"));
        client_ = std::make_unique<httplib::Client>(HostName.trimmed().toStdString(), port);
        client_->set_keep_alive(true);
        client_->set_tcp_nodelay(true);
        client_->set_connection_timeout(ConnectTimeoutSeconds, 0);
        client_->set_read_timeout(ReadTimeoutSeconds, 0);
        client_->set_write_timeout(ReadTimeoutSeconds, 0);
        client_->set_basic_auth(DSAuthenticationUser.toStdString(), DSAuthenticationPassword.toStdString());
        // Set before the test call below, because invoke refuses to work without it.
        connected_ = true;
    }
    // The connection counts as open only once the server has answered and accepted the credentials.
    try {
        invoke("EchoString", {nlohmann::json{{"params", {""}}}, {}});
    } catch (...) {
        // Takes back connected_, so that Connected() does not stay true after a refused or failed
        // test call.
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
    std::string body = engine::serializeWire(request);
    const auto now = std::chrono::steady_clock::now();
    // stop closes the socket and the next send connects again. After 55 idle seconds, for example,
    // a new connection is used although the server would still hold the old one for about 5 more.
    if (now - lastUse_ > kIdleReconnect) client_->stop();

    // The answer is read straight into its message: each attachment into a string of its own size.
    engine::WireReader reader;
    httplib::Request req;
    req.method = "POST";
    req.path = kMethodPath + method;
    req.headers = {{"Accept", engine::kFramedContentType}};
    req.set_header("Content-Type", engine::wireContentType(request));
    req.body = std::move(body);
    // Runs when the headers are in, before the body, so the reader learns the expected length in
    // advance. Without the header that step is skipped; true lets the body follow.
    req.response_handler = [&reader](const httplib::Response& r) {
        if (r.has_header("Content-Length")) reader.expect(std::strtoull(r.get_header_value("Content-Length").c_str(), nullptr, 10));
        return true;
    };
    bool readFailed = false;
    // A frame error is caught here and kept in readFailed; returning false makes the library stop
    // the transfer.
    req.content_receiver = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
        try {
            reader.feed(data, size);
        } catch (const engine::PacketError&) {
            readFailed = true;
            return false;
        }
        return true;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    const bool sent = client_->send(req, res, error);
    lastUse_ = std::chrono::steady_clock::now();
    // A transfer stopped by the receiver also counts as not sent. readFailed keeps it from being
    // reported as a network error and leaves it to the frame check below.
    if (!sent && !readFailed) throw EServerError(transportErrorText(error, HostName, Port));
    // Tested before the body is examined, so the user reads about the credentials whatever the
    // answer contains.
    if (res.status == 401) throw EServerError(QStringLiteral("服务器拒绝了连接：身份验证失败"));
    engine::WireMessage answer;
    try {
        // Joins the path of an error from finish(). An unreadable body with status 200 is reported
        // as a format error, one with status 502 as HTTP error 502.
        if (readFailed) throw engine::PacketError("bad frame");
        answer = reader.finish();
    } catch (const engine::PacketError&) {
        throw EServerError(res.status == 200 ? QStringLiteral("服务器的应答格式错误") : QStringLiteral("服务器返回HTTP错误 %1").arg(res.status));
    }
    const nlohmann::json& reply = answer.body;
    if (res.status != 200) {
        // The server's own error text is preferred; the bare status is shown only when there is
        // none.
        if (reply.is_object() && reply.contains("error") && reply["error"].is_string())
            throw EServerError(QString::fromStdString(reply["error"].get<std::string>()));
        throw EServerError(QStringLiteral("服务器返回HTTP错误 %1").arg(res.status));
    }
    // Guarantees callers an object whose "result" is an array, so they need not test for it.
    if (!reply.is_object() || !reply.contains("result") || !reply["result"].is_array())
        throw EServerError(QStringLiteral("服务器的应答格式错误"));
    return answer;
}
