// Drovik_Wenb_Server: the application server of the back office and the tills.
#include "server/app_server.h"
#include "server/catalogue/catalogue_server.h"
#include "server/rpc/auth.h"
#include "server/store/account_sets.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const char* kUsage = R"(Usage: Drovik_Wenb_Server [options]
  --data DIR                 data folder with the account sets (default: "data" beside the program)
  --port N                   port to listen on (default 8014)
  --bind ADDR                address to listen on (default all interfaces)
  --demo                     create the demo account set "demo" if it is missing
  --create NAME              create an empty account set NAME and exit
  --auth-password-file FILE  take the authentication password from the first line of FILE
  --set-auth-password        read a new authentication password from standard input, store it and exit
  --catalogue                serve the product catalogue instead (see --catalogue --help)
  --help                     show this text
)";

std::string programFolder()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--catalogue") return server::catalogue::runCatalogueServer(argc, argv);
    server::ServerOptions options;
    options.dataDir = (std::filesystem::path(programFolder()) / "data").string();
    options.logToStderr = true;
    bool demo = false, setPassword = false;
    std::string createName;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) { std::cerr << arg << " needs a value\n" << kUsage; std::exit(2); }
            return argv[++i];
        };
        if (arg == "--data") options.dataDir = value();
        else if (arg == "--port") {
            std::string v = value();
            try { options.port = std::stoi(v); } catch (...) { options.port = -1; }
            if (options.port < 0 || options.port > 65535) { std::cerr << "bad port: " << v << "\n"; return 2; }
        }
        else if (arg == "--bind") options.bind = value();
        else if (arg == "--demo") demo = true;
        else if (arg == "--create") createName = value();
        else if (arg == "--auth-password-file") options.authPassword = firstLine(value());
        else if (arg == "--set-auth-password") setPassword = true;
        else if (arg == "--help" || arg == "-h") { std::cout << kUsage; return 0; }
        else { std::cerr << "unknown option: " << arg << "\n" << kUsage; return 2; }
    }

    try {
        if (setPassword) {
            std::string password;
            std::getline(std::cin, password);
            server::rpc::AuthPassword::store(options.dataDir, password);
            std::cout << "authentication password stored in " << options.dataDir << "/server.conf\n";
            return 0;
        }
        server::AppServer app(options);
        if (!createName.empty()) {
            app.accounts().create({createName, createName, !app.accounts().list().rows.size(), ""});
            std::cout << "account set " << createName << " created in " << options.dataDir << "\n";
            return 0;
        }
        if (demo) app.ensureDemoAccountSet();
        if (!app.start()) {
            std::cerr << "cannot listen on " << options.bind << ":" << options.port << "\n";
            return 1;
        }
        std::cout << "Drovik_Wenb_Server listening on " << options.bind << ":" << app.port() << ", data in " << options.dataDir
                  << std::endl;
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        app.stop();
    } catch (const std::exception& e) {
        std::cerr << "Drovik_Wenb_Server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
