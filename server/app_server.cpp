/*
 * Assembles and runs the HTTP server over a data folder of account sets. The constructor checks
 * the folder, merges settings with options and wires the log, password, registry, job threads,
 * dispatcher and front; start opens the sets and then the transport. A request passes
 * Front::screen, which judges its head, then Front::handle, which runs it through the dispatcher
 * and shapes the reply. Database connections and transport share one answer budget. Opening a set
 * starts a thread for its unfinished jobs, and another thread gives back freed packet memory when
 * calls cease.
 */
#include "server/app_server.h"

#include "engine/packet/packet_codec.h"
#include "engine/packet/packet_memory.h"
#include "engine/rpc/method_catalogue.h"
#include "server/methods/product_code_change.h"
#include "server/rpc/auth.h"
#include "server/rpc/call_log.h"
#include "server/rpc/dispatcher.h"
#include "server/rpc/http_transport.h"
#include "server/rpc/request_text.h"
#include "server/rpc/refusal_guard.h"
#include "server/rpc/server_settings.h"
#include "server/store/account_sets.h"
#include "server/store/answer_budget.h"
#include "server/store/result_packet.h"
#include "server/store/seed.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <atomic>
#include <functional>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#pragma weak sqlite3_hard_heap_limit64

namespace server {

using rpc::methodOf;
using rpc::statusText;
using rpc::wantsFramed;

namespace {

namespace fs = std::filesystem;

// Missing parent folders are created too, but only the last folder gets the owner-only
// permissions.
void createPrivateFolder(const std::string& dir)
{
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
}

// The server's own files in the data folder: its settings, log, registry and the sets' databases.
bool isServerFile(const fs::path& path)
{
    const std::string name = path.filename().string();
    auto endsWith = [&](const char* end) {
        const std::string e = end;
        // The length test comes first: for a shorter name the subtraction would wrap round and
        // compare would throw.
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    // The -wal and -shm companions count as well, since SQLite keeps recent writes and their index
    // there beside the database.
    return name == "server.conf" || name == "server.log" || endsWith(".db") || endsWith(".db-wal") || endsWith(".db-shm");
}

// The data folder and the server's files in it are for the server's user only; what an older
// install or a copy left open to others is closed, and said in the log.
std::vector<std::string> makePrivate(const std::string& dataDir)
{
    // The changes are collected as text rather than logged, because the constructor calls this
    // before the log exists.
    std::vector<std::string> changed;
    std::error_code ec;
    // The group and other bits together are 0077: a file of 0644 leaves 0044 and is tightened to
    // 0600, while one of 0600 leaves nothing and is skipped.
    const auto others = fs::perms::group_all | fs::perms::others_all;
    auto folder = fs::symlink_status(dataDir, ec);
    if (!ec && (folder.permissions() & others) != fs::perms::none) {
        fs::permissions(dataDir, fs::perms::owner_all, ec);
        if (!ec) changed.push_back("已将数据文件夹 " + dataDir + " 的权限改为仅本用户可用（0700）");
    }
    for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
        // A separate error code per entry lets one unreadable file be passed over without ending
        // the scan.
        std::error_code e;
        auto st = entry.symlink_status(e);
        // symlink_status does not follow links, so a link is not a regular file here and its
        // target's permissions stay as they are.
        if (e || !fs::is_regular_file(st) || !isServerFile(entry.path())) continue;
        if ((st.permissions() & others) == fs::perms::none) continue;
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, e);
        if (!e) changed.push_back("已将文件 " + entry.path().string() + " 的权限改为仅本用户可读写（0600）");
    }
    return changed;
}

// A file of the server's that is a symbolic link would send its writes elsewhere: the start stops.
void refuseLinkedFiles(const std::string& dataDir)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
        std::error_code e;
        // Only links bearing a name that isServerFile knows stop the start; other links in the
        // folder are let through.
        if (entry.is_symlink(e) && isServerFile(entry.path()))
            throw std::runtime_error("数据文件夹中的 " + entry.path().string() + " 是符号链接，服务器不会打开它；请换成普通文件后再启动");
    }
}

constexpr std::uint64_t kFewestJsonValues = 10'000;
constexpr std::uint64_t kRequestBytesPerJsonValue = 64;

} // namespace

// Holds the transport options from construction to start, and serves refusals that quote the body
// limit.
struct AppServer::Limits {
    rpc::TransportOptions transport;
};

