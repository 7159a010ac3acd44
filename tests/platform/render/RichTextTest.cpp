/*
 * Checks how RichText::Parse cuts marked-up text into spans, each a run of text or a sprite with
 * the colour in force there. Each test parses a literal string and compares the spans in order.
 * Between them they cover accepted colour forms, nesting, sprites, malformed tags and empty input.
 */
#include "platform/render/RichText.h"

#include <gtest/gtest.h>

namespace platform::render {
namespace {

TEST(RichText, ColourTagsInEveryFormAndCase) {
    struct Case {
        const char* markup;
        Color color;
    };
    // Six hex digits give red, green and blue; eight add alpha, so 80 becomes 128. The last entry
    // has no closing tag and must still colour its text.
    const Case cases[] = {
        {"<color=#FF0000>x</color>", Color::FromRgba255(255, 0, 0)},
        {"<color=#ff00ff>x</color>", Color::FromRgba255(255, 0, 255)},
        {"<COLOR=#00Ff0080>x</COLOR>", Color::FromRgba255(0, 255, 0, 128)},
        {"<color=#12345678>x", Color::FromRgba255(0x12, 0x34, 0x56, 0x78)},
    };
    for (const Case& c : cases) {
        const std::vector<TextSpan> spans = RichText::Parse(c.markup);
        // Asserted rather than expected, because the lines below index spans[0].
        ASSERT_EQ(spans.size(), 1u) << c.markup;
        EXPECT_EQ(spans[0].text, "x") << c.markup;
        ASSERT_TRUE(spans[0].color.has_value()) << c.markup;
        EXPECT_EQ(*spans[0].color, c.color) << c.markup;
    }
}

TEST(RichText, CloseTagEndsInnermostRunAndStrayCloseIsDropped) {
    // The leading close has nothing to end and leaves no span. After "c" the first close goes back
    // to the outer red, so "d" is red again; the second leaves "e" uncoloured.
    const std::vector<TextSpan> spans = RichText::Parse("</color>a<color=#FF0000>b<color=#0000FF>c</color>d</color>e");
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(spans[0], (TextSpan{"a", std::nullopt}));
    EXPECT_EQ(spans[1], (TextSpan{"b", Color::FromRgba255(255, 0, 0)}));
    EXPECT_EQ(spans[2], (TextSpan{"c", Color::FromRgba255(0, 0, 255)}));
    EXPECT_EQ(spans[3], (TextSpan{"d", Color::FromRgba255(255, 0, 0)}));
    EXPECT_EQ(spans[4], (TextSpan{"e", std::nullopt}));
}

TEST(RichText, SpriteTagsCarryIndexTintAndColour) {
    // Two sprites side by side stay two spans, and tint is off unless asked for.
    const std::vector<TextSpan> spans = RichText::Parse("<color=#00FF00><sprite=1 tint=1><sprite=12></color>");
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].sprite, 1);
    EXPECT_TRUE(spans[0].tint);
    EXPECT_EQ(spans[0].color, Color::FromRgba255(0, 255, 0));
    EXPECT_EQ(spans[1].sprite, 12);
    EXPECT_FALSE(spans[1].tint);
}

TEST(RichText, MalformedTagsAreShownLiterally) {
    // One fault per entry, such as a non-hex digit, five digits, a missing index or an unclosed
    // bracket.
    const char* literal[] = {"<color=#GG0000>x",   "<color=#12345>x", "<color=red>x", "<sprite=>x",
                             "<sprite=3 tint=2>x", "<b>x</b>",        "a < b",        "<color=#FF0000"};
    for (const char* markup : literal) {
        const std::vector<TextSpan> spans = RichText::Parse(markup);
        ASSERT_EQ(spans.size(), 1u) << markup;
        EXPECT_EQ(spans[0].text, markup);
        EXPECT_FALSE(spans[0].color.has_value()) << markup;
    }
}

TEST(RichText, EmptyMarkupHasNoSpans) { EXPECT_TRUE(RichText::Parse("").empty()); }

}  // namespace
}  // namespace platform::render
