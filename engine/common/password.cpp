#include "engine/common/password.h"

#include <sodium.h>
#include <stdexcept>

namespace engine {

namespace {
void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium failed to start");
}
} // namespace

std::string hashPassword(const std::string& password)
{
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login check costs a fraction of a second, not seconds.
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool verifyPassword(const std::string& password, const std::string& storedHash)
{
    ensureSodium();
    if (storedHash.empty() || storedHash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

void wipe(std::string& secret)
{
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace engine
