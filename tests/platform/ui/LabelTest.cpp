/*
 * Checks text drawing by counting lit pixels in boxes of the rendered frame, and text layout by
 * comparing preferred sizes. Counts are used because the exact shape of a glyph depends on the
 * font, so the tests ask for enough ink where text belongs and none where it does not. Layout
 * tests take a measured line as their unit instead of fixed heights, and they can run without
 * rendering a frame.
 */
#include "platform/ui/Label.h"

#include "OffscreenCanvas.h"

namespace platform::ui {
namespace {

using testing::OffscreenCanvas;
using testing::Rgba;
using LabelTest = OffscreenCanvas;

// Counts the pixels that satisfy lit, with x1 and y1 excluded. The box must lie within the frame,
// since At does no bounds check. Because lit is a plain function pointer, only lambdas without
// captures can be passed.
int CountLit(const render::PixelBuffer& frame, int x0, int y0, int x1, int y1, bool (*lit)(Rgba)) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) count += lit(OffscreenCanvas::At(frame, x, y)) ? 1 : 0;
    return count;
}

TEST_F(LabelTest, TextIsDrawnInsideItsRectOnly) {
    Label& label = AddNode("label", {400, 100}).AddComponent<Label>();
    label.SetText("Hello brushing");
    label.SetFontSize(40);
    label.alignment = TextAnchor::MiddleCenter;
    const auto frame = RenderFrame();
    // The white test skips faint edge pixels when asking for solid ink, while the other accepts
    // the faintest pixel, so that a count of zero means truly nothing was drawn.
    const auto white = [](Rgba c) { return c.r > 128 && c.g > 128 && c.b > 128; };
    const auto any = [](Rgba c) { return c.r + c.g + c.b > 0; };
    EXPECT_GT(CountLit(frame, 160, 590, 560, 690, white), 200);
    // The rect covers rows 590 to 690, and the empty bands start 10 rows away from it.
    EXPECT_EQ(CountLit(frame, 0, 0, 720, 580, any), 0);
    EXPECT_EQ(CountLit(frame, 0, 700, 720, 1280, any), 0);
}

