#include "server/rpc/http_transport.h"

#include "server/store/answer_budget.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <thread>

namespace server::rpc {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

std::uint64_t HttpReply::bodySize() const
{
    std::uint64_t n = sourceBytes;
    for (const auto& p : pieces) n += p.size();
    return n;
}

std::uint64_t HttpReply::heldBytes() const
{
    std::uint64_t n = sourceHeld;
    for (const auto& p : pieces) n += p.capacity(); // a buffer holds its whole room, not only what is written in it
    return n;
}

namespace {

// Calls wait here for a free worker, first come first served. Calls that may run long take at most
// all workers but a quarter, so that the short calls behind them are still answered.
class WorkerPool {
public:
    void start(int threads)
    {
        stopping_ = false;
        longAllowed_ = threads > 1 ? threads - std::max(1, threads / 4) : 1;
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
    }
    void post(std::function<void()> task, bool mayRunLong)
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            (mayRunLong ? long_ : short_).push_back(std::move(task));
        }
        // One waiting worker is enough for one task: waking them all would have every other one take
        // the lock, find nothing and sleep again, on every call. A long task that may not start yet
        // leaves it for the worker woken when a long one ends.
        ready_.notify_one();
    }
    // Drops what waits, lets the running tasks end and joins the threads.
    void stop()
    {
        std::deque<std::function<void()>> dropped, droppedLong;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            dropped.swap(short_);
            droppedLong.swap(long_);
        }
        ready_.notify_all();
        for (auto& t : threads_) t.join();
        threads_.clear();
    }

