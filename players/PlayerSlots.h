#pragma once

#include <array>
#include <cstdint>

namespace players {

// The decisions of the player list: what a tap on a slot leads to, and where a deletion ends.
// The deletion itself (snapshots, rollback offer, the record, the next current slot) belongs to
// the player roster; `exists[slot]` tells whether a player lives in a slot.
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
        StayInList,        // the deleted player was not the current one
        SwitchToFirst,     // the current player was deleted, another exists: go home as it
        FirstPlayerSteps,  // nobody is left: close settings and start the first player
    };

    struct Ending {
        AfterDelete after = AfterDelete::StayInList;
        // The music fades out when the current player goes.
        bool fadeMusic = false;
        // The slot taken home after SwitchToFirst, else -1.
        int32_t switchTo = -1;
        friend bool operator==(const Ending&, const Ending&) = default;
    };

    // Empty slots cannot be tapped in delete mode (they are inactive), so a tap there does nothing.
    static Tap Tapped(const Occupancy& exists, int32_t slot, int32_t currentIndex, bool deleteMode);

    // The lowest slot holding a player, or -1.
    static int32_t FirstExisting(const Occupancy& exists);

    // `left` is the list after the deletion; `wasCurrent` whether the deleted slot was current.
    static Ending Deleted(const Occupancy& left, bool wasCurrent);
};

}  // namespace players
