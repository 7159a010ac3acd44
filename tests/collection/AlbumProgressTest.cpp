/*
 * Checks what the album works out from a player's catches: whether the second collection is
 * offered and open, the counter text and the music. Caught builds a player from inclusive id
 * ranges, and AlbumProgress reads that player against the catalogue.
 */
#include "collection/AlbumProgress.h"

#include <gtest/gtest.h>

#include "game/GameBalance.h"
#include "tests/collection/World.h"

namespace collection {
namespace {

using testing::Caught;

class AlbumProgressTest : public ::testing::Test {
protected:
    const core::Catalogue catalogue = core::Catalogue::Create(testing::WorldTables()).value();
    const game::GameBalance balance;
};

TEST_F(AlbumProgressTest, SecondCollectionOpensAboveOneHundredFiftyFive) {
    // Every id 1..155 caught, 155 in all: the switch shows but does not switch yet.
    const auto exactly = Caught({{1, 155}});
    const AlbumProgress shown(catalogue, exactly);
    EXPECT_TRUE(shown.ShowsCollectionSwitch());
    EXPECT_FALSE(shown.IsCollection2Unlocked());
    EXPECT_FALSE(shown.CanChangeCollection());

    const auto more = Caught({{1, 156}});
    const AlbumProgress open(catalogue, more);
    EXPECT_TRUE(open.CanChangeCollection());
    EXPECT_TRUE(open.ShowsNewBadge());

    // 151 + 8 = 159 catches are enough to unlock, yet the gap at 152 still hides the switch.
    const auto without152 = Caught({{1, 151}, {153, 160}});
    EXPECT_FALSE(AlbumProgress(catalogue, without152).ShowsCollectionSwitch());
    EXPECT_TRUE(AlbumProgress(catalogue, without152).IsCollection2Unlocked());
}

TEST_F(AlbumProgressTest, CounterCountsTheSpecialCreatureWhileLocked) {
    const auto all1 = Caught({{1, 151}, {153, 155}});
    EXPECT_EQ(AlbumProgress(catalogue, all1).CounterText(1), "154/155");
    const auto withSpecial = Caught({{1, 155}});
    EXPECT_EQ(AlbumProgress(catalogue, withSpecial).CounterText(1), "155/155");
    // Once unlocked, creature 152 moves from one counter to the other: collection 1 drops to 154
    // of 154, and collection 2 counts ids 156 to 191, which are 36, plus 152.
    const auto unlocked = Caught({{1, 155}, {156, 191}});
    EXPECT_EQ(AlbumProgress(catalogue, unlocked).CounterText(1), "154/154");
    EXPECT_EQ(AlbumProgress(catalogue, unlocked).CounterText(2), "37/100");
}

TEST_F(AlbumProgressTest, MusicFollowsTheThresholds) {
    struct Case {
        core::PlayerData player;
        int32_t collection;
        const char* key;
    };
    // The catches sit on the edges of the steps: 30 still plays the second tune and 31 the third.
    // By collection 2's counter, ids 156 to 209 with 152 make 55, and everything up to 254 makes
    // the full 100.
    const Case cases[] = {
        {Caught({}), 1, "Bgm_Roster01"},
        {Caught({{1, 30}}), 1, "Bgm_Roster02"},
        {Caught({{1, 31}}), 1, "Bgm_Roster03"},
        {Caught({{1, 101}}), 1, "Bgm_Roster05"},
        {Caught({{1, 155}}), 1, "Bgm_Roster06"},
        {Caught({{1, 155}, {156, 209}}), 2, "Bgm_Roster04_v2"},
        {Caught({{1, 254}}), 2, "Bgm_Roster06_v2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AlbumProgress(catalogue, c.player).BgmKey(c.collection, balance.RosterBgm), c.key);
    }
}

}  // namespace
}  // namespace collection
