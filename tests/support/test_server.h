#pragma once
// A real application server for a test: fresh temporary data folder, ephemeral loopback port.
#include "server/app_server.h"
#include "server/store/account_sets.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>

namespace testing_support {

class TempFolder {
public:
    TempFolder()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("dk-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

class TestServer {
public:
    // Starts a server with one account set "shop" (the default set) unless told otherwise.
    explicit TestServer(bool withShop = true, int port = 0) : TestServer(std::make_shared<TempFolder>(), withShop, port) {}
    TestServer(std::shared_ptr<TempFolder> folder, bool withShop, int port) : TestServer(std::move(folder), withShop, port, nullptr) {}
    // The same with options changed first (time limits, connection limit, body limit...).
    using Configure = std::function<void(server::ServerOptions&)>;
    template <class F>
        requires std::is_invocable_v<F, server::ServerOptions&>
    explicit TestServer(F configure, bool withShop = true) : TestServer(std::make_shared<TempFolder>(), withShop, 0, Configure(configure))
    {
    }
    TestServer(std::shared_ptr<TempFolder> folder, bool withShop, int port, const Configure& configure) : folder_(std::move(folder))
    {
        server::ServerOptions options;
        options.dataDir = (folder_->path() / "data").string();
        options.bind = "127.0.0.1";
        options.port = port;
        // A test's data folder is thrown away afterwards: its commits need not reach the disk, which on a
        // busy machine costs tenths of a second a flush. The durability tests ask for the shipped mode.
        options.synchronous = "off";
        if (configure) configure(options);
        app_ = std::make_unique<server::AppServer>(options);
        if (withShop && !app_->accounts().exists("shop")) app_->accounts().create({"shop", "测试账套", true, ""});
        started_ = app_->start();
    }

    bool started() const { return started_; }
    int port() const { return app_->port(); }
    server::AppServer& app() { return *app_; }
    std::shared_ptr<TempFolder> folder() const { return folder_; }
    std::string dataDir() const { return (folder_->path() / "data").string(); }
    void stop() { app_->stop(); }

private:
    std::shared_ptr<TempFolder> folder_;
    std::unique_ptr<server::AppServer> app_;
    bool started_ = false;
};

} // namespace testing_support
