#pragma once
// Raw HTTP over a loopback socket, for tests that send what no well-behaved client would: partial
// headers, stalled or compressed bodies, forged fields.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/packet/base64.h"

#include <chrono>
#include <string>

namespace testing_support {

class RawConnection {
public:
    // `from`: the loopback address to connect from (127.0.0.2... stand for other machines).
    explicit RawConnection(int port, const char* from = nullptr, int receiveBuffer = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &local.sin_addr);
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) close();
        }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) close();
    }
    ~RawConnection() { close(); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool send(const std::string& bytes)
    {
        std::size_t sent = 0;
        while (fd_ >= 0 && sent < bytes.size()) {
            ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return sent == bytes.size();
    }
    // Everything the server sends until it closes the connection, or until `wait` passes without a byte.
    std::string receive(std::chrono::milliseconds wait)
    {
        std::string out;
        char buffer[65536];
        while (fd_ >= 0) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) break;
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) { closedByPeer_ = true; break; }
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }
    // True once the server has closed the connection (checked within `wait`).
    bool closedWithin(std::chrono::milliseconds wait)
    {
        receive(wait);
        return closedByPeer_;
    }
    void close()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool closedByPeer_ = false;
};

// The status code of a raw answer ("HTTP/1.1 413 ..."), 0 when there is none.
inline int statusOf(const std::string& answer)
{
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
    return std::stoi(answer.substr(9, 3));
}

inline std::string bodyOf(const std::string& answer)
{
    auto at = answer.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

// "Basic ..." for a client id and password.
inline std::string basicAuth(const std::string& user, const std::string& password)
{
    return "Basic " + engine::base64Encode(user + ":" + password);
}

// The header of a remote-method call, with the body's length as given (the body is sent apart).
inline std::string callHeader(const std::string& method, std::size_t contentLength, const std::string& auth,
                              const std::string& extraLines = "")
{
    return "POST /datasnap/rest/TServerMethods1/" + method + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + auth +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(contentLength) + "\r\n" + extraLines + "\r\n";
}

} // namespace testing_support
