#pragma once
// The server's HTTP/1.1 transport, event-driven on Asio: reading and writing cost no thread, so idle
// and slow connections hold nothing but their socket. A request's header is screened before its body
// is read (a refused request's body is never read); complete requests are handed to a pool of worker
// threads, two per core, in the order they arrived.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server::store { class AnswerBudget; }

namespace server::rpc {

struct TransportOptions {
    std::string bind = "0.0.0.0";
    int port = 0;                                    // 0 takes any free port
    int workerThreads = 0;                           // 0: two per core
    int maxConnections = 4096;                       // beyond it a new connection is answered 503
    int maxConnectionsPerAddress = 256;              // so is one from an address that has this many open
    std::uint64_t unreadAnswerBudget = 1024ull * 1024 * 1024; // answers waiting for slow readers; beyond it the slowest are dropped
    // Shared with the calls that build answers, when given (unreadAnswerBudget is then its bound).
    store::AnswerBudget* answers = nullptr;
    std::uint64_t bodyMinBytesPerSecond = 64 * 1024; // a body's whole time: bodyStallTimeout plus its length at this rate
    std::chrono::seconds headerTimeout{10};          // a header not complete in this time drops the connection
    std::chrono::seconds bodyStallTimeout{10};       // so does a body that sends nothing for this long
    std::chrono::seconds keepAlive{60};              // an idle kept-alive connection is closed after this
    std::chrono::seconds writeStallTimeout{120};     // an answer the peer does not take in this time is dropped
    std::uint64_t maxBodyBytes = 512ull * 1024 * 1024;
};

// What the transport knows of a request once its header is in.
struct HttpRequestHead {
    std::string method;        // "POST"
    std::string target;        // "/datasnap/rest/TServerMethods1/EchoString"
    std::string authorization; // the Authorization header
    std::string accept;        // the Accept header
    std::string contentEncoding;
    std::string remoteAddress;
    std::optional<std::uint64_t> contentLength;
    // While the call runs (on its worker): true once the client has closed its connection.
    std::function<bool()> clientGone;
};

// An answer: the body as a list of pieces written one after another, so large parts go to the socket
// without being copied into one string first.
struct HttpReply {
    int status = 200;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::string> pieces;
    // A body produced as it is written, after the pieces: appends about `bytes` more to `out` and says
    // whether more follows. Its whole length is `sourceBytes`; `sourceHeld` is what it holds meanwhile.
    std::function<bool(std::string& out, std::size_t bytes)> source;
    std::uint64_t sourceBytes = 0;
    std::uint64_t sourceHeld = 0;
    bool close = false; // close the connection after this answer
    // Called with the pieces once they are written (or dropped), to keep their buffers for reuse.
    std::function<void(std::vector<std::string>&)> recycle;

    std::uint64_t bodySize() const;
    std::uint64_t heldBytes() const; // the memory the answer holds until it is written
};

class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    // On the network thread, before the body is read: an answer refuses the request (its body is not read).
    virtual std::optional<HttpReply> screen(const HttpRequestHead& head) = 0;
    // On a worker thread, with the whole body.
    virtual HttpReply handle(const HttpRequestHead& head, std::string body) = 0;
    // The answer to a transport-level refusal (400, 413, 503...).
    virtual HttpReply refusal(int status) = 0;
    // Whether the call may run long (a program's own SQL): such calls never take the last workers,
    // which stay for the short calls.
    virtual bool mayRunLong(const HttpRequestHead&) { return false; }
};

// Whether an address to listen on is this machine's own only (127.0.0.0/8, ::1, "localhost").
bool isLoopbackAddress(const std::string& address);

class HttpTransport {
public:
    HttpTransport(TransportOptions options, HttpHandler& handler);
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Binds and starts the network and worker threads; false when the address cannot be bound.
    bool start();
    // Stops accepting, drops the calls still waiting for a worker, waits for the running ones and
    // closes every connection.
    void stop();
    int port() const;
    int openConnections() const;
    std::uint64_t acceptedConnections() const; // since the start

    struct Impl; // the sockets, threads and queue; public for the connection sessions in the source file

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace server::rpc
