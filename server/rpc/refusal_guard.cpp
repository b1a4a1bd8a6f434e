/*
 * Keeps one entry per address, holding both its wrong-password count and its log throttle. The
 * public methods take the mutex; mayLog() and forgetOld() rely on the caller holding it.
 */
#include "server/rpc/refusal_guard.h"

namespace server::rpc {

bool RefusalGuard::lockedOut(const std::string& address, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    // find() rather than operator[], so asking adds no entry.
    return it != entries_.end() && now < it->second.lockedUntil;
}

std::optional<int> RefusalGuard::wrongPassword(const std::string& address, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    forgetOld(now);
    Entry& e = entries_[address];
    e.lastSeen = now;
    // The window is fixed from its first wrong password, not sliding. A zero count means a new
    // entry or one just locked.
    if (e.wrongInWindow == 0 || now - e.windowStart > kWindow) {
        e.windowStart = now;
        e.wrongInWindow = 0;
    }
    if (++e.wrongInWindow >= kWrongPasswordsAllowed) {
        e.lockedUntil = now + kLockout;
        e.wrongInWindow = 0;
    }
    return mayLog(e, now);
}

std::optional<int> RefusalGuard::refused(const std::string& address, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    forgetOld(now);
    Entry& e = entries_[address];
    e.lastSeen = now;
    return mayLog(e, now);
}

std::optional<int> RefusalGuard::mayLog(Entry& e, Clock::time_point now)
{
    if (e.everLogged && now - e.lastLogged < std::chrono::seconds(1)) {
        ++e.unlogged;
        return std::nullopt;
    }
    // Refusals at 0, 0.3, 0.6 and 1.0 s give 0, nothing, nothing, then 2.
    int left = e.unlogged;
    e.unlogged = 0;
    e.everLogged = true;
    e.lastLogged = now;
    return left;
}

// Addresses quiet for longer than the lockout are forgotten, so the table stays small.
void RefusalGuard::forgetOld(Clock::time_point now)
{
    // Below 1024 entries the full scan is skipped.
    if (entries_.size() < 1024) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (now - it->second.lastSeen > kWindow + kLockout && now >= it->second.lockedUntil) it = entries_.erase(it);
        else ++it;
    }
}

} // namespace server::rpc
