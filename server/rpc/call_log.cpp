#include "server/rpc/call_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

namespace server::rpc {

namespace {
std::string nowText()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}
// Creates the log readable by the server's user only before it is first opened.
std::string privateFile(const std::string& path)
{
    if (!std::filesystem::exists(path)) {
        std::ofstream(path, std::ios::app).close();
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    }
    return path;
}

} // namespace

std::string loggable(const std::string& text, std::size_t limit)
{
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size() && characters < limit; ++characters) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            ++i;
            continue;
        }
        std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        out.append(text, i, n);
        i += n;
    }
    return out;
}

CallLog::CallLog(const std::string& path, bool echoToStderr) : out_(privateFile(path), std::ios::app), echo_(echoToStderr) {}

void CallLog::call(const std::string& clientId, const std::string& accountSet, const std::string& method,
                   const std::string& result, double milliseconds)
{
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1fms", milliseconds);
    write(nowText() + " client=" + loggable(clientId) + " set=" + (accountSet.empty() ? "-" : loggable(accountSet)) +
          " method=" + loggable(method) + " result=" + loggable(result, 200) + " " + duration);
}

void CallLog::note(const std::string& text) { write(nowText() + " " + text); }

void CallLog::write(const std::string& line)
{
    std::lock_guard lock(mutex_);
    out_ << line << '\n';
    out_.flush();
    if (echo_) std::cerr << line << '\n';
}

} // namespace server::rpc
