#include "platform/render/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/base/LogCapture.h"
#include "platform/base/ThreadPool.h"
#include "platform/render/PngWriter.h"

namespace platform::render {
namespace {

std::array<int, 4> At(const PixelBuffer& frame, int x, int y) {
    const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A square picture of colours and alphas that change from texel to texel: clear, opaque and
// everything between.
std::vector<uint8_t> Mottled(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    for (int i = 0; i < size * size; ++i) {
        uint8_t* p = &rgba[size_t(i) * 4];
        p[0] = uint8_t(i * 37), p[1] = uint8_t(i * 11 + 90), p[2] = uint8_t(255 - i);
        p[3] = i % 7 == 0 ? 0 : i % 5 == 0 ? 255 : uint8_t(i * 29);
    }
    return rgba;
}

void FillQuad(Renderer& renderer, float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b,
              uint8_t a = 255) {
    const Vertex v[4] = {{x0, y0, r, g, b, a}, {x1, y0, r, g, b, a}, {x1, y1, r, g, b, a}, {x0, y1, r, g, b, a}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer.DrawTriangles(nullptr, v, indices);
}

class RendererTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Both the windowless surface and a window under the offscreen video driver.
        auto created = Renderer::Create({.width = 64, .height = 48, .window = GetParam()});
        ASSERT_TRUE(created.ok()) << created.error();
        renderer = std::move(created).value();
    }
    std::unique_ptr<Renderer> renderer;
};

// The software renderer's present (a window under the offscreen or X11 driver without a GPU) waits
// for no display refresh, though SDL reports vsync for it: the frame loop paces those frames.
TEST_P(RendererTest, ASoftwareRendererIsNotPacedByTheDisplay) { EXPECT_FALSE(renderer->PresentsOnVsync()); }

TEST_P(RendererTest, CaptureIsTopDownRgbaAndOpaque) {
    renderer->BeginFrame(0, 0, 255);
    FillQuad(*renderer, 0, 0, 64, 10, 255, 0, 0, 128);
    std::vector<PixelBuffer> captured;
    renderer->CaptureAtEndOfFrame([&](Result<PixelBuffer> frame) {
        ASSERT_TRUE(frame.ok()) << frame.error();
        captured.push_back(std::move(frame).value());
    });
    renderer->EndFrame();
    ASSERT_EQ(captured.size(), 1u);
    const PixelBuffer& frame = captured[0];
    EXPECT_EQ(frame.width, 64);
    EXPECT_EQ(frame.height, 48);
    const auto top = At(frame, 30, 3);
    EXPECT_NEAR(top[0], 128, 2);
    EXPECT_NEAR(top[2], 127, 2);
    EXPECT_EQ(top[3], 255);
    EXPECT_EQ(At(frame, 30, 40), (std::array<int, 4>{0, 0, 255, 255}));

    // A capture is served once.
    renderer->BeginFrame();
    renderer->EndFrame();
    EXPECT_EQ(captured.size(), 1u);
}

TEST_P(RendererTest, ThrowingCaptureCallbackLeavesTheOthersAnswered) {
    LogCapture logged;
    int answered = 0;
    renderer->BeginFrame();
    renderer->CaptureAtEndOfFrame([](Result<PixelBuffer>) { throw std::runtime_error("save broke"); });
    renderer->CaptureAtEndOfFrame([&](Result<PixelBuffer> frame) { answered += frame.ok() ? 1 : 0; });
    renderer->EndFrame();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(logged.Contains("save broke"));
}

TEST_P(RendererTest, ClipRectsIntersectAndRestore) {
    renderer->BeginFrame();
    renderer->PushClip({0, 0, 32, 48});
    renderer->PushClip({16, 0, 48, 48});
    FillQuad(*renderer, 0, 0, 64, 48, 0, 255, 0);
    renderer->PopClip();
    renderer->PopClip();
    FillQuad(*renderer, 60, 40, 64, 48, 255, 255, 255);
    const PixelBuffer frame = renderer->ReadPixels().value();
    EXPECT_EQ(At(frame, 8, 20)[1], 0);
    EXPECT_EQ(At(frame, 24, 20)[1], 255);
    EXPECT_EQ(At(frame, 40, 20)[1], 0);
    EXPECT_EQ(At(frame, 62, 45)[0], 255);
    renderer->EndFrame();
}

TEST_P(RendererTest, RenderTargetKeepsItsSizeAndAlpha) {
    auto target = renderer->CreateRenderTarget(864, 1056);
    ASSERT_TRUE(target.ok()) << target.error();
    renderer->BeginFrame();
    renderer->SetTarget(target->get());
    EXPECT_EQ(renderer->Width(), 864);
    FillQuad(*renderer, 0, 0, 864, 100, 255, 255, 0);
    const PixelBuffer layer = renderer->ReadPixels().value();
    renderer->SetTarget(nullptr);
    EXPECT_EQ(layer.width, 864);
    EXPECT_EQ(layer.height, 1056);
    EXPECT_EQ(At(layer, 400, 50), (std::array<int, 4>{255, 255, 0, 255}));
    EXPECT_EQ(At(layer, 400, 900)[3], 0);
    EXPECT_EQ(renderer->Width(), 64);
    renderer->EndFrame();
}

TEST_P(RendererTest, TexturesAreUploadedOnceAndDroppedWithTheirLastOwner) {
    auto texture = Texture::Create(2, 2, std::vector<uint8_t>(16, 255)).value();
    const Vertex v[3] = {{0, 0, 255, 255, 255, 255, 0, 0},
                         {20, 0, 255, 255, 255, 255, 1, 0},
                         {0, 20, 255, 255, 255, 255, 0, 1}};
    renderer->BeginFrame();
    renderer->DrawTriangles(texture, v, {});
    renderer->DrawTriangles(texture, v, {}, BlendMode::Additive, TextureVariant::AlphaMask);
    renderer->EndFrame();
    EXPECT_EQ(renderer->CachedTextureCount(), 1u);
    texture.reset();
    renderer->PurgeUnusedTextures();
    EXPECT_EQ(renderer->CachedTextureCount(), 0u);
}

// A picture asked for ahead whose decode a worker still holds waits for a later frame without
// holding up the pictures behind it; once decoded it is uploaded, here its alpha mask.
TEST_P(RendererTest, PicturesUploadedAheadWaitForTheirDecode) {
    const auto frame = [&] {
        renderer->BeginFrame();
        renderer->EndFrame();
    };
    for (int i = 0; i < 100 && Renderer::UploadsAheadPending() > 0; ++i) frame();
    const std::vector<uint8_t> png = PngWriter::Encode({2, 2, std::vector<uint8_t>(16, 90)}).value();
    ThreadPool::Shared().SetMode(ThreadPool::Mode::Held);
    TextureRef decoding = Texture::DecodeOnUse(png, "ahead.png").value();
    TextureRef made = Texture::Create(2, 2, std::vector<uint8_t>(16, 255)).value();
    Renderer::UploadAhead(decoding, TextureVariant::AlphaMask);
    Renderer::UploadAhead(made);
    EXPECT_EQ(ThreadPool::Shared().HeldCount(), 1);
    frame();
    EXPECT_EQ(renderer->CachedTextureCount(), 1u);
    EXPECT_EQ(Renderer::UploadsAheadPending(), 1u);
    ThreadPool::Shared().ReleaseHeld();
    frame();
    EXPECT_EQ(renderer->CachedTextureCount(), 2u);
    EXPECT_EQ(Renderer::UploadsAheadPending(), 0u);
    ThreadPool::Shared().SetMode(ThreadPool::Mode::Threads);
}

TEST_P(RendererTest, FrameClearShowsWhereverTheFirstDrawLeavesItVisible) {
    const auto frame = [&](auto&& draw) {
        renderer->BeginFrame(0, 0, 200);
        draw();
        PixelBuffer pixels = renderer->ReadPixels().value();
        renderer->EndFrame();
        return pixels;
    };
    const std::array<int, 4> clear{0, 0, 200, 255}, green{0, 255, 0, 255};
    EXPECT_EQ(At(frame([] {}), 10, 10), clear);

    const PixelBuffer translucent = frame([&] { FillQuad(*renderer, 0, 0, 64, 48, 255, 0, 0, 128); });
    EXPECT_NEAR(At(translucent, 10, 10)[0], 128, 2);
    EXPECT_NEAR(At(translucent, 10, 10)[2], 100, 2);

    EXPECT_EQ(At(frame([&] { FillQuad(*renderer, -4, -4, 70, 50, 0, 255, 0); }), 63, 47), green);

    const PixelBuffer clipped = frame([&] {
        renderer->PushClip({0, 0, 32, 48});
        FillQuad(*renderer, 0, 0, 64, 48, 0, 255, 0);
        renderer->PopClip();
    });
    EXPECT_EQ(At(clipped, 10, 10), green);
    EXPECT_EQ(At(clipped, 40, 10), clear);

    const PixelBuffer shortOfTheEdge = frame([&] { FillQuad(*renderer, 0, 0, 64, 47, 0, 255, 0); });
    EXPECT_EQ(At(shortOfTheEdge, 10, 46), green);
    EXPECT_EQ(At(shortOfTheEdge, 10, 47), clear);

    auto target = renderer->CreateRenderTarget(64, 48).value();
    const PixelBuffer afterTarget = frame([&] {
        renderer->SetTarget(target.get());
        FillQuad(*renderer, 0, 0, 64, 48, 0, 255, 0);
        renderer->SetTarget(nullptr);
    });
    EXPECT_EQ(At(afterTarget, 10, 10), clear);
}

INSTANTIATE_TEST_SUITE_P(SurfaceAndWindow, RendererTest, ::testing::Values(false, true));

// The software renderer draws screen-aligned quads with fill and copy calls. Each case draws one
// over a translucent backdrop, on the screen and into a render target, and compares it with what
// triangles give (flat colours: the same quad as two triangles drawn apart, which never take
// that path) or with the texels blended by hand (pictures: copies place texel i on pixel i, which
// the triangle rasteriser only comes near).
struct QuadCase {
    const char* name;
    float x0, y0, x1, y1;
    Vertex colour;
    bool textured;
    bool translucentPicture;
    float u0, v0, u1, v1;
    BlendMode blend;
    // An opaque gradient in a translucent frame three texels wide, with a patch of one colour.
    bool framed = false;
};

void PrintTo(const QuadCase& quad, std::ostream* out) { *out << quad.name; }

class ScreenAlignedQuad : public ::testing::TestWithParam<std::tuple<QuadCase, bool>> {
protected:
    static constexpr int Size = 16;
    static constexpr std::array<int, 4> Backdrop{200, 100, 50, 160};

