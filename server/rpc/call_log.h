#pragma once
// One line per call: time, client id, account set, method, result, duration. Never parameters.
// Text that comes from a client is cut to 64 characters with its control characters escaped, so a
// line can neither grow without bound nor forge the next one.
#include <fstream>
#include <mutex>
#include <string>

namespace server::rpc {

// `text` cut to `limit` characters (UTF-8), with control characters and backslashes written as \xNN.
std::string loggable(const std::string& text, std::size_t limit = 64);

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
