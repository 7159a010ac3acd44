#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/CritterData.h"
#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "core/services/ProgressEvents.h"
#include "platform/base/Result.h"

namespace core {
class Catalogue;
class NewMarks;
class SaveData;
}  // namespace core
namespace shell {

// The players of the device and the rollback of its save data: adding a player, making one
// current, deleting one, the three rollback snapshots with their restore offers, the import of
// a save text, and the developer's wipes. Works on the controller's store, device record and
// current player record, which it keeps consistent with each other.
class PlayerRoster {
public:
    static constexpr int PlayerNum = 3;
    static constexpr int32_t RollbackableAppLaunchCount = 10;

    PlayerRoster(core::SaveData& store, core::GlobalData& global, core::PlayerData& current,
                 const core::Catalogue& catalogue, core::NewMarks& marks, int32_t adviceLabelCount,
                 core::ProgressEvents events = {});

    bool HasCurrentPlayer() const { return global_.currentPlayerIndex >= 0 && current_.index >= 0; }

    // Add-player steps. AddPlayer starts a new record for the slot; ChoosePartner gives it the
    // partner and the partner's own costume (the last costume row paired with it), or else the
    // current player's costume, or none when there is no current player.
    core::PlayerData& AddPlayer(int slot);
    core::PlayerData& NewPlayer() { return newPlayerData_; }
    void ChoosePartner(const core::CritterData& partner);
    struct Created {
        bool first = false;    // no player before and the first-time prompts have not run
        bool another = false;  // a player was current before
    };
    // The last step's OK: the new record becomes current and is reported.
    Created FinishNewPlayer();
    // The profile's partner change for the current player (the costume stays).
    void ChangePartner(const core::CritterData& partner);
    const std::vector<int>& NewPlayerIndexList() const { return newPlayerIndexList_; }

    // Pads the record, stores it, makes its slot current and saves. A stored record of an older
    // version is upgraded first (launch reads the stored record and makes it current).
    void SetCurrentPlayer(const core::PlayerData& player);
    // Clears the slot's new marks, removes its record and writes the file (not the device
    // record: the caller picks the next current player).
    void DeletePlayerData(const core::PlayerData& player);
    // The settings' deletion: the slate and ivory snapshots once per run before it, the offer by
    // the player count, the deletion, then the lowest remaining slot becomes current (none when
    // no player is left), and the device record is saved. True when the deleted player was the
    // current one.
    bool DeleteFromSettings(int slot);
    // The lowest slot holding a player; -1 when none.
    int FirstExistingSlot() const;
    int PlayerCount() const;

    // Snapshots and restore.
    platform::Status SaveForRollback(std::string_view prefix);
    // Restores the store from a snapshot; false (and nothing changed) when the snapshot is
    // missing or damaged.
    bool Rollback(std::string_view prefix);
    // Replaces the whole save data by an encrypted save text. The text is checked first (it
    // decrypts, parses and holds the device record and at least one player), so a bad text
    // changes nothing.
    platform::Status MigrateSaveData(std::string_view encryptedData);
    // Start-up had to begin with empty data: the coral snapshot is offered, when one exists that
    // can be restored. True when the offer was made.
    bool OfferCoralAfterReset();
    // One launch: standing offers lapse after ten launches.
    void CountLaunch();
    // Reloads the store after an import or a restore (the title follows), upgrading the records
    // before the current player is chosen; a current index naming an empty slot leaves no
    // current player.
    void ReloadForTitle();

    // Full wipe: the store, its backup and every snapshot (moved data, developer menu).
    void DeleteAllData();
    // Developer tools: damage the main file, or the main and the backup files.
    void CrashData();
    void CrashBackUpData();

private:
    void SaveGlobal();
    void SelectCurrentFrom(const core::PlayerData& read);

    core::SaveData& store_;
    core::GlobalData& global_;
    core::PlayerData& current_;
    const core::Catalogue& catalogue_;
    core::NewMarks& marks_;
    int32_t adviceLabelCount_;
    core::ProgressEvents events_;
    core::PlayerData newPlayerData_;
    std::vector<int> newPlayerIndexList_;
    // Snapshots taken this run before a deletion (slate, ivory).
    bool savedForRollback_[2] = {false, false};
};

}  // namespace shell
