#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace core {

// The save files' cipher: AES-128 in CBC mode with zero padding, wrapped in standard Base64.
//
// Key and initialisation vector are settings, each 16 bytes given as Base64 text. They come from
// the environment variables BRIGHTBRUSH_CRYPT_KEY and BRIGHTBRUSH_CRYPT_IV when set, else from
// Configure, else the built-in defaults. Every device that exchanges save text must use the same
// pair, so the defaults are the values all shipped builds agree on. A malformed setting makes
// every call fail with an error naming the setting; the values themselves are never logged.
class Crypt {
public:
    static constexpr std::string_view DefaultKey = "Zu3Ek8VrJt6GhW0pMa5SfQ==";
    static constexpr std::string_view DefaultIV = "Qm7Tz2LwXc9PbN4yHs1KdA==";
    static constexpr size_t BlockSize = 16;

    // Replaces the settings for this process (the environment still wins). Empty texts restore
    // the defaults.
    static void Configure(std::string keyBase64, std::string ivBase64);
    // Whether the key and IV in force are usable: the error names the environment variable or
    // setting that is not 16 bytes of Base64, so that a start can refuse it before any save.
    static platform::Status Check();

    // UTF-8 bytes, zero-padded to a whole number of blocks (nothing added when already whole),
    // encrypted, Base64.
    static platform::Result<std::string> Encrypt(std::string_view plainText);
    // Base64 (white space skipped), decrypted. The zero padding is left in place.
    static platform::Result<std::string> Decrypt(std::string_view base64Text);

    static std::string EncodeBase64(const uint8_t* data, size_t size);
    // Strict RFC 4648 with "=" padding; white space (space, tab, CR, LF) is skipped.
    static platform::Result<std::vector<uint8_t>> DecodeBase64(std::string_view text);
};

}  // namespace core
