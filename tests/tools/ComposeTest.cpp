/*
 * Composes small pictures from layer JSON and probes single pixels to check grading, placement,
 * outlines and lids, after a test of plain variable substitution. A layer list goes to Compose
 * with the canvas size and the art folders in Sources, and At reads the result back. The limits on
 * the probed values leave room for antialiasing and rounding.
 */
#include "tools/pack/art/Compose.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using nlohmann::json;

// Straight RGBA of one pixel.
struct Pixel {
    int r, g, b, a;
};

// Cairo stores premultiplied colour, as B, G, R, A bytes on a little-endian machine, so the colour
// is divided by alpha: stored red 64 at alpha 128 gives 64 * 255 / 128 = 127. The early return for
// alpha 0 avoids a division by zero. x and y must lie inside the image.
Pixel At(const tools::pack::Image& image, int x, int y) {
    cairo_surface_flush(image.surface());
    const unsigned char* p =
        cairo_image_surface_get_data(image.surface()) + y * cairo_image_surface_get_stride(image.surface()) + x * 4;
    if (p[3] == 0) return {0, 0, 0, 0};
    return {p[2] * 255 / p[3], p[1] * 255 / p[3], p[0] * 255 / p[3], p[3]};
}

const tools::pack::ArtSources Sources{std::filesystem::path(BB_SOURCE_DIR) / "assets" / "art",
                                      std::filesystem::path(BB_SOURCE_DIR) / "assets" / "art" / "emoji"};

TEST(ComposeTest, SubstituteKeepsTheTypeOfAWholeVariableAndSplicesText) {
    const json vars = {{"n", 7}, {"look", json::array({1, 2})}, {"name", "Bee"}};
    const json out = tools::pack::Substitute(
        json::parse(R"({"a": "{{n}}", "b": "{{look}}", "c": "K{{n}}_{{name}}", "d": "{{unknown}}"})"), vars);
    EXPECT_EQ(out["a"], 7);
    EXPECT_EQ(out["b"], json::array({1, 2}));
    EXPECT_EQ(out["c"], "K7_Bee");
    // A variable without a value is left as written and is not an error.
    EXPECT_EQ(out["d"], "{{unknown}}");
}

TEST(ComposeTest, GradeTurnsHueAndTintsWhileKeepingAlpha) {
    const json red =
        json::parse(R"([{"svg": "ui/circle.svg"}, {"svg": "ui/circle.svg", "tint": "#ff0000", "tintAmount": 1}])");
    auto image = tools::pack::Compose(red, 64, 64, Sources);
    ASSERT_TRUE(image) << image.error();
    const Pixel centre = At(*image, 32, 32);
    EXPECT_EQ(centre.a, 255);
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(centre.g, 16);
    EXPECT_EQ(At(*image, 0, 0).a, 0);

    // A half turn of the hue takes the tinted red towards cyan.
    auto turned = tools::pack::Compose(
        json::parse(
            R"([{"layers": [{"svg": "ui/circle.svg", "tint": "#ff0000", "tintAmount": 1}], "hue": 180, "canvas": 64}])"),
        64, 64, Sources);
    ASSERT_TRUE(turned) << turned.error();
    const Pixel cyan = At(*turned, 32, 32);
    EXPECT_LT(cyan.r, cyan.g);
    EXPECT_LT(cyan.r, cyan.b);
}

TEST(ComposeTest, PlacementScalesAboutTheAnchorAndFlips) {
    // A disc at a quarter of the canvas, its bottom at the canvas's bottom edge.
    auto image =
        tools::pack::Compose(json::parse(
                                 R"([{"svg": "ui/circle.svg", "scale": 0.25, "anchor": "bottom", "at": [0.5, 1.0]}])"),
                             64, 64, Sources);
    ASSERT_TRUE(image) << image.error();
    // A quarter of 64 is 16, so the disc spans about x 24 to 40 and y 48 to 64; the first probe is
    // its centre and the second lies well above it.
    EXPECT_GT(At(*image, 32, 56).a, 200);
    EXPECT_EQ(At(*image, 32, 20).a, 0);

    // A picture placed on the left and flipped stays on the left.
    auto flipped =
        tools::pack::Compose(json::parse(R"([{"emoji": "1f436", "scale": 0.4, "at": [0.25, 0.5], "flip": true}])"), 128,
                             128, Sources);
    ASSERT_TRUE(flipped) << flipped.error();
    // At scale 0.4 of 128 the picture is about 51 wide around x 32. Mirroring the whole canvas
    // instead would centre it on x 96 and cover the probe at 100.
    EXPECT_GT(At(*flipped, 32, 64).a, 0);
    EXPECT_EQ(At(*flipped, 100, 64).a, 0);
}

TEST(ComposeTest, OutlineDrawsAStickerBorderAndLidsCoverTheEyes) {
    auto plain =
        tools::pack::Compose(json::parse(
                                 R"([{"svg": "ui/circle.svg", "scale": 0.5, "tint": "#0000ff", "tintAmount": 1}])"),
                             64, 64, Sources);
    auto sticker = tools::pack::Compose(
        json::parse(
            R"([{"svg": "ui/circle.svg", "scale": 0.5, "tint": "#0000ff", "tintAmount": 1, "outline": [4, "#ffffff"]}])"),
        64, 64, Sources);
    ASSERT_TRUE(plain && sticker);
    // Just outside the disc: empty without the outline, white with it.
    EXPECT_EQ(At(*plain, 32, 14).a, 0);
    // At half scale the disc starts near y 16, so y 14 falls within the 4 pixel outline.
    const Pixel border = At(*sticker, 32, 14);
    EXPECT_GT(border.a, 200);
    EXPECT_GT(border.r, 240);

    // A lid over the middle of a blue disc takes the blue around it.
    auto lidded = tools::pack::Compose(
        json::parse(
            R"([{"layers": [{"svg": "ui/circle.svg", "tint": "#0000ff", "tintAmount": 1}], "canvas": 64, "lids": [[0.5, 0.5, 0.1]]}])"),
        64, 64, Sources);
    ASSERT_TRUE(lidded) << lidded.error();
    const Pixel lid = At(*lidded, 32, 30);
    EXPECT_GT(lid.b, 200);
    EXPECT_LT(lid.r, 40);
}

}  // namespace
