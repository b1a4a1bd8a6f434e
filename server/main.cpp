// Drovik_Wenb_Server: the application server of the back office and the tills.
#include "engine/packet/packet_memory.h"
#include "server/app_server.h"
#include "server/catalogue/catalogue_server.h"
#include "server/rpc/auth.h"
#include "server/store/account_sets.h"

#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const char* kUsage = R"(Usage: Drovik_Wenb_Server [options]
  --data DIR                 data folder with the account sets (default: "data" beside the program);
                             a folder other than the default must exist unless --demo or --create is given
  --port N                   port to listen on (default 8014)
  --bind ADDR                address to listen on (default all interfaces)
  --demo                     create the demo account set "demo" if it is missing
  --create NAME              create an empty account set NAME and exit
  --auth-password-file FILE  take the authentication password from the first line of FILE
  --set-auth-password        read a new authentication password from standard input, store it and exit
  --catalogue                serve the product catalogue instead (see --catalogue --help)
  --help                     show this text
)";

// A start that cannot go on: the message is shown and the program ends with exit code 1.
struct StartError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Arguments {
    server::ServerOptions options;
    bool demo = false;
    bool setPassword = false;
    bool dataGiven = false;
    std::string createName;
};

std::string programFolder()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string withoutLineEnd(std::string line)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

int portFrom(const std::string& text)
{
    int port = -1;
    try {
        std::size_t used = 0;
        port = std::stoi(text, &used);
        if (used != text.size()) port = -1;
    } catch (...) {
    }
    if (port < 0 || port > 65535) throw StartError("bad port: " + text);
    return port;
}

// Returns false when the program has already answered (--help).
bool parseArguments(int argc, char** argv, Arguments& a)
{
    a.options.dataDir = (std::filesystem::path(programFolder()) / "data").string();
    a.options.logToStderr = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw StartError(arg + " needs a value\n" + kUsage);
            return argv[++i];
        };
        if (arg == "--data") { a.options.dataDir = value(); a.dataGiven = true; }
        else if (arg == "--port") a.options.port = portFrom(value());
        else if (arg == "--bind") a.options.bind = value();
        else if (arg == "--demo") a.demo = true;
        else if (arg == "--create") a.createName = value();
        else if (arg == "--auth-password-file") a.options.authPassword = server::rpc::AuthPassword::readFile(value());
        else if (arg == "--set-auth-password") a.setPassword = true;
        else if (arg == "--help" || arg == "-h") { std::cout << kUsage; return false; }
        else throw StartError("unknown option: " + arg + "\n" + kUsage);
    }
    // A folder that does not exist may be an unmounted disk: only a new shop, or the default folder, makes one.
    a.options.createDataDir = a.demo || !a.createName.empty() || !a.dataGiven;
    if (!a.options.createDataDir && !std::filesystem::is_directory(a.options.dataDir))
        throw StartError("the data folder " + a.options.dataDir + " does not exist (is its disk mounted?); give --demo or --create NAME to start a new one");
    return true;
}

int storePassword(const Arguments& a)
{
    std::string password;
    std::getline(std::cin, password);
    password = withoutLineEnd(password);
    if (password.empty()) throw StartError("the authentication password must not be empty; nothing was stored");
    if (!std::filesystem::is_directory(a.options.dataDir)) std::filesystem::create_directories(a.options.dataDir);
    server::rpc::AuthPassword::store(a.options.dataDir, password);
    std::cout << "authentication password stored in " << a.options.dataDir << "/server.conf\n";
    return 0;
}

int createAccountSet(server::AppServer& app, const std::string& name, const std::string& dataDir)
{
    if (app.accounts().exists(name)) {
        std::cout << "account set " << name << " is already registered in " << dataDir << "\n";
        return 0;
    }
    app.accounts().create({name, name, app.accounts().list().rows.empty(), ""});
    std::cout << "account set " << name << " created in " << dataDir << "\n";
    return 0;
}

std::atomic<bool> stopRequested{false};
void onSignal(int) { stopRequested = true; }

int serve(server::AppServer& app, const Arguments& a)
{
    if (!app.start()) throw StartError("cannot listen on " + a.options.bind + ":" + std::to_string(a.options.port));
    std::cout << "Drovik_Wenb_Server listening on " << a.options.bind << ":" << app.port() << ", data in " << a.options.dataDir
              << std::endl;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    app.stop();
    return 0;
}

int run(int argc, char** argv)
{
    Arguments a;
    if (!parseArguments(argc, argv, a)) return 0;
    if (a.setPassword) return storePassword(a);
    server::AppServer app(a.options);
    if (!a.createName.empty()) return createAccountSet(app, a.createName, a.options.dataDir);
    if (a.demo) app.ensureDemoAccountSet();
    return serve(app, a);
}

} // namespace

int main(int argc, char** argv)
{
    // Everything the server creates (databases, their journals, the log, server.conf) is for its own user.
    ::umask(077);
    engine::keepFreedPacketMemory();
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--catalogue") return server::catalogue::runCatalogueServer(argc, argv);
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "Drovik_Wenb_Server: " << e.what() << "\n";
        return 1;
    }
}
