/*
 * Keeps the stored players, the choice of the current one and the whole save data in step. A new
 * player is built as a draft outside the store and is written when FinishNewPlayer passes it to
 * SetCurrentPlayer. A deletion takes snapshots and sets an offer before the record goes, and a
 * restore feeds a snapshot's text through the same replacement as an import. The store, device
 * record and current record are references shared with the controller, so they must outlive the
 * roster and changes to them are seen there at once.
 */
#include "shell/PlayerRoster.h"

#include "core/data/Catalogue.h"
#include "core/data/NewMarks.h"
#include "core/save/RollbackSnapshots.h"
#include "core/save/SaveData.h"
#include "core/save/SaveRecords.h"
#include "platform/base/Log.h"

namespace shell {
namespace {

// A save text is a store when it loads and holds the device record and at least one player:
// anything less would replace the household's data by nothing.
platform::Status CheckStoreText(std::string_view encryptedData) {
    // The size is tested before parsing, so an oversized text costs no further work; one of
    // exactly MaxFileBytes still passes.
    if (encryptedData.size() > core::SaveData::MaxFileBytes) return platform::Error{"the save text is too large"};
    platform::Result<core::SaveData::Map> map = core::SaveData::ParseFileText(encryptedData);
    if (!map) return platform::Error{"the save text does not load: " + map.error()};
    core::SaveData probe("import");
    for (auto& [key, value] : *map) probe.SetValue(key, value);
    if (!probe.ReadClass<core::GlobalData>(core::SaveRecords::GlobalDataKey))
        return platform::Error{"the save text holds no device record"};
    for (int slot = 0; slot < core::SaveRecords::PlayerNum; ++slot)
        if (core::SaveRecords::ReadPlayer(probe, slot)) return {};
    return platform::Error{"the save text holds no player"};
}

}  // namespace

PlayerRoster::PlayerRoster(core::SaveData& store, core::GlobalData& global, core::PlayerData& current,
                           const core::Catalogue& catalogue, core::NewMarks& marks, int32_t adviceLabelCount,
                           core::ProgressEvents events)
    : store_(store),
      global_(global),
      current_(current),
      catalogue_(catalogue),
      marks_(marks),
      adviceLabelCount_(adviceLabelCount),
      events_(std::move(events)) {}

void PlayerRoster::SaveGlobal() { (void)core::SaveRecords::Save(store_, global_); }

// Replaces the draft left by an abandoned add. The caller must have chosen an empty slot. Edits
// made through the returned reference reach the final record, because ChoosePartner and
// FinishNewPlayer work on the same member.
core::PlayerData& PlayerRoster::AddPlayer(int slot) {
    newPlayerData_ = core::PlayerData{};
    newPlayerData_.index = slot;
    return newPlayerData_;
}

void PlayerRoster::ChoosePartner(const core::CritterData& partner) {
    newPlayerData_.critterId = partner.id;
    newPlayerData_.costumeId = 0;
    // The loop has no break, so the last match wins: if rows 4 and 9 both carry the partner's
    // player number, costumeId ends as 9. A number below 1 skips the search.
    if (partner.player >= 1)
        for (const core::CostumeData& costume : catalogue_.GetTables().costumeDataList)
            if (costume.player == partner.player) newPlayerData_.costumeId = costume.id;
    if (newPlayerData_.costumeId == 0 && HasCurrentPlayer()) newPlayerData_.costumeId = current_.costumeId;
}

PlayerRoster::Created PlayerRoster::FinishNewPlayer() {
    Created created;
    // Both answers must be taken before SetCurrentPlayer, which makes the new player current and
    // so changes what HasCurrentPlayer returns.
    created.another = HasCurrentPlayer();
    created.first = !created.another && global_.firstPlay;
    SetCurrentPlayer(newPlayerData_);
    newPlayerIndexList_.push_back(current_.index);
    core::ProgressEvents::Send(events_.costumeAcquired, current_.costumeId);
    core::ProgressEvents::Send(events_.costumeSelected, current_.costumeId);
    core::ProgressEvents::Send(events_.critterSelected, catalogue_.GetRosterNumber(current_.critterId));
    core::ProgressEvents::Send(events_.playerDataSaved);
    return created;
}

void PlayerRoster::ChangePartner(const core::CritterData& partner) {
    if (!HasCurrentPlayer()) return;
    current_.critterId = partner.id;
    if (core::SaveRecords::SetPlayerData(store_, current_)) SaveGlobal();
    core::ProgressEvents::Send(events_.critterSelected, partner.rosterNumber);
}

void PlayerRoster::SetCurrentPlayer(const core::PlayerData& player) {
    // A refused slot leaves the previous player and the device record as they were; a caller that
    // needs to know compares the index afterwards.
    if (!core::SaveRecords::IsValidSlot(player.index)) {
        platform::Log::Error("a player of slot " + std::to_string(player.index) + " cannot be current");
        return;
    }
    current_ = player;
    // A stored record of an older shape is upgraded (with every other stored one) before it is
    // padded: the upgrades read the shape as it was stored.
    if (player.version < core::PlayerData::CurrentVersion && core::SaveRecords::ReadPlayer(store_, player.index)) {
        (void)core::SaveRecords::UpdateMigration(store_, global_, catalogue_, adviceLabelCount_);
        // The migration works on the stored records, so the copy taken from the argument is out of
        // date and is read again. A new player whose slot is still empty never gets here, as
        // ReadPlayer finds nothing to upgrade.
        current_ = core::SaveRecords::GetPlayerData(store_, player.index);
    }
    catalogue_.UpdatePlayerData(current_, adviceLabelCount_ - 1);
    (void)core::SaveRecords::SetPlayerData(store_, current_);
    global_.currentPlayerIndex = current_.index;
    SaveGlobal();
}

void PlayerRoster::DeletePlayerData(const core::PlayerData& player) {
    marks_.ClearSlot(player.index);
    store_.Remove(core::SaveRecords::PlayerKey(player.index));
    (void)store_.Save();
    core::ProgressEvents::Send(events_.playerDataDeleted);
}

int PlayerRoster::FirstExistingSlot() const {
    for (int slot = 0; slot < PlayerNum; ++slot)
        if (core::SaveRecords::ReadPlayer(store_, slot)) return slot;
    return -1;
}

int PlayerRoster::PlayerCount() const {
    int count = 0;
    for (int slot = 0; slot < PlayerNum; ++slot) count += core::SaveRecords::ReadPlayer(store_, slot) ? 1 : 0;
    return count;
}

void PlayerRoster::SelectCurrentFrom(const core::PlayerData& read) {
    current_ = read;
    global_.currentPlayerIndex = read.index;
}

bool PlayerRoster::DeleteFromSettings(int slot) {
    std::optional<core::PlayerData> player = core::SaveRecords::ReadPlayer(store_, slot);
    if (!player) return false;
    // Both snapshots hold the data as it was before the first deletion of this run.
    for (int snapshot : {core::RollbackSnapshots::IvorySlot, core::RollbackSnapshots::SlateSlot}) {
        // The flags last as long as this object, so a second deletion keeps the snapshots of the
        // first; writing them again would lose the player deleted earlier.
        if (savedForRollback_[snapshot]) continue;
        (void)SaveForRollback(core::RollbackSnapshots::Prefixes[static_cast<size_t>(snapshot)]);
        savedForRollback_[snapshot] = true;
    }
    // Counted before the deletion: an only player gives 1 and offers ivory, two or three players
    // offer slate. Counting afterwards would offer ivory when one of two is deleted.
    const int count = PlayerCount();
    global_.isRollbackables[count < 2 ? core::RollbackSnapshots::IvorySlot : core::RollbackSnapshots::SlateSlot] = true;
    global_.rollbackAppLaunchCount = 0;
    DeletePlayerData(*player);
    // Compared before SelectCurrentFrom overwrites the index. If slot 0 is current and deleted
    // while only slot 2 remains, slot 2 becomes current; deleting another player leaves the
    // selection alone.
    const bool wasCurrent = slot == global_.currentPlayerIndex;
    if (wasCurrent) SelectCurrentFrom(core::SaveRecords::GetPlayerData(store_, FirstExistingSlot()));
    SaveGlobal();
    return wasCurrent;
}

platform::Status PlayerRoster::SaveForRollback(std::string_view prefix) {
    return core::RollbackSnapshots::SaveForRollback(store_, global_, prefix);
}

bool PlayerRoster::Rollback(std::string_view prefix) {
    // A snapshot that was never written would load as an empty store: only a file that exists
    // and decrypts counts.
    bool ok = core::RollbackSnapshots::IsValid(store_, prefix);
    core::ProgressEvents::Send(events_.saveDataRestored);
    // The snapshot goes through the same check and replacement as an import, so one without a
    // player is refused too.
    if (ok) ok = static_cast<bool>(MigrateSaveData(core::RollbackSnapshots::Open(store_, prefix).GetEncryptedData()));
    if (!ok) {
        platform::Log::Warning("the snapshot \"" + std::string(prefix) + "\" cannot be restored; the data stays");
        return false;
    }
    core::RollbackSnapshots::ClearOffers(global_);
    SaveGlobal();
    return true;
}

platform::Status PlayerRoster::MigrateSaveData(std::string_view encryptedData) {
    if (platform::Status checked = CheckStoreText(encryptedData); !checked) {
        platform::Log::Error("save data not replaced: " + checked.error());
        return checked;
    }
    // Written beside and renamed over the old file: a kill at any moment leaves the old
    // household or the new one on disk, never neither.
    if (platform::Status written = store_.Replace(encryptedData); !written) return written;
    // From here on memory must follow the new file. The device record is read first because
    // UpdateMigration takes it, and offers that came with the text are cleared so that the save
    // below does not keep them.
    marks_.Reset();
    global_ = core::SaveRecords::GetGlobalData(store_);
    core::RollbackSnapshots::ClearOffers(global_);
    current_ = core::SaveRecords::UpdateMigration(store_, global_, catalogue_, adviceLabelCount_);
    SaveGlobal();
    return {};
}

bool PlayerRoster::OfferCoralAfterReset() {
    if (!core::RollbackSnapshots::IsValid(store_,
                                          core::RollbackSnapshots::Prefixes[core::RollbackSnapshots::CoralSlot]))
        return false;
    global_.isRollbackables[core::RollbackSnapshots::CoralSlot] = true;
    global_.rollbackAppLaunchCount = 0;
    SaveGlobal();
    return true;
}

void PlayerRoster::CountLaunch() {
    if (!core::RollbackSnapshots::HasOffer(global_)) return;
    // With the limit at 10, launches that bring the count to 1 through 10 keep the offer; the one
    // that makes it 11 clears it and puts the count back to 0.
    if (++global_.rollbackAppLaunchCount > RollbackableAppLaunchCount) {
        core::RollbackSnapshots::ClearOffers(global_);
        global_.rollbackAppLaunchCount = 0;
    }
    SaveGlobal();
}

void PlayerRoster::ReloadForTitle() {
    (void)store_.Load();
    global_ = core::SaveRecords::GetGlobalData(store_);
    // Records are upgraded before one of them becomes current, so it is never an old shape.
    const core::PlayerData read = core::SaveRecords::UpdateMigration(store_, global_, catalogue_, adviceLabelCount_);
    if (global_.currentPlayerIndex >= 0) SetCurrentPlayer(read);
    else current_ = core::PlayerData{};
}

void PlayerRoster::DeleteAllData() {
    store_.Delete();
    core::RollbackSnapshots::DeleteAll(store_);
    // The keys are copied first, because removing entries while walking the dictionary itself
    // would invalidate the iteration.
    std::vector<std::string> keys;
    for (const auto& entry : store_.Dictionary()) keys.push_back(entry.first);
    for (const std::string& key : keys) store_.Remove(key);
    marks_.Reset();
    global_ = core::GlobalData{};
    current_ = core::PlayerData{};
}

void PlayerRoster::CrashData() { store_.Crash(); }

void PlayerRoster::CrashBackUpData() {
    store_.Crash();
    store_.Crash(true);
}

}  // namespace shell