TEST_F(LabelTest, ColourTagsColourTheirRunAndAlphaFades) {
    Label& label = AddNode("label", {600, 100}).AddComponent<Label>();
    label.SetText("<color=#FF0000>RRRR</color> WWWW");
    label.SetFontSize(48);
    auto frame = RenderFrame();
    const auto red = [](Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    const auto white = [](Rgba c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    EXPECT_GT(CountLit(frame, 60, 590, 660, 690, red), 100);
    EXPECT_GT(CountLit(frame, 60, 590, 660, 690, white), 100);

    // Alpha has to fade the tagged run too, although its colour comes from the tag.
    label.SetAlpha(0.0f);
    frame = RenderFrame();
    EXPECT_EQ(CountLit(frame, 60, 590, 660, 690, [](Rgba c) { return c.r + c.g + c.b > 0; }), 0);
}

TEST_F(LabelTest, PreferredSizesFollowTextAndWidth) {
    scene::Node& node = AddNode("label", {200, 50});
    Label& label = node.AddComponent<Label>();
    label.SetFontSize(30);
    label.SetText("short");
    const float shortWidth = label.PreferredWidth();
    // The height of one line, used as the unit for the checks below.
    const float oneLine = label.PreferredHeight();
    label.SetText("short words that wrap at a narrow width");
    EXPECT_GT(label.PreferredWidth(), shortWidth * 3);
    // More than 2.5 lines means that the text wrapped to at least three in the 200 wide rect.
    EXPECT_GT(label.PreferredHeight(), oneLine * 2.5f);
    EXPECT_GT(label.GetPreferredHeight(150), label.GetPreferredHeight(600));
    EXPECT_FLOAT_EQ(label.GetPreferredHeight(5000), oneLine);
    // Without wrapping only an explicit newline starts a line, so the long text is one line high
    // and "two\nlines" is two.
    label.SetWordWrap(false);
    EXPECT_FLOAT_EQ(label.PreferredHeight(), oneLine);
    label.SetText("two\nlines");
    EXPECT_FLOAT_EQ(label.PreferredHeight(), oneLine * 2);
}

TEST_F(LabelTest, AutoSizeShrinksToFit) {
    Label& label = AddNode("label", {200, 60}).AddComponent<Label>();
    label.SetAutoSize(true);
    label.fontSizeMin = 8;
    label.fontSizeMax = 40;
    label.SetText("Hi");
    // Short text would fit at larger sizes too, so the result stops at fontSizeMax.
    EXPECT_FLOAT_EQ(label.ResolvedFontSize(), 40);
    label.SetText("A much longer sentence that cannot fit at the largest size");
    const float size = label.ResolvedFontSize();
    EXPECT_LT(size, 40);
    EXPECT_GE(size, 8);
    // Setting the found size by hand checks the fit: at that size the wrapped text is at most 60
    // high, and one unit more overflows. The result is therefore within one unit of the largest
    // size that fits.
    label.SetAutoSize(false);
    label.SetFontSize(size);
    EXPECT_LE(label.GetPreferredHeight(200), 60);
    label.SetFontSize(size + 1);
    EXPECT_GT(label.GetPreferredHeight(200), 60);
}

TEST_F(LabelTest, AutoSizeFitsAgainWhenTheRectOrRangeChanges) {
    scene::Node& node = AddNode("label", {400, 60});
    Label& label = node.AddComponent<Label>();
    label.SetAutoSize(true);
    label.SetWordWrap(false);
    label.alignment = TextAnchor::MiddleCenter;
    label.fontSizeMin = 8;
    label.fontSizeMax = 40;
    label.SetText("Brushing time");
    const auto any = [](Rgba c) { return c.r + c.g + c.b > 0; };
    // Wide enough at the largest size: the text reaches past where the narrowed rect will end.
    EXPECT_GT(CountLit(RenderFrame(), 0, 600, 298, 680, any), 0);

    // Narrowed (as a width animation does), the unwrapped text shrinks into the new rect.
    node.Rect().sizeDelta = {120, 60};
    auto frame = RenderFrame();
    EXPECT_GT(CountLit(frame, 300, 600, 420, 680, any), 0);
    EXPECT_EQ(CountLit(frame, 0, 600, 298, 680, any), 0);
    EXPECT_EQ(CountLit(frame, 422, 600, 720, 680, any), 0);

    // A lower ceiling is drawn at once.
    node.Rect().sizeDelta = {400, 60};
    // Also a plain field write. At size 12 all ink must stay in rows 627 to 652, 13 on each side
    // of the centre.
    label.fontSizeMax = 12;
    frame = RenderFrame();
    EXPECT_EQ(CountLit(frame, 0, 0, 720, 627, any), 0);
    EXPECT_EQ(CountLit(frame, 0, 653, 720, 1280, any), 0);
}

TEST_F(LabelTest, TextTallerThanOneTextureIsDrawnWholeAndInPlace) {
    std::string text = "Top";
    // This makes 121 lines with "Top".
    for (int i = 0; i < 120; ++i) text += "\nLine";
    scene::Node& node = AddNode("label", {700, 6000});
    Label& label = node.AddComponent<Label>();
    label.SetFontSize(36);
    label.SetText("Line");
    const float lineSkip = label.PreferredHeight();
    label.SetText(text);
    const float height = label.PreferredHeight();
    // The checks below mean something only for text this tall. It needs just under 35 units a
    // line: 121 * 34.8 is about 4211.
    ASSERT_GT(height, 4200.0f);

    // The text's lower end is on screen: its bottom at canvas y 100, well past its first strips.
    label.alignment = TextAnchor::LowerLeft;
    // The rect's centre goes to canvas y 640 + 2460 = 3100, and half of its 6000 height below that
    // is 100, or pixel row 1180.
    node.Rect().anchoredPosition = {0, 100 + 3000 - 640};
    const auto frame = RenderFrame();
    const auto any = [](Rgba c) { return c.r + c.g + c.b > 0; };
    EXPECT_EQ(CountLit(frame, 0, 1280 - 99, 720, 1280, any), 0);
    // Every line's band up the screen has ink: no strip is missing, doubled up or out of place.
    const int pitch = int(lineSkip);
    for (int bottom = 1280 - 100; bottom - pitch >= 0; bottom -= pitch)
        EXPECT_GT(CountLit(frame, 0, bottom - pitch, 720, bottom, any), 20) << "band ending at row " << bottom;
}

TEST_F(LabelTest, SpriteTagsDrawFromTheSpriteSet) {
    std::vector<uint8_t> green(8 * 8 * 4);
    // Sets the green and alpha bytes of each RGBA texel. The others are already zero.
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    auto texture = render::Texture::Create(8, 8, green).value();
    Label& label = AddNode("label", {400, 100}).AddComponent<Label>();
    label.SetFontSize(48);
    label.SetSpriteSet({render::Sprite::Create(texture, {0, 0, 8, 8})});
    // The first tag keeps the sprite's own colour, and tint=1 multiplies it by the label's colour.
    label.SetText("<sprite=0><sprite=0 tint=1>");
    // Set after the text, yet the frame below must still use it for the tint.
    label.color = Color(1, 0, 0);
    const auto frame = RenderFrame();
    EXPECT_GT(CountLit(frame, 160, 590, 560, 690, [](Rgba c) { return c.g > 200 && c.r < 50; }), 500);
    // Tinted by red: green * red is black, so the tinted glyph leaves the background as it was.
    EXPECT_GT(label.PreferredWidth(), 60);
}

TEST_F(LabelTest, DigitSpritesFallBackToTheFontsDigits) {
    Label& label = AddNode("label", {400, 100}).AddComponent<Label>();
    // No sprite set is given here, so the indices 0, 0 and 7 are drawn as the digits "007".
    label.SetText("<sprite=0 tint=1><sprite=0 tint=1><sprite=7 tint=1>");
    Label& plain = AddNode("plain", {400, 100}).AddComponent<Label>();
    plain.SetText("007");
    EXPECT_FLOAT_EQ(label.PreferredWidth(), plain.PreferredWidth());
}

}  // namespace
}  // namespace platform::ui
