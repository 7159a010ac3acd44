#include "players/PlayerSlots.h"

namespace players {

namespace {
bool InRange(int32_t slot) { return slot >= 0 && slot < PlayerSlots::SlotCount; }
}  // namespace

PlayerSlots::Tap PlayerSlots::Tapped(const Occupancy& exists, int32_t slot, int32_t currentIndex, bool deleteMode) {
    if (!InRange(slot)) return Tap::Nothing;
    if (deleteMode) return exists[slot] ? Tap::ConfirmDelete : Tap::Nothing;
    if (!exists[slot]) return Tap::AddPlayer;
    if (slot == currentIndex) return Tap::Nothing;
    return Tap::ConfirmSwitch;
}

int32_t PlayerSlots::Count(const Occupancy& exists) {
    int32_t n = 0;
    for (const bool e : exists) n += e ? 1 : 0;
    return n;
}

int32_t PlayerSlots::FirstExisting(const Occupancy& exists) {
    for (int32_t slot = 0; slot < SlotCount; ++slot) {
        if (exists[slot]) return slot;
    }
    return -1;
}

bool PlayerSlots::Plan(const Occupancy& exists, int32_t slot, int32_t currentIndex, Deletion& out) {
    if (!InRange(slot) || !exists[slot]) return false;
    out = {};
    // Both snapshots hold the data as it was before the first deletion of this run.
    for (const int32_t snapshot : {1, 0}) {
        if (isSaveForRollback[snapshot]) continue;
        out.snapshots.emplace_back(SnapshotPrefixes[snapshot]);
        isSaveForRollback[snapshot] = true;
    }
    out.rollbackSlot = Count(exists) < 2 ? 1 : 0;

    Occupancy left = exists;
    left[slot] = false;
    out.newCurrentIndex = currentIndex;
    if (slot == currentIndex) {
        out.fadeMusic = true;
        out.newCurrentIndex = FirstExisting(left);
        out.after = out.newCurrentIndex >= 0 ? AfterDelete::SwitchToFirst : AfterDelete::FirstPlayerSteps;
        out.switchTo = out.newCurrentIndex;
    }
    return true;
}

void PlayerSlots::Apply(const Deletion& deletion, core::GlobalData& global) {
    global.Normalize();
    global.isRollbackables[static_cast<size_t>(deletion.rollbackSlot)] = true;
    global.rollbackAppLaunchCount = 0;
    global.currentPlayerIndex = deletion.newCurrentIndex;
}

}  // namespace players
