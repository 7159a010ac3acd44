/*
 * Checks the helpers that put sprite sheets in order and load the game's pictures. The sorting
 * tests cut frames from one blank texture and name them, so the result can be compared as a list
 * of letters. The loading test works on the built assets, with a holder that swaps its picture
 * only when a load succeeds.
 */
#include "core/ui/UtilAssets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/assets/AssetStore.h"
#include "platform/base/LogCapture.h"
#include "platform/render/Texture.h"

namespace {

using platform::render::Sprite;
using platform::render::SpriteRef;

// Made once and shared by all frames. The pixels stay zero, as only the frames' places and sizes
// matter here.
platform::render::TextureRef Sheet() {
    static platform::render::TextureRef texture =
        platform::render::Texture::Create({256, 128, std::vector<uint8_t>(256 * 128 * 4)}).value();
    return texture;
}

SpriteRef Frame(float x, float y, std::string name, float width = 64) {
    return Sprite::Create(Sheet(), {x, y, width, 64}, 0.5f, 0.5f, std::move(name));
}

std::vector<std::string> Names(const std::vector<SpriteRef>& sprites) {
    std::vector<std::string> names;
    for (const SpriteRef& s : sprites) names.push_back(s->Name());
    return names;
}

TEST(UtilAssets, SheetsComeInReadingOrderWhateverOrderTheFramesArrive) {
    // A 3 x 2 sheet; y grows upwards, so the top row stands at y 64.
    std::vector<SpriteRef> frames{Frame(0, 64, "a"), Frame(64, 64, "b"), Frame(128, 64, "c"),
                                  Frame(0, 0, "d"),  Frame(64, 0, "e"),  Frame(128, 0, "f")};
    // Each round rotates and then reverses the list, leaving the first frame out of the reversal
    // on odd rounds. Round 0 gives f e d c b a, round 1 gives b a f e d c.
    for (int round = 0; round < 5; ++round) {
        std::vector<SpriteRef> shuffled = frames;
        std::rotate(shuffled.begin(), shuffled.begin() + round, shuffled.end());
        std::reverse(shuffled.begin() + round % 2, shuffled.end());
        EXPECT_EQ(Names(Util::GetSortedSprites(shuffled)), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    }
}

TEST(UtilAssets, FramesOffTheGridAreSortedByRowsWithoutLosingAny) {
    platform::LogCapture log;
    // Two frames fall on one place and one lies past the end: every frame must still come back.
    std::vector<SpriteRef> frames{Frame(0, 64, "a"), Frame(10, 64, "b"), Frame(0, 0, "c"), Frame(200, 0, "d", 20)};
    // With no regular grid the frames go by row from the top and then by x, so a at 0 comes before
    // b at 10.
    EXPECT_EQ(Names(Util::GetSortedSprites(frames)), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(log.Contains("not a regular grid"));
    // An empty list stays empty.
    EXPECT_TRUE(Util::GetSortedSprites({}).empty());
}

TEST(UtilAssets, LoadersUseThePacksKeysAndTheHolderKeepsTheOldPictureOnFailure) {
    platform::assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
    Util::SpriteHolder holder;
    ASSERT_TRUE(holder.Set(Util::GetThumbSprite("ThumbCaution")));
    const SpriteRef caution = holder.Get();
    // Starts before the failing load, whose log line must name the missing picture.
    platform::LogCapture log;
    EXPECT_FALSE(holder.Set(Util::GetThumbSprite("ThumbNothing")));
    // A failed load returns false and leaves the earlier sprite in place, so a missing picture
    // never blanks what is shown.
    EXPECT_EQ(holder.Get(), caution);
    EXPECT_TRUE(log.Contains("ThumbNothing"));
    EXPECT_TRUE(holder.Set(Util::GetCritBallSprite("1", 0)));
    EXPECT_NE(holder.Get(), caution);

    // One call per loader with a low id, to prove that the key each one builds exists in the
    // assets.
    EXPECT_TRUE(Util::GetCritterIconSprite(1));
    EXPECT_TRUE(Util::GetPlayerIconSprite(1));
    EXPECT_TRUE(Util::GetCostumeSprite(1, 0));
    EXPECT_TRUE(Util::GetTitleIconSprite(1));
    EXPECT_TRUE(Util::GetLandTopSprite(1));
    EXPECT_TRUE(Util::GetLandPageSprite(1, 1));
    EXPECT_TRUE(Util::GetPhotoFrameTopSprite(1));
    EXPECT_TRUE(Util::GetCreditTopSprite(1));
    auto sheet = Util::GetCritterSprites(1);
    ASSERT_TRUE(sheet);
    // More than one frame shows that the sheet was cut up, not loaded as a single picture.
    EXPECT_GT(sheet->size(), 1u);
    auto digits = Util::GetDigitSprites();
    ASSERT_TRUE(digits);
    EXPECT_EQ(digits->size(), 10u);
}

}  // namespace
