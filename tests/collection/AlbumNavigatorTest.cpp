/*
 * Drives AlbumNavigator, the album's cursor over collection, land and page, on plain data with no
 * scene. A test puts a navigator at a position through one of the reset calls, moves it, then
 * reads back the position and the slide the move returned; an empty slide means the move was
 * refused. Land indices count from 0, while land ids and pages count from 1, so index 1 is land 2.
 * The player's position lists are indexed by collection number, and slot 0 is only filler.
 */
#include "collection/AlbumNavigator.h"

#include <gtest/gtest.h>

#include <string>

namespace collection {
namespace {

// Three lands of 1, 3 and 2 pages in both collections, as the album's footer lists them.
std::vector<core::LandData> Lands(int32_t collectionId) {
    // The third number is the page count, on which the wrap and clamp cases rest. Each land's id
    // is its index plus one, which the paging test uses to check the land read ahead.
    return {{1, 1, 1, "#111111", collectionId}, {2, 2, 3, "#222222", collectionId}, {3, 3, 2, "#333333", collectionId}};
}

// The position goes into slot 1, so it counts only because a default record opens collection 1.
// Values out of range are passed on as they are; the clamping test needs that.
AlbumNavigator At(int32_t landIndex, int32_t page) {
    AlbumNavigator nav(Lands(1), Lands(2));
    core::PlayerData player;
    player.landDataIndexList = {0, landIndex, 0};
    player.landDataPageList = {0, page, 1};
    nav.ResetFromPlayer(player);
    return nav;
}

enum class Move { RIGHT, LEFT, RIGHT_SOON, LEFT_SOON };

// A start, one move and what must come of it. The wanted `soon` is the slide's own flag and not
// the argument given to the move: RIGHT_SOON passes true and still wants false.
struct NavCase {
    const char* name;
    int32_t landIndex, page;
    Move move;
    int32_t wantLand, wantPage, direction;
    bool landChanged, soon, sound;
};

TEST(AlbumNavigatorTest, PagingWrapsThroughAllLands) {
    const NavCase cases[] = {
        {"next page in a land", 1, 1, Move::RIGHT, 1, 2, 1, false, false, true},
        {"past the last page: next land", 1, 3, Move::RIGHT, 2, 1, 1, true, false, true},
        {"last land last page: first land", 2, 2, Move::RIGHT, 0, 1, 1, true, false, true},
        {"previous page in a land", 1, 3, Move::LEFT, 1, 2, -1, false, false, true},
        {"first page: previous land at its last page", 2, 1, Move::LEFT, 1, 3, -1, true, false, true},
        {"first land first page: last land last page", 0, 1, Move::LEFT, 2, 2, -1, true, false, true},
        // A soon right page still slides; only the sound is dropped.
        {"soon right keeps its slide", 0, 1, Move::RIGHT_SOON, 1, 1, 1, true, false, false},
        {"soon left is at once", 1, 1, Move::LEFT_SOON, 0, 1, -1, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto nav = At(c.landIndex, c.page);
        // What the album reads ahead is where the slide goes.
        const AlbumNavigator::Neighbour ahead =
            nav.NeighbourPage(c.move == Move::RIGHT || c.move == Move::RIGHT_SOON ? 1 : -1);
        std::optional<AlbumSlide> slide;
        switch (c.move) {
            case Move::RIGHT: slide = nav.ScrollRight(false); break;
            case Move::LEFT: slide = nav.ScrollLeft(false); break;
            case Move::RIGHT_SOON: slide = nav.ScrollRight(true); break;
            case Move::LEFT_SOON: slide = nav.ScrollLeft(true); break;
        }
        ASSERT_TRUE(slide);
        ASSERT_NE(ahead.land, nullptr);
        // The neighbour was read before the move and must match the position after it; otherwise
        // the album would load one page ahead and slide to another.
        EXPECT_EQ(ahead.landIndex, c.wantLand);
        EXPECT_EQ(ahead.land->landId, c.wantLand + 1);
        EXPECT_EQ(ahead.page, c.wantPage);
        EXPECT_EQ(ahead.landChanged, c.landChanged);
        EXPECT_EQ(nav.landDataIndex(), c.wantLand);
        EXPECT_EQ(nav.landDataPage(), c.wantPage);
        EXPECT_EQ(slide->direction, c.direction);
        EXPECT_EQ(slide->landChanged, c.landChanged);
        EXPECT_EQ(slide->soon, c.soon);
        EXPECT_EQ(slide->playSound, c.sound);
    }
}

// The start is the middle page of three, so both directions have a page to go to and only the
// state can refuse them.
TEST(AlbumNavigatorTest, PagingWorksOnlyOnTheLandPages) {
    for (auto state : {AlbumState::LIST, AlbumState::LIST_TO_DETAIL, AlbumState::DETAIL}) {
        auto nav = At(1, 2);
        nav.status = state;
        EXPECT_FALSE(nav.ScrollRight(false));
        EXPECT_FALSE(nav.ScrollLeft(false));
        EXPECT_EQ(nav.landDataPage(), 2);
    }
}

TEST(AlbumNavigatorTest, LandIconsStepPagesOrOpenAnotherLand) {
    auto nav = At(1, 1);
    std::string pages;
    std::string directions;
    for (int i = 0; i < 3; ++i) {
        // SelectLand takes a land id, and land 2 is already open at page 1 of 3. The taps turn to
        // pages 2 and 3, then back to 1; that last slide runs left because the page number falls.
        const auto slide = nav.SelectLand(2);
        ASSERT_TRUE(slide);
        EXPECT_FALSE(slide->landChanged);
        pages += std::to_string(nav.landDataPage());
        directions += slide->direction > 0 ? "R" : "L";
    }
    EXPECT_EQ(pages, "231");
    EXPECT_EQ(directions, "RRL");

    auto single = At(0, 1);
    // Land 1 has a single page, so its own icon has nowhere to go.
    EXPECT_FALSE(single.SelectLand(1));
    const auto later = single.SelectLand(3);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->direction, 1);
    EXPECT_EQ(single.landDataIndex(), 2);
    // Opening an earlier land by its icon starts at its page 1, unlike paging left into it, which
    // arrives at its last page.
    const auto earlier = single.SelectLand(2);
    ASSERT_TRUE(earlier);
    EXPECT_EQ(earlier->direction, -1);
    EXPECT_EQ(single.landDataPage(), 1);
    EXPECT_FALSE(single.SelectLand(99));
}

TEST(AlbumNavigatorTest, SavedPositionsAreClampedToWhatExists) {
    // The page limit comes from the land after clamping: index 9 becomes 2, and page 7 then
    // becomes 2, the page count of that land.
    EXPECT_EQ(At(9, 7).landDataIndex(), 2);
    EXPECT_EQ(At(9, 7).landDataPage(), 2);
    EXPECT_EQ(At(-3, 0).landDataIndex(), 0);
    EXPECT_EQ(At(-3, 0).landDataPage(), 1);
    EXPECT_EQ(At(1, 3).landDataPage(), 3);

    // A record without the lists, or naming no real collection, opens collection 1's first page.
    AlbumNavigator nav(Lands(1), Lands(2));
    core::PlayerData player;
    player.collectionCritterIndex = 7;
    nav.ResetFromPlayer(player);
    EXPECT_EQ(nav.collectionIndex(), 1);
    EXPECT_EQ(nav.landDataIndex(), 0);
    EXPECT_EQ(nav.landDataPage(), 1);
    ASSERT_NE(nav.ShownLand(), nullptr);
}

TEST(AlbumNavigatorTest, CreatureOpensItsLandAndPage) {
    AlbumNavigator nav(Lands(1), Lands(2));
    core::CritterData critter;
    critter.landId = 2;
    critter.page = 9;
    critter.collectionId = 2;
    // With false the creature's collection 2 is not opened and its land is looked up in collection
    // 1. Page 9 is cut to 3, the last page of land 2.
    nav.ResetToCritter(critter, false);
    EXPECT_EQ(nav.collectionIndex(), 1);
    EXPECT_EQ(nav.landDataIndex(), 1);
    EXPECT_EQ(nav.landDataPage(), 3);

    nav.ResetToCritter(critter, true);
    EXPECT_EQ(nav.collectionIndex(), 2);

    critter.page = 0;
    nav.ResetToCritter(critter, true);
    EXPECT_EQ(nav.landDataPage(), 1);

    // A land that is not listed keeps the land shown.
    critter.landId = 42;
    critter.page = 2;
    nav.ResetToCritter(critter, true);
    EXPECT_EQ(nav.landDataIndex(), 1);
    EXPECT_EQ(nav.landDataPage(), 2);
}

TEST(AlbumNavigatorTest, CollectionChangeSavesAndRestoresEachPosition) {
    AlbumNavigator nav(Lands(1), Lands(2));
    core::PlayerData player;
    player.landDataIndexList = {0, 1, 2};
    player.landDataPageList = {0, 2, 2};
    nav.ResetFromPlayer(player);
    ASSERT_TRUE(nav.ScrollRight(false));
    // The change writes the position being left into the player's slot 1, page 3 after the scroll,
    // and then opens what slot 2 holds. Coming back must show page 3; page 2 would mean the save
    // was skipped.
    nav.ChangeCollection(player);
    EXPECT_EQ(player.landDataPageList[1], 3);
    EXPECT_EQ(player.collectionCritterIndex, 2);
    EXPECT_EQ(nav.collectionIndex(), 2);
    EXPECT_EQ(nav.landDataIndex(), 2);
    nav.ChangeCollection(player);
    EXPECT_EQ(nav.collectionIndex(), 1);
    EXPECT_EQ(nav.landDataIndex(), 1);
    EXPECT_EQ(nav.landDataPage(), 3);
}

}  // namespace
}  // namespace collection
