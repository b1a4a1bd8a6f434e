#pragma once
// The settings of a data folder's server.conf beside the authentication password's hash:
//   statement_time_limit_seconds=60   a call's statements are ended after this (0: no limit)
//   result_limit_mb=256               a query's result, and any one value, may not grow larger
//   synchronous=full                  what a commit waits for (off, normal, full, extra)
//   max_connections=4096              connections beyond this are answered 503
//   (and the limits of memory and time listed in defaultText())
#include "server/store/database.h"

#include <cstdint>
#include <string>

namespace server::rpc {

struct ServerSettings {
    store::ConnectionSettings connections;
    int maxConnections = 4096;
    int maxConnectionsPerAddress = 256;
    std::uint64_t maxRequestBytes = 64ull * 1024 * 1024;
    std::uint64_t unreadAnswerBytes = 1024ull * 1024 * 1024;
    std::uint64_t sqliteHeapBytes = 2048ull * 1024 * 1024;
    std::uint64_t bodyMinBytesPerSecond = 64 * 1024;
    // Rows a packet sent in may hold: far above any real document, so that no call holds the writer long.
    std::uint64_t maxPacketRows = 20'000;

    // Reads DIR/server.conf; a missing file or key keeps the default. Throws std::runtime_error naming
    // the file and the line when a value is not usable.
    static ServerSettings load(const std::string& dataDir);
    // The lines a new server.conf starts with.
    static std::string defaultText();
};

std::string serverConfPath(const std::string& dataDir);

} // namespace server::rpc
