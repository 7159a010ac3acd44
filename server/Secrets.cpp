/*
 * Makes random digits and tokens, and turns secrets into lowercase hex digests. Both random
 * functions draw through Fill, which throws when no bytes come, so their callers must be ready for
 * an exception.
 */
#include "server/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace server::Secrets {
namespace {

// The count is not stored in the hash, so changing it makes every password hash already saved stop
// matching.
constexpr int PasswordIterations = 20'000;

// Writes the high half of a byte first: 0x3f becomes "3f".
std::string Hex(const unsigned char* bytes, size_t size) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) hex += {Digits[bytes[i] >> 4], Digits[bytes[i] & 15]};
    return hex;
}

void Fill(unsigned char* bytes, size_t size) {
    // Without entropy there is no safe answer; the request fails instead of handing out a
    // guessable id or token.
    if (RAND_bytes(bytes, static_cast<int>(size)) != 1) throw std::runtime_error("no random bytes available");
}

}  // namespace

// Draws 32 bytes a round and goes again if rejection left too few digits. Byte 137 gives 7;
// keeping 250 to 255 would favour 0 to 5.
std::string RandomDigits(size_t count) {
    std::string digits;
    while (digits.size() < count) {
        unsigned char bytes[32];
        Fill(bytes, sizeof bytes);
        // 250 is the largest multiple of 10 below 256: rejecting above it keeps digits uniform.
        for (unsigned char byte : bytes)
            if (byte < 250 && digits.size() < count) digits += static_cast<char>('0' + byte % 10);
    }
    return digits;
}

std::string RandomToken() {
    unsigned char bytes[32];
    Fill(bytes, sizeof bytes);
    return Hex(bytes, sizeof bytes);
}

// SHA-256 fills 32 bytes of the buffer, so the result is 64 characters.
std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    return Hex(digest, length);
}

std::string HashPassword(std::string_view password, std::string_view salt) {
    unsigned char key[32];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                      PasswordIterations, EVP_sha256(), sizeof key, key);
    return Hex(key, sizeof key);
}

// A length mismatch answers at once, so only the contents are compared in constant time. The
// hashes made here have fixed lengths, which tell nothing.
bool Equal(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server::Secrets
