#include "server/catalogue/catalogue_server.h"

#include "engine/packet/packet_codec.h"
#include "engine/rpc/method_catalogue.h"
#include "engine/rpc/wire_value.h"
#include "server/rpc/auth.h"
#include "server/rpc/call_log.h"
#include "server/rpc/method_call.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace server::catalogue {

namespace {

using engine::rpc::Kind;
using engine::rpc::MethodSpec;

constexpr int kByBarcode = 1; // the mode the product dialog sends

const std::vector<MethodSpec>& catalogueMethods()
{
    static const std::vector<MethodSpec> methods = {
        {"EchoString", Kind::Text, 0, {{"Value", Kind::Text, false}}},
        {"ReverseString", Kind::Text, 0, {{"Value", Kind::Text, false}}},
        {"Select_Splx", Kind::Int, 0, {{"Result_Str", Kind::Text, true}, {"zt", Kind::Int, false}, {"v0", Kind::Variant, true}}},
        {"Select_Spxx", Kind::Int, 0, {{"Result_Str", Kind::Text, true}, {"zt", Kind::Int, false}, {"v0", Kind::Variant, true}}},
    };
    return methods;
}

const MethodSpec* findCatalogueMethod(const std::string& name)
{
    for (const MethodSpec& m : catalogueMethods())
        if (name == m.name) return &m;
    return nullptr;
}

CatalogueAnswer failure(int status, const std::string& text)
{
    engine::WireMessage m;
    m.body = {{"error", text}};
    return {status, engine::serializeWire(m), engine::wireContentType(m), "error: " + text};
}

std::string reversed(std::string text)
{
    // By characters, not bytes: the text is UTF-8.
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        chars.push_back(text.substr(i, n));
        i += n;
    }
    std::reverse(chars.begin(), chars.end());
    std::string out;
    for (const auto& ch : chars) out += ch;
    return out;
}

nlohmann::json runMethod(CatalogueStore& store, rpc::MethodCall& c)
{
    const std::string name = c.spec().name;
    if (name == "EchoString") return c.text("Value");
    if (name == "ReverseString") return reversed(c.text("Value"));
    if (c.integer("zt") != kByBarcode) throw rpc::Refusal(1, "不支持的查询方式：" + std::to_string(c.integer("zt")));
    if (name == "Select_Splx") {
        c.setPacket("v0", store.classes());
        c.setMessage("");
        return 0;
    }
    // Select_Spxx: the barcode comes in the message string; an unknown barcode gives no row.
    const std::string barcode = c.message();
    c.setPacket("v0", store.product(barcode));
    c.setMessage("");
    return 0;
}

} // namespace

CatalogueServer::CatalogueServer(CatalogueOptions options) : options_(std::move(options))
{
    store_ = std::make_unique<CatalogueStore>(options_.dataDir);
    auth_ = std::make_unique<rpc::AuthPassword>(options_.authPassword ? rpc::AuthPassword::fromPassword(*options_.authPassword)
                                                                       : rpc::AuthPassword::load(options_.dataDir));
    log_ = std::make_unique<rpc::CallLog>((std::filesystem::path(options_.dataDir) / "catalogue.log").string(), options_.logToStderr);
}

CatalogueServer::~CatalogueServer() { stop(); }

CatalogueAnswer CatalogueServer::call(const std::string& method, const std::string& body)
{
    const MethodSpec* spec = findCatalogueMethod(method);
    if (!spec) return failure(404, "服务器没有这个方法：" + method);
    engine::WireMessage message;
    try {
        message = engine::parseWire(body);
    } catch (const engine::PacketError&) {
        return failure(400, "请求格式错误：无法解析");
    }
    nlohmann::json& request = message.body;
    if (!request.is_object() || !request.contains("params") || !request["params"].is_array())
        return failure(400, "请求格式错误：缺少参数列表");
    nlohmann::json& params = request["params"];
    if (params.size() != spec->params.size())
        return failure(400, method + " 需要 " + std::to_string(spec->params.size()) + " 个参数，收到 " + std::to_string(params.size()) + " 个");
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!engine::rpc::fitsKind(params[i], spec->params[i].kind))
            return failure(400, method + " 的参数 " + spec->params[i].name + " 应为 " + engine::rpc::kindName(spec->params[i].kind));
    rpc::MethodCall call(*spec, std::move(params), std::move(message.attachments), "");
    engine::WireMessage answer;
    std::string logged;
    try {
        nlohmann::json result = runMethod(*store_, call);
        answer = call.answer(result);
        logged = result.is_number() ? result.dump() : "text";
    } catch (const rpc::Refusal& e) {
        call.setMessage(e.what());
        answer = call.answer(e.code);
        logged = std::to_string(e.code);
    } catch (const std::exception& e) {
        return failure(500, e.what());
    }
    return {200, engine::serializeWire(answer), engine::wireContentType(answer), logged};
}

