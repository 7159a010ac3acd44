#pragma once

#include <string>
#include <string_view>

namespace server {

// Random values and hashes for accounts and transfers, from OpenSSL's generator.
namespace Secrets {

// `count` uniformly random decimal digits.
std::string RandomDigits(size_t count);
// 32 random bytes as hex: a bearer token.
std::string RandomToken();
std::string Sha256Hex(std::string_view text);
// PBKDF2-HMAC-SHA256 of a password with its salt, as hex. Slow on purpose, so a stolen
// database does not give up six-digit passwords at once.
std::string HashPassword(std::string_view password, std::string_view salt);
// Compares without an early exit, so timing does not tell how much of a secret matched.
bool Equal(std::string_view a, std::string_view b);

}  // namespace Secrets
}  // namespace server
