#include "server/app_server.h"

#include "engine/packet/packet_codec.h"
#include "server/rpc/auth.h"
#include "server/rpc/call_log.h"
#include "server/rpc/dispatcher.h"
#include "server/rpc/http_transport.h"
#include "server/rpc/request_text.h"
#include "server/rpc/refusal_guard.h"
#include "server/rpc/server_settings.h"
#include "server/store/account_sets.h"
#include "server/store/result_packet.h"
#include "server/store/seed.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace server {

using rpc::methodOf;
using rpc::statusText;
using rpc::wantsFramed;

namespace {

void createPrivateFolder(const std::string& dir)
{
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
}

} // namespace

class AppServer::Front : public rpc::HttpHandler {
public:
    Front(AppServer& app) : app_(app) {}

    std::optional<rpc::HttpReply> screen(const rpc::HttpRequestHead& head) override
    {
        const std::string method = methodOf(head.target);
        if (method.empty()) return refusal(404);
        if (head.method != "POST") return refusal(405);
        if (!head.contentEncoding.empty() && head.contentEncoding != "identity") return refusal(415);
        if (guard_.lockedOut(head.remoteAddress)) {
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
        const std::string method = methodOf(head.target);
        std::string clientId, password;
        rpc::parseBasicAuth(head.authorization, clientId, password);
        std::fill(password.begin(), password.end(), '\0');

        rpc::CallOutcome out = app_.dispatcher_->call(method, body, clientId);
        body = {};
        rpc::HttpReply reply;
        reply.status = out.httpStatus;
        if (wantsFramed(head.accept)) {
            reply.contentType = engine::wireContentType(out.body);
            reply.pieces = engine::serializeWirePieces(std::move(out.body));
            reply.recycle = [](std::vector<std::string>& pieces) {
                for (auto& p : pieces) store::recycleRowBuffer(std::move(p));
            };
        } else {
            engine::makeReadable(out.body);
            reply.contentType = engine::kJsonContentType;
            reply.pieces = engine::serializeWirePieces(std::move(out.body));
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        app_.log_->call(clientId, out.accountSet, method, out.resultForLog, ms);
        return reply;
    }

    rpc::HttpReply refusal(int status) override
    {
        rpc::HttpReply reply;
        reply.status = status;
        reply.contentType = engine::kJsonContentType;
        reply.pieces.push_back(nlohmann::json{{"error", statusText(status, app_.options_.maxBodyBytes)}}.dump());
        return reply;
    }

private:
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
};

AppServer::AppServer(ServerOptions options) : options_(std::move(options))
{
    if (!std::filesystem::is_directory(options_.dataDir)) {
        if (!options_.createDataDir) throw std::runtime_error("the data folder " + options_.dataDir + " does not exist");
        createPrivateFolder(options_.dataDir);
    }
    rpc::ServerSettings settings = rpc::ServerSettings::load(options_.dataDir);
    if (options_.statementTimeLimit) settings.connections.statementTimeLimit = *options_.statementTimeLimit;
    if (options_.resultLimitBytes) settings.connections.resultLimitBytes = *options_.resultLimitBytes;
    if (options_.synchronous) settings.connections.synchronous = *options_.synchronous;
    if (options_.maxConnections) settings.maxConnections = *options_.maxConnections;
    maxConnections_ = settings.maxConnections;

    log_ = std::make_unique<rpc::CallLog>((std::filesystem::path(options_.dataDir) / "server.log").string(), options_.logToStderr);
    auth_ = std::make_unique<rpc::AuthPassword>(options_.authPassword ? rpc::AuthPassword::fromPassword(*options_.authPassword)
                                                                       : rpc::AuthPassword::load(options_.dataDir));
    accounts_ = std::make_unique<store::AccountRegistry>(options_.dataDir, settings.connections);
    dispatcher_ = std::make_unique<rpc::Dispatcher>(*accounts_);
    rpc::registerAllMethods(*dispatcher_);
    front_ = std::make_unique<Front>(*this);
    for (const auto& file : unregisteredSetFiles())
        log_->note("warning: " + file + " is not named in accounts.db; it is left alone (register it or move it away)");
}

AppServer::~AppServer() { stop(); }

store::AccountRegistry& AppServer::accounts() { return *accounts_; }
rpc::Dispatcher& AppServer::dispatcher() { return *dispatcher_; }
std::vector<std::string> AppServer::unregisteredSetFiles() { return accounts_->unregisteredSetFiles(); }

void AppServer::ensureDemoAccountSet()
{
    if (accounts_->exists("demo")) return;
    auto& set = accounts_->create({"demo", "演示账套", true, "演示数据"});
    set.write([](store::Database& db) { store::seedDemoData(db); });
}

bool AppServer::start()
{
    rpc::TransportOptions t;
    t.bind = options_.bind;
    t.port = options_.port;
    t.workerThreads = options_.threads;
    t.maxConnections = maxConnections_;
    t.headerTimeout = std::chrono::seconds(options_.headerTimeoutSeconds);
    t.bodyStallTimeout = std::chrono::seconds(options_.bodyStallSeconds);
    t.keepAlive = std::chrono::seconds(options_.keepAliveSeconds);
    t.maxBodyBytes = options_.maxBodyBytes;
    accounts_->setInterrupted(false);
    transport_ = std::make_unique<rpc::HttpTransport>(t, *front_);
    if (!transport_->start()) {
        transport_.reset();
        return false;
    }
    port_ = transport_->port();
    log_->note("listening on " + options_.bind + ":" + std::to_string(port_));
    return true;
}

std::uint64_t AppServer::acceptedConnections() const { return transport_ ? transport_->acceptedConnections() : 0; }

void AppServer::stop()
{
    if (!transport_) return;
    accounts_->setInterrupted(true); // running statements end, their calls roll back
    transport_->stop();
    transport_.reset();
    accounts_->closeIdleConnections();
    accounts_->setInterrupted(false);
    log_->note("stopped");
}

} // namespace server