    void SetUp() override {
        renderer = Renderer::Create({.width = 64, .height = 48, .window = false}).value();
        target = renderer->CreateRenderTarget(64, 48).value();
        std::vector<uint8_t> rgba(Size * Size * 4);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                uint8_t* p = &rgba[size_t(y * Size + x) * 4];
                p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = (x + y) % 2 ? 230 : 20;
                p[3] = std::get<0>(GetParam()).translucentPicture ? uint8_t(60 + x * 12) : 255;
                if (std::get<0>(GetParam()).framed) {
                    const bool frame = x < 3 || y < 3 || x > 12 || y > 12, patch = x >= 4 && x < 12 && y >= 4 && y < 8;
                    p[3] = frame ? uint8_t(90 + x) : 255;
                    if (patch) p[0] = 250, p[1] = 120, p[2] = 40;
                }
            }
        picture = Texture::Create(Size, Size, rgba).value();
        picture->linearFilter = false;
    }

    enum class Drawn { BackdropOnly, OneQuad, TrianglesApart };

    PixelBuffer Draw(Drawn drawn) {
        const auto& [quad, intoTarget] = GetParam();
        renderer->BeginFrame(10, 20, 30);
        if (intoTarget) renderer->SetTarget(target.get());
        FillQuad(*renderer, 0, 0, 64, 48, Backdrop[0], Backdrop[1], Backdrop[2], Backdrop[3]);
        Vertex v[4] = {quad.colour, quad.colour, quad.colour, quad.colour};
        const float xs[4] = {quad.x0, quad.x1, quad.x1, quad.x0}, ys[4] = {quad.y0, quad.y0, quad.y1, quad.y1};
        const float us[4] = {quad.u0, quad.u1, quad.u1, quad.u0}, vs[4] = {quad.v0, quad.v0, quad.v1, quad.v1};
        for (int i = 0; i < 4; ++i) v[i].x = xs[i], v[i].y = ys[i], v[i].u = us[i], v[i].v = vs[i];
        const TextureRef texture = quad.textured ? picture : nullptr;
        const int both[6] = {0, 1, 2, 0, 2, 3};
        if (drawn == Drawn::TrianglesApart) {
            renderer->DrawTriangles(texture, v, std::span(both, 3), quad.blend);
            renderer->DrawTriangles(texture, v, std::span(both + 3, 3), quad.blend);
        } else if (drawn == Drawn::OneQuad) {
            renderer->DrawTriangles(texture, v, both, quad.blend);
        }
        PixelBuffer pixels = renderer->ReadPixels().value();
        renderer->EndFrame();
        return pixels;
    }

    // The quad's texels blended by hand over the backdrop as drawn.
    PixelBuffer BlendedByHand(PixelBuffer out) const {
        const QuadCase& quad = std::get<0>(GetParam());
        const int x0 = int(quad.x0), y0 = int(quad.y0), x1 = int(quad.x1), y1 = int(quad.y1);
        const float sx0 = quad.u0 * Size, sy0 = quad.v0 * Size;
        const float sx = (quad.u1 - quad.u0) * Size / float(x1 - x0), sy = (quad.v1 - quad.v0) * Size / float(y1 - y0);
        const uint8_t tint[3] = {quad.colour.r, quad.colour.g, quad.colour.b};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int tx = int(sx0 + float(x - x0) * sx), ty = int(sy0 + float(y - y0) * sy);
                const uint8_t* texel = &picture->Pixels()[size_t(ty * Size + tx) * 4];
                uint8_t* p = &out.pixels[size_t(y * 64 + x) * 4];
                const float a = texel[3] / 255.0f * quad.colour.a / 255.0f;
                const float keep = quad.blend == BlendMode::Additive ? 1.0f : 1 - a;
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t(std::min(255.0f, std::round(texel[c] * tint[c] / 255.0f * a + p[c] * keep)));
                if (quad.blend == BlendMode::Alpha) p[3] = uint8_t(std::round(a * 255 + p[3] * (1 - a)));
            }
        return out;
    }

    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<RenderTarget> target;
    TextureRef picture;
};

TEST_P(ScreenAlignedQuad, LooksAsTrianglesWouldDrawIt) {
    const QuadCase& quad = std::get<0>(GetParam());
    const PixelBuffer reference = quad.textured ? BlendedByHand(Draw(Drawn::BackdropOnly))
                                                : Draw(Drawn::TrianglesApart);
    // The first frame, and the later ones, which copy what was prepared for it on the way.
    for (int frame = 0; frame < 3; ++frame) {
        const PixelBuffer whole = Draw(Drawn::OneQuad);
        int worst = 0, worstX = 0, worstY = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                for (size_t c = 0; c < 4; ++c) {
                    const int d = std::abs(At(whole, x, y)[c] - At(reference, x, y)[c]);
                    if (d > worst) worst = d, worstX = x, worstY = y;
                }
        // SDL's blitters round blends a little differently.
        EXPECT_LE(worst, 2) << quad.name << " in frame " << frame << " differs most at (" << worstX << ", " << worstY
                            << "): " << ::testing::PrintToString(At(whole, worstX, worstY)) << " drawn, "
                            << ::testing::PrintToString(At(reference, worstX, worstY)) << " expected";
    }
}

// One case a row.

// clang-format off
const QuadCase quadCases[] = {
    {"opaque colour", 4, 4, 40, 30, {0, 0, 0, 0, 255, 255, 255}, false, false, 0, 0, 0, 0, BlendMode::Alpha},
    {"translucent colour on fractions", 4.3f, 3.6f, 40.8f, 30.5f, {0, 0, 90, 200, 30, 128}, false, false, 0, 0, 0, 0,
     BlendMode::Alpha},
    {"colour off the edge", -6.5f, 40.2f, 12.7f, 60, {0, 0, 90, 200, 30, 128}, false, false, 0, 0, 0, 0,
     BlendMode::Alpha},
    {"added colour", 4, 4, 40, 30, {0, 0, 90, 60, 30, 200}, false, false, 0, 0, 0, 0, BlendMode::Additive},
    {"opaque picture, tinted", 8, 8, 24, 24, {0, 0, 128, 255, 200, 255}, true, false, 0, 0, 1, 1, BlendMode::Alpha},
    {"translucent picture, faded", 8, 20, 24, 36, {0, 0, 255, 255, 255, 200}, true, true, 0, 0, 1, 1,
     BlendMode::Alpha},
    {"part of a picture, doubled", 4, 4, 20, 20, {0, 0, 255, 255, 255, 255}, true, false, 0.25f, 0.25f, 0.75f,
     0.75f, BlendMode::Alpha},
    {"added picture", 30, 20, 46, 36, {0, 0, 255, 128, 255, 180}, true, true, 0, 0, 1, 1, BlendMode::Additive},
    {"middle column of a framed picture, tinted", 8, 8, 18, 24, {0, 0, 200, 255, 128, 255}, true, false, 3 / 16.0f, 0,
     13 / 16.0f, 1, BlendMode::Alpha, true},
    {"middle row of a framed picture, tinted", 8, 8, 24, 18, {0, 0, 200, 255, 128, 255}, true, false, 0, 3 / 16.0f, 1,
     13 / 16.0f, BlendMode::Alpha, true},
    {"framed picture, tinted and faded", 8, 8, 24, 24, {0, 0, 200, 255, 128, 180}, true, false, 0, 0, 1, 1,
     BlendMode::Alpha, true},
    {"opaque middle of a framed picture, doubled", 2, 2, 22, 22, {0, 0, 255, 255, 255, 255}, true, false,
     3 / 16.0f, 3 / 16.0f, 13 / 16.0f, 13 / 16.0f, BlendMode::Alpha, true},
    {"flat patch stretched, tinted", 4, 30, 44, 42, {0, 0, 100, 200, 255, 255}, true, false, 0.25f, 0.25f, 0.75f,
     0.5f, BlendMode::Alpha, true},
    {"flat patch stretched, faded", 4, 30, 44, 42, {0, 0, 255, 255, 255, 120}, true, false, 0.25f, 0.25f, 0.75f,
     0.5f, BlendMode::Alpha, true},
    {"added flat patch", 4, 30, 44, 42, {0, 0, 255, 255, 255, 120}, true, false, 0.25f, 0.25f, 0.75f, 0.5f,
     BlendMode::Additive, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ScreenAlignedQuad,
                         ::testing::Combine(::testing::ValuesIn(quadCases), ::testing::Bool()));

// A picture stretched smoothly is stretched once and then copied unscaled: the frames after the
// first look just as the first (which SDL stretched, or untinted the renderer's own stretch, the
// same bytes as SDL's: ZoomingPicturesLookAsSdlStretchesThem), also where SDL stretches only the
// part the clip keeps, and where the copy holds only what shows of a picture zoomed past the
// target's edges in a clip.
TEST(Renderer, SmoothlyStretchedPicturesLookAsInTheFirstFrame) {
    auto renderer = Renderer::Create({.width = 96, .height = 64, .window = false}).value();
    constexpr int Size = 16;
    std::vector<uint8_t> rgba(Size * Size * 4);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            uint8_t* p = &rgba[size_t(y * Size + x) * 4];
            const bool frame = x < 3 || y < 3 || x > 12 || y > 12;
            p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = (x + y) % 2 ? 230 : 20;
            p[3] = frame ? uint8_t(40 + y * 8) : 255;
        }
    const TextureRef picture = Texture::Create(Size, Size, rgba).value();
    struct Stretch {
        const char* name;
        float x0, y0, x1, y1, u0, v0, u1, v1;
        Vertex colour;
        std::optional<PixelRect> clip;
        int tolerance;
        bool copied;
    };
    // One case a row.
    // clang-format off
    const Stretch cases[] = {
        {"whole picture", 4, 4, 60, 40, 0, 0, 1, 1, {0, 0, 255, 255, 255, 255}, {}, 0, true},
        {"opaque middle", 8, 8, 88, 30, 3 / 16.0f, 3 / 16.0f, 13 / 16.0f, 13 / 16.0f, {0, 0, 255, 255, 255, 255}, {},
         0, true},
        {"edge band, tinted", 2, 40, 94, 60, 3 / 16.0f, 0, 13 / 16.0f, 3 / 16.0f, {0, 0, 60, 200, 220, 255}, {}, 3,
         true},
        {"whole picture, tinted and faded", 4, 4, 60, 40, 0, 0, 1, 1, {0, 0, 250, 200, 0, 150}, {}, 3, true},
        // Inside the target, across the clip, SDL stretches only the part the clip keeps.
        {"cut by the clip", 4, 4, 60, 40, 0, 0, 1, 1, {0, 0, 255, 255, 255, 255}, PixelRect{10, 10, 30, 20}, 0, true},
        {"cut by the clip on fractions", 4.6f, 3.3f, 61.7f, 47.2f, 3 / 16.0f, 0, 13 / 16.0f, 1, {0, 0, 255, 255, 255, 255},
         PixelRect{13, 9, 31, 23}, 0, true},
        {"cut by the clip, tinted", 4, 4, 60, 40, 0, 0, 1, 1, {0, 0, 60, 200, 220, 255}, PixelRect{10, 10, 30, 20}, 3,
         true},
        {"off the target", -20, 30, 60, 80, 0, 0, 1, 1, {0, 0, 255, 255, 255, 255}, {}, 0, true},
        // A zoomed land: wider than the target on both sides, in a band the clip keeps.
        {"zoomed past both sides, in a clip", -23.6f, 6.4f, 118.2f, 57.9f, 0, 0, 1, 1, {0, 0, 255, 255, 255, 255},
         PixelRect{0, 10, 96, 40}, 0, true},
        {"zoomed past the top, tinted and faded, in a clip", 10, -30, 70, 50, 0, 0, 1, 1, {0, 0, 220, 180, 250, 170},
         PixelRect{20, 0, 40, 30}, 3, true},
    };
    // clang-format on
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (const Stretch& stretch : cases) {
        std::array<Vertex, 4> v{stretch.colour, stretch.colour, stretch.colour, stretch.colour};
        const float xs[4] = {stretch.x0, stretch.x1, stretch.x1, stretch.x0};
        const float ys[4] = {stretch.y0, stretch.y0, stretch.y1, stretch.y1};
        const float us[4] = {stretch.u0, stretch.u1, stretch.u1, stretch.u0};
        const float vs[4] = {stretch.v0, stretch.v0, stretch.v1, stretch.v1};
        for (size_t i = 0; i < 4; ++i) v[i].x = xs[i], v[i].y = ys[i], v[i].u = us[i], v[i].v = vs[i];
        std::vector<PixelBuffer> frames;
        const uint64_t drawnBefore = renderer->Copies().drawn;
        for (int frame = 0; frame < 3; ++frame) {
            renderer->BeginFrame(200, 100, 50);
            if (stretch.clip) renderer->PushClip(*stretch.clip);
            renderer->DrawTriangles(picture, v, indices);
            if (stretch.clip) renderer->PopClip();
            frames.push_back(renderer->ReadPixels().value());
            renderer->EndFrame();
        }
        // Made in the second frame, drawn from in the third.
        EXPECT_EQ(renderer->Copies().drawn - drawnBefore, stretch.copied ? 1u : 0u) << stretch.name;
        for (size_t frame = 1; frame < frames.size(); ++frame) {
            int worst = 0;
            for (size_t i = 0; i < frames[0].pixels.size(); ++i)
                worst = std::max(worst, std::abs(int(frames[frame].pixels[i]) - int(frames[0].pixels[i])));
            // Tinted blends go through another of SDL's blitters, which rounds a little apart.
            EXPECT_LE(worst, stretch.tolerance) << stretch.name << " in frame " << frame;
        }
    }
}

