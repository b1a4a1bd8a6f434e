#pragma once
// The connection to a server of the TServerMethods1 protocol (HTTP/1.1 with keep-alive, JSON bodies).
// It holds the endpoint and the credentials; Open() reaches the server and checks the credentials.
#include "engine/packet/packet_codec.h"

#include <QString>

#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace httplib { class Client; }

// An error raised by the connection or by the server; its text is what the user is shown.
class EServerError : public std::runtime_error {
public:
    explicit EServerError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

class TDSConnection {
public:
    TDSConnection();
    ~TDSConnection();

    // Connection parameters, as the settings give them before every Open().
    QString HostName;
    QString Port;
    QString DSAuthenticationUser;
    QString DSAuthenticationPassword;
    int ConnectTimeoutSeconds = 5;
    int ReadTimeoutSeconds = 600;

    // Opens the connection; throws EServerError when the server cannot be reached or refuses it.
    void Open();
    void Close();
    bool Connected() const { return connected_; }
    // Changes whenever the connection is reopened, so a proxy knows it was made on an older one.
    unsigned generation() const { return generation_; }

    // One request: POST .../TServerMethods1/<method> with {"params":[...]} and its attachments; returns
    // the answer, whose body holds the "result" array. Throws EServerError on a transport error, an
    // HTTP error or a server-side exception.
    engine::WireMessage invoke(const std::string& method, engine::WireMessage request);

private:
    std::unique_ptr<httplib::Client> client_;
    std::chrono::steady_clock::time_point lastUse_{};
    bool connected_ = false;
    unsigned generation_ = 0;
    std::mutex mutex_;
};
