// Drovik_Wenb_Server: the application server of the back office and the tills.
#include "engine/packet/packet_memory.h"
#include "server/app_server.h"
#include "server/catalogue/catalogue_server.h"
#include "server/rpc/auth.h"
#include "server/rpc/stop_signals.h"
#include "server/store/account_sets.h"
#include "server/store/schema.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// Shown for --help, and added to the error when an option is unknown or lacks its value.
const char* kUsage = R"(用法：Drovik_Wenb_Server [选项]
  --data DIR                 存放账套的数据文件夹（默认：程序旁的 "data"）；
                             不是默认文件夹时必须已经存在，除非同时给出 --demo 或 --create
  --port N                   监听的端口（默认 8014）
  --bind ADDR                监听的地址（默认所有网卡；身份验证密码仍是出厂默认值时只监听本机
                             127.0.0.1，且不能用本机以外的地址启动）
  --demo                     演示账套 "demo" 不存在时创建它
  --create NAME              创建空账套 NAME 后退出。账套名称可用任何文字的字母、数字、
                             下划线 "_" 和减号 "-"，不能以减号开头，最多 40 个字符，
                             也不能是保留名称（accounts、con、nul 等）
  --auth-password-file FILE  从 FILE 的第一行读取身份验证密码
  --set-auth-password        从标准输入读取新的身份验证密码，保存后退出
  --rebuild-daily-totals [NAME ...]
                             按台账重新计算账套 NAME（不给出时为所有账套）的每日、每月汇总后退出
  --catalogue                改为提供商品目录服务（见 --catalogue --help）
  --help                     显示本说明
信号：SIGTERM、SIGINT 停止服务；SIGHUP 重新打开日志文件 server.log。
)";

// A start that cannot go on: the message is shown and the program ends with exit code 1.
struct StartError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Filled by parseArguments and read by run, which handles one task in a fixed order: password,
// create, rebuild, serve.
struct Arguments {
    server::ServerOptions options;
    bool demo = false;
    bool setPassword = false;
    // Separates a folder named by the operator from the default one, which may be created without
    // further options.
    bool dataGiven = false;
    bool rebuildTotals = false;
    std::vector<std::string> rebuildNames; // empty: every account set
    // Empty when --create was not given.
    std::string createName;
};

// Falls back to the current folder when the link to the running program cannot be read.
std::string programFolder()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// For lines read with getline, which drops the line feed but leaves the carriage return of a CRLF
// ending.
std::string withoutLineEnd(std::string line)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

int portFrom(const std::string& text)
{
    // Stays -1 when stoi throws, so text that is no number and numbers too large for an int end in
    // the same error as a port out of range.
    int port = -1;
    try {
        std::size_t used = 0;
        port = std::stoi(text, &used);
        // stoi stops at the first character it cannot use: "80x" gives 80 with used = 2 of 3, and
        // is refused here.
        if (used != text.size()) port = -1;
    } catch (...) {
    }
    if (port < 0 || port > 65535) throw StartError("端口号不正确：" + text);
    return port;
}

// Returns false when the program has already answered (--help).
bool parseArguments(int argc, char** argv, Arguments& a)
{
    // Set before the loop so that --data can override it.
    a.options.dataDir = (std::filesystem::path(programFolder()) / "data").string();
    a.options.logToStderr = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i past the value it returns, so the loop does not take the value for an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw StartError(arg + " 需要一个值\n" + kUsage);
            return argv[++i];
        };
        if (arg == "--data") { a.options.dataDir = value(); a.dataGiven = true; }
        else if (arg == "--port") a.options.port = portFrom(value());
        else if (arg == "--bind") a.options.bind = value();
        else if (arg == "--demo") a.demo = true;
        else if (arg == "--create") a.createName = value();
        else if (arg == "--auth-password-file") a.options.authPassword = server::rpc::AuthPassword::readFile(value());
        else if (arg == "--set-auth-password") a.setPassword = true;
        else if (arg == "--rebuild-daily-totals") {
            // The names run up to the next argument that starts with "--": "--rebuild-daily-totals
            // a b --port 9000" gives a and b. With none, the list stays empty and rebuildTotals
            // takes all the sets.
            a.rebuildTotals = true;
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) a.rebuildNames.push_back(argv[++i]);
        }
        else if (arg == "--help" || arg == "-h") { std::cout << kUsage; return false; }
        else throw StartError("未知的选项：" + arg + "\n" + kUsage);
    }
    // A folder that does not exist may be an unmounted disk: only a new shop, or the default folder, makes one.
    a.options.createDataDir = !a.rebuildTotals && (a.demo || !a.createName.empty() || !a.dataGiven);
    // Decided after the loop because the options may come in any order. "--data /mnt/shop" alone
    // fails if the folder is missing, but passes with --demo; a rebuild needs an existing folder
    // even when it is the default one.
    if (!a.options.createDataDir && !std::filesystem::is_directory(a.options.dataDir))
        throw StartError("数据文件夹 " + a.options.dataDir + " 不存在（它所在的磁盘是否已挂载？）；要新建请给出 --demo 或 --create NAME");
    // A name that cannot be used is refused before anything is made for it.
    if (!a.createName.empty() && !server::store::AccountRegistry::isValidName(a.createName))
        throw StartError(server::store::AccountRegistry::nameRule() + "：" + a.createName);
    return true;
}

