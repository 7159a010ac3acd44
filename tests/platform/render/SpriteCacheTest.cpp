#include "platform/render/SpriteCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetStore.h"
#include "platform/base/MainThread.h"
#include "platform/base/ThreadPool.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"

namespace platform::render {
namespace {

// A folder holding "UI/Dot.png" (2 x 1) with a sidecar of two frames, and "UI/Plain.png".
class SpriteCacheTest : public ::testing::Test {
protected:
    SpriteCacheTest() {
        std::filesystem::create_directories(root / "UI");
        const PixelBuffer picture{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
        EXPECT_TRUE(PngWriter::Save(picture, root / "UI/Dot.png").ok());
        EXPECT_TRUE(PngWriter::Save(picture, root / "UI/Plain.png").ok());
        std::ofstream(root / "UI/Dot.png.sprites.json")
            << R"({"sprites": [{"x": 0, "y": 0, "width": 1, "height": 1, "border": [0, 0, 0, 0]},
                               {"x": 1, "y": 0, "width": 1, "height": 1}]})";
    }
    ~SpriteCacheTest() override { std::filesystem::remove_all(root); }

    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("bb_sprite_cache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    assets::AssetStore store{root};
    SpriteCache cache;
};

TEST_F(SpriteCacheTest, OneKeySharesOneTextureUntilTheLastHolderLetsGo) {
    Result<SpriteRef> first = cache.Load(store, "UI/Dot.png");
    Result<SpriteRef> second = cache.Load(store, "UI/Dot.png");
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(second.ok());
    EXPECT_EQ((*first)->GetTexture(), (*second)->GetTexture());
    EXPECT_EQ(cache.UseCount(store, "UI/Dot.png"), 2);
    std::weak_ptr<Texture> texture = (*first)->GetTexture();
    const uint64_t firstId = (*first)->GetTexture()->Id();

    first = Error{"released"};
    EXPECT_EQ(cache.UseCount(store, "UI/Dot.png"), 1);
    EXPECT_FALSE(texture.expired());
    second = Error{"released"};
    EXPECT_EQ(cache.UseCount(store, "UI/Dot.png"), 0);
    EXPECT_TRUE(texture.expired());

    // Loaded again after the release: a fresh texture.
    Result<SpriteRef> again = cache.Load(store, "UI/Dot.png");
    ASSERT_TRUE(again.ok());
    EXPECT_NE((*again)->GetTexture()->Id(), firstId);
}

// Pictures read ahead on a worker come back through the main thread and stay while the handle
// lives; a load that comes first keeps its own copy, and what cannot be read is left alone.
TEST_F(SpriteCacheTest, PicturesReadAheadStayUntilTheHandleGoes) {
    ThreadPool::Shared().SetMode(ThreadPool::Mode::Held);
    SpriteCache::Held ahead = cache.Prefetch(store, {"UI/Dot.png", "UI/Missing.png"});
    EXPECT_EQ(cache.UseCount(store, "UI/Dot.png"), 0);
    ThreadPool::Shared().ReleaseHeld();
    MainThread::RunPending();
    EXPECT_EQ(cache.UseCount(store, "UI/Dot.png"), 1);
    Result<SpriteRef> shown = cache.Load(store, "UI/Dot.png");
    ASSERT_TRUE(shown.ok());
    const uint64_t id = (*shown)->GetTexture()->Id();
    ahead.reset();
    EXPECT_EQ(cache.UseCount(store, "UI/Dot.png"), 1);

    // Loaded before the worker's copy came back: the worker's copy is dropped.
    SpriteCache::Held late = cache.Prefetch(store, {"UI/Plain.png"});
    Result<SpriteRef> first = cache.Load(store, "UI/Plain.png");
    ThreadPool::Shared().ReleaseHeld();
    MainThread::RunPending();
    EXPECT_EQ(cache.UseCount(store, "UI/Plain.png"), 2);
    EXPECT_EQ((*cache.Load(store, "UI/Plain.png"))->GetTexture(), (*first)->GetTexture());

    // Already held: nothing to read; the handle holds it too.
    SpriteCache::Held again = cache.Prefetch(store, {"UI/Dot.png"});
    EXPECT_EQ(ThreadPool::Shared().HeldCount(), 0);
    shown = Error{"released"};
    EXPECT_EQ(cache.UseCount(store, "UI/Dot.png"), 1);
    EXPECT_EQ((*cache.Load(store, "UI/Dot.png"))->GetTexture()->Id(), id);

    // Let go before the worker came back: nothing is kept.
    first = Error{"released"};
    late.reset();
    SpriteCache::Held dropped = cache.Prefetch(store, {"UI/Plain.png"});
    dropped.reset();
    ThreadPool::Shared().ReleaseHeld();
    MainThread::RunPending();
    EXPECT_EQ(cache.UseCount(store, "UI/Plain.png"), 0);
    ThreadPool::Shared().SetMode(ThreadPool::Mode::Threads);
}

// The workers decode; the main thread's one pass files every picture whole and asks for each
// one's upload ahead of its first draw.
TEST_F(SpriteCacheTest, PicturesReadAheadArriveDecodedAndAskedForUpload) {
    const size_t asked = Renderer::UploadsAheadPending();
    SpriteCache::Held ahead = cache.Prefetch(store, {"UI/Dot.png", "UI/Plain.png"});
    ThreadPool::Shared().WaitIdle();
    EXPECT_EQ(cache.UseCount(store, "UI/Dot.png"), 0);
    EXPECT_EQ(MainThread::RunPending(), 2);
    EXPECT_EQ(cache.UseCount(store, "UI/Dot.png"), 1);
    EXPECT_EQ(cache.UseCount(store, "UI/Plain.png"), 1);
    EXPECT_EQ(Renderer::UploadsAheadPending(), asked + 2);
    Result<std::vector<SpriteRef>> frames = cache.LoadSheet(store, "UI/Dot.png");
    ASSERT_TRUE(frames.ok());
    ASSERT_EQ(frames->size(), 2u);
    EXPECT_EQ((*frames)[1]->GetTexture()->Pixels(), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST_F(SpriteCacheTest, SheetFramesKeepTheWholePictureAndKeysStayApart) {
    Result<std::vector<SpriteRef>> sheet = cache.LoadSheet(store, "UI/Dot.png");
    ASSERT_TRUE(sheet.ok()) << sheet.error();
    ASSERT_EQ(sheet->size(), 2u);
    SpriteRef kept = (*sheet)[1];
    sheet = Error{"released"};
    EXPECT_EQ(cache.UseCount(store, "UI/Dot.png"), 1);
    EXPECT_FLOAT_EQ(kept->Rect().x, 1.0f);

    Result<SpriteRef> plain = cache.Load(store, "UI/Plain.png");
    ASSERT_TRUE(plain.ok());
    EXPECT_NE((*plain)->GetTexture(), kept->GetTexture());
    EXPECT_TRUE((*plain)->GetBorder().IsZero());

    EXPECT_FALSE(cache.Load(store, "UI/Missing.png").ok());
    EXPECT_EQ(cache.UseCount(store, "UI/Missing.png"), 0);
    assets::AssetStore other(root / "UI");
    EXPECT_EQ(cache.UseCount(other, "UI/Dot.png"), 0);
}

}  // namespace
}  // namespace platform::render
