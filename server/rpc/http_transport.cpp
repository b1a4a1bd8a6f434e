#include "server/rpc/http_transport.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace server::rpc {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

std::uint64_t HttpReply::bodySize() const
{
    std::uint64_t n = 0;
    for (const auto& p : pieces) n += p.size();
    return n;
}

namespace {

// Calls wait here for a free worker, first come first served.
class WorkerPool {
public:
    void start(int threads)
    {
        stopping_ = false;
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
    }
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            queue_.push_back(std::move(task));
        }
        ready_.notify_one();
    }
    // Drops what waits, lets the running tasks end and joins the threads.
    void stop()
    {
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            dropped.swap(queue_);
        }
        ready_.notify_all();
        for (auto& t : threads_) t.join();
        threads_.clear();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

std::string statusLine(int status)
{
    auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(status)));
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason.data(), reason.size()) + "\r\n";
}

std::string headerText(const HttpReply& reply, bool keepAlive)
{
    std::string out = statusLine(reply.status);
    if (!reply.contentType.empty()) out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + std::to_string(reply.bodySize()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return out;
}

std::string headerValue(const http::request_parser<http::string_body>::value_type& req, http::field field)
{
    auto it = req.find(field);
    return it == req.end() ? std::string() : std::string(it->value());
}

} // namespace

struct HttpTransport::Impl {
    TransportOptions options;
    HttpHandler& handler;
    std::atomic<int> open{0};
    std::atomic<std::uint64_t> accepted{0};
    std::atomic<bool> stopping{false};
    int port = 0;
    WorkerPool workers;
    // Declared last: its destruction ends the sessions still waiting in it, which use the members above.
    net::io_context ioc;
    tcp::acceptor acceptor{ioc};
    std::vector<std::thread> ioThreads;

    Impl(TransportOptions o, HttpHandler& h) : options(std::move(o)), handler(h) {}

    void accept();
    void refuseBusy(tcp::socket socket);
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, HttpTransport::Impl& owner) : stream_(std::move(socket)), owner_(owner)
    {
        beast::error_code ec;
        auto endpoint = stream_.socket().remote_endpoint(ec);
        remoteAddress_ = ec ? std::string("?") : endpoint.address().to_string();
        stream_.socket().set_option(tcp::no_delay(true), ec);
        ++owner_.open;
    }
    ~Session() { --owner_.open; }

    void start() { readHeader(); }

private:
    using Parser = http::request_parser<http::string_body>;

    // A kept-alive connection first waits for the next request's first bytes, then gives its header the usual time.
    void waitForNextRequest()
    {
        if (buffer_.size() > 0) return readHeader();
        stream_.expires_after(owner_.options.keepAlive);
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            if (ec) return self->close();
            self->buffer_.commit(n);
            self->readHeader();
        });
    }

    void readHeader()
    {
        parser_.emplace();
        parser_->header_limit(64 * 1024);
        parser_->body_limit(owner_.options.maxBodyBytes);
        stream_.expires_after(owner_.options.headerTimeout);
        http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->onHeader(ec);
        });
    }

    void onHeader(beast::error_code ec)
    {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::eof || owner_.stopping) return close();
        if (ec == http::error::body_limit) return answerAndClose(owner_.handler.refusal(413));
        if (ec) return answerAndClose(owner_.handler.refusal(ec == http::error::header_limit ? 431 : 400));
        const auto& req = parser_->get();
        head_ = {};
        head_.method = std::string(req.method_string());
        head_.target = std::string(req.target());
        head_.authorization = headerValue(req, http::field::authorization);
        head_.accept = headerValue(req, http::field::accept);
        head_.contentEncoding = headerValue(req, http::field::content_encoding);
        head_.remoteAddress = remoteAddress_;
        if (parser_->content_length()) head_.contentLength = *parser_->content_length();
        keepAlive_ = req.keep_alive();

        if (head_.contentLength && *head_.contentLength > owner_.options.maxBodyBytes)
            return answerAndClose(owner_.handler.refusal(413));
        if (auto refused = owner_.handler.screen(head_)) return answerAndClose(std::move(*refused));
        if (beast::iequals(headerValue(req, http::field::expect), "100-continue")) {
            continueLine_ = "HTTP/1.1 100 Continue\r\n\r\n";
            stream_.expires_after(owner_.options.writeStallTimeout);
            net::async_write(stream_, net::buffer(continueLine_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) return self->close();
                self->readBody();
            });
            return;
        }
        readBody();
    }

    // The body in pieces as they come; a body that stops coming is dropped.
    void readBody()
    {
        if (parser_->is_done()) return dispatch();
        stream_.expires_after(owner_.options.bodyStallTimeout);
        http::async_read_some(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec == http::error::body_limit) return self->answerAndClose(self->owner_.handler.refusal(413));
            if (ec) return self->close();
            self->readBody();
        });
    }

    void dispatch()
    {
        stream_.expires_never();
        auto self = shared_from_this();
        std::string body = parser_->release().body();
        owner_.workers.post([self, body = std::move(body)]() mutable {
            HttpReply reply;
            try {
                reply = self->owner_.handler.handle(self->head_, std::move(body));
            } catch (...) {
                reply = self->owner_.handler.refusal(500);
            }
            self->writeFromWorker(std::move(reply));
        });
    }

    // The worker writes what the socket takes at once, so a small answer leaves without another thread
    // switch; what the peer does not take yet is left to the network thread, so a slow reader holds no
    // worker. While a worker has the call no operation of the session is pending: the socket is its own.
    void writeFromWorker(HttpReply reply)
    {
        prepareWrite(std::move(reply));
        beast::error_code ec;
        auto& socket = stream_.socket();
        socket.non_blocking(true, ec);
        while (!ec && net::buffer_size(pending_) > 0) pending_.consume(socket.write_some(pending_, ec));
        auto self = shared_from_this();
        if (ec && ec != net::error::would_block) return net::post(stream_.get_executor(), [self] { self->close(); });
        if (net::buffer_size(pending_) == 0) return net::post(stream_.get_executor(), [self] { self->written({}); });
        net::post(stream_.get_executor(), [self] { self->writePending(); });
    }

    void prepareWrite(HttpReply reply)
    {
        reply_ = std::move(reply);
        keepAfterWrite_ = keepAlive_ && !reply_.close && !owner_.stopping;
        header_ = headerText(reply_, keepAfterWrite_);
        std::vector<net::const_buffer> buffers;
        buffers.reserve(reply_.pieces.size() + 1);
        buffers.emplace_back(net::buffer(header_));
        for (const auto& p : reply_.pieces)
            if (!p.empty()) buffers.emplace_back(net::buffer(p));
        pending_ = beast::buffers_suffix<std::vector<net::const_buffer>>(std::move(buffers));
    }

    void writePending()
    {
        stream_.expires_after(owner_.options.writeStallTimeout);
        net::async_write(stream_, pending_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->written(ec); });
    }

    void written(beast::error_code ec)
    {
        if (reply_.recycle) reply_.recycle(reply_.pieces);
        reply_ = {};
        header_.clear();
        pending_ = {};
        if (ec || !keepAfterWrite_) return close();
        waitForNextRequest();
    }

    void answerAndClose(HttpReply reply)
    {
        reply.close = true;
        write(std::move(reply));
    }

    void write(HttpReply reply)
    {
        prepareWrite(std::move(reply));
        writePending();
    }

    void close()
    {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.close();
    }

    beast::tcp_stream stream_;
    HttpTransport::Impl& owner_;
    beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    HttpRequestHead head_;
    HttpReply reply_;
    std::string header_;
    beast::buffers_suffix<std::vector<net::const_buffer>> pending_;
    bool keepAfterWrite_ = false;
    std::string continueLine_;
    std::string remoteAddress_;
    bool keepAlive_ = true;
};

