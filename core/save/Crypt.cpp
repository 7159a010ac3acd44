/*
 * Encrypts text to Base64 and back through OpenSSL. Encrypt pads, runs the cipher and encodes;
 * Decrypt takes the steps in reverse but leaves the zeros for the caller. Both go through
 * RunCipher, which works out the key and IV afresh on each call, so a change made by Configure
 * counts from the next call. The configured pair is shared state, kept under a mutex. Text written
 * under one pair needs the same pair to be read.
 */
#include "core/save/Crypt.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace core {
namespace {

struct Settings {
    std::string key{Crypt::DefaultKey};
    std::string iv{Crypt::DefaultIV};
};

std::mutex settingsMutex;
Settings configured;

struct KeyMaterial {
    uint8_t key[Crypt::BlockSize];
    uint8_t iv[Crypt::BlockSize];
};

// The array reference fixes the size at 16, so the length must be checked before the copy. The
// error carries the setting's name and not its value, which keeps keys out of messages.
platform::Status DecodeSetting(const std::string& name, const std::string& base64, uint8_t (&out)[Crypt::BlockSize]) {
    platform::Result<std::vector<uint8_t>> bytes = Crypt::DecodeBase64(base64);
    if (!bytes || bytes->size() != Crypt::BlockSize) return platform::Error{name + " is not 16 bytes of Base64"};
    std::copy(bytes->begin(), bytes->end(), out);
    return {};
}

platform::Result<KeyMaterial> CurrentKeys() {
    Settings settings;
    {
        // The lock covers only this copy, so a concurrent Configure is seen either wholly or not
        // at all, and decoding runs unlocked.
        std::lock_guard lock(settingsMutex);
        settings = configured;
    }
    // The error names where the bad value came from, which is what the user has to mend.
    std::string keyName = "the setting Crypt.Key";
    std::string ivName = "the setting Crypt.IV";
    // An empty variable counts as unset. Key and IV are chosen separately, so one may come from
    // the environment and the other from Configure.
    if (const char* key = std::getenv("BRIGHTBRUSH_CRYPT_KEY"); key && *key) {
        settings.key = key;
        keyName = "BRIGHTBRUSH_CRYPT_KEY";
    }
    if (const char* iv = std::getenv("BRIGHTBRUSH_CRYPT_IV"); iv && *iv) {
        settings.iv = iv;
        ivName = "BRIGHTBRUSH_CRYPT_IV";
    }
    KeyMaterial keys{};
    TRY(DecodeSetting(keyName, settings.key, keys.key));
    TRY(DecodeSetting(ivName, settings.iv, keys.iv));
    return keys;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One transform per call, set up with padding off: the zero padding is ours.
platform::Result<std::vector<uint8_t>> RunCipher(const uint8_t* input, size_t size, bool encrypt) {
    const KeyMaterial keys = TRY(CurrentKeys());
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // Padding is switched off after the init call, since it applies to the cipher set up there.
    // With OpenSSL's own padding left on, encryption would add a block to input that is already
    // whole, and decryption would refuse zero padding.
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, keys.key, keys.iv, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        return platform::Error{"the AES transform could not be set up"};
    std::vector<uint8_t> output(size + Crypt::BlockSize);
    int written = 0;
    int finalWritten = 0;
    // The size is tested first because the cast to int cannot hold a larger one. With padding off
    // the final call fails on a partial block, so callers pass multiples of 16.
    if (size > static_cast<size_t>(INT32_MAX) ||
        EVP_CipherUpdate(context.get(), output.data(), &written, input, static_cast<int>(size)) != 1 ||
        EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1)
        return platform::Error{"AES failed"};
    output.resize(static_cast<size_t>(written + finalWritten));
    return output;
}

}  // namespace

void Crypt::Configure(std::string keyBase64, std::string ivBase64) {
    std::lock_guard lock(settingsMutex);
    configured.key = keyBase64.empty() ? std::string(DefaultKey) : std::move(keyBase64);
    configured.iv = ivBase64.empty() ? std::string(DefaultIV) : std::move(ivBase64);
}

platform::Status Crypt::Check() {
    TRY(CurrentKeys());
    return {};
}

platform::Result<std::string> Crypt::Encrypt(std::string_view plainText) {
    // Rounds up to whole blocks: 20 bytes give 35 / 16 * 16 = 32, 16 bytes give 31 / 16 * 16 = 16,
    // and empty text stays 0.
    const size_t padded = (plainText.size() + BlockSize - 1) / BlockSize * BlockSize;
    std::vector<uint8_t> input(padded, 0);
    std::copy(plainText.begin(), plainText.end(), input.begin());
    const std::vector<uint8_t> cipher = TRY(RunCipher(input.data(), input.size(), true));
    return EncodeBase64(cipher.data(), cipher.size());
}

platform::Result<std::string> Crypt::Decrypt(std::string_view base64Text) {
    const std::vector<uint8_t> cipher = TRY(DecodeBase64(base64Text));
    if (cipher.size() % BlockSize != 0)
        return platform::Error{"the cipher text is not a whole number of 16-byte blocks"};
    const std::vector<uint8_t> plain = TRY(RunCipher(cipher.data(), cipher.size(), false));
    return std::string(plain.begin(), plain.end());
}

std::string Crypt::EncodeBase64(const uint8_t* data, size_t size) {
    std::string out(4 * ((size + 2) / 3), '\0');
    size_t done = 0;
    size_t at = 0;
    // EVP_EncodeBlock takes an int length; feed it in chunks that keep whole groups of three.
    constexpr size_t Chunk = 3 * (1 << 20);
    while (done < size) {
        const size_t n = std::min(Chunk, size - done);
        // EVP_EncodeBlock also writes a NUL after its output. It lands where the next chunk starts
        // or, after the last one, on the string's own terminator.
        at += static_cast<size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at), data + done, static_cast<int>(n)));
        done += n;
    }
    out.resize(at);
    return out;
}

platform::Result<std::vector<uint8_t>> Crypt::DecodeBase64(std::string_view text) {
    // Store files are one unbroken line; only text with white space in it needs a cleaned copy.
    std::string cleaned;
    std::string_view clean = text;
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (std::any_of(text.begin(), text.end(), isSpace)) {
        cleaned.reserve(text.size());
        for (char c : text)
            if (!isSpace(c)) cleaned.push_back(c);
        clean = cleaned;
    }
    if (clean.size() % 4 != 0) return platform::Error{"bad Base64: the length is not a multiple of four"};
    size_t padding = 0;
    while (padding < clean.size() && padding < 3 && clean[clean.size() - 1 - padding] == '=') ++padding;
    if (padding > 2) return platform::Error{"bad Base64: too much padding"};
    static constexpr auto alphabet = [] {
        std::array<bool, 256> table{};
        for (char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))
            table[static_cast<unsigned char>(c)] = true;
        return table;
    }();
    // The table has no "=", so that character passes only in the padding counted above: "QQ==" is
    // accepted and "Q=Q=" is not.
    for (size_t i = 0; i + padding < clean.size(); ++i)
        if (!alphabet[static_cast<unsigned char>(clean[i])])
            return platform::Error{"bad Base64: a character outside the alphabet"};
    if (clean.size() > static_cast<size_t>(INT32_MAX)) return platform::Error{"bad Base64: too long"};
    // Sized for full groups, as EVP_DecodeBlock writes three bytes for each four characters:
    // "QQ==" fills 3, and taking off the padding of 2 leaves 1.
    std::vector<uint8_t> out(clean.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                  static_cast<int>(clean.size()));
    if (n < 0) return platform::Error{"bad Base64"};
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

}  // namespace core
