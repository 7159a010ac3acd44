/*
 * Checks Crypt against cipher texts produced by the openssl tool, then its Base64 helpers and
 * where its key comes from. Encrypt zero-pads the text to whole 16-byte blocks and returns Base64;
 * Decrypt reverses this but keeps the padding. The key settings are static and shared by all
 * calls, so the last test, which changes them, has to put them back.
 */
#include "core/save/Crypt.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace core {
namespace {

// Cipher texts made with: openssl enc -aes-128-cbc -K 66edc493c56b26de86856d2931ae527d
//   -iv 426ed3cf62f05dcf4f6cde321ecd4a74 -nopad, over the zero-padded plain text.
constexpr std::string_view Plain32 = R"({"keys":["a"],"values":["0123"]})";
constexpr std::string_view Cipher32 = "wd+1ubQFQVthSREk3T7PvXtwMLoJT3hsVkM1G9qgdXk=";
constexpr std::string_view Plain33 = R"({"keys":["ab"],"values":["0123"]})";
constexpr std::string_view Cipher33 = "LCOUgBlk+64msvxIxZjU0tEElWL/17M7zxgAyQA1d8hTKJWuVyCYFapoe9hyYqes";

// 32 bytes are exactly two blocks, so the cipher has 32 bytes as well. A scheme that always adds a
// padding block would give 48.
TEST(Crypt, EncryptMatchesOpenSslWithoutPaddingBlockForWholeBlocks) {
    ASSERT_EQ(Plain32.size(), 32u);
    platform::Result<std::string> cipher = Crypt::Encrypt(Plain32);
    ASSERT_TRUE(cipher) << cipher.error();
    EXPECT_EQ(*cipher, Cipher32);
    EXPECT_EQ(Crypt::DecodeBase64(*cipher)->size(), 32u);
}

// 33 bytes need a third block: 48 bytes, the last 15 of them zero.
TEST(Crypt, EncryptZeroPadsToTheNextBlock) {
    ASSERT_EQ(Plain33.size(), 33u);
    platform::Result<std::string> cipher = Crypt::Encrypt(Plain33);
    ASSERT_TRUE(cipher) << cipher.error();
    EXPECT_EQ(*cipher, Cipher33);
    EXPECT_EQ(Crypt::DecodeBase64(*cipher)->size(), 48u);
}

// The result does not tell where the text ended, so a caller has to deal with the trailing zeros
// itself.
TEST(Crypt, DecryptLeavesTheZeroPaddingInPlace) {
    platform::Result<std::string> plain = Crypt::Decrypt(Cipher33);
    ASSERT_TRUE(plain) << plain.error();
    ASSERT_EQ(plain->size(), 48u);
    EXPECT_EQ(plain->substr(0, 33), Plain33);
    EXPECT_EQ(plain->substr(33), std::string(15, '\0'));
}

TEST(Crypt, DecryptSkipsWhiteSpace) {
    // The breaks go inside a Base64 group as well as at the end: ten characters are two full
    // groups and half of a third.
    std::string spaced = std::string(Cipher32.substr(0, 10)) + "\r\n " + std::string(Cipher32.substr(10)) + "\n\n";
    platform::Result<std::string> plain = Crypt::Decrypt(spaced);
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(*plain, Plain32);
}

TEST(Crypt, DecryptRefusesDamagedText) {
    const struct {
        std::string_view text;
        std::string_view why;
    } cases[] = {
        {"Crash!", "not Base64"},
        {"wd+1ubQFQVthSREk3T7PvXtwMLoJT3hsVkM1G9qgdX", "length not a multiple of four"},
        {"AAAA", "three bytes is not a whole block"},
        {"wd+1ubQFQVthSREk3T7PvXtw=LoJT3hsVkM1G9qgdXk=", "padding inside"},
        {"A===", "too much padding"},
    };
    for (const auto& c : cases) EXPECT_FALSE(Crypt::Decrypt(c.text)) << c.why;
}

TEST(Crypt, Base64RoundTripsEveryLength) {
    std::vector<uint8_t> bytes;
    // Starts with no bytes and grows to 39, passing through all three remainders of division by 3,
    // on which the Base64 padding depends.
    for (int n = 0; n < 40; ++n) {
        std::string text = Crypt::EncodeBase64(bytes.data(), bytes.size());
        EXPECT_EQ(text.size() % 4, 0u);
        platform::Result<std::vector<uint8_t>> back = Crypt::DecodeBase64(text);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, bytes);
        // The cast wraps at 256: n = 7 gives 260, stored as 4.
        bytes.push_back(static_cast<uint8_t>(n * 37 + 1));
    }
}

TEST(Crypt, KeysComeFromSettingsAndABadSettingFailsWithoutShowingIt) {
    Crypt::Configure("AAAAAAAAAAAAAAAAAAAAAA==", "AAAAAAAAAAAAAAAAAAAAAA==");
    platform::Result<std::string> other = Crypt::Encrypt(Plain32);
    ASSERT_TRUE(other);
    EXPECT_NE(*other, Cipher32);

    Crypt::Configure("c2hvcnQ=", "");
    platform::Result<std::string> failed = Crypt::Encrypt(Plain32);
    ASSERT_FALSE(failed);
    // The error has to name the setting but must not contain its value.
    EXPECT_NE(failed.error().find("Crypt.Key"), std::string::npos);
    EXPECT_EQ(failed.error().find("c2hvcnQ="), std::string::npos);

    ::setenv("BRIGHTBRUSH_CRYPT_KEY", std::string(Crypt::DefaultKey).c_str(), 1);
    // The unusable configured key is still in place, so success here shows that the environment
    // variable takes precedence.
    platform::Result<std::string> fromEnvironment = Crypt::Encrypt(Plain32);
    ::unsetenv("BRIGHTBRUSH_CRYPT_KEY");
    // Done before the assertion, because a failing ASSERT leaves the test at once and the settings
    // would stay changed.
    Crypt::Configure("", "");
    ASSERT_TRUE(fromEnvironment);
    EXPECT_EQ(*fromEnvironment, Cipher32);
}

}  // namespace
}  // namespace core