// The copies share one byte budget: a copy that does not fit pushes out the least recently drawn
// ones, never one the frame drew already (that one SDL draws itself instead), and a smaller
// budget drops what no longer fits. A copy made again after it went looks as SDL's own stretch.
TEST(Renderer, CopiesKeepToTheirBudgetLeastRecentlyDrawnFirst) {
    auto renderer = Renderer::Create({.width = 96, .height = 64, .window = false}).value();
    constexpr int Size = 16;
    std::vector<TextureRef> pictures;
    for (int k = 0; k < 3; ++k) {
        std::vector<uint8_t> rgba(Size * Size * 4);
        for (int i = 0; i < Size * Size; ++i)
            rgba[size_t(i) * 4] = uint8_t(i * (k + 3)), rgba[size_t(i) * 4 + 1] = uint8_t(i / 3 + k * 70),
                             rgba[size_t(i) * 4 + 2] = uint8_t(255 - i), rgba[size_t(i) * 4 + 3] = 255;
        pictures.push_back(Texture::Create(Size, Size, rgba).value());
    }
    // Each stretched to 40 x 30: 4,800 bytes; room for two.
    constexpr size_t CopyBytes = 40 * 30 * 4;
    renderer->SetCopyBudget(2 * CopyBytes + CopyBytes / 2);
    const auto frame = [&](std::initializer_list<int> drawn) {
        renderer->BeginFrame(0, 0, 0);
        for (int k : drawn) {
            const float x = float(k * 28);
            const Vertex v[4] = {{x, 4, 255, 255, 255, 255, 0, 0},
                                 {x + 40, 4, 255, 255, 255, 255, 1, 0},
                                 {x + 40, 34, 255, 255, 255, 255, 1, 1},
                                 {x, 34, 255, 255, 255, 255, 0, 1}};
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            renderer->DrawTriangles(pictures[size_t(k)], v, indices);
        }
        PixelBuffer pixels = renderer->ReadPixels().value();
        renderer->EndFrame();
        EXPECT_LE(renderer->Copies().bytes, 2 * CopyBytes + CopyBytes / 2);
        return pixels;
    };
    const PixelBuffer firstOfA = frame({0});
    frame({0, 1});  // A made, B noted
    frame({1});     // B made; A kept, though this frame did not draw it
    EXPECT_EQ(renderer->Copies().count, 2u);
    frame({0});  // A drawn from its copy: now B is the older
    frame({2});  // C noted
    const Renderer::CopyStats beforeC = renderer->Copies();
    frame({2});  // C made, in B's place
    EXPECT_EQ(renderer->Copies().made, beforeC.made + 1);
    EXPECT_EQ(renderer->Copies().count, 2u);
    const Renderer::CopyStats beforeA = renderer->Copies();
    frame({0});
    EXPECT_EQ(renderer->Copies().drawn, beforeA.drawn + 1) << "A went, not B";
    EXPECT_EQ(renderer->Copies().made, beforeA.made);

    // All three in every frame: once settled, the one that does not fit beside the two drawn
    // already is drawn by SDL, nothing is made again and again.
    for (int settle = 0; settle < 3; ++settle) frame({0, 1, 2});
    const Renderer::CopyStats crowded = renderer->Copies();
    frame({0, 1, 2});
    EXPECT_EQ(renderer->Copies().count, 2u);
    EXPECT_EQ(renderer->Copies().made, crowded.made);

    // A copy made again after it went looks as SDL drew the picture the first time.
    renderer->SetCopyBudget(0);
    EXPECT_EQ(renderer->Copies().bytes, 0u);
    EXPECT_EQ(renderer->Copies().count, 0u);
    renderer->SetCopyBudget(Renderer::DefaultCopyBudget);
    frame({0});
    frame({0});
    const PixelBuffer copiedA = frame({0});
    EXPECT_EQ(copiedA.pixels, firstOfA.pixels);

    // A picture let go takes its copies with it.
    pictures.clear();
    frame({});
    EXPECT_EQ(renderer->Copies().bytes, 0u);
    EXPECT_EQ(renderer->Copies().count, 0u);
}