bool CatalogueServer::start()
{
    http_ = std::make_unique<httplib::Server>();
    http_->new_task_queue = [] { return new httplib::ThreadPool(8); };
    http_->set_keep_alive_timeout(options_.keepAliveSeconds);
    http_->set_read_timeout(10);
    http_->set_payload_max_length(1u << 20);
    http_->Post(R"(/datasnap/rest/TServerMethods1/([A-Za-z0-9_]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const auto started = std::chrono::steady_clock::now();
        const std::string method = req.matches[1];
        std::string clientId, password;
        if (!rpc::parseBasicAuth(req.get_header_value("Authorization"), clientId, password) || !auth_->matches(password)) {
            log_->call(clientId.empty() ? "-" : clientId, "", method, "refused: authentication failed", 0);
            res.status = 401;
            res.set_content(R"({"error":"身份验证失败"})", "application/json; charset=utf-8");
            return;
        }
        std::fill(password.begin(), password.end(), '\0');
        CatalogueAnswer out = call(method, req.body);
        res.status = out.status;
        res.set_content(out.body, out.contentType);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        log_->call(clientId, "catalogue", method, out.resultForLog, ms);
    });
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.bind);
        if (port_ <= 0) return false;
    } else {
        if (!http_->bind_to_port(options_.bind, options_.port)) return false;
        port_ = options_.port;
    }
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    log_->note("catalogue listening on " + options_.bind + ":" + std::to_string(port_));
    return true;
}

void CatalogueServer::stop()
{
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
    http_.reset();
}

namespace {

volatile std::sig_atomic_t stopCatalogue = 0;
void onCatalogueSignal(int) { stopCatalogue = 1; }

const char* kCatalogueUsage = R"(Usage: Drovik_Wenb_Server --catalogue [options]
  --data DIR                 folder of the catalogue database (default: "catalogue" beside the program)
  --port N                   port to listen on (default 8880)
  --bind ADDR                address to listen on (default all interfaces)
  --demo                     fill an empty catalogue with a demo catalogue of mother-and-baby products
  --auth-password-file FILE  take the authentication password from the first line of FILE
  --help                     show this text
)";

std::string besideProgram(const char* name)
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ((ec ? std::filesystem::path(".") : exe.parent_path()) / name).string();
}

} // namespace

int runCatalogueServer(int argc, char** argv)
{
    CatalogueOptions options;
    options.dataDir = besideProgram("catalogue");
    options.logToStderr = true;
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--catalogue") continue;
            if (arg == "--data") options.dataDir = value();
            else if (arg == "--port") {
                const std::string v = value();
                options.port = std::stoi(v);
                if (options.port < 0 || options.port > 65535) throw std::invalid_argument("bad port: " + v);
            } else if (arg == "--bind") options.bind = value();
            else if (arg == "--demo") demo = true;
            else if (arg == "--auth-password-file") {
                const std::string file = value();
                std::ifstream in(file);
                std::string line;
                if (!in || !std::getline(in, line) || line.empty()) throw std::invalid_argument("no password in " + file);
                if (line.back() == '\r') line.pop_back();
                options.authPassword = line;
            } else if (arg == "--help" || arg == "-h") {
                std::cout << kCatalogueUsage;
                return 0;
            } else throw std::invalid_argument("unknown option: " + arg);
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n" << kCatalogueUsage;
            return 2;
        }
    }
    try {
        CatalogueServer catalogue(options);
        if (demo) catalogue.store().fillDemo();
        if (!catalogue.start()) {
            std::cerr << "cannot listen on " << options.bind << ":" << options.port << "\n";
            return 1;
        }
        std::cout << "Drovik_Wenb_Server catalogue listening on " << options.bind << ":" << catalogue.port() << ", "
                  << catalogue.store().productCount() << " products in " << options.dataDir << std::endl;
        std::signal(SIGINT, onCatalogueSignal);
        std::signal(SIGTERM, onCatalogueSignal);
        while (!stopCatalogue) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        catalogue.stop();
    } catch (const std::exception& e) {
        std::cerr << "Drovik_Wenb_Server --catalogue: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace server::catalogue
