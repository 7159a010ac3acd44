/*
 * Checks the rules of the player list as plain functions over which slots are occupied: what a tap
 * leads to, with and without delete mode, and where a deletion ends.
 */
#include "players/PlayerSlots.h"

#include <gtest/gtest.h>

namespace players {
namespace {

using Tap = PlayerSlots::Tap;
using After = PlayerSlots::AfterDelete;

TEST(PlayerSlots, TapTable) {
    // Slot 1 is the empty one, and the 0 passed to Tapped makes slot 0 current. Slots 3 and -1 lie
    // outside the list and must give Nothing.
    const PlayerSlots::Occupancy exists{true, false, true};
    const struct {
        int32_t slot;
        bool deleteMode;
        Tap tap;
    } cases[] = {
        {0, false, Tap::Nothing},  // the current player
        {1, false, Tap::AddPlayer},    {2, false, Tap::ConfirmSwitch},
        {0, true, Tap::ConfirmDelete},  // the current player can be deleted
        {1, true, Tap::Nothing},        // empty slots are inactive in delete mode
        {2, true, Tap::ConfirmDelete}, {3, false, Tap::Nothing},
        {-1, true, Tap::Nothing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerSlots::Tapped(exists, c.slot, 0, c.deleteMode), c.tap) << c.slot << ' ' << c.deleteMode;
    }
}

TEST(PlayerSlots, WhereADeletionEnds) {
    const struct {
        const char* name;
        // The slots after the removal, so a deleted slot is already false. With slots 1 and 2
        // left, 1 becomes current; with none left the index is -1.
        PlayerSlots::Occupancy left;
        bool wasCurrent;
        PlayerSlots::Ending ending;
    } cases[] = {
        {"not the current player", {true, true, false}, false, {After::StayInList, false, -1}},
        {"current, the lowest other slot wins", {false, true, true}, true, {After::SwitchToFirst, true, 1}},
        {"current, one other left", {false, false, true}, true, {After::SwitchToFirst, true, 2}},
        {"the only player", {false, false, false}, true, {After::FirstPlayerSteps, true, -1}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayerSlots::Deleted(c.left, c.wasCurrent), c.ending) << c.name;
    EXPECT_EQ(PlayerSlots::FirstExisting({false, false, false}), -1);
    EXPECT_EQ(PlayerSlots::FirstExisting({true, false, true}), 0);
}

}  // namespace
}  // namespace players
