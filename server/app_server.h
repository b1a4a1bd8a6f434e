#pragma once
// The application server: HTTP front, authentication, the dispatch table and the account sets.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

namespace store { class AccountRegistry; class AnswerBudget; }
namespace rpc { class Dispatcher; class CallLog; class AuthPassword; class HttpTransport; }

struct ServerOptions {
    std::string dataDir = "data";
    // The address to listen on; empty: every interface, or this machine's own only (127.0.0.1) while
    // the authentication password is the shipped one.
    std::string bind;
    int port = 8014;                         // 0 takes any free port
    std::optional<std::string> authPassword; // overrides the data folder's setting; never empty
    bool logToStderr = false;
    bool createDataDir = true;               // false: a missing data folder stops the start
    int keepAliveSeconds = 60;               // an idle program's connection is closed after this
    int threads = 0;                         // worker threads; 0: two per core
    int headerTimeoutSeconds = 10;           // a request header not complete in this time is dropped
    int bodyStallSeconds = 10;               // so is a body that sends nothing for this long
    // These override the data folder's server.conf when set.
    std::optional<std::uint64_t> maxBodyBytes;
    std::optional<int> maxConnections;
    std::optional<int> maxConnectionsPerAddress;
    std::optional<std::uint64_t> sqlTextLimitBytes;
    std::optional<std::chrono::milliseconds> sqlWriteTimeLimit;
    std::optional<std::uint64_t> unreadAnswerBytes;
    std::optional<std::uint64_t> bodyMinBytesPerSecond;
    std::optional<std::uint64_t> maxPacketRows;
    std::optional<std::uint32_t> toolStepRows;
    std::optional<std::chrono::milliseconds> statementTimeLimit;
    std::optional<std::uint64_t> resultLimitBytes;
    std::optional<std::string> synchronous;
};

class AppServer {
public:
    // Opens the data folder; throws std::runtime_error (or store::DbError) with a message for the operator
    // when it cannot: a missing folder that may not be created, an unusable server.conf, an empty password.
    explicit AppServer(ServerOptions options);
    ~AppServer();

    // Binds and starts serving on threads of its own; false when the address cannot be bound. Throws
    // std::runtime_error, saying how to set a password, when the address is not this machine's own and
    // the authentication password is still the shipped one.
    bool start();
    // The address it listens on (or will).
    const std::string& listenAddress() const;
    // Takes no new calls, ends the running statements (their calls roll back), closes the connections
    // and the databases.
    void stop();
    int port() const { return port_; }
    // Connections accepted since the start (0 when not started).
    std::uint64_t acceptedConnections() const;

    store::AccountRegistry& accounts();
    rpc::Dispatcher& dispatcher();
    // Creates the demo account set "demo" (the default set) when it is not registered yet; throws when an
    // unregistered file of that name lies in the data folder.
    void ensureDemoAccountSet();
    // Set files in the data folder that the registry does not name (reported at start).
    std::vector<std::string> unregisteredSetFiles();
    // Waits until the jobs left unfinished in the account sets (resumed as each set opens) are done.
    void finishJobs();
    // Opens server.log anew (after it was moved away, or its disk was full).
    void reopenLog();
    // Writes a line to server.log.
    void note(const std::string& line);

    class Front; // the HTTP side of the calls: screening, authentication, answers

private:
    ServerOptions options_;
    std::unique_ptr<store::AnswerBudget> answers_; // before everything that counts in it
    std::unique_ptr<store::AccountRegistry> accounts_;
    std::unique_ptr<rpc::Dispatcher> dispatcher_;
    std::unique_ptr<rpc::CallLog> log_;
    std::unique_ptr<rpc::AuthPassword> auth_;
    std::unique_ptr<Front> front_;
    std::unique_ptr<rpc::HttpTransport> transport_;
    struct Limits;  // what server.conf and the options set for the transport
    class Trimmer;  // gives freed memory back to the system once the server is idle
    std::unique_ptr<Limits> limits_;
    std::unique_ptr<Trimmer> trimmer_;
    class JobThreads; // finish the jobs a stopped server left in an account set
    std::unique_ptr<JobThreads> jobs_;
    int port_ = 0;
};

} // namespace server
