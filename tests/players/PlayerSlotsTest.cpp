#include "players/PlayerSlots.h"

#include <gtest/gtest.h>

namespace players {
namespace {

using Tap = PlayerSlots::Tap;
using After = PlayerSlots::AfterDelete;

TEST(PlayerSlots, TapTable) {
    const PlayerSlots::Occupancy exists{true, false, true};
    const struct {
        int32_t slot;
        bool deleteMode;
        Tap tap;
    } cases[] = {
        {0, false, Tap::Nothing},  // the current player
        {1, false, Tap::AddPlayer},
        {2, false, Tap::ConfirmSwitch},
        {0, true, Tap::ConfirmDelete},  // the current player can be deleted
        {1, true, Tap::Nothing},        // empty slots are inactive in delete mode
        {2, true, Tap::ConfirmDelete},
        {3, false, Tap::Nothing},
        {-1, true, Tap::Nothing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerSlots::Tapped(exists, c.slot, 0, c.deleteMode), c.tap) << c.slot << ' ' << c.deleteMode;
    }
}

TEST(PlayerSlots, DeletionCases) {
    const struct {
        const char* name;
        PlayerSlots::Occupancy exists;
        int32_t slot;
        int32_t current;
        int32_t rollbackSlot;
        int32_t newCurrent;
        After after;
        bool fade;
    } cases[] = {
        {"one of three, not current", {true, true, true}, 2, 0, 0, 0, After::StayInList, false},
        {"current of three", {true, true, true}, 0, 0, 0, 1, After::SwitchToFirst, true},
        {"current, lowest other wins", {true, true, true}, 1, 1, 0, 0, After::SwitchToFirst, true},
        {"current of two", {false, true, true}, 2, 2, 0, 1, After::SwitchToFirst, true},
        {"the only player", {false, true, false}, 1, 1, 1, -1, After::FirstPlayerSteps, true},
    };
    for (const auto& c : cases) {
        PlayerSlots slots;
        PlayerSlots::Deletion plan;
        ASSERT_TRUE(slots.Plan(c.exists, c.slot, c.current, plan)) << c.name;
        EXPECT_EQ(plan.rollbackSlot, c.rollbackSlot) << c.name;
        EXPECT_EQ(plan.newCurrentIndex, c.newCurrent) << c.name;
        EXPECT_EQ(plan.after, c.after) << c.name;
        EXPECT_EQ(plan.fadeMusic, c.fade) << c.name;
        EXPECT_EQ(plan.switchTo, c.after == After::SwitchToFirst ? c.newCurrent : -1) << c.name;
    }
}

TEST(PlayerSlots, SnapshotsAreWrittenOnlyByTheFirstDeletionOfARun) {
    PlayerSlots slots;
    core::GlobalData global;
    global.rollbackAppLaunchCount = 7;
    PlayerSlots::Deletion first, second;
    ASSERT_TRUE(slots.Plan({true, true, true}, 2, 0, first));
    EXPECT_EQ(first.snapshots, (std::vector<std::string>{"ivory", "slate"}));
    PlayerSlots::Apply(first, global);
    EXPECT_EQ(global.isRollbackables, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(global.rollbackAppLaunchCount, 0);

    global.rollbackAppLaunchCount = 3;
    ASSERT_TRUE(slots.Plan({true, false, false}, 0, 0, second));
    EXPECT_TRUE(second.snapshots.empty());
    PlayerSlots::Apply(second, global);
    EXPECT_EQ(global.isRollbackables, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(global.rollbackAppLaunchCount, 0);
    EXPECT_EQ(global.currentPlayerIndex, -1);
}

TEST(PlayerSlots, DeletingAnEmptyOrUnknownSlotIsRefused) {
    PlayerSlots slots;
    PlayerSlots::Deletion plan;
    EXPECT_FALSE(slots.Plan({true, false, false}, 1, 0, plan));
    EXPECT_FALSE(slots.Plan({true, false, false}, 5, 0, plan));
    // A refused deletion writes no snapshot.
    EXPECT_EQ(slots.isSaveForRollback, (std::array<bool, 3>{false, false, false}));
}

}  // namespace
}  // namespace players