// A copy goes once CopyKeptUndrawnFrames frames have not drawn it, though the budget has room;
// one drawn in every frame stays, and the one that went is made again when drawn again, as before.
TEST(Renderer, CopiesNotDrawnForAWhileGo) {
    auto renderer = Renderer::Create({.width = 96, .height = 64, .window = false}).value();
    std::vector<TextureRef> pictures;
    for (int k = 0; k < 2; ++k) {
        std::vector<uint8_t> rgba(16 * 16 * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = (i % 4 == 3) ? 255 : uint8_t(i * (k + 5));
        pictures.push_back(Texture::Create(16, 16, rgba).value());
    }
    const auto frame = [&](std::initializer_list<int> drawn) {
        renderer->BeginFrame(0, 0, 0);
        for (int k : drawn) {
            const float x = float(k * 44);
            const Vertex v[4] = {{x, 4, 255, 255, 255, 255, 0, 0},
                                 {x + 40, 4, 255, 255, 255, 255, 1, 0},
                                 {x + 40, 34, 255, 255, 255, 255, 1, 1},
                                 {x, 34, 255, 255, 255, 255, 0, 1}};
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            renderer->DrawTriangles(pictures[size_t(k)], v, indices);
        }
        PixelBuffer pixels = renderer->ReadPixels().value();
        renderer->EndFrame();
        return pixels;
    };
    frame({0, 1});
    const PixelBuffer firstOfB = frame({0, 1});  // both made
    ASSERT_EQ(renderer->Copies().count, 2u);
    for (uint64_t i = 0; i < Renderer::CopyKeptUndrawnFrames; ++i) frame({0});
    EXPECT_EQ(renderer->Copies().count, 2u) << "kept through its last frame";
    frame({0});
    EXPECT_EQ(renderer->Copies().count, 1u) << "B went, A stayed";
    EXPECT_EQ(renderer->Copies().bytes, size_t(40) * 30 * 4);
    const Renderer::CopyStats before = renderer->Copies();
    frame({0, 1});
    const PixelBuffer againB = frame({0, 1});
    EXPECT_EQ(renderer->Copies().made, before.made + 1);
    EXPECT_EQ(againB.pixels, firstOfB.pixels);
}

// A drawing that grows or turns, pausing on each step long enough to be copied (a pulse, a
// wobble), holds one copy, not one for every step: the step before goes as the next is copied.
// Steps of another region, one drawn beside it in the same frame and one drawn long before stay.
TEST(Renderer, AMovingDrawingHoldsOneCopyNotOneForEveryStep) {
    auto renderer = Renderer::Create({.width = 128, .height = 96, .window = false}).value();
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = (i % 4 == 3) ? 255 : uint8_t(i * 7);
    const TextureRef picture = Texture::Create(16, 16, rgba).value();
    struct Draw {
        float size = 0;
        float degrees = 0;
        float x = 4;
        float u1 = 1;  // the right edge of the region drawn
    };
    const auto frame = [&](std::initializer_list<Draw> draws) {
        renderer->BeginFrame(0, 0, 0);
        for (const Draw& d : draws) {
            const float c = std::cos(d.degrees * 3.14159265f / 180), s = std::sin(d.degrees * 3.14159265f / 180);
            const float h = d.size / 2, cx = d.x + 40, cy = 48;
            const float dx[4] = {-h, h, h, -h}, dy[4] = {-h, -h, h, h};
            const float u[4] = {0, d.u1, d.u1, 0}, v[4] = {0, 0, 1, 1};
            Vertex corners[4];
            for (int i = 0; i < 4; ++i)
                corners[i] = {cx + dx[i] * c - dy[i] * s, cy + dx[i] * s + dy[i] * c, 255, 255, 255, 255, u[i], v[i]};
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            renderer->DrawTriangles(picture, corners, indices);
        }
        renderer->EndFrame();
    };
    struct Case {
        const char* name;
        std::vector<Draw> steps;  // each drawn for four frames, in turn
        size_t copiesLeft;
    };
    const Case cases[] = {
        {"growing", {{40}, {44}, {48}, {52}, {56}}, 1},
        {"turning", {{40, 10}, {40, 14}, {40, 18}, {40, 22}}, 1},
        {"another region at each step", {{40, 0, 4, 0.5f}, {44, 0, 4, 1}, {48, 0, 4, 0.5f}}, 2},
    };
    for (const Case& c : cases) {
        renderer->SetCopyBudget(0);
        renderer->SetCopyBudget(Renderer::DefaultCopyBudget);
        const uint64_t madeBefore = renderer->Copies().made;
        for (const Draw& step : c.steps)
            for (int f = 0; f < 4; ++f) frame({step});
        EXPECT_EQ(renderer->Copies().made - madeBefore, c.steps.size()) << c.name << ": every step was copied";
        EXPECT_EQ(renderer->Copies().count, c.copiesLeft) << c.name;
    }

    // Two sizes drawn in the same frames keep their two copies.
    renderer->SetCopyBudget(0);
    renderer->SetCopyBudget(Renderer::DefaultCopyBudget);
    for (int f = 0; f < 4; ++f) frame({{40, 0, 0}, {24, 0, 60}});
    EXPECT_EQ(renderer->Copies().count, 2u);
    // A size drawn long before (another screen's) stays beside the new one.
    for (uint64_t f = 0; f < Renderer::MovedWithinFrames + 2; ++f) frame({});
    for (int f = 0; f < 4; ++f) frame({{48, 0, 0}});
    EXPECT_EQ(renderer->Copies().count, 3u);
}

// A frame makes copies up to CopiesMadePerFrame bytes (the first whatever its size): pictures
// settling together (a zoom ending) get theirs in the frames that follow, one frame's share each,
// and every frame looks as the first did.
TEST(Renderer, CopiesAreMadeAFramesShareAtATime) {
    constexpr int Side = 640;
    constexpr size_t CopyBytes = size_t(Side) * Side * 4;
    static_assert(2 * CopyBytes <= Renderer::CopiesMadePerFrame && 3 * CopyBytes > Renderer::CopiesMadePerFrame);
    auto renderer = Renderer::Create({.width = 1024, .height = 1024, .window = false}).value();
    std::vector<TextureRef> pictures;
    for (int k = 0; k < 4; ++k) pictures.push_back(Texture::Create(16 + k, 16 + k, Mottled(16 + k)).value());
    const auto frame = [&] {
        renderer->BeginFrame(30, 60, 90);
        for (int k = 0; k < 4; ++k) {
            const float x = float(k * 120), y = float(k * 110);
            const Vertex v[4] = {{x, y, 255, 255, 255, 255, 0, 0},
                                 {x + Side, y, 255, 255, 255, 255, 1, 0},
                                 {x + Side, y + Side, 255, 255, 255, 255, 1, 1},
                                 {x, y + Side, 255, 255, 255, 255, 0, 1}};
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            renderer->DrawTriangles(pictures[size_t(k)], v, indices);
        }
        PixelBuffer pixels = renderer->ReadPixels().value();
        renderer->EndFrame();
        return pixels;
    };
    const PixelBuffer first = frame();
    // Seen once: noted. Then two copies a frame.
    for (const uint64_t made : {2u, 4u, 4u}) {
        const PixelBuffer drawn = frame();
        EXPECT_EQ(renderer->Copies().made, made);
        EXPECT_TRUE(drawn.pixels == first.pixels) << "with " << made << " copies made";
    }
}

// A turned picture drawn the same way frame after frame is rasterised once, in its third frame, and
// then copied: each frame looks as the triangles drawn afresh would, whatever its alpha, off the
// target's edge, in a clip or into a render target; two triangles that overlap are never copied.
// A pose held for two frames only (a costume on a head, each camera frame) gets no copy.
TEST(Renderer, TurnedPicturesLookAsTheirTrianglesWhenCopied) {
    constexpr int Size = 16;
    std::vector<uint8_t> rgba(Size * Size * 4);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            uint8_t* p = &rgba[size_t(y * Size + x) * 4];
            p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = (x + y) % 2 ? 230 : 20;
            p[3] = uint8_t(40 + x * 13);
        }
    const TextureRef picture = Texture::Create(Size, Size, rgba).value();
    struct Turned {
        const char* name;
        // Centre, half sides and turn in degrees.
        float cx, cy, hw, hh, degrees;
        Vertex colour;
        // The alpha of each of the four frames.
        std::array<uint8_t, 4> alpha;
        std::optional<PixelRect> clip;
        bool intoTarget;
        BlendMode blend;
        // Indices of the two triangles over the corners (top-left, top-right, bottom-right, bottom-left).
        std::array<int, 6> indices;
    };
    // One case a row.
    // clang-format off
    const Turned cases[] = {
        {"tilted, flickering", 40.3f, 30.6f, 14, 22, 14, {0, 0, 255, 255, 255, 255}, {217, 180, 250, 90}, {}, false,
         BlendMode::Alpha, {0, 1, 2, 0, 2, 3}},
        {"tinted, across the corner off the target", 4.7f, 3.2f, 12, 20, -20, {0, 0, 200, 120, 250, 255},
         {255, 200, 255, 255}, {}, false, BlendMode::Alpha, {0, 1, 2, 0, 2, 3}},
        {"cut by the clip", 40, 30, 20, 16, 35, {0, 0, 255, 255, 255, 255}, {255, 255, 140, 200},
         PixelRect{30, 20, 25, 18}, false, BlendMode::Alpha, {0, 1, 2, 0, 2, 3}},
        {"into a render target", 30, 24, 16, 12, -9, {0, 0, 255, 255, 255, 255}, {255, 128, 200, 255}, {}, true,
         BlendMode::Alpha, {0, 1, 2, 0, 2, 3}},
        {"added", 30, 24, 16, 12, 25, {0, 0, 255, 200, 255, 255}, {200, 200, 90, 255}, {}, false, BlendMode::Additive,
         {0, 1, 2, 0, 2, 3}},
        {"triangles that overlap", 30, 24, 16, 12, 25, {0, 0, 255, 255, 255, 255}, {255, 255, 255, 255}, {}, false,
         BlendMode::Alpha, {0, 1, 2, 0, 1, 3}},
    };
    // clang-format on
    for (const Turned& turned : cases) {
        std::array<Vertex, 4> v{turned.colour, turned.colour, turned.colour, turned.colour};
        const float c = std::cos(turned.degrees * 3.14159265f / 180), s = std::sin(turned.degrees * 3.14159265f / 180);
        const float dx[4] = {-turned.hw, turned.hw, turned.hw, -turned.hw};
        const float dy[4] = {-turned.hh, -turned.hh, turned.hh, turned.hh};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (size_t i = 0; i < 4; ++i) {
            v[i].x = turned.cx + dx[i] * c - dy[i] * s, v[i].y = turned.cy + dx[i] * s + dy[i] * c;
            v[i].u = us[i], v[i].v = vs[i];
        }
        const auto frame = [&](Renderer& renderer, RenderTarget* target, uint8_t alpha) {
            for (Vertex& corner : v) corner.a = alpha;
            renderer.BeginFrame(200, 100, 50);
            if (turned.intoTarget) {
                renderer.SetTarget(target);
                FillQuad(renderer, 0, 0, 64, 48, 200, 100, 50, 160);
            }
            if (turned.clip) renderer.PushClip(*turned.clip);
            renderer.DrawTriangles(picture, v, turned.indices, turned.blend);
            if (turned.clip) renderer.PopClip();
            PixelBuffer pixels = renderer.ReadPixels().value();
            renderer.EndFrame();
            return pixels;
        };
        auto kept = Renderer::Create({.width = 64, .height = 48, .window = false}).value();
        auto keptTarget = kept->CreateRenderTarget(64, 48).value();
        for (size_t f = 0; f < turned.alpha.size(); ++f) {
            const PixelBuffer drawn = frame(*kept, keptTarget.get(), turned.alpha[f]);
            auto fresh = Renderer::Create({.width = 64, .height = 48, .window = false}).value();
            auto freshTarget = fresh->CreateRenderTarget(64, 48).value();
            const PixelBuffer reference = frame(*fresh, freshTarget.get(), turned.alpha[f]);
            int worst = 0, worstAt = 0;
            for (size_t i = 0; i < drawn.pixels.size(); ++i)
                if (const int d = std::abs(int(drawn.pixels[i]) - int(reference.pixels[i])); d > worst)
                    worst = d, worstAt = int(i / 4);
            // The copy is blended by another of SDL's blitters, which rounds a little apart.
            EXPECT_LE(worst, 2) << turned.name << " in frame " << f << " at (" << worstAt % 64 << ", " << worstAt / 64
                                << ")";
            const bool overlap = turned.indices[5] == 3 && turned.indices[4] == 1;
            EXPECT_EQ(kept->Copies().made, f >= 2 && !overlap ? 1u : 0u) << turned.name << " in frame " << f;
        }
    }
}

