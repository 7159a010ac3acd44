/*
 * Checks how Thai vowel and tone marks, and some bases, are replaced by private-use glyph codes
 * according to their neighbours, first on UTF-32 text and then through the UTF-8 overload.
 */
#include "core/ThaiFontAdjuster.h"

#include <gtest/gtest.h>

#include "platform/base/Utf8.h"

namespace {

TEST(ThaiFontAdjuster, MovesMarksOntoShiftedGlyphs) {
    struct Case {
        std::u32string in;
        std::u32string out;
    };
    // The same tone U+0E48 becomes U+F705 after the ascender U+0E1B but U+F70A after the plain
    // U+0E01. Output can be longer than input: U+0E33 after an ascender and tone splits in two,
    // turning three characters into four.
    const Case cases[] = {
        {U"\u0E01\u0E34\u0E48", U"\u0E01\u0E34\u0E48"},          // tone after an upper vowel, plain base
        {U"\u0E1B\u0E34\u0E48", U"\u0E1B\uF701\uF713"},          // ascender base
        {U"\u0E1B\u0E48", U"\u0E1B\uF705"},
        {U"\u0E01\u0E48", U"\u0E01\uF70A"},
        {U"\u0E01\u0E48\u0E33", U"\u0E01\u0E48\u0E33"},          // followed: unchanged
        {U"\u0E1B\u0E48\u0E33", U"\u0E1B\uF711\uF713\u0E32"},
        {U"\u0E1B\u0E49\u0E4D", U"\u0E1B\uF711\uF714"},          // U+0E4D consumed
        {U"\u0E01\u0E38\u0E48", U"\u0E01\u0E38\uF70A"},          // tone over a lower vowel looks at the base
        {U"\u0E0E\u0E38", U"\u0E0E\uF718"},
        {U"\u0E0D\u0E38", U"\uF70F\u0E38"},
        {U"\u0E10\u0E39", U"\uF700\u0E39"},
        {U"\u0E10", U"\u0E10"},
        {U"\u0E48", U"\u0E48"},                                  // tone at the start
        {U"\u0E1F\u0E31", U"\u0E1F\uF710"},
        {U"\u0E2C\u0E4D", U"\u0E2C\uF711"},
        {U"abc", U"abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(core::ThaiFontAdjuster::Adjust(c.in), c.out) << platform::Utf8::Encode(c.in);
}

TEST(ThaiFontAdjuster, WorksOnUtf8Text) {
    // These bytes encode U+0E1B U+0E48, the table's third row.
    EXPECT_EQ(core::ThaiFontAdjuster::Adjust(std::string("\xE0\xB8\x9B\xE0\xB9\x88")),
              platform::Utf8::Encode(U"\u0E1B\uF705"));
}

}  // namespace
