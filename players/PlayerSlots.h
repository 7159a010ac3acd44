#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GlobalData.h"

namespace players {

// The decisions of the player list: what a tap on a slot leads to, and what a deletion writes
// (rollback snapshots, rollback flags, the new current slot) and where it ends. The list holds
// the three device slots; `exists[slot]` tells whether a player lives there.
class PlayerSlots {
public:
    static constexpr int32_t SlotCount = 3;
    using Occupancy = std::array<bool, SlotCount>;

    enum class Tap {
        ConfirmDelete,  // delete mode: open the delete confirmation
        AddPlayer,      // an empty slot: start adding a player there
        Nothing,        // the current player's own slot
        ConfirmSwitch,  // another player: ask, then switch on OK
    };

    // Where the deletion notice's OK leads.
    enum class AfterDelete {
        StayInList,         // the deleted player was not the current one
        SwitchToFirst,      // the current player was deleted, another exists: go home as it
        FirstPlayerSteps,   // nobody is left: close settings and start the first player
    };

    // Snapshot files named by these prefixes, by snapshot slot.
    static constexpr std::array<const char*, SlotCount> SnapshotPrefixes{"slate", "ivory", "coral"};

    struct Deletion {
        // Snapshot prefixes to write before the player's record goes, in this order.
        std::vector<std::string> snapshots;
        // The rollback flag set by this deletion (0 or 1).
        int32_t rollbackSlot = 0;
        int32_t newCurrentIndex = -1;
        // The music fades out when the current player goes.
        bool fadeMusic = false;
        AfterDelete after = AfterDelete::StayInList;
        // The slot that becomes current after SwitchToFirst, else -1.
        int32_t switchTo = -1;
    };

    // Empty slots cannot be tapped in delete mode (they are inactive), so a tap there does nothing.
    static Tap Tapped(const Occupancy& exists, int32_t slot, int32_t currentIndex, bool deleteMode);

    static int32_t Count(const Occupancy& exists);
    // The lowest slot holding a player, or -1.
    static int32_t FirstExisting(const Occupancy& exists);

    // Which snapshot files have been written by a deletion in this run of the app (slot 2 is
    // never written here). Each is written once per run, before the first deletion's changes.
    std::array<bool, SlotCount> isSaveForRollback{false, false, false};

    // Plans the deletion of `slot` from `exists` (the players before it) and marks the snapshots
    // it writes as written. A slot outside the list or without a player is an error.
    bool Plan(const Occupancy& exists, int32_t slot, int32_t currentIndex, Deletion& out);

    // Writes the plan's flags and current slot into the device record (saved by the caller).
    static void Apply(const Deletion& deletion, core::GlobalData& global);
};

}  // namespace players
