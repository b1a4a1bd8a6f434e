#pragma once
// Operator passwords are kept only as Argon2id hashes (libsodium's crypto_pwhash_str).
#include <string>

namespace engine {

std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& password, const std::string& storedHash);
// Wipes a password held in memory once it has been checked.
void wipe(std::string& secret);

} // namespace engine
