#include "platform/render/SpriteCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetStore.h"
#include "platform/render/PngWriter.h"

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
