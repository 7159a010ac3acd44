/*
 * Draws images on the 720 x 1280 offscreen canvas and compares single pixels of the frame read
 * back with the colour expected there. A test adds a node, sets up its Image, calls RenderFrame
 * and samples with At. The returned frame is a snapshot, so a test that changes an image or
 * material has to render again before it samples. Colours are compared exactly, except for the
 * blend effect, where Near allows for rounding.
 */
#include "platform/ui/Image.h"

#include "OffscreenCanvas.h"
#include "platform/render/Material.h"

namespace platform::ui {
namespace {

using testing::OffscreenCanvas;
using testing::Rgba;
using ImageTest = OffscreenCanvas;

// Four different texels, so a flipped axis or swapped channel shows up as a wrong colour in at
// least one corner.
render::TextureRef Quadrants() {
    // Rows top-down: red, green / blue, transparent.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
    auto texture = render::Texture::Create(2, 2, px).value();
    // Linear filtering would mix neighbouring texels when 2 x 2 is stretched over a large rect,
    // and the exact colour checks would fail.
    texture->linearFilter = false;
    return texture;
}

TEST_F(ImageTest, ColourFillsItsRectWhereItStands) {
    Image& image = AddNode("red", {100, 100}, {100, 200}).AddComponent<Image>();
    image.color = Color(1, 0, 0);
    const auto frame = RenderFrame();
    // Centre at canvas (460, 840) = pixel (460, 440).
    EXPECT_EQ(At(frame, 460, 440), (Rgba{255, 0, 0, 255}));
    // The rect covers columns 410 to 510 and rows 390 to 490, so (425, 405) is near its top left
    // corner and (460, 510) is 20 pixels below it.
    EXPECT_EQ(At(frame, 425, 405), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(frame, 460, 510), (Rgba{0, 0, 0, 255}));
    // The canvas centre stays black, which shows that the offset was applied.
    EXPECT_EQ(At(frame, 360, 640), (Rgba{0, 0, 0, 255}));
}

TEST_F(ImageTest, RotationTurnsTheQuad) {
    scene::Node& node = AddNode("bar", {300, 40});
    // Turned by 90 degrees, the 300 x 40 bar covers rows 490 to 790 and columns 340 to 380.
    // Unturned, it would miss the first two points below and light the third.
    node.Rect().localRotationZ = 90;
    node.AddComponent<Image>().color = Color(0, 1, 0);
    const auto frame = RenderFrame();
    EXPECT_EQ(At(frame, 360, 640 - 120), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(At(frame, 360, 640 + 120), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(At(frame, 360 + 120, 640), (Rgba{0, 0, 0, 255}));
}

TEST_F(ImageTest, SpriteKeepsItsOrientationAndOverrideWins) {
    Image& image = AddNode("sprite", {200, 200}).AddComponent<Image>();
    image.SetSprite(render::Sprite::FromTexture(Quadrants()));
    auto frame = RenderFrame();
    // The sprite covers columns 260 to 460 and rows 540 to 740, so each texel is 100 pixels wide
    // and the samples sit at the texel centres.
    EXPECT_EQ(At(frame, 310, 590), (Rgba{255, 0, 0, 255}));  // top left
    EXPECT_EQ(At(frame, 410, 590), (Rgba{0, 255, 0, 255}));  // top right
    EXPECT_EQ(At(frame, 310, 690), (Rgba{0, 0, 255, 255}));  // bottom left
    EXPECT_EQ(At(frame, 410, 690), (Rgba{0, 0, 0, 255}));    // transparent

    // The whole-texture sprite with a 1 x 1 frame at (1, 1) (y up) is the green texel.
    image.SetOverrideSprite(render::Sprite::Create(Quadrants(), {1, 1, 1, 1}));
    frame = RenderFrame();
    // This corner was blue. One green texel now fills the whole rect, although the first sprite is
    // still set.
    EXPECT_EQ(At(frame, 310, 690), (Rgba{0, 255, 0, 255}));
}

TEST_F(ImageTest, ColourBlendMovesTexelsTowardsTheEffectColourKeepingAlpha) {
    Image& image = AddNode("blend", {200, 200}).AddComponent<Image>();
    image.SetSprite(render::Sprite::FromTexture(Quadrants()));
    auto material = render::Material::Create(render::MaterialEffect::ColorBlend);
    material->SetColor(render::Material::EffectColor, Color(1, 1, 1));
    material->SetFloat(render::Material::EffectFactor, 1.0f);
    image.SetMaterial(material);
    auto frame = RenderFrame();
    // Near compares red, green and blue within 3 and ignores alpha.
    EXPECT_TRUE(Near(At(frame, 310, 590), {255, 255, 255, 255}));  // silhouette
    EXPECT_TRUE(Near(At(frame, 410, 690), {0, 0, 0, 255}));        // still transparent

    // The image holds the same material, so the new factor reaches the next frame without another
    // SetMaterial.
    material->SetFloat(render::Material::EffectFactor, 0.5f);
    frame = RenderFrame();
    // Halfway from red to white: 0 + (255 - 0) * 0.5 = 127.5 for green and blue, which the
    // tolerance lets round either way.
    EXPECT_TRUE(Near(At(frame, 310, 590), {255, 128, 128, 255}));
    EXPECT_TRUE(Near(At(frame, 310, 690), {128, 128, 255, 255}));
}

TEST_F(ImageTest, WipeCoversFromTheLeadingSideAndUncoversTowardsTheFarSide) {
    Image& image = AddNode("wipe", {720, 1280}).AddComponent<Image>();
    auto material = render::Material::Create(render::MaterialEffect::Wipe);
    material->SetColor(render::Material::WipeColor, Color(0, 0, 1));
    material->SetFloat(render::Material::WipeInverse, 1);
    material->SetVector(render::Material::WipeDir, {1, 0, 0, 0});
    image.SetMaterial(material);

    // With inverse 1 the colour spreads as value grows, from the left for dir 1 and from the right
    // for dir -1. With inverse 0 it recedes instead: at 0.5 and dir 1 the left half is already
    // uncovered and the right half still blue.
    struct Case {
        float value;
        float inverse;
        float dir;
        bool left, right;
    } cases[] = {
        {0.0f, 1, 1, false, false}, {0.5f, 1, 1, true, false}, {1.0f, 1, 1, true, true},   {0.5f, 1, -1, false, true},
        {0.0f, 0, 1, true, true},   {0.5f, 0, 1, false, true}, {1.0f, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        // All three parameters are set on each pass, so nothing carries over from the case before.
        material->SetFloat(render::Material::WipeValue, c.value);
        material->SetFloat(render::Material::WipeInverse, c.inverse);
        material->SetVector(render::Material::WipeDir, {c.dir, 0, 0, 0});
        const auto frame = RenderFrame();
        const Rgba blue{0, 0, 255, 255}, black{0, 0, 0, 255};
        // Columns 40 and 680 lie either side of the halfway edge at 360. The streamed values name
        // the failing case.
        EXPECT_EQ(At(frame, 40, 640), c.left ? blue : black) << c.value << " " << c.inverse << " " << c.dir;
        EXPECT_EQ(At(frame, 680, 640), c.right ? blue : black) << c.value << " " << c.inverse << " " << c.dir;
    }
}

TEST_F(ImageTest, InactiveNodesAndDisabledImagesDrawNothing) {
    scene::Node& node = AddNode("hidden", {100, 100});
    Image& image = node.AddComponent<Image>();
    node.SetActive(false);
    EXPECT_EQ(At(RenderFrame(), 360, 640), (Rgba{0, 0, 0, 255}));
    // The node is switched back on first, so the next check depends on the component's own switch
    // alone.
    node.SetActive(true);
    image.SetEnabled(false);
    EXPECT_EQ(At(RenderFrame(), 360, 640), (Rgba{0, 0, 0, 255}));
    image.SetEnabled(true);
    // An image with no colour or sprite set is white. Seeing it here proves that the two black
    // results came from the switches.
    EXPECT_EQ(At(RenderFrame(), 360, 640), (Rgba{255, 255, 255, 255}));
}

TEST_F(ImageTest, NativeSizeFollowsTheSpritePixels) {
    scene::Node& node = AddNode("native", {10, 10});
    Image& image = node.AddComponent<Image>();
    // The frame is one texel high in a texture of two, so a height of 1 must come from the sprite
    // and not from the texture.
    image.SetSprite(render::Sprite::Create(Quadrants(), {0, 0, 2, 1}));
    image.SetNativeSize();
    EXPECT_EQ(node.Rect().sizeDelta, Vec2(2, 1));
}

}  // namespace
}  // namespace platform::ui
