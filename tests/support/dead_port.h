#pragma once
// A loopback port that nobody answers on for as long as the object lives: a socket is bound to it
// but never listens, so a connection is refused at once and no other process (another test's
// server, run in parallel) can take the port in the meantime. A port freed by stopping a server
// gives no such promise.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

class DeadPort {
public:
    DeadPort()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~DeadPort()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    DeadPort(const DeadPort&) = delete;
    DeadPort& operator=(const DeadPort&) = delete;

    int port() const { return port_; } // 0 when no port could be held

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace testing_support
