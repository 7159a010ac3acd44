// The app's nine-sliced pieces drawn at the window scales desktops give (a 1366 x 768 or
// 1024 x 768 screen opens the window at 432 x 768, a 1920 x 1080 one at 607 x 1080): wherever the
// piece drawn whole is opaque, the sliced piece must hide the background too. A seam between two
// slices shows the background through the piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/UIStyle.h"
#include "platform/assets/AssetStore.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/Texture.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"

namespace {

using platform::Vec2;
using platform::render::PixelBuffer;
using platform::render::Renderer;
using platform::render::Sprite;
using platform::render::SpriteRef;

struct Piece {
    const char* what;
    std::string_view sprite;
    Vec2 size;
};

// The sliced pieces as the screens size them.
const Piece Pieces[] = {
    {"dialog frame", core::UIStyle::PanelSprite, {600, 315}},
    {"launch card", core::UIStyle::PanelSprite, {600, 760}},
    {"tray", core::UIStyle::PanelSprite, {640, 200}},
    {"button", core::UIStyle::ButtonSprite, {240, 90}},
    {"switch track", core::UIStyle::ButtonSprite, {120, 56}},
    {"switch knob", core::UIStyle::CircleSprite, {40, 40}},
    {"player disc", core::UIStyle::CircleSprite, {158, 158}},
    {"heading", core::UIStyle::HeadingSprite, {690, core::UIStyle::HeadingHeight}},
    {"volume bar", core::UIStyle::BarSprite, {400, 36}},
};

struct WindowScale {
    int width, height;
};

// 0.6, 0.75, 0.8, 0.84375 (1920 x 1080), 1 and 1.5 of the 720 x 1280 canvas.
const WindowScale Scales[] = {{432, 768}, {540, 960}, {576, 1024}, {607, 1080}, {720, 1280}, {1080, 1920}};

// Where in a pixel the piece's corner falls: on it, and between pixels.
const Vec2 Offsets[] = {{0, 0}, {0.37f, 0.71f}};

// The sprite's picture nine-sliced to `size` canvas units in its own pixels, by copying its
// border rows and columns and repeating its middle ones: the piece as one picture, with no slices
// to come apart. A size smaller than the borders shrinks them evenly, as slicing does.
SpriteRef WholePicture(const Sprite& sprite, Vec2 size) {
    const platform::render::Texture& texture = *sprite.GetTexture();
    const float unitsPerPixel = 100.0f / sprite.PixelsPerUnit();
    const auto& frame = sprite.Rect();
    const int fw = int(frame.width), fh = int(frame.height);
    const int fx = int(frame.x), fyTop = texture.Height() - int(frame.y) - fh;
    const auto& b = sprite.GetBorder();
    const int left = int(b.left), right = int(b.right), top = int(b.top), bottom = int(b.bottom);
    const int w = std::max(int(std::lround(size.x / unitsPerPixel)), left + right);
    const int h = std::max(int(std::lround(size.y / unitsPerPixel)), top + bottom);
    const auto from = [](int at, int length, int first, int last, int stored) {
        if (at < first) return at;
        if (at >= length - last) return at - length + stored;
        const int middle = std::max(stored - first - last, 1);
        return first + std::min((at - first) * middle / std::max(length - first - last, 1), middle - 1);
    };
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    const std::vector<uint8_t>& stored = texture.Pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = fx + from(x, w, left, right, fw), sy = fyTop + from(y, h, top, bottom, fh);
            std::copy_n(&stored[(size_t(sy) * size_t(texture.Width()) + size_t(sx)) * 4], 4,
                        &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4]);
        }
    auto made = platform::render::Texture::Create(w, h, std::move(pixels));
    EXPECT_TRUE(made.ok());
    return Sprite::FromTexture(std::move(made).value());
}

