#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/data/GlobalData.h"
#include "core/save/SaveData.h"

namespace core {

// The three rollback snapshots beside the main store: whole copies of its encrypted text in the
// stores "slate_savedata", "ivory_savedata" and "coral_savedata", one per slot of
// GlobalData::isRollbackables.
class RollbackSnapshots {
public:
    static constexpr int SlateSlot = 0;  // before a deletion while two or more players existed
    static constexpr int IvorySlot = 1;  // before the deletion of the only player
    static constexpr int CoralSlot = 2;  // after every recorded session
    static constexpr std::array<std::string_view, 3> Prefixes{"slate", "ivory", "coral"};
    static constexpr std::string_view Suffix = "_savedata";

    // The slot of a prefix; -1 for any other text.
    static int SlotOf(std::string_view prefix);
    static SaveData Open(const SaveData& mainStore, std::string_view prefix);

    // Copies the main file's encrypted text into the snapshot. While the snapshot's offer stands
    // the copy is skipped: the offered snapshot is what a restore brings back, and a later
    // session must not replace it with the data the household wants to undo.
    static platform::Status SaveForRollback(const SaveData& mainStore, const GlobalData& global,
                                            std::string_view prefix);
    // True when the snapshot's file exists and decrypts and parses (a missing file would load as
    // an empty store, which is no snapshot).
    static bool IsValid(const SaveData& mainStore, std::string_view prefix);
    // The prefix of the highest slot with a standing offer; empty when none stands.
    static std::string OfferedPrefix(const GlobalData& global);
    static bool HasOffer(const GlobalData& global);
    static void ClearOffers(GlobalData& global);
    // Deletes every snapshot file (full wipe of the device's data).
    static void DeleteAll(const SaveData& mainStore);
};

}  // namespace core
