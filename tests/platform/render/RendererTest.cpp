#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/base/LogCapture.h"

namespace platform::render {
namespace {

std::array<int, 4> At(const PixelBuffer& frame, int x, int y) {
    const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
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
    const Vertex v[3] = {{0, 0, 255, 255, 255, 255, 0, 0}, {20, 0, 255, 255, 255, 255, 1, 0},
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

INSTANTIATE_TEST_SUITE_P(SurfaceAndWindow, RendererTest, ::testing::Values(false, true));

TEST(Renderer, RenderTargetOutlivingItsRendererIsHarmless) {
    auto renderer = Renderer::Create({.width = 8, .height = 8, .window = false}).value();
    auto target = renderer->CreateRenderTarget(4, 4).value();
    renderer.reset();
    target.reset();
}

}  // namespace
}  // namespace platform::render
