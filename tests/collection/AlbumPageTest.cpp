/*
 * Checks the static rules of an album page: where a sticker lands on the canvas, which creatures a
 * page draws and in what order, and which catch values show a sticker or a silhouette. The
 * creature rows come from the shared test world and are partly overwritten here.
 */
#include "collection/AlbumPage.h"

#include <gtest/gtest.h>

#include "tests/collection/World.h"

namespace collection {
namespace {

TEST(AlbumPageTest, StickersScaleByCanvasWidthAndTallScreensPullLowerOnesDown) {
    // Both axes scale by canvas width over 1280: 640 * 0.5625 = 360 and 320 * 0.5625 = 180.
    const Point2 up = AlbumPage::StickerPosition(640, 320, 720, 1280);
    EXPECT_FLOAT_EQ(up.x, 360);
    EXPECT_FLOAT_EQ(up.y, 180);
    // -180 - 21.6^(0.75 * 1280 / 720)
    const Point2 down = AlbumPage::StickerPosition(-640, -320, 720, 1280);
    // The exponent is 4/3, so the pull is about 60 and y comes to about -240.2.
    EXPECT_FLOAT_EQ(down.x, -360);
    EXPECT_NEAR(down.y, -240.3f, 0.5f);
    // At W/H of 0.75 and wider the page keeps its shape.
    EXPECT_FLOAT_EQ(AlbumPage::StickerPosition(0, -320, 960, 1280).y, -240);
    EXPECT_FLOAT_EQ(AlbumPage::StickerPosition(0, -320, 1280, 720).y, -320);
}

core::CritterData Living(int32_t id, int32_t landId, int32_t collectionId, int32_t page, int32_t pageY) {
    core::CritterData critter;
    critter.id = id;
    critter.landId = landId;
    critter.collectionId = collectionId;
    critter.page = page;
    critter.pageY = pageY;
    return critter;
}

TEST(AlbumPageTest, PageHoldsItsCreaturesDrawnTopToBottomWithTheSpecialCopyWhileLocked) {
    auto tables = testing::WorldTables();
    auto& critters = tables.critterDataList;
    // Clears land 6, so that only the rows set below belong to it.
    for (auto& c : critters) c.landId = 1;
    critters[0] = Living(1, 6, 1, 1, -50);
    critters[1] = Living(2, 6, 1, 1, 300);
    critters[2] = Living(3, 6, 1, 2, 0);
    critters[3] = Living(4, 6, 2, 1, 0);

    auto ids = [](const std::vector<core::CritterData>& list) {
        std::vector<int32_t> out;
        for (const auto& c : list) out.push_back(c.id);
        return out;
    };
    // Higher pageY is drawn first: 300, the special copy's 180, then -50. Creature 152 stands in
    // land 1 here, so it is not chosen by its land.
    const auto locked = AlbumPage::ChooseCritters(critters, 6, 1, 1, true);
    EXPECT_EQ(ids(locked), (std::vector<int32_t>{2, 152, 1}));
    EXPECT_EQ(locked[1].pageX, -430);
    EXPECT_EQ(locked[1].pageY, 180);
    // The table row is not touched.
    EXPECT_EQ(critters[151].pageY, 0);
    EXPECT_EQ(ids(AlbumPage::ChooseCritters(critters, 6, 1, 1, false)), (std::vector<int32_t>{2, 1}));
    // The page comes before the collection in this call, the other way round than in Living. The
    // special copy stays off page 2 and out of collection 2 even while locked.
    EXPECT_EQ(ids(AlbumPage::ChooseCritters(critters, 6, 2, 1, true)), (std::vector<int32_t>{3}));
    EXPECT_EQ(ids(AlbumPage::ChooseCritters(critters, 6, 1, 2, true)), (std::vector<int32_t>{4}));

    EXPECT_FALSE(AlbumPage::HasSticker(AlbumPage::SnagNone));
    EXPECT_TRUE(AlbumPage::HasSticker(AlbumPage::SnagMiss));
    EXPECT_TRUE(AlbumPage::IsSilhouette(0));
    EXPECT_FALSE(AlbumPage::IsSilhouette(99));
}

}  // namespace
}  // namespace collection
