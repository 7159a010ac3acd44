#include "platform/ui/ImageMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::ui {
namespace {

render::SpriteRef BorderedSprite(render::Sprite::Border border) {
    auto texture = render::Texture::Create(32, 32, std::vector<uint8_t>(32 * 32 * 4, 255)).value();
    return render::Sprite::Create(texture, {0, 0, 32, 32}, 0.5f, 0.5f, "panel", 100.0f, border);
}

TEST(ImageMesh, SlicedKeepsTheBorderAndStretchesTheMiddle) {
    const auto sprite = BorderedSprite({8, 4, 8, 4});
    const ImageMesh mesh = ImageMesh::Sliced({-100, -25, 200, 50}, *sprite, 1.0f);
    ASSERT_EQ(mesh.quads.size(), 9u);
    // Bottom-left corner: 8 x 4 units showing the texture's bottom-left 8 x 4 pixels.
    const ImageMesh::Quad& corner = mesh.quads[0];
    EXPECT_EQ(corner.rect, (Rect{-100, -25, 8, 4}));
    EXPECT_FLOAT_EQ(corner.u0, 0.0f);
    EXPECT_FLOAT_EQ(corner.u1, 0.25f);
    EXPECT_FLOAT_EQ(corner.vBottom, 1.0f);
    EXPECT_FLOAT_EQ(corner.vTop, 1.0f - 4.0f / 32.0f);
    // The middle takes the rest of the rect and the inner texels.
    const ImageMesh::Quad& middle = mesh.quads[4];
    EXPECT_EQ(middle.rect, (Rect{-92, -21, 184, 42}));
    EXPECT_FLOAT_EQ(middle.u0, 0.25f);
    EXPECT_FLOAT_EQ(middle.u1, 0.75f);
    // Top-right corner.
    EXPECT_EQ(mesh.quads[8].rect, (Rect{92, 21, 8, 4}));
    EXPECT_FLOAT_EQ(mesh.quads[8].vTop, 0.0f);
}

TEST(ImageMesh, SlicedBordersShrinkEvenlyInARectSmallerThanThem) {
    const auto sprite = BorderedSprite({8, 8, 24, 8});
    // 16 units wide for borders of 8 + 24 pixels at 1 unit each: halved to 4 and 12; the
    // empty middle column is left out.
    const ImageMesh mesh = ImageMesh::Sliced({0, 0, 16, 100}, *sprite, 1.0f);
    ASSERT_EQ(mesh.quads.size(), 6u);
    EXPECT_FLOAT_EQ(mesh.quads[0].rect.width, 4.0f);
    EXPECT_FLOAT_EQ(mesh.quads[1].rect.width, 12.0f);
    // Units per pixel scales the border: a sprite at 200 pixels per unit has half-size corners.
    EXPECT_FLOAT_EQ(ImageMesh::Sliced({0, 0, 100, 100}, *sprite, 0.5f).quads[0].rect.width, 4.0f);
    // A sprite without a border is one stretched quad.
    EXPECT_EQ(ImageMesh::Sliced({0, 0, 100, 100}, *BorderedSprite({}), 1.0f).quads.size(), 1u);
}

// At a window scale of 0.6, with the rect between pixels, every slice edge lands on the whole
// pixel the renderer cuts it to (toward zero), shared by the slices on both sides of it; a turned
// map leaves the mesh as it is.
TEST(ImageMesh, SlicedEdgesLieOnWholePixelsOfAnUnturnedTarget) {
    const auto sprite = BorderedSprite({8, 4, 8, 4});
    const Rect rect{-100.3f, -25.7f, 200.9f, 50.2f};
    for (const Affine2 toPixels :
         {Affine2{0.6f, 0, 0, -0.6f, 216.0f, 384.0f}, Affine2{0.843f, 0, 0, -0.843f, 303.5f, 540.0f},
          Affine2{1.5f, 0, 0, -1.5f, 540.0f, 960.0f}}) {
        const ImageMesh plain = ImageMesh::Sliced(rect, *sprite, 1.0f);
        const ImageMesh snapped = ImageMesh::Sliced(rect, *sprite, 1.0f, &toPixels);
        ASSERT_EQ(snapped.quads.size(), 9u);
        for (size_t i = 0; i < 9; ++i) {
            const Rect& r = snapped.quads[i].rect;
            for (Vec2 corner : {r.Min(), r.Max()}) {
                const Vec2 at = toPixels.Apply(corner);
                EXPECT_NEAR(at.x, std::round(at.x), 1e-3f) << i;
                EXPECT_NEAR(at.y, std::round(at.y), 1e-3f) << i;
            }
            // Each edge moves to the pixel the renderer would have drawn it at.
            const Vec2 was = toPixels.Apply(plain.quads[i].rect.Min()), is = toPixels.Apply(r.Min());
            EXPECT_EQ(std::trunc(was.x), std::trunc(is.x)) << i;
            EXPECT_EQ(std::trunc(was.y), std::trunc(is.y)) << i;
            // The texture coordinates are the slice's own.
            EXPECT_EQ(snapped.quads[i].u0, plain.quads[i].u0);
            EXPECT_EQ(snapped.quads[i].vTop, plain.quads[i].vTop);
        }
        // Neighbours share their edge exactly.
        EXPECT_EQ(snapped.quads[0].rect.XMax(), snapped.quads[1].rect.XMin());
        EXPECT_EQ(snapped.quads[0].rect.YMax(), snapped.quads[3].rect.YMin());
    }
    const Affine2 turned = Affine2::Rotation(10.0f);
    const ImageMesh unchanged = ImageMesh::Sliced(rect, *sprite, 1.0f, &turned);
    EXPECT_EQ(unchanged.quads[0].rect, ImageMesh::Sliced(rect, *sprite, 1.0f).quads[0].rect);
}

TEST(ImageMesh, FillsCoverTheirPartAtKnownPoints) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        bool clockwise;
        std::vector<Vec2> inside, outside;
    };
    const Vec2 ll{-30, -30}, lr{30, -30}, ul{-30, 30}, ur{30, 30};
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, 0.0f, true, {}, {{-49, 0}, {0, 0}}},
        {FillMethod::Horizontal, FillOrigin::Left, 0.25f, true, {{-40, 0}, {-26, 45}}, {{-20, 0}, {40, 0}}},
        {FillMethod::Horizontal, FillOrigin::Right, 0.25f, true, {{40, 0}}, {{0, 0}, {-40, 0}}},
        {FillMethod::Vertical, FillOrigin::Bottom, 1.0f, true, {{0, -49}, {0, 49}}, {}},
        {FillMethod::Vertical, FillOrigin::Top, 0.25f, true, {{0, 40}}, {{0, 0}, {0, -40}}},
        {FillMethod::Radial360, FillOrigin::Bottom, 0.0f, true, {}, {ll, lr, ul, ur}},
        {FillMethod::Radial360, FillOrigin::Bottom, 0.25f, true, {ll}, {lr, ul, ur}},
        {FillMethod::Radial360, FillOrigin::Bottom, 0.25f, false, {lr}, {ll, ul, ur}},
        {FillMethod::Radial360, FillOrigin::Right, 0.25f, true, {lr}, {ll, ul, ur}},
        {FillMethod::Radial360, FillOrigin::Top, 0.25f, true, {ur}, {ll, lr, ul}},
        {FillMethod::Radial360, FillOrigin::Left, 0.25f, true, {ul}, {ll, lr, ur}},
        {FillMethod::Radial360, FillOrigin::Left, 0.75f, false, {ll, lr, ur}, {ul}},
        // An eighth ends exactly on the corner.
        {FillMethod::Radial360, FillOrigin::Bottom, 0.125f, true, {{-20, -45}, {-49, -49}}, {{-45, -20}, {20, -45}}},
        {FillMethod::Radial360, FillOrigin::Bottom, 1.0f, true, {ll, lr, ul, ur, {0, -49}}, {}},
    };
    for (const Case& c : cases) {
        const ImageMesh mesh =
            ImageMesh::Filled({-50, -50, 100, 100}, nullptr, c.method, c.origin, c.amount, c.clockwise);
        const auto label = ::testing::Message() << "method " << int(c.method) << " origin " << int(c.origin)
                                                << " amount " << c.amount << " clockwise " << c.clockwise;
        EXPECT_EQ(mesh.Empty(), c.amount == 0.0f) << label;
        for (Vec2 p : c.inside) EXPECT_TRUE(mesh.Covers(p)) << label << " at " << p.x << ", " << p.y;
        for (Vec2 p : c.outside) EXPECT_FALSE(mesh.Covers(p)) << label << " at " << p.x << ", " << p.y;
    }
}

