/*
 * Turns slot occupancy and a few flags into plain result values for the player list; it keeps no
 * state and leaves acting on the results to its caller.
 */
#include "players/PlayerSlots.h"

namespace players {

PlayerSlots::Tap PlayerSlots::Tapped(const Occupancy& exists, int32_t slot, int32_t currentIndex, bool deleteMode) {
    // The range check must come first, because the lines below index the three-entry array with
    // slot.
    if (slot < 0 || slot >= SlotCount) return Tap::Nothing;
    if (deleteMode) return exists[slot] ? Tap::ConfirmDelete : Tap::Nothing;
    if (!exists[slot]) return Tap::AddPlayer;
    if (slot == currentIndex) return Tap::Nothing;
    return Tap::ConfirmSwitch;
}

int32_t PlayerSlots::FirstExisting(const Occupancy& exists) {
    for (int32_t slot = 0; slot < SlotCount; ++slot) {
        if (exists[slot]) return slot;
    }
    return -1;
}

PlayerSlots::Ending PlayerSlots::Deleted(const Occupancy& left, bool wasCurrent) {
    if (!wasCurrent) return {};
    const int32_t first = FirstExisting(left);
    if (first < 0) return {AfterDelete::FirstPlayerSteps, true, -1};
    return {AfterDelete::SwitchToFirst, true, first};
}

}  // namespace players