class NineSliceScalesTest : public ::testing::Test {
protected:
    void SetUp() override { platform::assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets"); }

    // The piece alone on the canvas over black and over white; the sliced one over several
    // frames, since a piece drawn the same way again is drawn from a copy made at its size.
    std::vector<PixelBuffer> Draw(Renderer& renderer, const SpriteRef& sprite, bool sliced, Vec2 size, Vec2 at) {
        platform::scene::Scene scene;
        auto& canvas = scene.Root().AddComponent<platform::ui::Canvas>();
        platform::ui::UiBuilder(scene.Root()).Child("Piece").Size(size.x, size.y).Pos(at.x, at.y).Image(sprite);
        auto* image = scene.Find("Piece")->GetComponent<platform::ui::Image>();
        EXPECT_EQ(image->type, sliced ? platform::ui::ImageType::Sliced : platform::ui::ImageType::Simple);
        std::vector<PixelBuffer> frames;
        for (uint8_t background : {uint8_t(0), uint8_t(255)})
            for (int frame = 0; frame < (sliced ? 3 : 1); ++frame) {
                renderer.BeginFrame(background, background, background);
                canvas.Render(renderer);
                auto pixels = renderer.ReadPixels();
                EXPECT_TRUE(pixels.ok());
                if (pixels.ok() && (frame == 0 || frame == 2)) frames.push_back(std::move(pixels).value());
                renderer.EndFrame();
            }
        return frames;
    }
};

// Whether the background shows at a pixel: the piece drawn over black and over white differs
// there.
bool ShowsBackground(const PixelBuffer& overBlack, const PixelBuffer& overWhite, int x, int y) {
    const size_t at = (size_t(y) * size_t(overBlack.width) + size_t(x)) * 4;
    for (int k = 0; k < 3; ++k)
        if (std::abs(int(overBlack.pixels[at + k]) - int(overWhite.pixels[at + k])) > 2) return true;
    return false;
}

TEST_F(NineSliceScalesTest, NoSeamShowsTheBackgroundInsideAPieceAtAnyWindowScale) {
    for (const WindowScale& window : Scales) {
        auto created = Renderer::Create({.width = window.width, .height = window.height, .window = false});
        ASSERT_TRUE(created.ok()) << created.error();
        Renderer& renderer = *created.value();
        for (const Piece& piece : Pieces) {
            auto sprite = platform::render::SpriteCache::Shared().Load(piece.sprite);
            ASSERT_TRUE(sprite.ok()) << sprite.error();
            ASSERT_FALSE((*sprite)->GetBorder().IsZero()) << piece.what;
            const SpriteRef whole = WholePicture(**sprite, piece.size);
            for (Vec2 at : Offsets) {
                const std::vector<PixelBuffer> reference = Draw(renderer, whole, false, piece.size, at);
                const std::vector<PixelBuffer> sliced = Draw(renderer, *sprite, true, piece.size, at);
                ASSERT_EQ(reference.size(), 2u);
                ASSERT_EQ(sliced.size(), 4u);
                const int w = reference[0].width, h = reference[0].height;
                // Inside the whole piece's silhouette, two pixels in from its edge, where the two
                // drawings may round the outline apart.
                const auto inside = [&](int x, int y) {
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dx = -2; dx <= 2; ++dx) {
                            const int px = x + dx, py = y + dy;
                            if (px < 0 || py < 0 || px >= w || py >= h ||
                                ShowsBackground(reference[0], reference[1], px, py))
                                return false;
                        }
                    return true;
                };
                int silhouette = 0;
                for (int frame = 0; frame < 2; ++frame) {
                    int seams = 0, firstX = -1, firstY = -1;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            if (!inside(x, y)) continue;
                            silhouette += frame == 0;
                            if (ShowsBackground(sliced[size_t(frame)], sliced[size_t(frame) + 2], x, y) && seams++ == 0)
                                firstX = x, firstY = y;
                        }
                    EXPECT_EQ(seams, 0) << piece.what << " at " << window.width << " x " << window.height << " offset "
                                        << at.x << ", " << at.y << (frame == 0 ? " first" : " third")
                                        << " frame: first at pixel " << firstX << ", " << firstY;
                }
                EXPECT_GT(silhouette, 0) << piece.what;
            }
        }
    }
}

}  // namespace
