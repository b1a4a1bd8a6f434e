#pragma once
// One line per call: time, client id, account set, method, result, duration. Never parameters.
// Text that comes from a client is cut to 64 characters with its control characters and every byte
// that is not well-formed UTF-8 escaped, so a line can neither grow without bound nor forge the next one.
#include <deque>
#include <mutex>
#include <string>

namespace server::rpc {

// `text` cut to `limit` characters (UTF-8), with control characters, backslashes and bytes that are
// not part of a well-formed UTF-8 sequence written as \xNN.
std::string loggable(const std::string& text, std::size_t limit = 64);

class CallLog {
public:
    // Opens (creating, for the server's user only) the log; throws std::runtime_error when it cannot,
    // or when the path is a symbolic link (its lines would go elsewhere).
    explicit CallLog(const std::string& path, bool echoToStderr);
    ~CallLog();
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    void call(const std::string& clientId, const std::string& accountSet, const std::string& method,
              const std::string& result, double milliseconds);
    void note(const std::string& text);
    // Opens the file anew at its path (after it was moved away by a log rotation).
    void reopen();

private:
    void write(const std::string& line);
    bool writeAll(const std::string& text);
    void openFile(bool atStart);

    std::mutex mutex_;
    std::string path_;
    int fd_ = -1;
    std::deque<std::string> unwritten_; // lines a failed write left, written first once the disk takes them
    std::size_t unwrittenBytes_ = 0;
    std::size_t dropped_ = 0;
    bool echo_;
};

} // namespace server::rpc