// Freed memory kept for the next large answer is given back to the system once the server has had no
// call for a while, so an idle server holds little whatever the last answers were.
class AppServer::Trimmer {
public:
    explicit Trimmer(const Front& front);
    ~Trimmer();

private:
    void run();
    const Front& front_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    // Declared last because members are initialised in this order: the thread runs at once and
    // needs the mutex, the condition and the flag ready.
    std::thread thread_;
};

// The transport's handler: screen decides from the request head alone whether a call may go on,
// and handle runs it. The two counters are atomic because the Trimmer reads them from its own
// thread.
class AppServer::Front : public rpc::HttpHandler {
public:
    Front(AppServer& app) : app_(app) {}

    // Returns nothing when the call may proceed, otherwise the finished refusal. The checks run
    // from the cheapest to the password, so an unknown method gets 404 and a wrong verb 405
    // without counting as a password failure.
    std::optional<rpc::HttpReply> screen(const rpc::HttpRequestHead& head) override
    {
        const std::string method = methodOf(head.target);
        if (method.empty()) return refusal(404);
        if (head.method != "POST") return refusal(405);
        if (!head.contentEncoding.empty() && head.contentEncoding != "identity") return refusal(415);
        // The lockout is tested before the password, so a locked-out address gets 429 even when it
        // now sends the right one.
        if (guard_.lockedOut(head.remoteAddress)) {
            // The guard returns a value only for refusals that should be logged, which keeps a
            // repeating address from filling the log.
            if (auto left = guard_.refused(head.remoteAddress)) logRefusal(head, method, "locked out after wrong passwords", *left);
            return refusal(429);
        }
        std::string clientId, password;
        bool ok = rpc::parseBasicAuth(head.authorization, clientId, password) && app_.auth_->matches(password);
        std::fill(password.begin(), password.end(), '\0');
        if (ok) return std::nullopt;
        if (auto left = guard_.wrongPassword(head.remoteAddress)) logRefusal(head, method, "authentication failed", *left, clientId);
        rpc::HttpReply reply = refusal(401);
        reply.headers.emplace_back("WWW-Authenticate", "Basic realm=\"Drovik_Wenb_Server\"");
        return reply;
    }

