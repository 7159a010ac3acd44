/*
 * Checks the reordering on code points with a table of cases, then once on UTF-8 text, whose
 * result must match the encoded code point result.
 */
#include "core/HindiCorrector.h"

#include <gtest/gtest.h>

#include "platform/base/Utf8.h"

namespace {

TEST(HindiCorrector, PutsTheVowelSignBeforeItsConsonantOrCluster) {
    struct Case {
        std::u32string in;
        std::u32string out;
    };
    // In the second row U+094D joins two consonants, so the sign U+093F passes both and lands in
    // front of U+0938, not between them.
    const Case cases[] = {
        {U"\u0915\u093F", U"\u093F\u0915"},
        {U"\u0938\u094D\u0915\u093F", U"\u093F\u0938\u094D\u0915"},
        {U"\u0915\u093F  \u0915\u093F", U"\u093F\u0915  \u093F\u0915"},  // both spaces stay
        {U"\u093F\u0915", U"\u093F\u0915"},                                // a sign at the start stays
        {U" \u0915\u093F ", U" \u093F\u0915 "},
        {U"\u0928\u0939\u0940\u0902", U"\u0928\u0939\u0940\u0902"},
        {U"", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(core::HindiCorrector::Correct(c.in), c.out) << platform::Utf8::Encode(c.in);
}

TEST(HindiCorrector, WorksOnUtf8Text) {
    EXPECT_EQ(core::HindiCorrector::Correct(platform::Utf8::Encode(U"\u0915\u093F")), platform::Utf8::Encode(U"\u093F\u0915"));
}

}  // namespace