// Answers a connection beyond the limit with 503 and lets it go, without a session.
class BusyRefusal : public std::enable_shared_from_this<BusyRefusal> {
public:
    BusyRefusal(tcp::socket socket, HttpReply reply) : socket_(std::move(socket)), reply_(std::move(reply))
    {
        text_ = headerText(reply_, false);
        for (const auto& p : reply_.pieces) text_ += p;
    }
    void start()
    {
        net::async_write(socket_, net::buffer(text_), [self = shared_from_this()](boost::system::error_code, std::size_t) {
            boost::system::error_code ec;
            self->socket_.shutdown(tcp::socket::shutdown_send, ec);
            self->socket_.close(ec);
        });
    }

private:
    tcp::socket socket_;
    HttpReply reply_;
    std::string text_;
};

} // namespace

void HttpTransport::Impl::accept()
{
    acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || stopping) return;
        if (!ec) {
            ++accepted;
            if (open.load() >= options.maxConnections) refuseBusy(std::move(socket));
            else std::make_shared<Session>(std::move(socket), *this)->start();
        }
        accept();
    });
}

void HttpTransport::Impl::refuseBusy(tcp::socket socket)
{
    std::make_shared<BusyRefusal>(std::move(socket), handler.refusal(503))->start();
}

HttpTransport::HttpTransport(TransportOptions options, HttpHandler& handler) : impl_(std::make_unique<Impl>(std::move(options), handler)) {}

HttpTransport::~HttpTransport() { stop(); }

bool HttpTransport::start()
{
    beast::error_code ec;
    auto address = net::ip::make_address(impl_->options.bind, ec);
    if (ec) return false;
    tcp::endpoint endpoint(address, static_cast<unsigned short>(impl_->options.port));
    impl_->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl_->acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return false;
    impl_->port = impl_->acceptor.local_endpoint().port();

    int workers = impl_->options.workerThreads > 0 ? impl_->options.workerThreads : static_cast<int>(std::thread::hardware_concurrency());
    impl_->workers.start(std::max(1, workers));
    impl_->accept();
    // Two network threads: one keeps accepting and reading while the other writes a large answer.
    for (int i = 0; i < 2; ++i) impl_->ioThreads.emplace_back([this] { impl_->ioc.run(); });
    return true;
}

void HttpTransport::stop()
{
    if (!impl_ || impl_->ioThreads.empty()) return;
    impl_->stopping = true;
    net::post(impl_->ioc, [this] {
        beast::error_code ec;
        impl_->acceptor.close(ec);
    });
    impl_->workers.stop();
    impl_->ioc.stop();
    for (auto& t : impl_->ioThreads) t.join();
    impl_->ioThreads.clear();
}

int HttpTransport::port() const { return impl_->port; }
int HttpTransport::openConnections() const { return impl_->open.load(); }
std::uint64_t HttpTransport::acceptedConnections() const { return impl_->accepted.load(); }

} // namespace server::rpc