// A turned picture reaching far past the screen's edges (a spotlight zoomed in with the land) is
// copied only where it shows, in the target and in the clip: the copy holds that part alone, and
// each frame looks byte for byte as the same picture wholly on a larger screen, copied whole, does
// there.
TEST(Renderer, TurnedPicturesPastTheEdgesAreCopiedWhereTheyShow) {
    const TextureRef picture = Texture::Create(32, 32, Mottled(32)).value();
    constexpr int Width = 64, Height = 48, Big = 320, Shift = 100;
    struct Case {
        const char* name;
        std::optional<PixelRect> clip;
        // The part of the picture's rectangle that shows: where the copy goes and its size.
        PixelRect shown;
    };
    // Whole corners, so that the picture on the larger screen covers the very same pixels.
    const std::array<Vertex, 4> corners{Vertex{-41, -7, 255, 230, 200, 255, 0, 0},
                                        Vertex{37, -52, 255, 230, 200, 255, 1, 0},
                                        Vertex{77, 29, 255, 230, 200, 255, 1, 1},
                                        Vertex{-1, 74, 255, 230, 200, 255, 0, 1}};
    const Case cases[] = {
        {"past every edge", {}, {0, 0, Width, Height}},
        {"in a clip", PixelRect{6, 5, 40, 30}, {6, 5, 40, 30}},
        {"past the top and the right", {}, {9, 0, 55, Height}},
    };
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (size_t c = 0; c < std::size(cases); ++c) {
        const Case& test = cases[c];
        // The last case lies further right and up, past two edges only.
        const float dx = c == 2 ? 50.0f : 0.0f, dy = c == 2 ? -20.0f : 0.0f;
        const auto frame = [&](Renderer& renderer, float shift, uint8_t alpha) {
            std::array<Vertex, 4> v = corners;
            for (Vertex& corner : v) corner.x += dx + shift, corner.y += dy + shift, corner.a = alpha;
            renderer.BeginFrame(200, 100, 50);
            if (test.clip)
                renderer.PushClip(
                    {test.clip->x + int(shift), test.clip->y + int(shift), test.clip->width, test.clip->height});
            renderer.DrawTriangles(picture, v, indices);
            if (test.clip) renderer.PopClip();
            PixelBuffer pixels = renderer.ReadPixels().value();
            renderer.EndFrame();
            return pixels;
        };
        auto cut = Renderer::Create({.width = Width, .height = Height, .window = false}).value();
        auto whole = Renderer::Create({.width = Big, .height = Big, .window = false}).value();
        const uint8_t alphas[] = {255, 180, 255, 90, 255};
        for (size_t f = 0; f < std::size(alphas); ++f) {
            const PixelBuffer drawn = frame(*cut, 0, alphas[f]);
            const PixelBuffer reference = frame(*whole, float(Shift), alphas[f]);
            int differing = 0;
            for (int y = 0; y < Height; ++y)
                differing += std::memcmp(&drawn.pixels[size_t(y) * Width * 4],
                                         &reference.pixels[(size_t(y + Shift) * Big + Shift) * 4], Width * 4) != 0;
            EXPECT_EQ(differing, 0) << test.name << " in frame " << f;
            EXPECT_EQ(cut->Copies().made, f >= 2 ? 1u : 0u) << test.name << " in frame " << f;
            EXPECT_EQ(whole->Copies().made, f >= 2 ? 1u : 0u) << test.name << " in frame " << f;
        }
        EXPECT_EQ(cut->Copies().bytes, size_t(test.shown.width) * size_t(test.shown.height) * 4) << test.name;
        // On the larger screen all of it shows, but for what a clip cuts off.
        EXPECT_EQ(whole->Copies().bytes, test.clip ? cut->Copies().bytes : size_t(119) * size_t(127) * 4) << test.name;
    }
}

// A picture a worker stretched is held and uploaded as the renderer keeps pictures: however it is
// drawn, in whichever frame, it shows the very pixels the same picture held as RGBA rows shows.
// Stretched again, tinted, faded, added, as a mask, turned, opaque or not.
TEST(Renderer, PicturesStretchedOnAWorkerDrawAsThePlainPicture) {
    constexpr int From = 10, Width = 40, Height = 30;
    for (const bool opaque : {true, false}) {
        std::vector<uint8_t> rgba(From * From * 4);
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = i % 4 == 3 ? (opaque ? 255 : uint8_t(60 + i * 7 % 190)) : uint8_t(i * 53 % 251);
        const TextureRef stretched = Texture::Create(From, From, rgba).value();
        ASSERT_TRUE(stretched->ReplaceScaled(From, From, rgba, Width, Height).ok());
        // Reads take up what the worker made once it is done, and never wait for it.
        ThreadPool::Shared().WaitIdle();
        const TextureRef plain = Texture::Create(Width, Height, stretched->Pixels()).value();
        EXPECT_EQ(stretched->Opaque(), opaque);
        struct Draw {
            const char* name;
            float x0, y0, x1, y1;
            Vertex colour;
            BlendMode blend;
            TextureVariant variant;
            float turn;
        };
        const Draw draws[] = {
            {"as stretched",
             5,
             6,
             5 + Width,
             6 + Height,
             {0, 0, 255, 255, 255, 255},
             BlendMode::Alpha,
             TextureVariant::Normal,
             0},
            {"faded",
             5,
             6,
             5 + Width,
             6 + Height,
             {0, 0, 255, 255, 255, 120},
             BlendMode::Alpha,
             TextureVariant::Normal,
             0},
            {"tinted",
             5,
             6,
             5 + Width,
             6 + Height,
             {0, 0, 90, 200, 250, 255},
             BlendMode::Alpha,
             TextureVariant::Normal,
             0},
            {"added",
             5,
             6,
             5 + Width,
             6 + Height,
             {0, 0, 255, 255, 255, 200},
             BlendMode::Additive,
             TextureVariant::Normal,
             0},
            {"mask added",
             5,
             6,
             5 + Width,
             6 + Height,
             {0, 0, 255, 100, 50, 255},
             BlendMode::Additive,
             TextureVariant::AlphaMask,
             0},
            {"stretched again", 2, 3, 60, 45, {0, 0, 255, 255, 255, 255}, BlendMode::Alpha, TextureVariant::Normal, 0},
            {"turned, faded",
             10,
             8,
             10 + Width,
             8 + Height,
             {0, 0, 255, 255, 255, 200},
             BlendMode::Alpha,
             TextureVariant::Normal,
             0.3f},
        };
        for (const Draw& draw : draws) {
            std::array<Vertex, 4> v{draw.colour, draw.colour, draw.colour, draw.colour};
            const float xs[4] = {draw.x0, draw.x1, draw.x1, draw.x0}, ys[4] = {draw.y0, draw.y0, draw.y1, draw.y1};
            const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
            const float cx = (draw.x0 + draw.x1) / 2, cy = (draw.y0 + draw.y1) / 2;
            const float c = std::cos(draw.turn), s = std::sin(draw.turn);
            for (size_t i = 0; i < 4; ++i) {
                v[i].x = cx + (xs[i] - cx) * c - (ys[i] - cy) * s, v[i].y = cy + (xs[i] - cx) * s + (ys[i] - cy) * c;
                v[i].u = us[i], v[i].v = vs[i];
            }
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            auto made = Renderer::Create({.width = 64, .height = 48, .window = false}).value();
            auto held = Renderer::Create({.width = 64, .height = 48, .window = false}).value();
            // The first sighting, the copy made, the copy drawn.
            for (int frame = 0; frame < 3; ++frame) {
                const auto drawn = [&](Renderer& renderer, const TextureRef& picture) {
                    renderer.BeginFrame(200, 100, 50);
                    FillQuad(renderer, 0, 20, 64, 48, 30, 160, 90, 255);
                    renderer.DrawTriangles(picture, v, indices, draw.blend, draw.variant);
                    PixelBuffer pixels = renderer.ReadPixels().value();
                    renderer.EndFrame();
                    return pixels.pixels;
                };
                EXPECT_EQ(drawn(*made, stretched), drawn(*held, plain))
                    << draw.name << (opaque ? ", opaque" : ", translucent") << " in frame " << frame;
            }
        }
    }
}

// A picture drawn much smaller than stored (a creature's frame) that moves by fractions of a pixel,
// so that its whole-pixel edges move apart and together by a pixel, is copied once at its
// rounded size and drawn from that copy wherever it stands, tinted, faded or added; each frame
// stays close to SDL's own stretch of it.
TEST(Renderer, PicturesDrawnMuchSmallerAreCopiedOnceWhereverTheyStand) {
    constexpr int Size = 96;
    std::vector<uint8_t> rgba(Size * Size * 4);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            uint8_t* p = &rgba[size_t(y * Size + x) * 4];
            const int dx = x - Size / 2, dy = y - Size / 2, r2 = dx * dx + dy * dy;
            // Shading and markings a few pixels wide once drawn, as a creature's frame has.
            p[0] = uint8_t(x * 2), p[1] = uint8_t(255 - y * 2);
            p[2] = uint8_t(130 + 100 * std::sin(float(x + y) / 5.0f));
            p[3] = r2 < 36 * 36 ? 255 : r2 < 44 * 44 ? uint8_t(255 - (r2 - 36 * 36) / 3) : 0;
        }
    const TextureRef picture = Texture::Create(Size, Size, rgba).value();
    struct Case {
        const char* name;
        Vertex colour;
        BlendMode blend;
    };
    const Case cases[] = {
        {"plain", {0, 0, 255, 255, 255, 255}, BlendMode::Alpha},
        {"tinted and faded", {0, 0, 40, 30, 90, 200}, BlendMode::Alpha},
        {"added", {0, 0, 120, 60, 200, 255}, BlendMode::Additive},
    };
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (const Case& drawn : cases) {
        auto renderer = Renderer::Create({.width = 80, .height = 64, .window = false}).value();
        const auto frame = [&](Renderer& into, int n) {
            const float x0 = 6.2f + 0.37f * float(n), y0 = 9.6f - 0.29f * float(n);
            const float x1 = x0 + 33.4f, y1 = y0 + 30.55f;
            std::array<Vertex, 4> v{drawn.colour, drawn.colour, drawn.colour, drawn.colour};
            const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1}, us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
            for (size_t i = 0; i < 4; ++i) v[i].x = xs[i], v[i].y = ys[i], v[i].u = us[i], v[i].v = vs[i];
            into.BeginFrame(30, 90, 60);
            into.DrawTriangles(picture, v, indices, drawn.blend);
            PixelBuffer pixels = into.ReadPixels().value();
            into.EndFrame();
            return pixels;
        };
        constexpr int Frames = 10;
        for (int n = 0; n < Frames; ++n) {
            const PixelBuffer copied = frame(*renderer, n);
            // A renderer's first sighting of a drawing is SDL's own stretch.
            auto fresh = Renderer::Create({.width = 80, .height = 64, .window = false}).value();
            const PixelBuffer stretched = frame(*fresh, n);
            double sum = 0;
            for (size_t i = 0; i < copied.pixels.size(); ++i)
                sum += std::abs(int(copied.pixels[i]) - int(stretched.pixels[i]));
            // Over the 34 x 31 pixels drawn, in each of the four channels: no more than the
            // picture's rim a pixel further in or out.
            EXPECT_LT(sum / (34.0 * 31.0 * 4.0), 5.0) << drawn.name << " in frame " << n;
        }
        EXPECT_EQ(renderer->Copies().made, 1u) << drawn.name;
        EXPECT_EQ(renderer->Copies().drawn, uint64_t(Frames - 2)) << drawn.name;
    }
}

