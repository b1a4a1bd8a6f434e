#include "server/rpc/call_log.h"

#include "engine/common/utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <stdexcept>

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

void appendEscaped(std::string& out, unsigned char c)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    out += escaped;
}

// Lines kept while the disk refuses them, at most this much; older ones beyond it are counted only.
constexpr std::size_t kUnwrittenLimit = 1 << 20;

} // namespace

std::string loggable(const std::string& text, std::size_t limit)
{
    std::string out;
    std::size_t characters = 0;
    const std::string_view all(text);
    for (std::size_t i = 0; i < text.size() && characters < limit; ++characters) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = engine::utf8SequenceLength(all.substr(i));
        const bool control = n == 1 && (c < 0x20 || c == 0x7F || c == '\\');
        // A C1 control (U+0080..U+009F) is a control character too.
        const bool c1 = n == 2 && engine::utf8CodePoint(all.substr(i, 2)) < 0xA0;
        if (n == 0 || control || c1) {
            for (std::size_t k = 0; k < std::max<std::size_t>(n, 1); ++k) appendEscaped(out, static_cast<unsigned char>(text[i + k]));
            i += std::max<std::size_t>(n, 1);
            continue;
        }
        out.append(text, i, n);
        i += n;
    }
    return out;
}

CallLog::CallLog(const std::string& path, bool echoToStderr) : path_(path), echo_(echoToStderr) { openFile(true); }

CallLog::~CallLog()
{
    if (fd_ >= 0) ::close(fd_);
}

// Never through a symbolic link: the log is the server's own file, readable by its user only.
void CallLog::openFile(bool atStart)
{
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (!atStart) return; // tried again at the next line
        if (errno == ELOOP) throw std::runtime_error("日志文件 " + path_ + " 是符号链接，服务器不会写入它；请换成普通文件后再启动");
        throw std::runtime_error("无法打开日志文件 " + path_);
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

void CallLog::call(const std::string& clientId, const std::string& accountSet, const std::string& method,
                   const std::string& result, double milliseconds)
{
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1fms", milliseconds);
    write(nowText() + " client=" + loggable(clientId) + " set=" + (accountSet.empty() ? "-" : loggable(accountSet)) +
          " method=" + loggable(method) + " result=" + loggable(result, 200) + " " + duration);
}

void CallLog::note(const std::string& text) { write(nowText() + " " + text); }

void CallLog::reopen()
{
    std::lock_guard lock(mutex_);
    openFile(false);
}

bool CallLog::writeAll(const std::string& text)
{
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A line the disk does not take waits with the others; the next line first opens the file again
// (it may have been cut or replaced meanwhile) and writes what waited.
void CallLog::write(const std::string& line)
{
    std::lock_guard lock(mutex_);
    if (echo_) std::cerr << line << '\n';
    unwritten_.push_back(line + '\n');
    unwrittenBytes_ += line.size() + 1;
    if (unwritten_.size() > 1) openFile(false);
    if (dropped_ > 0 && writeAll(nowText() + " " + std::to_string(dropped_) + " log lines were lost while the disk refused them\n"))
        dropped_ = 0;
    while (!unwritten_.empty() && writeAll(unwritten_.front())) {
        unwrittenBytes_ -= unwritten_.front().size();
        unwritten_.pop_front();
    }
    while (unwrittenBytes_ > kUnwrittenLimit && !unwritten_.empty()) {
        unwrittenBytes_ -= unwritten_.front().size();
        unwritten_.pop_front();
        ++dropped_;
    }
}

} // namespace server::rpc
