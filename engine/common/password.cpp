/*
 * Hashes and checks passwords through libsodium, starting the library before either. The cost set
 * by SetPasswordHashCost is shared by the whole process and affects new hashes alone: a stored
 * hash carries its own salt and limits, and the check runs with those.
 */
#include "engine/common/password.h"

#include <atomic>
#include <sodium.h>
#include <stdexcept>

namespace engine {

namespace {
void ensureSodium()
{
    // The static runs sodium_init once, even when threads arrive together; a failure is
    // remembered, so later calls throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium failed to start");
}

std::atomic<PasswordHashCost> hashCost{PasswordHashCost::Interactive};
} // namespace

void SetPasswordHashCost(PasswordHashCost cost) { hashCost = cost; }
PasswordHashCost CurrentPasswordHashCost() { return hashCost; }

std::string hashPassword(const std::string& password)
{
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login check costs a fraction of a second, not seconds.
    const bool minimal = hashCost == PasswordHashCost::TestMinimum;
    const unsigned long long ops = minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool verifyPassword(const std::string& password, const std::string& storedHash)
{
    ensureSodium();
    // crypto_pwhash_STRBYTES counts the ending zero, so a text that long cannot be a valid hash.
    if (storedHash.empty() || storedHash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

void wipe(std::string& secret)
{
    // Must come before clear(), which need not overwrite the characters; sodium_memzero is not
    // optimised away as a plain memset may be.
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace engine