// Needs no AppServer and opens no account set; it only writes the setting into the data folder.
int storePassword(const Arguments& a)
{
    std::string password;
    // At the end of input the text stays empty and is refused below, before anything is written.
    std::getline(std::cin, password);
    password = withoutLineEnd(password);
    if (password.empty()) throw StartError("身份验证密码不能为空；没有保存任何内容");
    // A missing folder gets this far only if parseArguments allowed its creation.
    if (!std::filesystem::is_directory(a.options.dataDir)) std::filesystem::create_directories(a.options.dataDir);
    server::rpc::AuthPassword::store(a.options.dataDir, password);
    std::cout << "身份验证密码已保存到 " << a.options.dataDir << "/server.conf\n";
    return 0;
}

int createAccountSet(server::AppServer& app, const std::string& name, const std::string& dataDir)
{
    // A name already registered counts as success, so the same --create can be repeated without
    // changing the set.
    if (app.accounts().exists(name)) {
        std::cout << "账套 " << name << " 已在 " << dataDir << " 中登记\n";
        return 0;
    }
    // The third value is true only when no account set is registered yet, that is, for the first
    // one.
    app.accounts().create({name, name, app.accounts().list().rows.empty(), ""});
    std::cout << "账套 " << name << " 已在 " << dataDir << " 中创建\n";
    return 0;
}

// Refills the day and month totals of the named account sets (all when none is named) from their ledgers.
int rebuildTotals(server::AppServer& app, const Arguments& a)
{
    std::vector<std::string> names = a.rebuildNames;
    // The first column of the list holds the name of each set.
    if (names.empty())
        for (const engine::Row& row : app.accounts().list().rows) names.push_back(std::get<std::string>(row.front()));
    for (const std::string& name : names) {
        server::store::AccountSet* set = app.accounts().find(name);
        // Stops at the first unknown name; the sets before it in the list have been rebuilt by
        // then.
        if (!set) throw StartError("账套 " + name + " 不存在");
        set->exclusive([](server::store::Database& db) { server::store::rebuildDailyTotals(db); });
        std::cout << "账套 " << name << " 的每日汇总已按台账重新计算\n";
    }
    return 0;
}

// Returns only after a stop signal; a failure to start leaves as an exception and becomes exit
// code 1 in main.
int serve(server::AppServer& app, const Arguments& a)
{
    if (!app.start()) throw StartError("无法在 " + app.listenAddress() + ":" + std::to_string(a.options.port) + " 上监听（端口已被占用或地址不可用）");
    // Prints the port in use, which differs from the option when that was 0; the error above can
    // only name the port asked for.
    std::cout << "Drovik_Wenb_Server listening on " << app.listenAddress() << ":" << app.port() << ", data in " << a.options.dataDir
              << std::endl;
    server::rpc::waitForStopSignal([&] {
        app.reopenLog();
        app.note("log reopened (SIGHUP)");
    });
    app.stop();
    return 0;
}

// A folder made for a start that then failed is taken away again: a refused --create leaves nothing.
class NewFolder {
public:
    // Must be made before anything can create the folder, because existence is looked up once,
    // here.
    explicit NewFolder(const std::string& dir) : dir_(dir), existed_(std::filesystem::exists(dir)) {}
    ~NewFolder()
    {
        if (existed_ || kept_) return;
        std::error_code ec;
        // The form with an error code does not throw, which matters in a destructor that may run
        // while another exception is on its way.
        std::filesystem::remove_all(dir_, ec);
    }
    void keep() { kept_ = true; }

private:
    std::string dir_;
    bool existed_;
    bool kept_ = false;
};

int run(int argc, char** argv)
{
    Arguments a;
    if (!parseArguments(argc, argv, a)) return 0;
    // Comes before NewFolder, so a folder created for the password is not removed again.
    if (a.setPassword) return storePassword(a);
    // Declared before app and therefore destroyed after it, so the server has closed its files
    // when a folder is taken away.
    NewFolder folder(a.options.dataDir);
    server::AppServer app(a.options);
    if (!a.createName.empty()) {
        // If this throws, keep is not reached and a folder that was new is removed with its
        // contents.
        const int code = createAccountSet(app, a.createName, a.options.dataDir);
        folder.keep();
        return code;
    }
    if (a.rebuildTotals) {
        // Called before the work, so a rebuild that fails never removes the folder.
        folder.keep();
        return rebuildTotals(app, a);
    }
    if (a.demo) app.ensureDemoAccountSet();
    // Comes after the demo set is made but before serving: a failed demo takes a new folder away,
    // while a port that cannot be bound leaves it in place.
    folder.keep();
    return serve(app, a);
}

} // namespace

int main(int argc, char** argv)
{
    // Everything the server creates (databases, their journals, the log, server.conf) is for its own user.
    ::umask(077);
    // Runs before either server is built and starts its threads.
    server::rpc::catchStopSignals();
    engine::keepFreedPacketMemory();
    engine::boundHeapArenas(4);
    // The switch is accepted at any position and has to be found first, because parseArguments
    // would refuse it as unknown. The catalogue branch reads the command line itself and returns
    // its own exit codes.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--catalogue") return server::catalogue::runCatalogueServer(argc, argv);
    // The last stop for errors from the application server, StartError included: the message goes
    // to stderr and the exit code is 1.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "Drovik_Wenb_Server: " << e.what() << "\n";
        return 1;
    }
}
