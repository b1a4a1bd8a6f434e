#pragma once
// The product-catalogue server (Drovik_Wenb_Server --catalogue): the protocol of the application
// server on a port of its own (default 8880), answering EchoString, ReverseString, Select_Splx and
// Select_Spxx from its own catalogue database. The same authentication password as the application
// server protects it (DIR/server.conf).
#include "server/catalogue/catalogue_store.h"
#include "server/rpc/dispatcher.h"

#include <memory>
#include <optional>
#include <string>

namespace server::rpc { class AuthPassword; class CallLog; class HttpTransport; }

namespace server::catalogue {

struct CatalogueOptions {
    std::string dataDir = "catalogue";
    // Empty: every interface, or this machine's own only (127.0.0.1) while the authentication password
    // is the shipped one.
    std::string bind;
    int port = 8880;                         // 0 takes any free port
    std::optional<std::string> authPassword; // overrides the data folder's setting
    bool logToStderr = false;
    int keepAliveSeconds = 60;
};

class CatalogueServer {
public:
    explicit CatalogueServer(CatalogueOptions options);
    ~CatalogueServer();

    // False when the address cannot be bound. Throws std::runtime_error, saying how to set a password,
    // when the address is not this machine's own and the authentication password is still the shipped one.
    bool start();
    // The address it listens on (or will).
    const std::string& listenAddress() const { return listenAddress_; }
    void stop(); // writes "stopped" in its log, as the application server does
    void reopenLog();
    int port() const { return port_; }
    CatalogueStore& store() { return *store_; }

    // Runs one method call (transport-free, for the HTTP front and for tests).
    rpc::CallOutcome call(const std::string& method, const std::string& body);

    class Front; // the HTTP side: screening, authentication, answers

private:
    CatalogueOptions options_;
    std::unique_ptr<CatalogueStore> store_;
    std::unique_ptr<rpc::AuthPassword> auth_;
    std::unique_ptr<rpc::CallLog> log_;
    std::unique_ptr<Front> front_;
    std::unique_ptr<rpc::HttpTransport> transport_;
    std::string listenAddress_;
    int port_ = 0;
};

// The --catalogue branch of the server's main: parses its own options (--data, --port, --bind,
// --demo, --auth-password-file, --help) and serves until SIGINT or SIGTERM. Returns the exit code.
int runCatalogueServer(int argc, char** argv);

} // namespace server::catalogue
