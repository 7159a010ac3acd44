/*
 * Keeps named copies of the main store's encrypted text, each in a sibling store of its own. A
 * prefix is first turned into a slot, which indexes both the prefix table and the offer flags in
 * GlobalData; the copy then passes from the main file through SaveData, which checks it before
 * writing. The offer flags are only read or cleared here, never raised.
 */
#include "core/save/RollbackSnapshots.h"

#include "platform/base/Log.h"

namespace core {

int RollbackSnapshots::SlotOf(std::string_view prefix) {
    for (size_t slot = 0; slot < Prefixes.size(); ++slot)
        if (Prefixes[slot] == prefix) return static_cast<int>(slot);
    return -1;
}

SaveData RollbackSnapshots::Open(const SaveData& mainStore, std::string_view prefix) {
    return mainStore.Sibling(std::string(prefix) + std::string(Suffix));
}

platform::Status RollbackSnapshots::SaveForRollback(const SaveData& mainStore, const GlobalData& global,
                                                    std::string_view prefix) {
    const int slot = SlotOf(prefix);
    if (slot < 0) return platform::Error{"no snapshot is named \"" + std::string(prefix) + "\""};
    // A flag list shorter than the slot number counts as no offer. The skip returns success, so a
    // caller cannot tell it from a fresh copy.
    if (static_cast<size_t>(slot) < global.isRollbackables.size() && global.isRollbackables[slot]) return {};
    const std::string text = mainStore.GetEncryptedData();
    if (text.empty()) return platform::Error{"the main save file cannot be read"};
    SaveData snapshot = Open(mainStore, prefix);
    return snapshot.SaveFromRawData(text);
}

bool RollbackSnapshots::IsValid(const SaveData& mainStore, std::string_view prefix) {
    return SlotOf(prefix) >= 0 && Open(mainStore, prefix).IsValid();
}

std::string RollbackSnapshots::OfferedPrefix(const GlobalData& global) {
    std::string prefix;
    // A later slot overwrites an earlier one: with slots 0 and 2 flagged the result is "coral".
    for (size_t slot = 0; slot < Prefixes.size() && slot < global.isRollbackables.size(); ++slot)
        if (global.isRollbackables[slot]) prefix = Prefixes[slot];
    return prefix;
}

bool RollbackSnapshots::HasOffer(const GlobalData& global) { return !OfferedPrefix(global).empty(); }

void RollbackSnapshots::ClearOffers(GlobalData& global) { global.isRollbackables.assign(GlobalData::SlotCount, false); }

void RollbackSnapshots::DeleteAll(const SaveData& mainStore) {
    for (std::string_view prefix : Prefixes) Open(mainStore, prefix).Delete();
}

}  // namespace core
