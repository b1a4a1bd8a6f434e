#pragma once
// Keeps refused requests from flooding the log and from guessing the password: per address, a
// refusal is logged at most once a second (with the count of those left out), and after ten wrong
// passwords within a minute the address is answered 429 for a minute.
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace server::rpc {

class RefusalGuard {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kWrongPasswordsAllowed = 10;
    static constexpr std::chrono::seconds kWindow{60};
    static constexpr std::chrono::seconds kLockout{60};

    // True while the address is locked out.
    bool lockedOut(const std::string& address, Clock::time_point now = Clock::now());
    // Counts a wrong password. When this refusal may be logged, returns how many earlier ones were left
    // out of the log since the last logged one; otherwise nothing.
    std::optional<int> wrongPassword(const std::string& address, Clock::time_point now = Clock::now());
    // The same for any other refusal that is logged.
    std::optional<int> refused(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Entry {
        Clock::time_point windowStart{};
        int wrongInWindow = 0;
        Clock::time_point lockedUntil{};
        Clock::time_point lastLogged{};
        bool everLogged = false;
        int unlogged = 0;
        Clock::time_point lastSeen{};
    };
    std::optional<int> mayLog(Entry& e, Clock::time_point now);
    void forgetOld(Clock::time_point now);

    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

} // namespace server::rpc
