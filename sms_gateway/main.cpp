// Drovik_Sms_Gateway: the local text-message gateway (see README.md beside this file).
#include "sms_gateway/gateway_service.h"

#include <pthread.h>
#include <signal.h>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void Usage()
{
    std::cout << "Drovik_Sms_Gateway [options]\n"
                 "  --bind ADDR          address to listen on (127.0.0.1)\n"
                 "  --port N             port (9902)\n"
                 "  --accounts FILE      the accounts file (required)\n"
                 "  --record FILE        append every message sent to FILE, one JSON line each\n"
                 "  --fail-code N        answer every send with code N and send nothing\n"
                 "  --ban WORD           refuse texts containing WORD (repeatable)\n"
                 "  --refuse PREFIX      refuse numbers starting with PREFIX (repeatable)\n"
                 "  --add-account NAME   add or replace an account: its password is read from standard\n"
                 "                       input, --points N gives its points (1000); then the program ends\n";
}

} // namespace

int main(int argc, char** argv)
{
    sms_gateway::TGatewayOptions options;
    std::string addAccount;
    int points = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read it as an option itself: with --port at 1 and 9000 at 2 it returns argv[2], and the
        // next turn starts at 3. An option in last place ends the program with code 2.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--bind") options.bind = value();
        else if (arg == "--port") options.port = std::atoi(value().c_str());
        else if (arg == "--accounts") options.accountsFile = value();
        else if (arg == "--record") options.recordFile = value();
        else if (arg == "--fail-code") options.failSendCode = std::atoi(value().c_str());
        else if (arg == "--ban") options.bannedWords.push_back(value());
        else if (arg == "--refuse") options.refusedPrefixes.push_back(value());
        else if (arg == "--add-account") addAccount = value();
        else if (arg == "--points") points = std::atoi(value().c_str());
        else {
            // --help ends here as well as an unknown argument; the exit code tells them apart, 0
            // against 2.
            Usage();
            return arg == "--help" ? 0 : 2;
        }
    }
    // Checked before the service is built, because serving and --add-account both go through it.
    if (options.accountsFile.empty()) {
        Usage();
        return 2;
    }
    sms_gateway::TSmsGatewayService service(options);
    if (!addAccount.empty()) {
        // One line is the password, without its line break; empty input leaves it empty. This path
        // returns before the signals are blocked and Start is called.
        std::string password;
        std::getline(std::cin, password);
        service.AddAccount(addAccount, password, points);
        return 0;
    }
    // The serving thread inherits the blocked signals; this thread waits for them and stops it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // sigwait needs the signals blocked: at their default action either one would end the process
    // at once and Stop would not run. The mask must be set before Start, as a thread takes the
    // mask its creator has at that moment.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    if (!service.Start()) {
        std::cerr << "cannot listen on " << options.bind << ":" << options.port << "\n";
        return 1;
    }
    // The port is asked of the service after Start, not taken from the options; std::endl flushes,
    // so a reader on a pipe sees the line at once.
    std::cout << "text-message gateway on " << options.bind << ":" << service.Port() << std::endl;
    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.Stop();
    return 0;
}
