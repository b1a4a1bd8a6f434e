#pragma once
// The settings of a data folder's server.conf beside the authentication password's hash:
//   statement_time_limit_seconds=60   a call's statements are ended after this (0: no limit)
//   result_limit_mb=256               a query's result, and any one value, may not grow larger
//   synchronous=full                  what a commit waits for (off, normal, full, extra)
//   max_connections=4096              connections beyond this are answered 503
#include "server/store/database.h"

#include <string>

namespace server::rpc {

struct ServerSettings {
    store::ConnectionSettings connections;
    int maxConnections = 4096;

    // Reads DIR/server.conf; a missing file or key keeps the default. Throws std::runtime_error naming
    // the file and the line when a value is not usable.
    static ServerSettings load(const std::string& dataDir);
    // The lines a new server.conf starts with.
    static std::string defaultText();
};

std::string serverConfPath(const std::string& dataDir);

} // namespace server::rpc
