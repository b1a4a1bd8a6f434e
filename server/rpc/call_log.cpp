#include "server/rpc/call_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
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
} // namespace

CallLog::CallLog(const std::string& path, bool echoToStderr) : out_(path, std::ios::app), echo_(echoToStderr) {}

void CallLog::call(const std::string& clientId, const std::string& accountSet, const std::string& method,
                   const std::string& result, double milliseconds)
{
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1fms", milliseconds);
    write(nowText() + " client=" + clientId + " set=" + (accountSet.empty() ? "-" : accountSet) + " method=" + method +
          " result=" + result + " " + duration);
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