TEST(Renderer, GradientsOverlapsAndMirrorsAreNotTakenForPlainRectangles) {
    auto renderer = Renderer::Create({.width = 32, .height = 32, .window = false}).value();
    std::vector<uint8_t> rgba(4 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : uint8_t(i * 37 % 256);
    auto picture = Texture::Create(4, 4, rgba).value();
    picture->linearFilter = false;
    const auto quad = [](float u0, float u1, uint8_t redAtRight) {
        return std::array<Vertex, 4>{Vertex{4, 4, 255, 255, 255, 255, u0, 0},
                                     Vertex{32, 4, redAtRight, 255, 255, 255, u1, 0},
                                     Vertex{32, 32, redAtRight, 255, 255, 255, u1, 1},
                                     Vertex{4, 32, 255, 255, 255, 255, u0, 1}};
    };
    const auto draw = [&](const std::array<Vertex, 4>& vertices, const int* indices, bool apart) {
        renderer->BeginFrame(10, 20, 30);
        if (apart) {
            renderer->DrawTriangles(picture, vertices, std::span(indices, 3));
            renderer->DrawTriangles(picture, vertices, std::span(indices + 3, 3));
        } else {
            renderer->DrawTriangles(picture, vertices, std::span(indices, 6));
        }
        PixelBuffer pixels = renderer->ReadPixels().value();
        renderer->EndFrame();
        return pixels;
    };
    // Colours that change across the quad, and two triangles that overlap rather than tile,
    // look exactly as their triangles drawn one at a time.
    const int tiles[6] = {0, 1, 2, 0, 2, 3}, overlaps[6] = {0, 1, 2, 0, 1, 3};
    EXPECT_EQ(draw(quad(0, 1, 0), tiles, false).pixels, draw(quad(0, 1, 0), tiles, true).pixels);
    EXPECT_EQ(draw(quad(0, 1, 255), overlaps, false).pixels, draw(quad(0, 1, 255), overlaps, true).pixels);
    // A mirrored picture shows its last column first.
    const PixelBuffer mirrored = draw(quad(1, 0, 255), tiles, false);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(At(mirrored, 5, 5)[size_t(c)], rgba[size_t(12 + c)], 2);
        EXPECT_NEAR(At(mirrored, 30, 5)[size_t(c)], rgba[size_t(c)], 2);
    }
}

// Mesa's CPU rasterisers, as their GL_RENDERER strings read, get the software renderer in a
// window; every real GPU's driver keeps the accelerated one.
TEST(Renderer, SoftwareGlDriversAreToldFromRealGpus) {
    const std::pair<const char*, bool> drivers[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (llvmpipe)", true},
    };
    for (const auto& [name, software] : drivers) EXPECT_EQ(Renderer::IsSoftwareGl(name), software) << name;
}

// The size a whole picture is drawn at, screen-aligned, is noted on the picture; a part of it
// drawn, or a turned draw, says nothing of that.
TEST(Renderer, PicturesKnowTheSizeTheyAreDrawnAt) {
    auto renderer = Renderer::Create({.width = 64, .height = 48, .window = false}).value();
    const TextureRef picture = Texture::Create(8, 8, std::vector<uint8_t>(8 * 8 * 4, 200)).value();
    const auto draw = [&](float x1, float y1, float u1, float skew) {
        std::array<Vertex, 4> v{};
        v[1].x = x1, v[2].x = x1 + skew, v[2].y = y1, v[3].y = y1, v[3].x = skew;
        v[1].u = v[2].u = u1, v[2].v = v[3].v = 1;
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        renderer->BeginFrame();
        renderer->DrawTriangles(picture, v, indices);
        renderer->EndFrame();
    };
    EXPECT_EQ(picture->DrawnWidth(), 0);
    draw(40, 30, 1, 0);
    EXPECT_EQ(picture->DrawnWidth(), 40);
    EXPECT_EQ(picture->DrawnHeight(), 30);
    draw(20, 10, 0.5f, 0);
    draw(20, 10, 1, 3);
    EXPECT_EQ(picture->DrawnWidth(), 40);
    EXPECT_EQ(picture->DrawnHeight(), 30);
}

// Translucent pictures and copies drawn onto the screen are blended by the renderer's own
// blender; into a render target, whose pixels it cannot reach, SDL blends them. Both give the
// same colours to the byte, in every frame (the first draws the picture, the later ones its
// copies), in a window and without one, with the draw's alpha, added, as alpha masks, clipped
// and off the target's edges.
TEST(Renderer, TranslucentDrawsOnTheScreenLookAsSdlBlendsThemInARenderTarget) {
    constexpr int Size = 16;
    const TextureRef picture = Texture::Create(Size, Size, Mottled(Size)).value();
    struct Draw {
        const char* name;
        float x0, y0, x1, y1, degrees;
        Vertex colour;
        BlendMode blend;
        TextureVariant variant;
        std::optional<PixelRect> clip;
    };
    // One case a row.
    // clang-format off
    const Draw draws[] = {
        {"picture", 5, 7, 21, 23, 0, {0, 0, 255, 255, 255, 255}, BlendMode::Alpha, TextureVariant::Normal, {}},
        {"picture, faded", 30, 7, 46, 23, 0, {0, 0, 255, 255, 255, 140}, BlendMode::Alpha, TextureVariant::Normal, {}},
        {"picture added, off the edge", -5, 30, 11, 46, 0, {0, 0, 255, 255, 255, 200}, BlendMode::Additive,
         TextureVariant::Normal, {}},
        {"alpha mask added, clipped", 40, 28, 56, 44, 0, {0, 0, 255, 255, 255, 255}, BlendMode::Additive,
         TextureVariant::AlphaMask, PixelRect{44, 30, 9, 20}},
        {"picture tinted and faded", 20, 28, 36, 44, 0, {0, 0, 250, 120, 60, 170}, BlendMode::Alpha,
         TextureVariant::Normal, {}},
        {"stretched and faded, clipped", 2, 2, 60, 40, 0, {0, 0, 255, 255, 255, 90}, BlendMode::Alpha,
         TextureVariant::Normal, PixelRect{0, 0, 64, 30}},
        {"turned, faded", 16, 10, 44, 38, 23, {0, 0, 255, 255, 255, 150}, BlendMode::Alpha, TextureVariant::Normal, {}},
        {"turned, added", 16, 10, 44, 38, -31, {0, 0, 255, 200, 255, 230}, BlendMode::Additive,
         TextureVariant::Normal, {}},
    };
    // clang-format on
    for (const bool window : {false, true}) {
        auto screen = Renderer::Create({.width = 64, .height = 48, .window = window}).value();
        auto offscreen = Renderer::Create({.width = 64, .height = 48, .window = false}).value();
        auto target = offscreen->CreateRenderTarget(64, 48).value();
        const auto frame = [&](Renderer& renderer, RenderTarget* into) {
            renderer.BeginFrame(10, 20, 30);
            if (into) renderer.SetTarget(into);
            FillQuad(renderer, 0, 0, 64, 48, 200, 100, 50);
            for (const Draw& draw : draws) {
                const float cx = (draw.x0 + draw.x1) / 2, cy = (draw.y0 + draw.y1) / 2;
                const float c = std::cos(draw.degrees * 3.14159265f / 180),
                            s = std::sin(draw.degrees * 3.14159265f / 180);
                const float dx[4] = {draw.x0 - cx, draw.x1 - cx, draw.x1 - cx, draw.x0 - cx};
                const float dy[4] = {draw.y0 - cy, draw.y0 - cy, draw.y1 - cy, draw.y1 - cy};
                const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
                std::array<Vertex, 4> v{draw.colour, draw.colour, draw.colour, draw.colour};
                for (size_t i = 0; i < 4; ++i) {
                    v[i].x = cx + dx[i] * c - dy[i] * s, v[i].y = cy + dx[i] * s + dy[i] * c;
                    v[i].u = us[i], v[i].v = vs[i];
                }
                const int indices[6] = {0, 1, 2, 0, 2, 3};
                if (draw.clip) renderer.PushClip(*draw.clip);
                renderer.DrawTriangles(picture, v, indices, draw.blend, draw.variant);
                if (draw.clip) renderer.PopClip();
            }
            PixelBuffer pixels = renderer.ReadPixels().value();
            renderer.EndFrame();
            return pixels;
        };
        for (int f = 0; f < 3; ++f) {
            const PixelBuffer ours = frame(*screen, nullptr), sdls = frame(*offscreen, target.get());
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    for (size_t c = 0; c < 3; ++c)
                        ASSERT_EQ(At(ours, x, y)[c], At(sdls, x, y)[c])
                            << "frame " << f << (window ? " in a window" : "") << " at (" << x << ", " << y << ")";
        }
        EXPECT_GT(screen->Copies().drawn, 0u);
    }
}

