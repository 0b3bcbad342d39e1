#pragma once
// The verifier kept in the map's password field in place of a password:
// length 12, four random salt bytes, then the first eight bytes of
// PBKDF2-HMAC-SHA256 of the password (CP1251 bytes) with that salt.

#include <string>
#include <string_view>

constexpr int PASSWORD_SALT_SIZE = 4;
constexpr int PASSWORD_HASH_SIZE = 8;
constexpr int PASSWORD_VERIFIER_SIZE = PASSWORD_SALT_SIZE + PASSWORD_HASH_SIZE;
constexpr int PASSWORD_ITERATIONS = 20000;

// Twelve bytes: a fresh salt and the hash.
std::string MakePasswordVerifier(const std::string& password);
// The hash of the password with the verifier's salt equals the verifier's.
bool VerifyPassword(std::string_view verifier, const std::string& password);
// PBKDF2-HMAC-SHA256, `length` bytes.
std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations, int length);
