/*
 * Serves product lookups over HTTP. Front::screen checks path, verb, encoding and password from
 * the request head; Front::handle then passes the method name and body to CatalogueServer::call,
 * which finds the method in a fixed table, decodes the parameters, lets runMethod read the
 * CatalogueStore and wraps the result or refusal as an answer. The constructor builds store,
 * password, log and front in that order; start adds the transport and stop takes it away.
 * runCatalogueServer is the command line around this: parse, fill the demo on request, start, wait
 * for a signal, stop.
 */
#include "server/catalogue/catalogue_server.h"

#include "engine/packet/packet_codec.h"
#include "engine/rpc/method_catalogue.h"
#include "engine/rpc/wire_value.h"
#include "server/rpc/auth.h"
#include "server/rpc/call_log.h"
#include "server/rpc/http_transport.h"
#include "server/rpc/method_call.h"
#include "server/rpc/refusal_guard.h"
#include "server/rpc/request_text.h"
#include "server/rpc/stop_signals.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace server::catalogue {

namespace {

using engine::rpc::Kind;
using engine::rpc::MethodSpec;

constexpr int kByBarcode = 1; // the mode the product dialog sends

// A name added here also needs a branch in runMethod, because whatever is not tested there by name
// ends in the barcode lookup.
const std::vector<MethodSpec>& catalogueMethods()
{
    // Built once and never changed, so the pointers findCatalogueMethod gives out stay valid while
    // requests are served.
    static const std::vector<MethodSpec> methods = {
        {"EchoString", Kind::Text, 0, {{"Value", Kind::Text, false}}},
        {"ReverseString", Kind::Text, 0, {{"Value", Kind::Text, false}}},
        {"Select_Splx", Kind::Int, 0, {{"Result_Str", Kind::Text, true}, {"zt", Kind::Int, false}, {"v0", Kind::Variant, true}}},
        {"Select_Spxx", Kind::Int, 0, {{"Result_Str", Kind::Text, true}, {"zt", Kind::Int, false}, {"v0", Kind::Variant, true}}},
    };
    return methods;
}

// The comparison is exact, including case; nullptr makes call answer 404.
const MethodSpec* findCatalogueMethod(const std::string& name)
{
    for (const MethodSpec& m : catalogueMethods())
        if (name == m.name) return &m;
    return nullptr;
}

// 1,048,576 bytes; the transport gets it as its body limit and refusal passes it to the status
// text, so both use one figure.
constexpr std::uint64_t kMaxBody = 1u << 20; // a barcode or a class request is small
constexpr std::uint64_t kMaxJsonValues = 10'000;

std::string reversed(std::string text)
{
    // By characters, not bytes: the text is UTF-8.
    std::vector<std::string> chars;
    // Each pass takes one whole character, judged by its lead byte: "aé" is the bytes 61 C3 A9, is
    // cut into 61 and C3 A9, and comes back as C3 A9 61. Reversing single bytes would put A9
    // before C3 and break the encoding.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        // Plain char may be signed, and then a lead byte such as 0xC3 would be negative and match
        // none of the ranges below.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        // substr stops at the end of the text, so a character cut short there gives a shorter
        // piece instead of an error.
        chars.push_back(text.substr(i, n));
        i += n;
    }
    std::reverse(chars.begin(), chars.end());
    std::string out;
    for (const auto& ch : chars) out += ch;
    return out;
}

// The echo methods return text; the two selects return 0 and leave their rows in v0. Refusals
// leave by exception, and call turns them into an answer.
nlohmann::json runMethod(CatalogueStore& store, rpc::MethodCall& c)
{
    const std::string name = c.spec().name;
    if (name == "EchoString") return c.text("Value");
    if (name == "ReverseString") return reversed(c.text("Value"));
    // Stands ahead of both selects, so even the class list, which has no use for a barcode, is
    // refused when zt is not 1.
    if (c.integer("zt") != kByBarcode) throw rpc::Refusal(1, "不支持的查询方式：" + std::to_string(c.integer("zt")));
    if (name == "Select_Splx") {
        c.setPacket("v0", store.classes());
        c.setMessage("");
        return 0;
    }
    // Select_Spxx: the barcode comes in the message string; an unknown barcode gives no row.
    const std::string barcode = c.message();
    // The message is both input and output: the barcode is copied out of it above, and the line
    // below empties it so that the answer does not carry the barcode back.
    c.setPacket("v0", store.product(barcode));
    c.setMessage("");
    return 0;
}

} // namespace

// Holds only a reference to the server that owns it, and reaches the password, the log and call
// through that reference.
class CatalogueServer::Front : public rpc::HttpHandler {
public:
    explicit Front(CatalogueServer& server) : server_(server) {}