private:
    bool mayTakeLong() const { return !long_.empty() && runningLong_ < longAllowed_; }

    void run()
    {
        for (;;) {
            std::function<void()> task;
            bool isLong = false;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return stopping_ || !short_.empty() || mayTakeLong(); });
                if (stopping_) return;
                if (!short_.empty()) {
                    task = std::move(short_.front());
                    short_.pop_front();
                } else {
                    task = std::move(long_.front());
                    long_.pop_front();
                    isLong = true;
                    ++runningLong_;
                }
            }
            task();
            if (isLong) {
                {
                    std::lock_guard lock(mutex_);
                    --runningLong_;
                }
                ready_.notify_all();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> short_;
    std::deque<std::function<void()>> long_;
    int runningLong_ = 0;
    int longAllowed_ = 1;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

// A posting's call holds its worker while it waits for its turn at the account set's one writer and
// for its commit to reach the disk, using no processor meanwhile: with one worker per core, a shop
// with more tills than cores had some tills' sales wait for a worker before they could even join
// the write queue, and each batch of commits served fewer of them.
int workerCount(const TransportOptions& options)
{
    if (options.workerThreads > 0) return options.workerThreads;
    return 2 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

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

namespace {
class Session;
}

struct HttpTransport::Impl {
    TransportOptions options;
    HttpHandler& handler;
    std::atomic<int> open{0};
    std::atomic<std::uint64_t> accepted{0};
    // Bytes of answers not yet taken by their readers, with those of answers being built when shared.
    std::unique_ptr<store::AnswerBudget> ownAnswers;
    store::AnswerBudget* answers = nullptr;
    std::atomic<bool> stopping{false};
    int port = 0;
    WorkerPool workers;

    // Every open session in the order they came, with the count per address, so that a full server
    // can close the oldest connection that never authenticated, and drop the slowest readers.
    std::mutex sessionsMutex;
    std::list<std::weak_ptr<Session>> sessions;
    std::map<std::string, int> perAddress;
    std::map<std::string, std::chrono::steady_clock::time_point> authenticatedAddresses;

    // Declared last: its destruction ends the sessions still waiting in it, which use the members above.
    net::io_context ioc;
    tcp::acceptor acceptor{ioc};
    std::vector<std::thread> ioThreads;

    Impl(TransportOptions o, HttpHandler& h) : options(std::move(o)), handler(h)
    {
        if (!options.answers) ownAnswers = std::make_unique<store::AnswerBudget>(options.unreadAnswerBudget);
        answers = options.answers ? options.answers : ownAnswers.get();
    }

    void accept();
    void admit(tcp::socket socket);
    void refuseBusy(tcp::socket socket);
    void noteAuthenticated(const std::string& address);
    // Drops the readers that have waited longest until `more` bytes fit beside what is held.
    void dropSlowestBeyondBudget(const Session* except, std::uint64_t more = 0);
    // Under sessionsMutex; the sessions it looked at go into `seen`, to be let go once the lock is
    // released (the last reference to a session may be among them, and its end takes the lock).
    bool evictOldestUnauthenticated(std::vector<std::shared_ptr<Session>>& seen);
};

namespace {

constexpr std::size_t kSourceChunk = 256 * 1024;
constexpr auto kRememberAuthenticated = std::chrono::hours(24);

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, HttpTransport::Impl& owner, std::string remoteAddress)
        : stream_(std::move(socket)), owner_(owner), remoteAddress_(std::move(remoteAddress))
    {
        beast::error_code ec;
        stream_.socket().set_option(tcp::no_delay(true), ec);
        ++owner_.open;
    }
    ~Session()
    {
        --owner_.open;
        releaseHeld();
        std::lock_guard lock(owner_.sessionsMutex);
        if (registered_) {
            owner_.sessions.erase(place_);
            if (--owner_.perAddress[remoteAddress_] <= 0) owner_.perAddress.erase(remoteAddress_);
        }
    }

    // Under the owner's sessions lock.
    void registerIn(std::list<std::weak_ptr<Session>>::iterator place)
    {
        place_ = place;
        registered_ = true;
    }

    void start() { readHeader(); }

    bool authenticated() const { return authenticated_; }
    bool busy() const { return busy_; }
    // True while an answer waits on the network thread for its reader.
    bool waitingForReader() const { return waitingForReader_; }
    std::uint64_t held() const { return heldBytes_; }
    std::chrono::steady_clock::time_point writeStarted() const { return writeStarted_; }
    const std::string& address() const { return remoteAddress_; }

    // From another strand: closes the connection on its own.
    void closeSoon()
    {
        net::post(stream_.get_executor(), [self = shared_from_this()] { self->close(); });
    }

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
        if (!authenticated_) {
            authenticated_ = true;
            owner_.noteAuthenticated(remoteAddress_);
        }
        // The whole body has a time in proportion to its length, so a trickle cannot hold the connection.
        const std::uint64_t length = head_.contentLength.value_or(owner_.options.maxBodyBytes);
        const auto rate = std::max<std::uint64_t>(1, owner_.options.bodyMinBytesPerSecond);
        bodyDeadline_ = std::chrono::steady_clock::now() + owner_.options.headerTimeout + owner_.options.bodyStallTimeout +
                        std::chrono::milliseconds(length * 1000 / rate);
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

    // The body in pieces as they come; a body that stops coming, or comes too slowly, is dropped.
    void readBody()
    {
        if (parser_->is_done()) return dispatch();
        const auto now = std::chrono::steady_clock::now();
        if (now >= bodyDeadline_) return close();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(bodyDeadline_ - now);
        stream_.expires_after(std::min<std::chrono::milliseconds>(owner_.options.bodyStallTimeout, left));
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
        busy_ = true;
        // Asked from the worker while the call runs: the socket is the call's alone then.
        head_.clientGone = [fd = stream_.socket().native_handle()] {
            char c;
            const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
            return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        };
        const bool mayRunLong = owner_.handler.mayRunLong(head_);
        owner_.workers.post([self, body = std::move(body)]() mutable {
            HttpReply reply;
            try {
                reply = self->owner_.handler.handle(self->head_, std::move(body));
            } catch (...) {
                reply = self->owner_.handler.refusal(500);
            }
            self->head_.clientGone = {};
            self->writeFromWorker(std::move(reply));
        }, mayRunLong);
    }

    // The worker writes what the socket takes at once, so a small answer leaves without another thread
    // switch; what the peer does not take yet is left to the network thread, so a slow reader holds no
    // worker. While a worker has the call no operation of the session is pending: the socket is its own,
    // and a kept-alive connection whose answer went out whole waits for its next request from here
    // (the wait is the session's only operation then, and its completion runs on the session's strand),
    // without waking a network thread only to start that wait.
    void writeFromWorker(HttpReply reply)
    {
        beast::error_code ec;
        try {
            prepareWrite(std::move(reply));
            auto& socket = stream_.socket();
            socket.non_blocking(true, ec);
            while (!ec && (net::buffer_size(pending_) > 0 || refill()))
                pending_.consume(socket.write_some(pending_, ec));
        } catch (...) {
            ec = net::error::fault; // an answer that could not be produced: the connection goes
        }
        auto self = shared_from_this();
        busy_ = false;
        if (ec && ec != net::error::would_block) return net::post(stream_.get_executor(), [self] { self->close(); });
        if (net::buffer_size(pending_) > 0) return net::post(stream_.get_executor(), [self] { self->writePending(); });
        if (!keepAfterWrite_ || owner_.stopping) return net::post(stream_.get_executor(), [self] { self->written({}); });
        written({}); // the last the worker does with the session
    }

    void prepareWrite(HttpReply reply)
    {
        reply_ = std::move(reply);
        sourceDone_ = !reply_.source;
        keepAfterWrite_ = keepAlive_ && !reply_.close && !owner_.stopping;
        header_ = headerText(reply_, keepAfterWrite_);
        std::vector<net::const_buffer> buffers;
        buffers.reserve(reply_.pieces.size() + 1);
        buffers.emplace_back(net::buffer(header_));
        for (const auto& p : reply_.pieces)
            if (!p.empty()) buffers.emplace_back(net::buffer(p));
        pending_ = beast::buffers_suffix<std::vector<net::const_buffer>>(std::move(buffers));
        writeStarted_ = std::chrono::steady_clock::now();
        heldBytes_ = reply_.heldBytes();
        if (owner_.answers->add(heldBytes_)) owner_.dropSlowestBeyondBudget(this);
    }

    // The next piece of a produced body, once the pieces before it are written; false when there is none.
    bool refill()
    {
        if (sourceDone_) return false;
        chunk_.clear();
        sourceDone_ = !reply_.source(chunk_, kSourceChunk);
        if (chunk_.empty()) return false;
        pending_ = beast::buffers_suffix<std::vector<net::const_buffer>>(std::vector<net::const_buffer>{net::buffer(chunk_)});
        return true;
    }

    void writePending()
    {
        waitingForReader_ = true;
        stream_.expires_after(owner_.options.writeStallTimeout);
        net::async_write(stream_, pending_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec) {
                bool more = false;
                try {
                    more = self->refill();
                } catch (...) {
                    ec = net::error::fault;
                }
                if (more) return self->writePending();
            }
            self->written(ec);
        });
    }

    void releaseHeld()
    {
        owner_.answers->release(heldBytes_.exchange(0));
    }

    void written(beast::error_code ec)
    {
        waitingForReader_ = false;
        if (reply_.recycle) reply_.recycle(reply_.pieces);
        reply_ = {};
        header_.clear();
        std::string().swap(chunk_);
        pending_ = {};
        releaseHeld();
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
    std::string remoteAddress_;
    beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    HttpRequestHead head_;
    HttpReply reply_;
    std::string header_;
    std::string chunk_;
    bool sourceDone_ = true;
    beast::buffers_suffix<std::vector<net::const_buffer>> pending_;
    bool keepAfterWrite_ = false;
    std::string continueLine_;
    bool keepAlive_ = true;
    std::chrono::steady_clock::time_point bodyDeadline_{};
    std::list<std::weak_ptr<Session>>::iterator place_;
    bool registered_ = false;
    std::atomic<bool> authenticated_{false};
    std::atomic<bool> busy_{false};
    std::atomic<bool> waitingForReader_{false};
    std::atomic<std::uint64_t> heldBytes_{0};
    std::atomic<std::chrono::steady_clock::time_point> writeStarted_{};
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
            admit(std::move(socket));
        }
        accept();
    });
}

