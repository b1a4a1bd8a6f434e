#pragma once
// The application server: HTTP front, authentication, the dispatch table and the account sets.
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace httplib { class Server; }

namespace server {

namespace store { class AccountRegistry; }
namespace rpc { class Dispatcher; class CallLog; class AuthPassword; }

struct ServerOptions {
    std::string dataDir = "data";
    std::string bind = "0.0.0.0";
    int port = 8014;                         // 0 takes any free port
    std::optional<std::string> authPassword; // overrides the data folder's setting
    bool logToStderr = false;
    int keepAliveSeconds = 2;                // an idle program's connection is closed after this; stop() waits for it
    int threads = 0;                         // worker threads; 0: eight per core, at least 64
};

class AppServer {
public:
    explicit AppServer(ServerOptions options);
    ~AppServer();

    // Binds and starts serving on a thread of its own; false when the address cannot be bound.
    bool start();
    void stop();
    int port() const { return port_; }

    store::AccountRegistry& accounts();
    rpc::Dispatcher& dispatcher();
    // Creates the demo account set "demo" (the default set) when it does not exist yet.
    void ensureDemoAccountSet();

private:
    void installRoutes();

    ServerOptions options_;
    std::unique_ptr<store::AccountRegistry> accounts_;
    std::unique_ptr<rpc::Dispatcher> dispatcher_;
    std::unique_ptr<rpc::CallLog> log_;
    std::unique_ptr<rpc::AuthPassword> auth_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace server
