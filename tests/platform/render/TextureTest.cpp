#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include "platform/assets/AssetStore.h"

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

TEST(Texture, UndecodableOrMissingPicturesAreErrors) {
    const std::vector<uint8_t> junk = {1, 2, 3, 4};
    EXPECT_FALSE(Texture::Decode(junk).ok());
    assets::AssetStore store(BB_BINARY_DIR);
    EXPECT_FALSE(Texture::Load(store, "no/such/picture.png").ok());
    EXPECT_FALSE(Texture::Load(store, "../escape.png").ok());
}

}  // namespace
}  // namespace platform::render