TEST(ImageMesh, FillsCutTheSpriteWhereTheyCutTheRect) {
    const auto sprite = BorderedSprite({});
    const ImageMesh bar =
        ImageMesh::Filled({0, 0, 200, 20}, sprite.get(), FillMethod::Horizontal, FillOrigin::Left, 0.25f, true);
    ASSERT_EQ(bar.quads.size(), 1u);
    EXPECT_EQ(bar.quads[0].rect, (Rect{0, 0, 50, 20}));
    EXPECT_FLOAT_EQ(bar.quads[0].u1, 0.25f);

    // A rounded bar keeps its left cap whole and is cut flat inside its middle.
    const auto rounded = BorderedSprite({8, 0, 8, 0});
    const ImageMesh capped =
        ImageMesh::Filled({0, 0, 200, 20}, rounded.get(), FillMethod::Horizontal, FillOrigin::Left, 0.5f, true, 1.0f);
    ASSERT_EQ(capped.quads.size(), 2u);
    EXPECT_EQ(capped.quads[0].rect, (Rect{0, 0, 8, 20}));
    EXPECT_FLOAT_EQ(capped.quads[0].u1, 0.25f);
    EXPECT_EQ(capped.quads[1].rect, (Rect{8, 0, 92, 20}));
    EXPECT_FLOAT_EQ(capped.quads[1].u1, 0.25f + 0.5f * 92.0f / 184.0f);

    const ImageMesh up =
        ImageMesh::Filled({0, 0, 20, 200}, sprite.get(), FillMethod::Vertical, FillOrigin::Bottom, 0.25f, true);
    EXPECT_FLOAT_EQ(up.quads[0].vBottom, 1.0f);
    EXPECT_FLOAT_EQ(up.quads[0].vTop, 0.75f);

    // A quarter from the bottom, clockwise, ends at the middle of the left edge: u 0, v 0.5.
    const ImageMesh dial =
        ImageMesh::Filled({0, 0, 100, 100}, sprite.get(), FillMethod::Radial360, FillOrigin::Bottom, 0.25f, true);
    ASSERT_GE(dial.fan.size(), 3u);
    EXPECT_NEAR(dial.fan.front().uv.x, 0.5f, 1e-5f);
    EXPECT_NEAR(dial.fan.front().uv.y, 0.5f, 1e-5f);
    EXPECT_NEAR(dial.fan.back().position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(dial.fan.back().position.y, 50.0f, 1e-4f);
    EXPECT_NEAR(dial.fan.back().uv.x, 0.0f, 1e-5f);
    EXPECT_NEAR(dial.fan.back().uv.y, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace platform::ui
