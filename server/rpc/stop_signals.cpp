/*
 * Signal handlers only set atomic flags, and a loop on the waiting thread polls them, so reopening
 * the log runs outside handler context.
 */
#include "server/rpc/stop_signals.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace server::rpc {

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<bool> reopenRequested{false};

void onStop(int) { stopRequested = true; }
void onHangUp(int) { reopenRequested = true; }

void install(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Without this, a signal could make a blocking read fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

void catchStopSignals()
{
    install(SIGINT, onStop);
    install(SIGTERM, onStop);
    install(SIGHUP, onHangUp);
}

void waitForStopSignal(const std::function<void()>& reopenLog)
{
    catchStopSignals();
    while (!stopRequested) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The flag is cleared before the call, so a SIGHUP arriving during reopenLog is handled
        // next round.
        if (reopenRequested.exchange(false) && reopenLog) reopenLog();
    }
}

} // namespace server::rpc