// Panels larger than the screen slid and shaken across it (the time-up cover): no copy of them
// is made, which would cost several screens of pixels in the frame each first shows and again at
// each size a shake gives them; they are stretched where they show, untinted to SDL's very
// bytes and tinted within the 3 levels a tinted copy keeps.
TEST(Renderer, PanelsLargerThanTheScreenAreStretchedWhereTheyShowWithoutCopies) {
    constexpr int Size = 24, Width = 64, Height = 48;
    const TextureRef panel = Texture::Create(Size, Size, Mottled(Size)).value();
    SDL_Surface* bareScreen = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* bare = SDL_CreateSoftwareRenderer(bareScreen);
    ASSERT_NE(bare, nullptr) << SDL_GetError();
    std::vector<uint8_t> rgba = Mottled(Size), argb(rgba.size());
    SDL_ConvertPixels(Size, Size, SDL_PIXELFORMAT_RGBA32, rgba.data(), Size * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                      Size * 4);
    SDL_Texture* barePanel = SDL_CreateTexture(bare, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, Size, Size);
    SDL_UpdateTexture(barePanel, nullptr, argb.data(), Size * 4);
    SDL_SetTextureScaleMode(barePanel, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(barePanel, SDL_BLENDMODE_BLEND);
    auto screen = Renderer::Create({.width = Width, .height = Height, .window = false}).value();
    for (const Vertex tint : {Vertex{0, 0, 255, 255, 255, 255}, Vertex{0, 0, 255, 123, 107, 255}}) {
        const int tolerance = tint.g == 255 ? 0 : 3;
        const uint64_t madeBefore = screen->Copies().made;
        for (int f = 0; f < 8; ++f) {
            // Sliding down, then shaking by fractions of a pixel, which changes its whole-pixel size.
            const float y0 = f < 4 ? -60.0f + 9.0f * float(f) : -24.0f + (f % 2 ? 0.6f : -0.4f);
            const float x0 = -70.0f + (f >= 4 && f % 2 ? 0.5f : 0.0f), x1 = 140.0f, y1 = y0 + 60.0f;
            screen->BeginFrame(10, 20, 30);
            FillQuad(*screen, 0, 0, Width, Height, 200, 100, 50);
            std::array<Vertex, 4> v{tint, tint, tint, tint};
            const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
            const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
            for (size_t i = 0; i < 4; ++i) v[i].x = xs[i], v[i].y = ys[i], v[i].u = us[i], v[i].v = vs[i];
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            screen->DrawTriangles(panel, v, indices);
            const PixelBuffer ours = screen->ReadPixels().value();
            screen->EndFrame();

            SDL_SetRenderDrawColor(bare, 200, 100, 50, 255);
            SDL_RenderClear(bare);
            SDL_SetTextureColorMod(barePanel, tint.r, tint.g, tint.b);
            const SDL_Rect to{int(x0), int(y0), int(x1) - int(x0), int(y1) - int(y0)};
            SDL_RenderCopy(bare, barePanel, nullptr, &to);
            std::vector<uint8_t> sdls(size_t(Width) * Height * 4);
            ASSERT_EQ(SDL_RenderReadPixels(bare, nullptr, SDL_PIXELFORMAT_RGBA32, sdls.data(), Width * 4), 0);
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                    for (size_t c = 0; c < 3; ++c)
                        ASSERT_NEAR(At(ours, x, y)[c], int(sdls[(size_t(y) * Width + size_t(x)) * 4 + c]), tolerance)
                            << "tint " << int(tint.g) << ", frame " << f << " at (" << x << ", " << y << ")";
        }
        EXPECT_EQ(screen->Copies().made, madeBefore) << "tint " << int(tint.g);
    }
    SDL_DestroyTexture(barePanel);
    SDL_DestroyRenderer(bare);
    SDL_FreeSurface(bareScreen);
}

// A picture zooming in past the target's edges, a new size in every frame (so never a copy), is
// stretched by the renderer's own code, only where it shows, and blended by its own blender; held
// at its last size, it is copied (past its clip and larger than the clip, the copy holds only
// what shows). Every frame gives the colours SDL gives drawing the picture itself, to the byte:
// opaque, with transparent texels, faded, added, as an alpha mask, growing and shrinking; and
// beside them pictures inside the target and across the clip, which SDL stretches itself.
TEST(Renderer, ZoomingPicturesLookAsSdlStretchesThem) {
    constexpr int Size = 24, Width = 64, Height = 48;
    std::vector<uint8_t> rgba = Mottled(Size), solid(Size * Size * 4), mask(Size * Size * 4);
    for (int i = 0; i < Size * Size; ++i) {
        const uint8_t* p = &rgba[size_t(i) * 4];
        std::memcpy(&solid[size_t(i) * 4], p, 3);
        solid[size_t(i) * 4 + 3] = 255;
        std::memset(&mask[size_t(i) * 4], 255, 3);
        mask[size_t(i) * 4 + 3] = p[3];
    }
    const TextureRef translucent = Texture::Create(Size, Size, rgba).value();
    const TextureRef opaque = Texture::Create(Size, Size, solid).value();
    struct Zoom {
        const char* name;
        bool solid;
        float x0, y0, x1, y1, grow;
        uint8_t alpha;
        BlendMode blend;
        TextureVariant variant;
        std::optional<PixelRect> clip;
    };
    // One case a row.
    // clang-format off
    const Zoom zooms[] = {
        {"opaque, inside", true, 4, 4, 30, 22, 0.8f, 255, BlendMode::Alpha, TextureVariant::Normal, {}},
        {"opaque land past both sides, in a band", true, -10, 8, 80, 40, 1.7f, 255, BlendMode::Alpha,
         TextureVariant::Normal, PixelRect{0, 10, 64, 24}},
        {"translucent layer past the left, larger than its band", false, -4, 11, 50, 33, 1.2f, 255, BlendMode::Alpha,
         TextureVariant::Normal, PixelRect{0, 12, 64, 20}},
        {"translucent, across the clip", false, 10, 6, 40, 36, 1.1f, 255, BlendMode::Alpha, TextureVariant::Normal,
         PixelRect{14, 12, 46, 30}},
        {"translucent, shrinking past the top", false, 20, -12, 62, 30, -1.3f, 255, BlendMode::Alpha,
         TextureVariant::Normal, {}},
        {"faded, past the left", false, -14, 20, 30, 47, 0.9f, 120, BlendMode::Alpha, TextureVariant::Normal, {}},
        {"added, past the bottom right", false, 40, 30, 75, 60, 1.2f, 120, BlendMode::Additive, TextureVariant::Normal, {}},
        {"alpha mask added, clipped", false, 30, 2, 58, 26, 1.1f, 255, BlendMode::Additive, TextureVariant::AlphaMask,
         PixelRect{33, 4, 30, 40}},
    };
    // clang-format on
    // SDL itself: a software renderer on a screen of the renderer's format, the pictures in the
    // renderer's upload format stretched onto it with SDL_RenderCopy.
    SDL_Surface* bareScreen = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* bare = SDL_CreateSoftwareRenderer(bareScreen);
    ASSERT_NE(bare, nullptr) << SDL_GetError();
    const auto upload = [&](std::vector<uint8_t>& pixels) {
        std::vector<uint8_t> argb(pixels.size());
        SDL_ConvertPixels(Size, Size, SDL_PIXELFORMAT_RGBA32, pixels.data(), Size * 4, SDL_PIXELFORMAT_ARGB8888,
                          argb.data(), Size * 4);
        SDL_Texture* texture = SDL_CreateTexture(bare, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, Size, Size);
        SDL_UpdateTexture(texture, nullptr, argb.data(), Size * 4);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        return texture;
    };
    SDL_Texture* bareTranslucent = upload(rgba);
    SDL_Texture* bareOpaque = upload(solid);
    SDL_Texture* bareMask = upload(mask);
    auto screen = Renderer::Create({.width = Width, .height = Height, .window = false}).value();
    // The corners at `step`: growing for five frames, then held.
    const auto corners = [](const Zoom& zoom, int step) {
        const float by = zoom.grow * float(std::min(step, 5));
        return std::array<float, 4>{zoom.x0 - by, zoom.y0 - by, zoom.x1 + by, zoom.y1 + by};
    };
    for (int f = 0; f < 9; ++f) {
        screen->BeginFrame(10, 20, 30);
        FillQuad(*screen, 0, 0, Width, Height, 200, 100, 50);
        SDL_RenderSetClipRect(bare, nullptr);
        SDL_SetRenderDrawColor(bare, 200, 100, 50, 255);
        SDL_RenderClear(bare);
        for (const Zoom& zoom : zooms) {
            const auto [x0, y0, x1, y1] = corners(zoom, f);
            const Vertex colour{0, 0, 255, 255, 255, zoom.alpha};
            std::array<Vertex, 4> v{colour, colour, colour, colour};
            const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
            const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
            for (size_t i = 0; i < 4; ++i) v[i].x = xs[i], v[i].y = ys[i], v[i].u = us[i], v[i].v = vs[i];
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            if (zoom.clip) screen->PushClip(*zoom.clip);
            screen->DrawTriangles(zoom.solid ? opaque : translucent, v, indices, zoom.blend, zoom.variant);
            if (zoom.clip) screen->PopClip();

            SDL_Texture* picture = zoom.variant == TextureVariant::AlphaMask ? bareMask
                                   : zoom.solid                              ? bareOpaque
                                                                             : bareTranslucent;
            const SDL_Rect clip = zoom.clip ? SDL_Rect{zoom.clip->x, zoom.clip->y, zoom.clip->width, zoom.clip->height}
                                            : SDL_Rect{};
            SDL_RenderSetClipRect(bare, zoom.clip ? &clip : nullptr);
            SDL_SetTextureBlendMode(picture, zoom.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                             : zoom.solid                      ? SDL_BLENDMODE_NONE
                                                                               : SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(picture, zoom.alpha);
            // The software rasteriser's whole pixels: corners cut toward zero.
            const SDL_Rect to{int(x0), int(y0), int(x1) - int(x0), int(y1) - int(y0)};
            SDL_RenderCopy(bare, picture, nullptr, &to);
        }
        const PixelBuffer ours = screen->ReadPixels().value();
        screen->EndFrame();
        std::vector<uint8_t> sdls(size_t(Width) * Height * 4);
        SDL_RenderSetClipRect(bare, nullptr);
        ASSERT_EQ(SDL_RenderReadPixels(bare, nullptr, SDL_PIXELFORMAT_RGBA32, sdls.data(), Width * 4), 0);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                for (size_t c = 0; c < 3; ++c)
                    ASSERT_EQ(At(ours, x, y)[c], int(sdls[(size_t(y) * Width + size_t(x)) * 4 + c]))
                        << "frame " << f << " at (" << x << ", " << y << ")";
        // No copy while zooming; once held, every picture is copied (the second frame at that size)
        // and drawn from its copy.
        if (f < 5) {
            EXPECT_EQ(screen->Copies().made, 0u) << "frame " << f;
        }
    }
    EXPECT_EQ(screen->Copies().made, std::size(zooms));
    EXPECT_GT(screen->Copies().drawn, 0u);
    // The copies of what shows: the land past both sides is held at its band's 64 x 24.
    EXPECT_LT(screen->Copies().bytes, size_t(Width) * Height * 4 * std::size(zooms));
    for (SDL_Texture* texture : {bareTranslucent, bareOpaque, bareMask}) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(bare);
    SDL_FreeSurface(bareScreen);
}

// A picture stretched past the screen's edges and larger than its clip, though not than the
// screen (a land's layer zoomed in its band), is copied as only what shows in the clip.
TEST(Renderer, PicturesLargerThanTheirClipAreCopiedWhereTheyShow) {
    auto screen = Renderer::Create({.width = 64, .height = 48, .window = false}).value();
    const TextureRef picture = Texture::Create(24, 24, Mottled(24)).value();
    const Vertex colour{0, 0, 255, 255, 255, 255};
    std::array<Vertex, 4> v{colour, colour, colour, colour};
    const float xs[4] = {-6, 70, 70, -6}, ys[4] = {8, 8, 40, 40}, us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (size_t i = 0; i < 4; ++i) v[i].x = xs[i], v[i].y = ys[i], v[i].u = us[i], v[i].v = vs[i];
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (int f = 0; f < 3; ++f) {
        screen->BeginFrame(10, 20, 30);
        screen->PushClip({0, 10, 64, 24});
        screen->DrawTriangles(picture, v, indices);
        screen->PopClip();
        screen->EndFrame();
    }
    EXPECT_EQ(screen->Copies().made, 1u);
    EXPECT_EQ(screen->Copies().bytes, size_t(64) * 24 * 4);
}

// An opaque picture drawn 1:1 on the screen is copied from its own pixels, and goes up to SDL
// only where SDL draws it (stretched here): a picture replaced between frames, drawn 1:1 (across
// the clip and off the edge) and stretched in turns, looks in every frame as SDL draws its
// newest pixels in a render target.
TEST(Renderer, OpaquePicturesReplacedBetweenFramesLookAsSdlDrawsThem) {
    constexpr int Size = 16;
    const auto pixels = [](int seed) {
        std::vector<uint8_t> rgba(Size * Size * 4, 255);
        for (int i = 0; i < Size * Size; ++i)
            for (int c = 0; c < 3; ++c) rgba[size_t(i) * 4 + size_t(c)] = uint8_t(i * (7 + c * 13) + seed * 51);
        return rgba;
    };
    const TextureRef picture = Texture::Create(Size, Size, pixels(0)).value();
    const auto quad = [&](Renderer& renderer, float x0, float y0, float x1, float y1) {
        Vertex v[4];
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1}, us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) v[i].x = xs[i], v[i].y = ys[i], v[i].u = us[i], v[i].v = vs[i];
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        renderer.DrawTriangles(picture, v, indices);
    };
    auto screen = Renderer::Create({.width = 64, .height = 48, .window = false}).value();
    auto offscreen = Renderer::Create({.width = 64, .height = 48, .window = false}).value();
    auto target = offscreen->CreateRenderTarget(64, 48).value();
    for (int f = 0; f < 4; ++f) {
        if (f > 0) {
            ASSERT_TRUE(picture->Replace(Size, Size, pixels(f)).ok());
        }
        const auto frame = [&](Renderer& renderer, RenderTarget* into) {
            renderer.BeginFrame(10, 20, 30);
            if (into) renderer.SetTarget(into);
            FillQuad(renderer, 0, 0, 64, 48, 200, 100, 50);
            quad(renderer, 3, 5, 3 + Size, 5 + Size);
            renderer.PushClip({30, 4, 10, 12});
            quad(renderer, 27, 2, 27 + Size, 2 + Size);
            renderer.PopClip();
            quad(renderer, 56, 40, 56 + Size, 40 + Size);
            if (f % 2 == 1) quad(renderer, 8, 24, 40, 46);
            PixelBuffer read = renderer.ReadPixels().value();
            renderer.EndFrame();
            return read;
        };
        const PixelBuffer ours = frame(*screen, nullptr), sdls = frame(*offscreen, target.get());
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                for (size_t c = 0; c < 3; ++c)
                    ASSERT_EQ(At(ours, x, y)[c], At(sdls, x, y)[c])
                        << "frame " << f << " at (" << x << ", " << y << ")";
    }
}