    rpc::HttpReply handle(const rpc::HttpRequestHead& head, std::string body) override
    {
        auto started = std::chrono::steady_clock::now();
        ++running_;
        const std::string method = methodOf(head.target);
        std::string clientId, password;
        // Parsed again only for the client id that the dispatcher and the log need; the password
        // is not checked here.
        rpc::parseBasicAuth(head.authorization, clientId, password);
        std::fill(password.begin(), password.end(), '\0');

        // Every call is logged, whatever its end; an out-of-memory answers this call only.
        const bool readable = !wantsFramed(head.accept);
        std::string accountSet, result;
        rpc::HttpReply reply;
        try {
            // The watch keeps a reference to the head's callback and is declared before the scope,
            // so it outlives the scope that points to it.
            ClientWatch client(head.clientGone);
            store::CallClientScope scope(&client);
            rpc::CallOutcome out = app_.dispatcher_->call(method, body, clientId, readable ? rpc::AnswerForm::Readable : rpc::AnswerForm::Framed);
            // Swapping with an empty string gives the buffer back, where clear() would keep its
            // capacity while the answer is built.
            std::string().swap(body);
            // The log's texts are copied out before the outcome is moved into the reply.
            accountSet = out.accountSet;
            result = out.resultForLog;
            reply = answerOf(std::move(out), readable);
        } catch (const std::bad_alloc&) {
            // The request body is released first, so that the failure answer has memory to be
            // built with.
            std::string().swap(body);
            result = std::string("error: ") + rpc::kOutOfMemory;
            reply = answerOf(rpc::callFailure(500, rpc::kOutOfMemory), false);
        } catch (const std::exception& e) {
            result = std::string("error: ") + e.what();
            reply = answerOf(rpc::callFailure(500, e.what()), false);
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        app_.log_->call(clientId, accountSet, method, result, ms);
        ++finished_;
        --running_;
        return reply;
    }

    // A program's own SQL may run to its time limit; every other call is short.
    bool mayRunLong(const rpc::HttpRequestHead& head) override
    {
        // A method counts as long-running when its catalogue entry has a SqlStr parameter; an
        // unknown method does not.
        const auto* spec = engine::rpc::findMethod(methodOf(head.target));
        return spec && spec->position("SqlStr") >= 0;
    }

    int running() const { return running_.load(); }
    std::uint64_t finished() const { return finished_.load(); }

    rpc::HttpReply refusal(int status) override
    {
        rpc::HttpReply reply;
        reply.status = status;
        reply.contentType = engine::kJsonContentType;
        reply.pieces.push_back(nlohmann::json{{"error", statusText(status, app_.limits_->transport.maxBodyBytes)}}.dump());
        return reply;
    }

private:
    // The transport's view of the call's client, for the statements that ask whether it is still there.
    class ClientWatch : public store::CallClient {
    public:
        explicit ClientWatch(const std::function<bool()>& gone) : gone_(gone) {}
        bool hasGone() override { return gone_ && gone_(); }

    private:
        const std::function<bool()>& gone_;
    };

    // Picks one of three forms: a readable answer produced piece by piece by its writer, a
    // readable answer converted whole, or the framed wire form. Failures from handle take the last
    // one.
    static rpc::HttpReply answerOf(rpc::CallOutcome out, bool readable)
    {
        rpc::HttpReply reply;
        reply.status = out.httpStatus;
        if (out.readable) {
            reply.contentType = engine::kJsonContentType;
            // Both sizes are read before the writer is moved into the source lambda, since
            // out.readable is empty afterwards.
            reply.sourceBytes = out.readableBytes;
            reply.sourceHeld = out.readable->heldBytes();
            reply.source = [writer = std::move(out.readable)](std::string& chunk, std::size_t bytes) { return writer->next(chunk, bytes); };
        } else if (readable) {
            engine::makeReadable(out.body);
            reply.contentType = engine::kJsonContentType;
            reply.pieces = engine::serializeWirePieces(std::move(out.body));
        } else {
            // The content type is derived from the body, so it must be taken before the body is
            // moved into the pieces.
            reply.contentType = engine::wireContentType(out.body);
            reply.pieces = engine::serializeWirePieces(std::move(out.body));
            // Gives the sent pieces' buffers back to the store, so that the next large answer can
            // reuse them.
            reply.recycle = [](std::vector<std::string>& pieces) {
                for (auto& p : pieces) store::recycleRowBuffer(std::move(p));
            };
        }
        return reply;
    }

    void logRefusal(const rpc::HttpRequestHead& head, const std::string& method, const char* why, int left,
                    const std::string& clientId = "-")
    {
        std::string line = "refused: " + std::string(why) + " address=" + head.remoteAddress + " client=" +
                           rpc::loggable(clientId.empty() ? "-" : clientId) + " method=" + method;
        if (left > 0) line += " (" + std::to_string(left) + " more refusals from this address not logged)";
        app_.log_->note(line);
    }

    AppServer& app_;
    rpc::RefusalGuard guard_;
    std::atomic<int> running_{0};
    std::atomic<std::uint64_t> finished_{0};
};

// Runs the unfinished jobs of each opened account set on a thread of its own, and joins them on
// demand or at destruction.
class AppServer::JobThreads {
public:
    JobThreads(store::AccountRegistry& accounts, rpc::CallLog& log) : accounts_(accounts), log_(log) {}
    ~JobThreads()
    {
        accounts_.setInterrupted(true); // the running step rolls back; the job goes on at the next start
        join();
        accounts_.setInterrupted(false);
    }
    void resume(store::AccountSet& set)
    {
        std::lock_guard lock(mutex_);
        // The thread keeps a reference to the set, so the set must stay alive until the thread is
        // joined.
        threads_.emplace_back([this, &set] {
            // An exception leaving a thread function would end the whole process, so a failed job
            // becomes a log line.
            try {
                methods::resumeJobs(set);
            } catch (const std::exception& e) {
                log_.note("账套 " + set.name() + " 中未完成的作业没有完成：" + e.what());
            }
        });
    }
    void join()
    {
        std::vector<std::thread> running;
        {
            std::lock_guard lock(mutex_);
            // The threads are taken out under the lock but joined outside it, so resume is not
            // blocked while a long job finishes. Threads added after the swap are left for the
            // next join.
            running.swap(threads_);
        }
        for (std::thread& t : running) t.join();
    }

private:
    store::AccountRegistry& accounts_;
    rpc::CallLog& log_;
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

AppServer::AppServer(ServerOptions options) : options_(std::move(options))
{
    if (!fs::is_directory(options_.dataDir)) {
        if (!options_.createDataDir) throw std::runtime_error("数据文件夹 " + options_.dataDir + " 不存在");
        createPrivateFolder(options_.dataDir);
    }
    // Comes before the settings, log and databases are opened, so that none of them is reached
    // through a link.
    refuseLinkedFiles(options_.dataDir);
    const std::vector<std::string> madePrivate = makePrivate(options_.dataDir);
    rpc::ServerSettings settings = rpc::ServerSettings::load(options_.dataDir);
    // An option that is set overrides the value loaded from the folder; an unset one leaves it
    // alone.
    if (options_.statementTimeLimit) settings.connections.statementTimeLimit = *options_.statementTimeLimit;
    if (options_.resultLimitBytes) settings.connections.resultLimitBytes = *options_.resultLimitBytes;
    if (options_.synchronous) settings.connections.synchronous = *options_.synchronous;
    if (options_.sqlTextLimitBytes) settings.connections.sqlTextLimitBytes = *options_.sqlTextLimitBytes;
    if (options_.sqlWriteTimeLimit) settings.connections.sqlWriteTimeLimit = *options_.sqlWriteTimeLimit;
    if (options_.maxConnections) settings.maxConnections = *options_.maxConnections;
    if (options_.maxConnectionsPerAddress) settings.maxConnectionsPerAddress = *options_.maxConnectionsPerAddress;
    if (options_.maxBodyBytes) settings.maxRequestBytes = *options_.maxBodyBytes;
    if (options_.unreadAnswerBytes) settings.unreadAnswerBytes = *options_.unreadAnswerBytes;
    if (options_.bodyMinBytesPerSecond) settings.bodyMinBytesPerSecond = *options_.bodyMinBytesPerSecond;
    if (options_.maxPacketRows) settings.maxPacketRows = *options_.maxPacketRows;
    if (options_.toolStepRows) settings.connections.toolStepRows = *options_.toolStepRows;
    settings.connections.refuseLinks = true;
    // One bound for the answers being built and those waiting for their readers.
    answers_ = std::make_unique<store::AnswerBudget>(settings.unreadAnswerBytes);
    settings.connections.answers = answers_.get();

    limits_ = std::make_unique<Limits>();
    rpc::TransportOptions& t = limits_->transport;
    t.workerThreads = options_.threads;
    t.maxConnections = settings.maxConnections;
    t.maxConnectionsPerAddress = settings.maxConnectionsPerAddress;
    t.headerTimeout = std::chrono::seconds(options_.headerTimeoutSeconds);
    t.bodyStallTimeout = std::chrono::seconds(options_.bodyStallSeconds);
    t.keepAlive = std::chrono::seconds(options_.keepAliveSeconds);
    t.maxBodyBytes = settings.maxRequestBytes;
    t.unreadAnswerBudget = settings.unreadAnswerBytes;
    t.answers = answers_.get();
    t.bodyMinBytesPerSecond = settings.bodyMinBytesPerSecond;
    // SQLite's own memory has a bound of its own: a statement beyond it fails, the server goes on.
    // The till links this code with SQLCipher's older SQLite, which has no hard heap limit: the call is taken
    // only where the linked library provides it.
    if (settings.sqliteHeapBytes > 0 && &sqlite3_hard_heap_limit64 != nullptr)
        sqlite3_hard_heap_limit64(static_cast<sqlite3_int64>(settings.sqliteHeapBytes));

    log_ = std::make_unique<rpc::CallLog>((fs::path(options_.dataDir) / "server.log").string(), options_.logToStderr);
    for (const auto& line : madePrivate) log_->note(line);
    auth_ = std::make_unique<rpc::AuthPassword>(options_.authPassword ? rpc::AuthPassword::fromPassword(*options_.authPassword)
                                                                       : rpc::AuthPassword::load(options_.dataDir));
    // The listen address depends on the password as well as on the bind option, so the password
    // has to be loaded first.
    t.bind = rpc::listenAddressFor(options_.bind, *auth_);
    accounts_ = std::make_unique<store::AccountRegistry>(options_.dataDir, settings.connections);
    jobs_ = std::make_unique<JobThreads>(*accounts_, *log_);
    // The hook is installed before any set is opened, so that no set's unfinished jobs are missed.
    accounts_->setOnOpen([this](store::AccountSet& set) { jobs_->resume(set); });
    dispatcher_ = std::make_unique<rpc::Dispatcher>(*accounts_);
    // A request's packets, decoded, may take a few times the request's own size.
    dispatcher_->setDecodeBudget(std::max<std::uint64_t>(16ull << 20, 4 * settings.maxRequestBytes));
    // So may a JSON request's tree: its values are bounded with the request's size.
    dispatcher_->setPacketRowsLimit(settings.maxPacketRows);
    // One value is allowed per 64 request bytes, but at least 10,000: a limit of 6,400,000 bytes
    // gives 100,000 values, and anything below 640,000 bytes gets the minimum.
    dispatcher_->setJsonValuesLimit(std::max<std::uint64_t>(kFewestJsonValues, settings.maxRequestBytes / kRequestBytesPerJsonValue));
    rpc::registerAllMethods(*dispatcher_);
    front_ = std::make_unique<Front>(*this);
    for (const auto& file : unregisteredSetFiles())
        log_->note("警告：" + file + " 未在 accounts.db 中登记，服务器不会打开它（请登记或移走）");
}

AppServer::~AppServer() { stop(); }

store::AccountRegistry& AppServer::accounts() { return *accounts_; }
rpc::Dispatcher& AppServer::dispatcher() { return *dispatcher_; }
std::vector<std::string> AppServer::unregisteredSetFiles() { return accounts_->unregisteredSetFiles(); }

// Does nothing when the set exists, so repeated calls neither seed twice nor touch data entered
// since.
void AppServer::ensureDemoAccountSet()
{
    if (accounts_->exists("demo")) return;
    auto& set = accounts_->create({"demo", "演示账套", true, "演示数据"});
    set.write([](store::Database& db) { store::seedDemoData(db); });
}

const std::string& AppServer::listenAddress() const { return limits_->transport.bind; }

bool AppServer::start()
{
    // Works on a copy, so the port is filled in for this start without changing the stored limits.
    rpc::TransportOptions t = limits_->transport;
    // Checked before any set is opened or the port is taken.
    rpc::refuseShippedPasswordBeyondThisMachine(t.bind, *auth_);
    if (auth_->isShipped() && options_.bind.empty()) log_->note(rpc::kThisMachineOnlyNote);
    t.port = options_.port;
    accounts_->setInterrupted(false);
    for (const engine::Row& row : accounts_->list().rows) // opening a set finishes what a stopped server left in it
        if (const auto* name = std::get_if<std::string>(&row[0])) accounts_->find(*name);
    transport_ = std::make_unique<rpc::HttpTransport>(t, *front_);
    if (!transport_->start()) {
        // Without a transport, a later stop returns at once and acceptedConnections answers 0.
        transport_.reset();
        return false;
    }
    // Read back from the running transport, so the log names the port in use.
    port_ = transport_->port();
    trimmer_ = std::make_unique<Trimmer>(*front_);
    log_->note("listening on " + t.bind + ":" + std::to_string(port_));
    return true;
}

std::uint64_t AppServer::acceptedConnections() const { return transport_ ? transport_->acceptedConnections() : 0; }

// Does nothing unless the server is running, so the destructor may call it after an explicit stop.
void AppServer::stop()
{
    if (!transport_) return;
    trimmer_.reset();
    // Set before the transport stops, so that it need not wait for long statements, and cleared
    // only after the jobs are joined, so that they see it too.
    accounts_->setInterrupted(true); // running statements end, their calls roll back
    transport_->stop();
    transport_.reset();
    jobs_->join();
    accounts_->closeIdleConnections();
    accounts_->setInterrupted(false);
    log_->note("stopped");
}

// Waits for the jobs to run to their end; unlike stop, it does not interrupt them.
void AppServer::finishJobs() { jobs_->join(); }

void AppServer::reopenLog() { log_->reopen(); }
void AppServer::note(const std::string& line) { log_->note(line); }

AppServer::Trimmer::Trimmer(const Front& front) : front_(front), thread_([this] { run(); }) {}

AppServer::Trimmer::~Trimmer()
{
    {
        std::lock_guard lock(mutex_);
        // Changed under the mutex, so the thread cannot test the flag and then miss the wake-up
        // before it starts waiting.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AppServer::Trimmer::run()
{
    constexpr auto kIdle = std::chrono::seconds(2);
    std::uint64_t trimmedAt = front_.finished();
    std::uint64_t seen = trimmedAt;
    std::unique_lock lock(mutex_);
    // wait_for returns false when the interval passes and true once stopping_ is set, so the body
    // runs about every two seconds and the loop ends promptly on shutdown.
    while (!wake_.wait_for(lock, kIdle, [this] { return stopping_; })) {
        const std::uint64_t finished = front_.finished();
        // Idle for a whole interval after some calls: nothing is about to reuse the memory.
        if (front_.running() == 0 && finished == seen && finished != trimmedAt) {
            trimmedAt = finished;
            engine::releaseFreedPacketMemory();
        }
        seen = finished;
    }
}

} // namespace server
