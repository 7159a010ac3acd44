/*
 * Checks decoding, cleaning and encoding of UTF-8, above all on malformed input. One table drives
 * three functions, so that Decode, Sanitize and IsValid cannot disagree about which bytes are bad.
 */
#include "platform/base/Utf8.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Utf8Test, EachBadByteStandsForOneReplacementCharacter) {
    struct Case {
        const char* name;
        std::string in;
        std::u32string out;
    };
    // A broken sequence is not folded into one mark: the two bytes left of a cut-off character
    // give two.
    const Case cases[] = {
        {"ascii", "ab", U"ab"},
        {"two, three and four bytes", "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", U"\u00E9\u3042\U0001F600"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"truncated at the end", "a\xE3\x81", U"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", U"\uFFFD"},
        {"lead then ascii", "\xC3z", U"\uFFFDz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8::Decode(c.in), c.out) << c.name;
        EXPECT_EQ(Utf8::Sanitize(c.in), Utf8::Encode(c.out)) << c.name;
        // Expected validity is read off the expected output, so a case must not hold a properly
        // encoded U+FFFD: that input is valid and would fail here.
        EXPECT_EQ(Utf8::IsValid(c.in), c.out.find(U'\uFFFD') == std::u32string::npos) << c.name;
    }
}

TEST(Utf8Test, EncodeReplacesWhatUtf8CannotCarry) {
    EXPECT_EQ(Utf8::Encode(U"a"), "a");
    std::string out;
    // A surrogate, then the first value past the end of Unicode.
    Utf8::Append(out, 0xD800);
    Utf8::Append(out, 0x110000);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace platform
