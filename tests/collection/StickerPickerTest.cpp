/*
 * Tests the paging and choosing logic of the sticker picker on plain tables. Seal pages have
 * negative numbers and creature pages start at 0, with 20 cells to a page, and scrolling wraps
 * round over both. Reset sets the starting page, ResetStampList builds the creature list and page
 * limits from the player's counts, and Cells and ItemClicked work on the current page.
 * ResetStampList is run again whenever a test changes those counts or the tables.
 */
#include "collection/StickerPicker.h"

#include <gtest/gtest.h>

#include "tests/collection/World.h"

namespace collection {
namespace {

using testing::Caught;

class StickerPickerTest : public ::testing::Test {
protected:
    StickerPickerTest() {
        // Ids 1 to 20 fall in collection 1 and 21 to 40 in collection 2, one full page each.
        for (int i = 1; i <= 40; ++i) stamps.push_back({i, 0, i <= 20 ? 1 : 2});
    }
    std::vector<int32_t> ListedIds() const {
        std::vector<int32_t> ids;
        for (const auto* c : picker.snagCritterDataList()) ids.push_back(c->id);
        return ids;
    }
    core::Catalogue::Tables tables = testing::WorldTables();
    std::vector<core::StampData> stamps;
    // The picker refers to these two lists rather than copying them, so they must outlive it:
    // stamps is filled after the picker is built, and tests shorten both later.
    StickerPicker picker{tables.critterDataList, stamps};
    core::NewMarks marks;
};

TEST_F(StickerPickerTest, NothingCaughtShowsOnlyTheSealPage) {
    const auto player = Caught({});
    picker.Reset(false);
    picker.ResetStampList(player, false);
    EXPECT_EQ(picker.page(), -1);
    EXPECT_EQ(picker.pageMax(), 0);
    EXPECT_FALSE(picker.ShowsArrows());
    EXPECT_EQ(picker.DotCount(), 0);
    EXPECT_FALSE(picker.ScrollRight());
    EXPECT_FALSE(picker.ScrollLeft());
    EXPECT_EQ(picker.page(), -1);
}

TEST_F(StickerPickerTest, PagesWrapBetweenSealsAndCreatures) {
    // 21 creatures need two pages, the second holding only number 21. With one seal page in front,
    // page -1 is dot 0 and page 1 is dot 2.
    auto player = Caught({{1, 21}});
    picker.Reset(false);
    picker.ResetStampList(player, false);
    EXPECT_EQ(picker.pageMax(), 2);
    EXPECT_TRUE(picker.IsCurrentDot(0));
    // The background moves when a turn crosses between seals and creatures, not between two pages
    // of one kind.
    EXPECT_EQ(picker.ScrollRight()->backgroundMoves, true);
    EXPECT_EQ(picker.page(), 0);
    EXPECT_EQ(picker.ScrollRight()->backgroundMoves, false);
    const auto cells = picker.Cells(player);
    EXPECT_EQ(cells[0].critter->id, 21);
    EXPECT_EQ(cells[1].kind, PickerCell::Kind::EMPTY);
    EXPECT_TRUE(picker.IsCurrentDot(2));
    EXPECT_EQ(picker.ScrollRight()->backgroundMoves, true);
    EXPECT_EQ(picker.page(), -1);
    EXPECT_EQ(picker.ScrollLeft()->backgroundMoves, true);
    EXPECT_EQ(picker.page(), 1);

    // Collection 2 open: two seal pages, and turning right past the end reaches page -2.
    picker.Reset(true);
    picker.ResetStampList(player, true);
    EXPECT_EQ(picker.page(), -2);
    EXPECT_EQ(picker.DotCount(), 4);
    EXPECT_TRUE(picker.IsCurrentDot(0));
    EXPECT_EQ(picker.ScrollRight()->backgroundMoves, false);
    EXPECT_EQ(picker.Cells(player)[0].stamp->id, 21);
    EXPECT_FALSE(picker.ScrollLeft()->backgroundMoves);
    EXPECT_EQ(picker.Cells(player)[0].stamp->id, 1);
    EXPECT_TRUE(picker.ScrollLeft()->backgroundMoves);
    EXPECT_EQ(picker.page(), 1);
    EXPECT_TRUE(picker.ScrollRight()->backgroundMoves);
    EXPECT_EQ(picker.page(), -2);
}

TEST_F(StickerPickerTest, SpecialCreatureFollowsTheFirstCreatureAbove237) {
    auto player = Caught({{150, 153}, {238, 239}});
    picker.ResetStampList(player, true);
    // The flag takes 152 out of id order and puts it right after 238.
    EXPECT_EQ(ListedIds(), (std::vector<int32_t>{150, 151, 153, 238, 152, 239}));
    picker.ResetStampList(player, false);
    EXPECT_EQ(ListedIds(), (std::vector<int32_t>{150, 151, 152, 153, 238, 239}));
    // The first later creature counts even when it was never caught.
    player.critterNumList[238] = -1;
    picker.ResetStampList(player, true);
    EXPECT_EQ(ListedIds(), (std::vector<int32_t>{150, 151, 153, 152, 239}));

    // With no creature above 237 in the table the special creature still gets listed, last.
    tables.critterDataList.resize(200);
    picker.ResetStampList(player, true);
    EXPECT_EQ(ListedIds(), (std::vector<int32_t>{150, 151, 153, 152}));
}

TEST_F(StickerPickerTest, ChoosingIsBoundedToRealUsableCells) {
    auto player = Caught({{1, 3}});
    // 41 entries because the list is indexed by seal id, up to 40.
    player.stampList.assign(41, false);
    player.stampList[2] = true;
    marks.AddNewStampId(0, 2);
    picker.Reset(false);
    picker.ResetStampList(player, false);
    const auto cells = picker.Cells(player);
    EXPECT_FALSE(cells[0].Choosable());
    EXPECT_TRUE(cells[1].Choosable());
    // Refused in turn: a seal the player does not own, an index below 0, and one past the last
    // cell, 19.
    EXPECT_FALSE(picker.ItemClicked(0, player, marks, 0));
    EXPECT_FALSE(picker.ItemClicked(-1, player, marks, 0));
    EXPECT_FALSE(picker.ItemClicked(20, player, marks, 0));
    EXPECT_EQ(picker.selectedIndex(), StickerPicker::NoSelection);
    const auto chosen = picker.ItemClicked(1, player, marks, 0);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->stamp->id, 2);
    EXPECT_FALSE(marks.IsNewStampId(0, 2));
    EXPECT_TRUE(picker.Cells(player)[1].selected);
    picker.ScrollRight();
    EXPECT_FALSE(picker.Cells(player)[1].selected);
    // Creatures 1 to 3 fill cells 0 to 2, so cell 3 is empty.
    EXPECT_FALSE(picker.ItemClicked(3, player, marks, 0));

    // A seal table shorter than its pages leaves empty cells instead of reading past it.
    stamps.resize(25);
    picker.Reset(true);
    picker.ResetStampList(player, true);
    picker.ScrollRight();
    ASSERT_EQ(picker.page(), -1);
    const auto second = picker.Cells(player);
    EXPECT_EQ(second[4].stamp->id, 25);
    EXPECT_EQ(second[5].kind, PickerCell::Kind::EMPTY);

    // A page kept from a player with more creatures is brought back into range.
    auto many = Caught({{1, 60}});
    picker.ResetStampList(many, false);
    picker.ScrollLeft();
    // 60 creatures give pages 0 to 2; going left from seal page -1 wraps to the last.
    ASSERT_EQ(picker.page(), 2);
    picker.ResetStampList(player, false);
    EXPECT_EQ(picker.page(), 0);
}

}  // namespace
}  // namespace collection