// Textured triangles on the screen are rasterised by the renderer's own code, in a render target
// by SDL: whole frames of turned pictures (moving each frame, as a costume does with the head,
// and standing still, so that copies come in), turned particles in one batch, a radial fill's
// fan, an opaque picture turned, a mirrored picture and a clip look alike in both, frame after
// frame, in the windowless surface and in a window.
TEST(Renderer, TexturedTrianglesOnTheScreenLookAsSdlDrawsThemInARenderTarget) {
    constexpr int Size = 24;
    std::vector<uint8_t> rgba(Size * Size * 4), solid(Size * Size * 4, 255);
    for (int i = 0; i < Size * Size; ++i) {
        uint8_t* p = &rgba[size_t(i) * 4];
        p[0] = uint8_t(i * 37), p[1] = uint8_t(i * 11 + 90), p[2] = uint8_t(255 - i);
        p[3] = i % 7 == 0 ? 0 : i % 5 == 0 ? 255 : uint8_t(i * 29);
        for (size_t c = 0; c < 3; ++c) solid[size_t(i) * 4 + c] = uint8_t(i * (5 + c * 9));
    }
    const TextureRef picture = Texture::Create(Size, Size, rgba).value();
    const TextureRef opaque = Texture::Create(Size, Size, solid).value();
    const auto turned = [](float cx, float cy, float hw, float hh, float degrees, Vertex colour, bool mirrored,
                           std::vector<Vertex>& out, std::vector<int>& indices) {
        const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
        const float dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hh, -hh, hh, hh};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        const int base = int(out.size());
        for (size_t i = 0; i < 4; ++i) {
            Vertex v = colour;
            v.x = cx + dx[i] * c - dy[i] * s, v.y = cy + dx[i] * s + dy[i] * c;
            v.u = mirrored ? 1 - us[i] : us[i], v.v = vs[i];
            out.push_back(v);
        }
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    };
    for (const bool window : {false, true}) {
        auto screen = Renderer::Create({.width = 64, .height = 48, .window = window}).value();
        auto offscreen = Renderer::Create({.width = 64, .height = 48, .window = false}).value();
        auto target = offscreen->CreateRenderTarget(64, 48).value();
        const auto frame = [&](Renderer& renderer, RenderTarget* into, int f) {
            renderer.BeginFrame(10, 20, 30);
            if (into) renderer.SetTarget(into);
            FillQuad(renderer, 0, 0, 64, 48, 200, 100, 50);
            std::vector<Vertex> v;
            std::vector<int> indices;
            // A costume turned with the head, and a picture standing still.
            turned(30.4f + float(f), 22.7f, 20, 17, 17.0f + 3.0f * float(f), {0, 0, 255, 255, 255, 255}, false, v,
                   indices);
            turned(12.5f, 36.2f, 10, 9, -38, {0, 0, 255, 230, 200, 200}, false, v, indices);
            renderer.DrawTriangles(picture, v, indices);
            // Particles, each of its own colour, added in one batch.
            v.clear(), indices.clear();
            for (int k = 0; k < 6; ++k)
                turned(8.0f + 9.3f * float(k), 40.0f - 5.1f * float(k), 4.5f, 4.5f, 30.0f * float(k + f),
                       {0, 0, uint8_t(255 - 30 * k), uint8_t(120 + 20 * k), 255, uint8_t(250 - 35 * k)}, false, v,
                       indices);
            renderer.DrawTriangles(picture, v, indices, BlendMode::Additive);
            // A fan, as a radial fill draws one, across the clip.
            v.clear(), indices.clear();
            v.push_back({44, 14, 255, 255, 255, 220, 0.5f, 0.5f});
            for (int k = 0; k < 6; ++k) {
                const float a = float(k) * 1.1f + 0.2f * float(f);
                v.push_back({44 + 16 * std::cos(a), 14 + 16 * std::sin(a), 255, 255, 255, 220,
                             0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
                if (k > 0) indices.insert(indices.end(), {0, k, k + 1});
            }
            renderer.PushClip({36, 4, 20, 30});
            renderer.DrawTriangles(picture, v, indices);
            renderer.PopClip();
            // An opaque picture turned, drawn without blending, and a mirrored one upright.
            v.clear(), indices.clear();
            turned(52.2f, 38.9f, 9, 8, 24.0f - float(f), {0, 0, 255, 255, 255, 255}, false, v, indices);
            turned(6.0f, 6.0f, 5, 5, 0, {0, 0, 255, 255, 255, 255}, true, v, indices);
            renderer.DrawTriangles(opaque, v, indices);
            PixelBuffer pixels = renderer.ReadPixels().value();
            renderer.EndFrame();
            return pixels;
        };
        for (int f = 0; f < 4; ++f) {
            const PixelBuffer ours = frame(*screen, nullptr, f % 2 == 0 ? f : f - 1);
            const PixelBuffer sdls = frame(*offscreen, target.get(), f % 2 == 0 ? f : f - 1);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    for (size_t c = 0; c < 3; ++c)
                        ASSERT_EQ(At(ours, x, y)[c], At(sdls, x, y)[c])
                            << "frame " << f << (window ? " in a window" : "") << " at (" << x << ", " << y << ")";
        }
    }
}

TEST(Renderer, VertexIndicesOutOfRangeDrawNothing) {
    LogCapture logged;
    auto renderer = Renderer::Create({.width = 8, .height = 8, .window = false}).value();
    const Vertex v[3] = {{0, 0, 255, 0, 0, 255}, {8, 0, 255, 0, 0, 255}, {0, 8, 255, 0, 0, 255}};
    const int indices[3] = {0, 1, 3};
    renderer->BeginFrame();
    renderer->DrawTriangles(nullptr, v, indices);
    EXPECT_EQ(At(renderer->ReadPixels().value(), 1, 1)[0], 0);
    renderer->EndFrame();
    EXPECT_TRUE(logged.Contains("out of range"));
}

}  // namespace
}  // namespace platform::render

namespace platform::render {
namespace {

TEST(FitWindow, ThePortraitWindowFitsTheUsableAreaCentredAndNeverGrows) {
    struct Case {
        PixelRect area;
        PixelRect fit;
    };
    const Case cases[] = {
        // A 1280 x 1024 screen: as tall as it is, 9:16, in the middle.
        {{0, 0, 1280, 1024}, {352, 0, 576, 1024}},
        // A panel along the top leaves 1280 x 992 from y 32.
        {{0, 32, 1280, 992}, {361, 32, 558, 992}},
        // A big screen holds the full size.
        {{0, 0, 2560, 1440}, {920, 80, 720, 1280}},
        // A narrow area limits the width instead.
        {{100, 0, 360, 1280}, {100, 320, 360, 640}},
        // A second display to the right keeps its own origin.
        {{1920, 0, 1920, 1080}, {2576, 0, 607, 1080}},
    };
    for (const Case& c : cases) {
        const PixelRect fit = FitWindow(720, 1280, c.area);
        EXPECT_EQ((std::array{fit.x, fit.y, fit.width, fit.height}),
                  (std::array{c.fit.x, c.fit.y, c.fit.width, c.fit.height}))
            << c.area.width << " x " << c.area.height;
    }
}

}  // namespace
}  // namespace platform::render
