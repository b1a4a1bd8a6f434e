#pragma once
// Operator passwords are kept only as Argon2id hashes (libsodium's crypto_pwhash_str).
#include <string>

namespace engine {

std::string hashPassword(const std::string& password);
// Test suites hash with the smallest cost libsodium allows, so that the thousands of operators and
// members their fixtures create do not each cost a tenth of a second; the tests of hashing itself switch
// back. Programs never call this: they always hash at the interactive cost.
enum class PasswordHashCost { Interactive, TestMinimum };
void SetPasswordHashCost(PasswordHashCost cost);
PasswordHashCost CurrentPasswordHashCost();
bool verifyPassword(const std::string& password, const std::string& storedHash);
// Wipes a password held in memory once it has been checked.
void wipe(std::string& secret);

} // namespace engine
