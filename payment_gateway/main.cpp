// Drovik_Pay_Gateway: the local payment gateway (see README.md beside this file).
#include "payment_gateway/gateway_service.h"

#include <pthread.h>
#include <signal.h>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void PayGatewayUsage()
{
    std::cout << "Drovik_Pay_Gateway [options]\n"
                 "  --bind ADDR       address to listen on (127.0.0.1)\n"
                 "  --port N          port (9910)\n"
                 "  --record FILE     append every charge taken to FILE, one JSON line each\n"
                 "  --mode MODE       pay (default), refuse (every charge fails) or drop (charges are taken,\n"
                 "                    the answer is lost)\n"
                 "  --delay-ms N      every answer waits N milliseconds\n";
}

} // namespace

// Options are read first, then the stop signals are blocked, the service is started and this
// thread sleeps until one of them arrives. The exit code is 0 after a stop signal or --help, 1
// when the service cannot start and 2 for bad options.
int main(int argc, char** argv)
{
    payment_gateway::TPayGatewayOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current one and moves i onto it, so the loop's own ++i
        // lands on the next option. With "--port 9911" as the first two arguments, i goes from 1
        // to 2 here and to 3 in the loop.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--bind") options.bind = value();
        else if (arg == "--port") options.port = std::atoi(value().c_str());
        else if (arg == "--record") options.recordFile = value();
        else if (arg == "--delay-ms") options.delayMs = std::atoi(value().c_str());
        else if (arg == "--mode") {
            const std::string mode = value();
            if (mode == "pay") options.mode = payment_gateway::TPayMode::Pay;
            else if (mode == "refuse") options.mode = payment_gateway::TPayMode::Refuse;
            else if (mode == "drop") options.mode = payment_gateway::TPayMode::Drop;
            else {
                PayGatewayUsage();
                return 2;
            }
        } else {
            PayGatewayUsage();
            return arg == "--help" ? 0 : 2;
        }
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before Start(): a new thread inherits the signal mask of its creator, so threads
    // started later leave these signals to sigwait. One that arrives early stays pending instead
    // of ending the process without Stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    payment_gateway::TPayGatewayService service(options);
    if (!service.Start()) {
        std::cerr << "cannot listen on " << options.bind << ":" << options.port << "\n";
        return 1;
    }
    // std::endl flushes, so a program reading this output through a pipe sees the line while the
    // gateway is still running.
    std::cout << "payment gateway on " << options.bind << ":" << service.Port() << std::endl;
    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.Stop();
    return 0;
}
