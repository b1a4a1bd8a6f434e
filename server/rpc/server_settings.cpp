/*
 * Reads the server.conf of a data folder into a ServerSettings, one key=value per line. load()
 * starts from a default-constructed object and overwrites a field for each key it recognises, so a
 * missing file or key leaves the default in force. Numbers go through wholeNumber(), which checks
 * the range in the file's own unit before load() scales it to bytes or seconds. A bad value for a
 * known key throws with its path, line and key, and no settings are returned.
 */
#include "server/rpc/server_settings.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace server::rpc {

namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

// Accepts value only if the whole of it is a number within low..high, both included. where opens
// the error text.
long long wholeNumber(const std::string& value, long long low, long long high, const std::string& where)
{
    std::size_t used = 0;
    long long n = 0;
    try {
        n = std::stoll(value, &used);
    } catch (...) {
        // Text that is no number, or one too big for long long, ends in the same range message as
        // any other bad value.
        used = 0;
    }
    // stoll stops at the first character it cannot use: "64MB" parses as 64 with used at 2 of 4
    // characters, and is rejected here.
    if (used == 0 || used != value.size() || n < low || n > high)
        throw std::runtime_error(where + "：应为" + std::to_string(low) + "到" + std::to_string(high) + "之间的整数");
    return n;
}

std::string trimmed(const std::string& s)
{
    // The \r matters for files saved with Windows line ends, where getline may leave it on the
    // value and wholeNumber() would then refuse it.
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

} // namespace

std::string serverConfPath(const std::string& dataDir) { return (std::filesystem::path(dataDir) / "server.conf").string(); }

// Each key here has a branch in load(), and the two must be changed together, since load() ignores
// an unknown key without an error. Editing a number here does not alter what applies when the file
// is absent.
std::string ServerSettings::defaultText()
{
    return "# Settings of the application server for this data folder.\n"
           "statement_time_limit_seconds=60\n"
           "result_limit_mb=256\n"
           "synchronous=full\n"
           "max_connections=4096\n"
           "max_connections_per_address=256\n"
           "max_request_mb=64\n"
           "sql_text_limit_kb=1024\n"
           "sql_write_time_limit_seconds=10\n"
           "unread_answers_mb=1024\n"
           "sqlite_heap_limit_mb=2048\n"
           "body_min_rate_kb=64\n"
           "max_packet_rows=20000\n"
           "tool_step_rows=2000\n";
}

ServerSettings ServerSettings::load(const std::string& dataDir)
{
    ServerSettings settings;
    const std::string path = serverConfPath(dataDir);
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the one an editor shows.
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        // A line without "=" is ignored, not refused. A "#" starts a comment only at the head of a
        // line; after a number it makes the value invalid.
        if (eq == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, eq));
        const std::string value = trimmed(line.substr(eq + 1));
        const std::string where = path + " 第" + std::to_string(number) + "行（" + key + "）";
        // When a key is repeated, the last line wins. Sizes are widened to 64 bits before scaling:
        // 4096 MB is 4294967296 bytes, one more than 32 bits can hold.
        if (key == "statement_time_limit_seconds")
            settings.connections.statementTimeLimit = std::chrono::seconds(wholeNumber(value, 0, 86400, where));
        else if (key == "result_limit_mb")
            settings.connections.resultLimitBytes = static_cast<std::uint64_t>(wholeNumber(value, 1, 4096, where)) * kMegabyte;
        else if (key == "max_connections")
            settings.maxConnections = static_cast<int>(wholeNumber(value, 1, 1'000'000, where));
        else if (key == "max_connections_per_address")
            settings.maxConnectionsPerAddress = static_cast<int>(wholeNumber(value, 1, 1'000'000, where));
        else if (key == "max_request_mb")
            settings.maxRequestBytes = static_cast<std::uint64_t>(wholeNumber(value, 1, 4096, where)) * kMegabyte;
        else if (key == "sql_text_limit_kb")
            settings.connections.sqlTextLimitBytes = static_cast<std::uint64_t>(wholeNumber(value, 1, 1024 * 1024, where)) * 1024;
        else if (key == "sql_write_time_limit_seconds")
            settings.connections.sqlWriteTimeLimit = std::chrono::seconds(wholeNumber(value, 0, 86400, where));
        else if (key == "unread_answers_mb")
            settings.unreadAnswerBytes = static_cast<std::uint64_t>(wholeNumber(value, 1, 1024 * 1024, where)) * kMegabyte;
        else if (key == "sqlite_heap_limit_mb")
            settings.sqliteHeapBytes = static_cast<std::uint64_t>(wholeNumber(value, 0, 1024 * 1024, where)) * kMegabyte;
        else if (key == "body_min_rate_kb")
            settings.bodyMinBytesPerSecond = static_cast<std::uint64_t>(wholeNumber(value, 1, 1024 * 1024, where)) * 1024;
        else if (key == "max_packet_rows")
            settings.maxPacketRows = static_cast<std::uint64_t>(wholeNumber(value, 1, 100'000'000, where));
        else if (key == "tool_step_rows")
            settings.connections.toolStepRows = static_cast<std::uint32_t>(wholeNumber(value, 1, 10'000'000, where));
        else if (key == "synchronous") {
            // Matched exactly, so "FULL" is refused.
            if (value != "off" && value != "normal" && value != "full" && value != "extra")
                throw std::runtime_error(where + "：应为 off、normal、full 或 extra");
            settings.connections.synchronous = value;
        }
    }
    return settings;
}

} // namespace server::rpc