    // Decides from the head alone, before handle sees a body. No value lets the request through; a
    // reply ends it. The password is compared last, after the checks that need only the head and
    // the guard.
    std::optional<rpc::HttpReply> screen(const rpc::HttpRequestHead& head) override
    {
        if (rpc::methodOf(head.target).empty()) return refusal(404);
        if (head.method != "POST") return refusal(405);
        if (!head.contentEncoding.empty() && head.contentEncoding != "identity") return refusal(415);
        // Tested before the password, so an address that is locked out gets 429 even when it now
        // sends the right one.
        if (guard_.lockedOut(head.remoteAddress)) return refusal(429);
        std::string clientId, password;
        // The password is compared only when the header could be parsed; a missing or malformed
        // header counts as a failed attempt below.
        const bool ok = rpc::parseBasicAuth(head.authorization, clientId, password) && server_.auth_->matches(password);
        std::fill(password.begin(), password.end(), '\0');
        if (ok) return std::nullopt;
        // The guard counts the failure and its answer decides whether a log line is written. The
        // client name comes from the request, so it goes through loggable first.
        if (guard_.wrongPassword(head.remoteAddress))
            server_.log_->note("refused: authentication failed address=" + head.remoteAddress + " client=" + rpc::loggable(clientId));
        rpc::HttpReply reply = refusal(401);
        // HTTP requires this header on a 401; it tells the client which scheme to use.
        reply.headers.emplace_back("WWW-Authenticate", "Basic realm=\"Drovik_Wenb_Server\"");
        return reply;
    }

    rpc::HttpReply handle(const rpc::HttpRequestHead& head, std::string body) override
    {
        const auto started = std::chrono::steady_clock::now();
        const std::string method = rpc::methodOf(head.target);
        std::string clientId, password;
        // screen has already checked the password; the header is parsed again only to get the
        // client's name for the log.
        rpc::parseBasicAuth(head.authorization, clientId, password);
        std::fill(password.begin(), password.end(), '\0');
        rpc::CallOutcome out = server_.call(method, body);
        rpc::HttpReply reply;
        reply.status = out.httpStatus;
        // makeReadable changes the body, so it must run before the content type is worked out and
        // the body serialized.
        if (!rpc::wantsFramed(head.accept)) engine::makeReadable(out.body);
        reply.contentType = rpc::wantsFramed(head.accept) ? engine::wireContentType(out.body) : engine::kJsonContentType;
        // Moves the body away, so everything that reads out.body has to stand above this line.
        reply.pieces = engine::serializeWirePieces(std::move(out.body));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        server_.log_->call(clientId, "catalogue", method, out.resultForLog, ms);
        return reply;
    }

    // The body is a JSON object with a single "error" text; screen uses it for all its refusals.
    rpc::HttpReply refusal(int status) override
    {
        rpc::HttpReply reply;
        reply.status = status;
        reply.contentType = engine::kJsonContentType;
        reply.pieces.push_back(nlohmann::json{{"error", rpc::statusText(status, kMaxBody)}}.dump());
        return reply;
    }

private:
    CatalogueServer& server_;
    rpc::RefusalGuard guard_;
};

CatalogueServer::CatalogueServer(CatalogueOptions options) : options_(std::move(options))
{
    // Comes first because CatalogueStore creates the data folder, which the password settings and
    // the log file below are looked for in.
    store_ = std::make_unique<CatalogueStore>(options_.dataDir);
    auth_ = std::make_unique<rpc::AuthPassword>(options_.authPassword ? rpc::AuthPassword::fromPassword(*options_.authPassword)
                                                                       : rpc::AuthPassword::load(options_.dataDir));
    // Needs auth_ already set, since the address depends on the password as well as on the bind
    // option.
    listenAddress_ = rpc::listenAddressFor(options_.bind, *auth_);
    log_ = std::make_unique<rpc::CallLog>((std::filesystem::path(options_.dataDir) / "catalogue.log").string(), options_.logToStderr);
    front_ = std::make_unique<Front>(*this);
}

// Stopping here, while all members still exist, lets the transport end before the front it calls
// and the log it writes to are destroyed.
CatalogueServer::~CatalogueServer() { stop(); }

// Three kinds of ending: an unknown method, an unreadable request or an unexpected exception gives
// a failure outcome; a Refusal gives a normal answer carrying its code; otherwise the method's own
// result is sent.
rpc::CallOutcome CatalogueServer::call(const std::string& method, const std::string& body)
{
    const MethodSpec* spec = findCatalogueMethod(method);
    if (!spec) return rpc::callFailure(404, "服务器没有这个方法：" + method);
    engine::WireMessage message;
    if (auto refused = rpc::readRequest(*spec, body, message, kMaxJsonValues)) return std::move(*refused);
    nlohmann::json& params = message.body["params"];
    // Parameters and attachments are moved into the call, so message must not be read after this.
    rpc::MethodCall call(*spec, std::move(params), std::move(message.attachments), "");
    engine::WireMessage answer;
    std::string logged;
    try {
        nlohmann::json result = runMethod(*store_, call);
        answer = call.answer(result);
        // Only numeric results are logged as they are; a text result is logged as the word "text",
        // which keeps echoed content out of the log.
        logged = result.is_number() ? result.dump() : "text";
    } catch (const rpc::Refusal& e) {
        // With zt = 2 the client receives result 1 and a message ending in "2", and the log shows
        // "1".
        call.setMessage(e.what());
        answer = call.answer(e.code);
        logged = std::to_string(e.code);
    } catch (const std::exception& e) {
        return rpc::callFailure(500, e.what());
    }
    rpc::CallOutcome out;
    out.body = std::move(answer);
    out.accountSet = "catalogue";
    out.resultForLog = logged;
    return out;
}