// A connection is refused when its address has too many open, or when the server is full and no
// connection that never authenticated can make room. Addresses that have authenticated keep a tenth
// of the places for themselves.
void HttpTransport::Impl::admit(tcp::socket socket)
{
    beast::error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    const std::string address = ec ? std::string("?") : endpoint.address().to_string();
    std::vector<std::shared_ptr<Session>> seen;
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(sessionsMutex);
        if (perAddress[address] >= options.maxConnectionsPerAddress) {
            if (perAddress[address] == 0) perAddress.erase(address);
            return refuseBusy(std::move(socket));
        }
        const bool known = authenticatedAddresses.count(address) != 0;
        const int reserve = std::max(1, options.maxConnections / 10);
        const int places = known ? options.maxConnections : std::max(1, options.maxConnections - reserve);
        if (open.load() >= places && !evictOldestUnauthenticated(seen)) {
            if (perAddress[address] == 0) perAddress.erase(address);
            return refuseBusy(std::move(socket));
        }
        session = std::make_shared<Session>(std::move(socket), *this, address);
        sessions.push_back(session);
        session->registerIn(std::prev(sessions.end()));
        ++perAddress[address];
    }
    session->start();
}

bool HttpTransport::Impl::evictOldestUnauthenticated(std::vector<std::shared_ptr<Session>>& seen)
{
    for (auto& weak : sessions) {
        auto s = weak.lock();
        if (!s) continue;
        seen.push_back(s);
        if (s->authenticated() || s->busy()) continue;
        weak.reset(); // counted once: the slot is freed when the session ends
        s->closeSoon();
        return true;
    }
    return false;
}

