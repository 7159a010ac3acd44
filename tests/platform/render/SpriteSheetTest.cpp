/*
 * Checks how frames are sorted into reading order, how a JSON sidecar becomes sprites on a
 * texture, and what a sprite of a whole texture looks like. The textures are blank because only
 * sizes and rectangles matter here. Parse returns a result that holds either the sprites or an
 * error, so the tests assert ok before reading it.
 */
#include "platform/render/SpriteSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace platform::render {
namespace {

TextureRef Blank(int w, int h) { return Texture::Create(w, h, std::vector<uint8_t>(size_t(w * h * 4))).value(); }

TEST(SpriteSheet, GridFramesComeBackInReadingOrderWhateverTheirListOrder) {
    auto texture = Blank(300, 200);
    // A 3 x 2 grid of 100 x 100 frames; y grows upwards, so the top row has y = 100.
    std::vector<SpriteRef> frames;
    // Each name is the frame's place in reading order: row 1, column 2 is "5" and sits at (200,
    // 0).
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            frames.push_back(Sprite::Create(texture, {float(col * 100), float((1 - row) * 100), 100, 100}, 0.5f, 0.5f,
                                            std::to_string(row * 3 + col)));
    // A fixed seed makes a failure repeatable, and the generator runs on between rounds, so each
    // shuffle uses fresh draws.
    std::mt19937 shuffle(3);
    for (int round = 0; round < 5; ++round) {
        std::vector<SpriteRef> given = frames;
        std::shuffle(given.begin(), given.end(), shuffle);
        const std::vector<SpriteRef> sorted = SpriteSheet::SortReadingOrder(given);
        ASSERT_EQ(sorted.size(), 6u);
        for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i]->Name(), std::to_string(i));
    }
}

TEST(SpriteSheet, IrregularSheetKeepsEveryFrameOrderedByRows) {
    auto texture = Blank(300, 200);
    // Widths differ, so no even grid fits. The two frames at y = 100 come first, by x, then the
    // one at y = 0; the list starts in another order, so returning it untouched would fail.
    std::vector<SpriteRef> frames = {Sprite::Create(texture, {0, 0, 50, 100}, 0.5f, 0.5f, "low"),
                                     Sprite::Create(texture, {100, 100, 150, 100}, 0.5f, 0.5f, "right"),
                                     Sprite::Create(texture, {0, 100, 100, 100}, 0.5f, 0.5f, "left")};
    const std::vector<SpriteRef> sorted = SpriteSheet::SortReadingOrder(frames);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0]->Name(), "left");
    EXPECT_EQ(sorted[1]->Name(), "right");
    EXPECT_EQ(sorted[2]->Name(), "low");
}

TEST(SpriteSheet, SidecarGivesRectsPivotsAndRejectsBadEntries) {
    auto texture = Blank(64, 32);
    // The second entry leaves out name and pivot and gets a centred pivot, while pixelsPerUnit
    // applies to the whole sheet. Its left edge is 32 of 64 pixels, hence U0 = 0.5.
    auto sprites = SpriteSheet::Parse(texture, R"({"pixelsPerUnit": 50, "sprites": [
        {"name": "a", "x": 0, "y": 0, "width": 32, "height": 32, "pivotX": 0, "pivotY": 1},
        {"x": 32, "y": 0, "width": 32, "height": 32}]})");
    ASSERT_TRUE(sprites.ok()) << sprites.error();
    ASSERT_EQ(sprites->size(), 2u);
    EXPECT_EQ((*sprites)[0]->Name(), "a");
    EXPECT_FLOAT_EQ((*sprites)[0]->PivotY(), 1);
    EXPECT_FLOAT_EQ((*sprites)[1]->PivotX(), 0.5f);
    EXPECT_FLOAT_EQ((*sprites)[1]->PixelsPerUnit(), 50);
    EXPECT_FLOAT_EQ((*sprites)[1]->U0(), 0.5f);

    // A single bad entry fails the whole parse. The fifth text reaches x = 40 + 32 = 72 on a
    // texture 64 wide; the last has no width.
    for (const char* bad : {"not json", "[]", R"({"sprites": 3})", R"({"sprites": [{"x": 0}]})",
                            R"({"sprites": [{"x": 40, "y": 0, "width": 32, "height": 32}]})",
                            R"({"sprites": [{"x": 0, "y": 0, "width": 0, "height": 32}]})"})
        EXPECT_FALSE(SpriteSheet::Parse(texture, bad).ok()) << bad;
}

TEST(SpriteSheet, BorderIsReadWhereGivenAndRefusedWhereItCannotFit) {
    auto texture = Blank(64, 32);
    auto sprites = SpriteSheet::Parse(texture, R"({"sprites": [
        {"x": 0, "y": 0, "width": 32, "height": 32, "border": [4, 5, 6, 7]},
        {"x": 32, "y": 0, "width": 32, "height": 32}]})");
    ASSERT_TRUE(sprites.ok()) << sprites.error();
    EXPECT_EQ((*sprites)[0]->GetBorder(), (Sprite::Border{4, 5, 6, 7}));
    EXPECT_TRUE((*sprites)[1]->GetBorder().IsZero());

    const char* frame = R"({"sprites": [{"x": 0, "y": 0, "width": 32, "height": 32, "border": %s}]})";
    // The last two have valid numbers, but opposite sides add up to more than the 32-pixel frame:
    // 20 + 20 = 40 and 16 + 17 = 33.
    for (const char* bad :
         {"[1, 2, 3]", "[1, 2, 3, -1]", "[1, 2, \"3\", 4]", "{}", "[20, 0, 20, 0]", "[0, 16, 0, 17]"}) {
        // Must hold the filled-in template whole: a cut-off text would be refused as broken JSON
        // and the border check never reached.
        char text[256];
        std::snprintf(text, sizeof text, frame, bad);
        EXPECT_FALSE(SpriteSheet::Parse(texture, text).ok()) << bad;
    }
}

TEST(Sprite, WholeTextureSpriteHasLowerLeftPivotAndFullUv) {
    auto sprite = Sprite::FromTexture(Blank(4, 2));
    EXPECT_FLOAT_EQ(sprite->PivotX(), 0);
    EXPECT_FLOAT_EQ(sprite->PivotY(), 0);
    EXPECT_FLOAT_EQ(sprite->U1(), 1);
    // V runs down from the picture's top, unlike the rectangles, whose y grows upwards.
    EXPECT_FLOAT_EQ(sprite->VTop(), 0);
    EXPECT_FLOAT_EQ(sprite->VBottom(), 1);
    EXPECT_EQ(Sprite::FromTexture(nullptr), nullptr);
}

}  // namespace
}  // namespace platform::render