bool CatalogueServer::start()
{
    // Throws before a transport exists, so a start refused here leaves nothing to undo.
    rpc::refuseShippedPasswordBeyondThisMachine(listenAddress_, *auth_);
    if (auth_->isShipped() && options_.bind.empty()) log_->note(rpc::kThisMachineOnlyNote);
    rpc::TransportOptions t;
    t.bind = listenAddress_;
    t.port = options_.port;
    // Two calls can run at once; the mutex in CatalogueStore keeps their database use apart.
    t.workerThreads = 2;
    t.keepAlive = std::chrono::seconds(options_.keepAliveSeconds);
    t.maxBodyBytes = kMaxBody;
    transport_ = std::make_unique<rpc::HttpTransport>(t, *front_);
    if (!transport_->start()) {
        // Without a transport, stop does nothing, so a failed start does not write "stopped" to
        // the log.
        transport_.reset();
        return false;
    }
    // Asked of the transport because with port 0 the real number is known only after binding.
    port_ = transport_->port();
    log_->note("catalogue listening on " + listenAddress_ + ":" + std::to_string(port_));
    return true;
}

void CatalogueServer::stop()
{
    // Makes a second call harmless: runCatalogueServer stops the server and the destructor then
    // stops it again.
    if (!transport_) return;
    transport_->stop();
    transport_.reset();
    log_->note("stopped");
}

void CatalogueServer::reopenLog() { log_->reopen(); }

namespace {

const char* kCatalogueUsage = R"(用法：Drovik_Wenb_Server --catalogue [选项]
  --data DIR                 商品目录数据库所在的文件夹（默认：程序旁的 "catalogue"）
  --port N                   监听的端口（默认 8880）
  --bind ADDR                监听的地址（默认所有网卡；身份验证密码仍是出厂默认值时只监听本机
                             127.0.0.1，且不能用本机以外的地址启动）
  --demo                     目录为空时填入母婴商品的演示目录
  --auth-password-file FILE  从 FILE 的第一行读取身份验证密码
  --help                     显示本说明
信号：SIGTERM、SIGINT 停止服务；SIGHUP 重新打开日志文件 catalogue.log。
)";

// On Linux /proc/self/exe links to the running program, so /opt/shop/server gives
// /opt/shop/catalogue. When the link cannot be read, the current folder is used.
std::string besideProgram(const char* name)
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ((ec ? std::filesystem::path(".") : exe.parent_path()) / name).string();
}

} // namespace

// Exit codes: 0 after a normal stop or --help, 1 when the server cannot be set up or started, 2
// for bad options.
int runCatalogueServer(int argc, char** argv)
{
    CatalogueOptions options;
    options.dataDir = besideProgram("catalogue");
    options.logToStderr = true;
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " 需要一个值");
            return argv[++i];
        };
        try {
            // The whole command line arrives here, including the switch that chose this mode.
            if (arg == "--catalogue") continue;
            if (arg == "--data") options.dataDir = value();
            else if (arg == "--port") {
                const std::string v = value();
                // stoi throws for text that is no number or too large; the handler below turns
                // that into exit code 2.
                options.port = std::stoi(v);
                if (options.port < 0 || options.port > 65535) throw std::invalid_argument("端口号不正确：" + v);
            } else if (arg == "--bind") options.bind = value();
            else if (arg == "--demo") demo = true;
            else if (arg == "--auth-password-file") {
                const std::string file = value();
                std::ifstream in(file);
                std::string line;
                if (!in || !std::getline(in, line) || line.empty()) throw std::invalid_argument("密码文件中没有密码：" + file);
                // getline removes only the line feed, so a file with CRLF line ends would
                // otherwise add a carriage return to the password.
                if (line.back() == '\r') line.pop_back();
                options.authPassword = line;
            } else if (arg == "--help" || arg == "-h") {
                std::cout << kCatalogueUsage;
                return 0;
            } else throw std::invalid_argument("未知的选项：" + arg);
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n" << kCatalogueUsage;
            return 2;
        }
    }
    try {
        CatalogueServer catalogue(options);
        // Done before start, so the first request already finds the demo products.
        if (demo) catalogue.store().fillDemo();
        if (!catalogue.start()) {
            std::cerr << "无法在 " << catalogue.listenAddress() << ":" << options.port << " 上监听（端口已被占用或地址不可用）\n";
            return 1;
        }
        std::cout << "Drovik_Wenb_Server catalogue listening on " << catalogue.listenAddress() << ":" << catalogue.port() << ", "
                  << catalogue.store().productCount() << " products in " << options.dataDir << std::endl;
        // Blocks until a stop signal; the callback serves SIGHUP and leaves the server running.
        rpc::waitForStopSignal([&] { catalogue.reopenLog(); });
        catalogue.stop();
    } catch (const std::exception& e) {
        std::cerr << "Drovik_Wenb_Server --catalogue: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace server::catalogue