void HttpTransport::Impl::noteAuthenticated(const std::string& address)
{
    std::lock_guard lock(sessionsMutex);
    const auto now = std::chrono::steady_clock::now();
    authenticatedAddresses[address] = now;
    if (authenticatedAddresses.size() > 4096)
        std::erase_if(authenticatedAddresses, [&](const auto& e) { return now - e.second > kRememberAuthenticated; });
}

// The answers held for readers that do not take them are bounded: beyond the budget, those waiting
// longest are dropped with their connections.
void HttpTransport::Impl::dropSlowestBeyondBudget(const Session* except, std::uint64_t more)
{
    std::vector<std::shared_ptr<Session>> waiting;
    {
        std::lock_guard lock(sessionsMutex);
        for (auto& weak : sessions)
            if (auto s = weak.lock()) waiting.push_back(std::move(s)); // let go only after the lock
    }
    std::erase_if(waiting, [&](const auto& s) { return s.get() == except || !s->waitingForReader() || s->held() == 0; });
    std::sort(waiting.begin(), waiting.end(), [](const auto& a, const auto& b) { return a->writeStarted() < b->writeStarted(); });
    std::uint64_t total = answers->held() + more;
    for (auto& s : waiting) {
        if (total <= answers->limit()) break;
        total -= std::min(total, s->held());
        s->closeSoon();
    }
}

void HttpTransport::Impl::refuseBusy(tcp::socket socket)
{
    std::make_shared<BusyRefusal>(std::move(socket), handler.refusal(503))->start();
}

bool isLoopbackAddress(const std::string& address)
{
    if (address == "localhost") return true;
    beast::error_code ec;
    const auto parsed = net::ip::make_address(address, ec);
    if (ec) return false;
    if (parsed.is_v6() && parsed.to_v6().is_v4_mapped()) return net::ip::make_address_v4(net::ip::v4_mapped, parsed.to_v6()).is_loopback();
    return parsed.is_loopback();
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

    impl_->workers.start(std::max(1, workerCount(impl_->options)));
    // An answer being built that finds no room has the readers that have waited longest dropped.
    impl_->answers->setMakeRoom([impl = impl_.get()](std::uint64_t more) { impl->dropSlowestBeyondBudget(nullptr, more); });
    impl_->accept();
    // Two network threads: one keeps accepting and reading while the other writes a large answer.
    for (int i = 0; i < 2; ++i) impl_->ioThreads.emplace_back([this] { impl_->ioc.run(); });
    return true;
}

void HttpTransport::stop()
{
    if (!impl_ || impl_->ioThreads.empty()) return;
    impl_->stopping = true;
    impl_->answers->setMakeRoom({});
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
