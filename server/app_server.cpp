#include "server/app_server.h"

#include "server/rpc/auth.h"
#include "server/rpc/call_log.h"
#include "server/rpc/dispatcher.h"
#include "server/store/account_sets.h"
#include "server/store/seed.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace server {

namespace {
const std::string kMethodPrefix = "/datasnap/rest/TServerMethods1/";

void answerJson(httplib::Response& res, int status, const nlohmann::json& body)
{
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json; charset=utf-8");
}
} // namespace

AppServer::AppServer(ServerOptions options) : options_(std::move(options))
{
    std::filesystem::create_directories(options_.dataDir);
    accounts_ = std::make_unique<store::AccountRegistry>(options_.dataDir);
    dispatcher_ = std::make_unique<rpc::Dispatcher>(*accounts_);
    rpc::registerAllMethods(*dispatcher_);
    log_ = std::make_unique<rpc::CallLog>((std::filesystem::path(options_.dataDir) / "server.log").string(), options_.logToStderr);
    auth_ = std::make_unique<rpc::AuthPassword>(options_.authPassword ? rpc::AuthPassword::fromPassword(*options_.authPassword)
                                                                       : rpc::AuthPassword::load(options_.dataDir));
}

AppServer::~AppServer() { stop(); }

store::AccountRegistry& AppServer::accounts() { return *accounts_; }
rpc::Dispatcher& AppServer::dispatcher() { return *dispatcher_; }

void AppServer::ensureDemoAccountSet()
{
    if (accounts_->exists("demo")) return;
    auto& set = accounts_->create({"demo", "演示账套", true, "演示数据"});
    set.write([](store::Database& db) { store::seedDemoData(db); });
}

void AppServer::installRoutes()
{
    http_->Post(R"(/datasnap/rest/TServerMethods1/([A-Za-z0-9_]+))", [this](const httplib::Request& req, httplib::Response& res) {
        auto started = std::chrono::steady_clock::now();
        const std::string method = req.matches[1];
        std::string clientId, password;
        if (!rpc::parseBasicAuth(req.get_header_value("Authorization"), clientId, password) || !auth_->matches(password)) {
            log_->call(clientId.empty() ? "-" : clientId, "", method, "refused: authentication failed", 0);
            res.set_header("WWW-Authenticate", "Basic realm=\"Drovik_Wenb_Server\"");
            answerJson(res, 401, {{"error", "身份验证失败"}});
            return;
        }
        std::fill(password.begin(), password.end(), '\0');
        rpc::CallOutcome out = dispatcher_->call(method, req.body, clientId);
        res.status = out.httpStatus;
        res.set_content(engine::serializeWire(out.body), engine::wireContentType(out.body));
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        log_->call(clientId, out.accountSet, method, out.resultForLog, ms);
    });
    http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) answerJson(res, res.status, {{"error", "请求的地址不存在"}});
    });
    http_->set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string text = "服务器内部错误";
        try { std::rethrow_exception(ep); } catch (const std::exception& e) { text = e.what(); } catch (...) {}
        log_->note("internal error: " + text);
        answerJson(res, 500, {{"error", text}});
    });
}

bool AppServer::start()
{
    http_ = std::make_unique<httplib::Server>();
    // A kept-alive connection holds its worker thread until it goes idle, so the pool is sized for
    // the shop's programs connected at once, not for the cores; idle connections are let go soon.
    int threads = options_.threads > 0 ? options_.threads : std::max(64, 8 * static_cast<int>(std::thread::hardware_concurrency()));
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_->set_tcp_nodelay(true);
    http_->set_keep_alive_max_count(100000);
    http_->set_keep_alive_timeout(options_.keepAliveSeconds);
    http_->set_read_timeout(60);
    http_->set_write_timeout(600);
    http_->set_payload_max_length(512u * 1024u * 1024u);
    installRoutes();
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.bind);
        if (port_ <= 0) return false;
    } else {
        if (!http_->bind_to_port(options_.bind, options_.port)) return false;
        port_ = options_.port;
    }
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    log_->note("listening on " + options_.bind + ":" + std::to_string(port_));
    return true;
}

void AppServer::stop()
{
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
    http_.reset();
}

} // namespace server
