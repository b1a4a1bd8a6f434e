#pragma once
// A network receipt printer (9100 style) on an ephemeral loopback port: takes one connection and keeps
// its bytes, for the tests of the receipts.
#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// A network receipt printer on an ephemeral loopback port: takes one connection and keeps its bytes.
class TLoopbackPrinter {
public:
    TLoopbackPrinter()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 1);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            // The receipt connects at once or never: wait a few seconds at most.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 3000) <= 0) return;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buffer[4096];
            for (ssize_t n; (n = ::read(c, buffer, sizeof buffer)) > 0;) bytes_.append(buffer, n);
            ::close(c);
        });
    }
    ~TLoopbackPrinter()
    {
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    QString Name() const { return QStringLiteral("socket://127.0.0.1:%1").arg(port_); }
    // Everything received, once the sender closed.
    QByteArray Received()
    {
        if (thread_.joinable()) thread_.join();
        return bytes_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    QByteArray bytes_;
};

} // namespace
