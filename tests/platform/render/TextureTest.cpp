#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/assets/AssetStore.h"
#include "platform/base/LogCapture.h"
#include "platform/base/MainThread.h"
#include "platform/base/ThreadPool.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"

namespace platform::render {
namespace {

TEST(Texture, CreateChecksSizeAgainstPixels) {
    EXPECT_TRUE(Texture::Create(2, 1, std::vector<uint8_t>(8)).ok());
    EXPECT_FALSE(Texture::Create(2, 1, std::vector<uint8_t>(7)).ok());
    EXPECT_FALSE(Texture::Create(0, 1, {}).ok());
    EXPECT_FALSE(Texture::Create(-4, -4, std::vector<uint8_t>(64)).ok());
}

TEST(Texture, ReplaceBumpsVersionAndRejectsWrongSizes) {
    auto texture = Texture::Create(16, 16, std::vector<uint8_t>(16 * 16 * 4)).value();
    const uint64_t id = texture->Id();
    ASSERT_TRUE(texture->Replace(2, 1, std::vector<uint8_t>(8, 7)).ok());
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Version(), 1u);
    EXPECT_EQ(texture->Id(), id);
    EXPECT_FALSE(texture->Replace(2, 2, std::vector<uint8_t>(8)).ok());
    EXPECT_EQ(texture->Width(), 2);
}

TEST(Texture, KnowsWhetherEveryPixelIsOpaque) {
    std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    auto texture = Texture::Create(4, 4, rgba).value();
    EXPECT_TRUE(texture->Opaque());
    rgba[4 * 9 + 3] = 254;
    ASSERT_TRUE(texture->Replace(4, 4, rgba).ok());
    EXPECT_FALSE(texture->Opaque());
    ASSERT_TRUE(texture->Replace(1, 1, std::vector<uint8_t>{0, 0, 0, 255}).ok());
    EXPECT_TRUE(texture->Opaque());
    EXPECT_FALSE(Texture::Create(1, 1, std::vector<uint8_t>{255, 255, 255, 0}).value()->Opaque());
}

// A picture stretched on a worker has the pixels SDL's software renderer draws when it stretches
// the picture itself, whichever comes first: the worker, or the first read (a held pool never
// runs it; the read does). A read never waits for a worker that has begun: with threads, the
// test waits for the pool.
TEST(Texture, ScaledReplacementsLookAsTheRendererStretchesThem) {
    constexpr int From = 12, Width = 31, Height = 17;
    std::vector<uint8_t> rgba(From * From * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : uint8_t(i * 37 % 251);
    auto renderer = Renderer::Create({.width = Width, .height = Height, .window = false}).value();
    const TextureRef original = Texture::Create(From, From, rgba).value();
    const Vertex corner{};
    std::array<Vertex, 4> quad{corner, corner, corner, corner};
    quad[1].x = quad[2].x = Width, quad[2].y = quad[3].y = Height;
    quad[1].u = quad[2].u = 1, quad[2].v = quad[3].v = 1;
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer->BeginFrame();
    renderer->DrawTriangles(original, quad, indices);
    const PixelBuffer drawn = renderer->ReadPixels().value();
    renderer->EndFrame();
    EXPECT_EQ(original->DrawnWidth(), Width);
    EXPECT_EQ(original->DrawnHeight(), Height);

    for (const ThreadPool::Mode mode : {ThreadPool::Mode::Threads, ThreadPool::Mode::Held, ThreadPool::Mode::Inline}) {
        ThreadPool::Shared().SetMode(mode);
        auto texture = Texture::Create(From, From, rgba).value();
        ASSERT_TRUE(texture->ReplaceScaled(From, From, rgba, Width, Height).ok());
        EXPECT_EQ(texture->Width(), Width);
        EXPECT_EQ(texture->Version(), 1u);
        if (mode == ThreadPool::Mode::Threads) ThreadPool::Shared().WaitIdle();
        EXPECT_TRUE(texture->Opaque());
        EXPECT_EQ(texture->Pixels(), drawn.pixels) << "pool mode " << int(mode);
        ThreadPool::Shared().ReleaseHeld();
        EXPECT_EQ(texture->Pixels(), drawn.pixels);
    }
    ThreadPool::Shared().SetMode(ThreadPool::Mode::Threads);
    auto texture = Texture::Create(From, From, rgba).value();
    EXPECT_FALSE(texture->ReplaceScaled(From, From, std::vector<uint8_t>(7), Width, Height).ok());
    EXPECT_FALSE(texture->ReplaceScaled(From, From, rgba, 0, Height).ok());
    EXPECT_EQ(texture->Width(), From);
    EXPECT_EQ(texture->Version(), 0u);
}

// The screen of a renderer of `width` x `height` with the whole picture drawn over all of it.
std::vector<uint8_t> DrawnOver(const TextureRef& picture, int width, int height) {
    auto renderer = Renderer::Create({.width = width, .height = height, .window = false}).value();
    std::array<Vertex, 4> quad{};
    quad[1].x = quad[2].x = float(width), quad[2].y = quad[3].y = float(height);
    quad[1].u = quad[2].u = 1, quad[2].v = quad[3].v = 1;
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer->BeginFrame();
    renderer->DrawTriangles(picture, quad, indices);
    std::vector<uint8_t> pixels = renderer->ReadPixels().value().pixels;
    renderer->EndFrame();
    return pixels;
}

// One picture replaced again and again by pictures of other sizes, stretched to other sizes
// (larger and smaller, in the buffers of the one before, and one pixel wide, which SDL itself
// stretches): each looks as SDL stretches it, read or drawn, and is opaque as its source is.
TEST(Texture, ReplacedPicturesOfNewSizesLookAsTheRendererStretchesThem) {
    struct Replacement {
        int fromWidth, fromHeight, width, height;
        bool opaque;
    };
    const Replacement replacements[] = {
        {12, 12, 31, 17, true},  {20, 9, 45, 50, true},  {12, 12, 8, 6, true},
        {16, 10, 33, 21, false}, {16, 10, 40, 25, true}, {1, 6, 5, 9, true},
    };
    const TextureRef texture = Texture::Create(16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)).value();
    uint32_t version = texture->Version();
    for (const Replacement& r : replacements) {
        std::vector<uint8_t> rgba(size_t(r.fromWidth) * size_t(r.fromHeight) * 4);
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = i % 4 == 3 ? (r.opaque || i % 24 != 3 ? 255 : 128) : uint8_t((i + size_t(r.width)) * 29 % 253);
        const TextureRef source = Texture::Create(r.fromWidth, r.fromHeight, rgba).value();
        ASSERT_TRUE(texture->ReplaceScaled(r.fromWidth, r.fromHeight, rgba, r.width, r.height).ok());
        EXPECT_EQ(texture->Version(), ++version);
        EXPECT_EQ(texture->Width(), r.width);
        EXPECT_EQ(texture->Height(), r.height);
        ThreadPool::Shared().WaitIdle();
        EXPECT_EQ(texture->Opaque(), r.opaque) << r.width << " x " << r.height;
        const std::vector<uint8_t> stretched = DrawnOver(source, r.width, r.height);
        EXPECT_EQ(DrawnOver(texture, r.width, r.height), stretched) << r.width << " x " << r.height;
        if (r.opaque) {
            EXPECT_EQ(texture->Pixels(), stretched) << r.width << " x " << r.height;
        }
    }
}

// What a worker stretches is posted back and lands on the main thread with no read asking for it.
// Until then a picture of the same size keeps its pixels and version; a stretch overtaken by the
// next picture is let go, and one of a picture let go of is not taken up.
TEST(Texture, StretchesLandOnTheMainThreadWithoutBeingWaitedFor) {
    constexpr int From = 6, Width = 10, Height = 9;
    const auto picture = [](uint8_t shade) {
        std::vector<uint8_t> rgba(From * From * 4, 255);
        for (size_t i = 0; i < rgba.size(); ++i)
            if (i % 4 != 3) rgba[i] = uint8_t(shade + i * 13 % 97);
        return rgba;
    };
    const auto stretched = [&](const std::vector<uint8_t>& rgba) {
        const TextureRef texture = Texture::Create(From, From, rgba).value();
        EXPECT_TRUE(texture->ReplaceScaled(From, From, rgba, Width, Height).ok());
        ThreadPool::Shared().WaitIdle();
        return texture->Pixels();
    };
    const std::vector<uint8_t> first = picture(10), second = picture(90), third = picture(150);
    while (MainThread::RunPending() > 0) {
    }
    ThreadPool::Shared().SetMode(ThreadPool::Mode::Held);
    const TextureRef texture = Texture::Create(Width, Height, std::vector<uint8_t>(Width * Height * 4, 255)).value();
    const std::vector<uint8_t> blank = texture->Pixels();

    ASSERT_TRUE(texture->ReplaceScaled(From, From, first, Width, Height).ok());
    EXPECT_EQ(texture->Version(), 0u);
    EXPECT_EQ(ThreadPool::Shared().ReleaseHeld(), 1);
    EXPECT_EQ(texture->Version(), 0u);
    EXPECT_EQ(MainThread::RunPending(), 1);
    EXPECT_EQ(texture->Version(), 1u);

    ASSERT_TRUE(texture->ReplaceScaled(From, From, second, Width, Height).ok());
    ASSERT_TRUE(texture->ReplaceScaled(From, From, third, Width, Height).ok());
    EXPECT_EQ(ThreadPool::Shared().ReleaseHeld(), 2);
    EXPECT_EQ(MainThread::RunPending(), 2);
    EXPECT_EQ(texture->Version(), 2u);
    EXPECT_TRUE(texture->HasPixels());

    TextureRef dropped = Texture::Create(From, From, first).value();
    ASSERT_TRUE(dropped->ReplaceScaled(From, From, second, Width, Height).ok());
    dropped.reset();
    EXPECT_EQ(ThreadPool::Shared().ReleaseHeld(), 1);
    EXPECT_EQ(MainThread::RunPending(), 1);
    ThreadPool::Shared().SetMode(ThreadPool::Mode::Threads);
    EXPECT_NE(texture->Pixels(), blank);
    EXPECT_EQ(texture->Pixels(), stretched(third));
}

TEST(Texture, UndecodableOrMissingPicturesAreErrors) {
    const std::vector<uint8_t> junk = {1, 2, 3, 4};
    EXPECT_FALSE(Texture::Decode(junk).ok());
    assets::AssetStore store(BB_BINARY_DIR);
    EXPECT_FALSE(Texture::Load(store, "no/such/picture.png").ok());
    EXPECT_FALSE(Texture::Load(store, "../escape.png").ok());
}

// A 3 x 2 picture with one half-transparent pixel, as PNG bytes.
std::vector<uint8_t> SmallPng() {
    PixelBuffer image{3, 2, std::vector<uint8_t>(3 * 2 * 4, 200)};
    image.pixels[3] = 128;
    Result<std::vector<uint8_t>> png = PngWriter::Encode(image);
    EXPECT_TRUE(png.ok()) << png.error();
    return png.ok() ? png.value() : std::vector<uint8_t>{};
}

TEST(Texture, PicturesDecodedOnUseKnowTheirSizeAtOnceAndTheirPixelsWhenAsked) {
    const std::vector<uint8_t> png = SmallPng();
    Result<TextureRef> now = Texture::Decode(png);
    Result<TextureRef> later = Texture::DecodeOnUse(png, "small.png");
    ASSERT_TRUE(now.ok() && later.ok());
    EXPECT_EQ((*later)->Width(), 3);
    EXPECT_EQ((*later)->Height(), 2);
    EXPECT_EQ((*later)->Pixels(), (*now)->Pixels());
    EXPECT_FALSE((*later)->Opaque());
    // A picture another format than PNG is decoded at once, as Decode does it.
    EXPECT_FALSE(Texture::DecodeOnUse({1, 2, 3, 4}, "junk.png").ok());
}

TEST(Texture, IdleDecodingTakesTheOldestWaitingPictureAndSkipsTheGoneAndTheUsed) {
    while (Texture::DecodeOneWaiting()) {
    }
    const std::vector<uint8_t> png = SmallPng();
    TextureRef used = Texture::DecodeOnUse(png, "small.png").value();
    (void)Texture::DecodeOnUse(png, "small.png");  // let go at once
    TextureRef waiting = Texture::DecodeOnUse(png, "small.png").value();
    (void)used->Pixels();
    EXPECT_TRUE(Texture::DecodeOneWaiting());
    EXPECT_FALSE(Texture::DecodeOneWaiting());
    EXPECT_EQ(waiting->Pixels(), used->Pixels());
}

TEST(Texture, APictureThatFailsItsLateDecodeIsLoggedAndStaysTransparent) {
    std::vector<uint8_t> damaged = SmallPng();
    damaged.resize(40);  // the header stays, the pixel data is gone
    Result<TextureRef> texture = Texture::DecodeOnUse(damaged, "Damaged/Picture.png");
    ASSERT_TRUE(texture.ok());
    LogCapture log;
    const std::vector<uint8_t>& pixels = (*texture)->Pixels();
    EXPECT_EQ(pixels, std::vector<uint8_t>(3 * 2 * 4, 0));
    EXPECT_TRUE(log.Contains("Damaged/Picture.png: cannot decode picture"));
}

// A picture decoded ahead is made by a worker and taken up by its first read once the worker is
// done; the idle decoding leaves it to the worker. Damage found by the worker is logged when the
// pixels are taken up, and a picture let go before the worker began is not decoded at all.
TEST(Texture, PicturesDecodedAheadAreMadeOnAWorker) {
    while (Texture::DecodeOneWaiting()) {
    }
    const std::vector<uint8_t> png = SmallPng();
    ThreadPool::Shared().SetMode(ThreadPool::Mode::Held);
    TextureRef ahead = Texture::DecodeOnUse(png, "small.png").value();
    EXPECT_FALSE(ahead->Settled());
    ahead->DecodeAhead();
    ahead->DecodeAhead();  // once is enough
    EXPECT_EQ(ThreadPool::Shared().HeldCount(), 1);
    EXPECT_FALSE(Texture::DecodeOneWaiting());
    EXPECT_FALSE(ahead->Settled());
    ThreadPool::Shared().ReleaseHeld();
    EXPECT_TRUE(ahead->Settled());
    EXPECT_EQ(ahead->Pixels(), Texture::Decode(png).value()->Pixels());
    EXPECT_FALSE(ahead->Opaque());

    std::vector<uint8_t> damaged = png;
    damaged.resize(40);
    TextureRef broken = Texture::DecodeOnUse(damaged, "Damaged/Ahead.png").value();
    broken->DecodeAhead();
    ThreadPool::Shared().ReleaseHeld();
    LogCapture log;
    EXPECT_EQ(broken->Pixels(), std::vector<uint8_t>(3 * 2 * 4, 0));
    EXPECT_TRUE(log.Contains("Damaged/Ahead.png: cannot decode picture"));

    TextureRef dropped = Texture::DecodeOnUse(damaged, "Damaged/Dropped.png").value();
    dropped->DecodeAhead();
    dropped.reset();
    ThreadPool::Shared().ReleaseHeld();
    EXPECT_FALSE(log.Contains("Damaged/Dropped.png"));
    ThreadPool::Shared().SetMode(ThreadPool::Mode::Threads);
}

}  // namespace
}  // namespace platform::render
