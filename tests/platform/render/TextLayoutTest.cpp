#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

namespace platform::render {
namespace {

TextStyle SystemStyle(int size) {
    TextStyle style;
    style.font = Font::System().value();
    style.pixelSize = size;
    return style;
}

int LitPixels(const PixelBuffer& bitmap) {
    int lit = 0;
    for (size_t i = 3; i < bitmap.pixels.size(); i += 4) lit += bitmap.pixels[i] > 0 ? 1 : 0;
    return lit;
}

TEST(TextLayout, WrapsAtSpacesAndSplitsOnlyWordsWiderThanTheLine) {
    const TextStyle style = SystemStyle(20);
    const auto spans = RichText::Parse("one two three four five six");
    const TextMetrics wide = TextLayout::Measure(spans, style, 0);
    EXPECT_EQ(wide.lines, 1);
    const TextMetrics narrow = TextLayout::Measure(spans, style, wide.width / 2.5f);
    EXPECT_GE(narrow.lines, 3);
    EXPECT_LE(narrow.width, wide.width / 2.5f);
    EXPECT_FLOAT_EQ(narrow.height, wide.height * float(narrow.lines));

    const auto word = RichText::Parse("abcdefghijklmnopqrstuvwxyz");
    const TextMetrics split = TextLayout::Measure(word, style, 60);
    EXPECT_GE(split.lines, 3);
    EXPECT_LE(split.width, 60);
}

TEST(TextLayout, CjkTextBreaksBetweenCharacters) {
    TextStyle style;
    style.font = Font::LoadFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0).value();
    style.pixelSize = 24;
    const auto spans = RichText::Parse("歯みがきをしましょう歯みがきをしましょう");
    const TextMetrics metrics = TextLayout::Measure(spans, style, 100);
    EXPECT_GE(metrics.lines, 4);
    EXPECT_LE(metrics.width, 100);
}

TEST(TextLayout, ThaiPresentationGlyphsRenderWithTheThaiFont) {
    auto thai = Font::LoadFile("/usr/share/fonts/truetype/tlwg/Garuda.ttf");
    ASSERT_TRUE(thai.ok()) << thai.error();
    for (char32_t c = 0xF700; c <= 0xF71A; ++c) EXPECT_TRUE((*thai)->HasGlyph(c)) << std::hex << unsigned(c);
    TextStyle style;
    style.font = *thai;
    style.pixelSize = 32;
    // U+0E1B U+F701 U+F713: a base with shifted upper vowel and tone mark.
    const PixelBuffer bitmap = TextLayout::Rasterize(RichText::Parse("\u0E1B\uF701\uF713"), style, 0);
    EXPECT_GT(LitPixels(bitmap), 30);
}

TEST(TextLayout, EmptyTextAndBadBytesAreHarmless) {
    const TextStyle style = SystemStyle(20);
    EXPECT_EQ(TextLayout::Measure({}, style, 100).lines, 0);
    EXPECT_TRUE(TextLayout::Rasterize({}, style, 100).pixels.empty());
    const PixelBuffer bitmap = TextLayout::Rasterize(RichText::Parse("ok \xFF\xC3 end"), style, 0);
    EXPECT_GT(LitPixels(bitmap), 0);
    TextStyle noFont;
    EXPECT_EQ(TextLayout::Measure(RichText::Parse("x"), noFont, 0).lines, 0);
}

TEST(TextLayout, FitSizeFindsTheLargestSizeThatFits) {
    const auto spans = RichText::Parse("Brush your teeth every morning and night");
    const TextStyle style = SystemStyle(10);
    const int size = TextLayout::FitSize(spans, style, 200, 80, true, 6, 60);
    TextStyle at = style;
    at.pixelSize = size;
    EXPECT_LE(TextLayout::Measure(spans, at, 200).height, 80);
    at.pixelSize = size + 1;
    const TextMetrics bigger = TextLayout::Measure(spans, at, 200);
    EXPECT_TRUE(bigger.height > 80 || bigger.width > 200);
    EXPECT_EQ(TextLayout::FitSize(spans, style, 1, 1, true, 6, 60), 6);
}

}  // namespace
}  // namespace platform::render
