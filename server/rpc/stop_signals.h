#pragma once
// The one way both servers (the application server and the catalogue server) run until they are told
// to stop: SIGTERM or SIGINT end the wait, SIGHUP asks for the log to be opened anew (as a daemon's log
// rotation expects), and never ends the program uncleanly.
#include <functional>

namespace server::rpc {

// Takes the three signals over; called first thing, so that one arriving during the start is kept too.
void catchStopSignals();
// Waits for SIGTERM or SIGINT (returns at once when one came already), calling `reopenLog` on the
// waiting thread for each SIGHUP meanwhile.
void waitForStopSignal(const std::function<void()>& reopenLog);

} // namespace server::rpc
