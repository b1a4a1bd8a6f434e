#pragma once
// One line per call: time, client id, account set, method, result, duration. Never parameters.
#include <fstream>
#include <mutex>
#include <string>

namespace server::rpc {

class CallLog {
public:
    explicit CallLog(const std::string& path, bool echoToStderr);
    void call(const std::string& clientId, const std::string& accountSet, const std::string& method,
              const std::string& result, double milliseconds);
    void note(const std::string& text);

private:
    void write(const std::string& line);
    std::mutex mutex_;
    std::ofstream out_;
    bool echo_;
};

} // namespace server::rpc
