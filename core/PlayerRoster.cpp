/*
 * Keeps the household's players: creating, switching, deleting, and restoring them from snapshots
 * or a save text. The store holds the records, while the device record and the current player are
 * working copies shared by reference, so a change must update both sides. A new player goes
 * through AddPlayer, ChoosePartner and FinishNewPlayer in that order. Deletion takes snapshots
 * first, and a restore passes through MigrateSaveData, which checks the text before it replaces
 * anything.
 */
#include "core/PlayerRoster.h"

#include "core/Catalogue.h"
#include "core/NewMarks.h"
#include "core/RollbackSnapshots.h"
#include "core/SaveData.h"
#include "core/SaveRecords.h"
#include "platform/base/Log.h"

namespace core {
namespace {

// A save text is a store when it loads and holds the device record and at least one player:
// anything less would replace the household's data by nothing.
platform::Status CheckStoreText(std::string_view encryptedData) {
    // Tested before parsing, so an oversized text costs no decoding work.
    if (encryptedData.size() > SaveData::MaxFileBytes) return platform::Error{"the save text is too large"};
    platform::Result<SaveData::Map> map = SaveData::ParseFileText(encryptedData);
    if (!map) return platform::Error{"the save text does not load: " + map.error()};
    // The entries go into a separate store that is never saved here, so the check leaves the
    // household's store untouched.
    SaveData probe("import");
    for (auto& [key, value] : *map) probe.SetValue(key, value);
    if (!probe.ReadClass<GlobalData>(SaveRecords::GlobalDataKey)) return platform::Error{"the save text holds no device record"};
    for (int slot = 0; slot < SaveRecords::PlayerNum; ++slot)
        if (SaveRecords::ReadPlayer(probe, slot)) return {};
    return platform::Error{"the save text holds no player"};
}

}  // namespace

// The store, records, catalogue and marks are held by reference and must outlive the roster.
PlayerRoster::PlayerRoster(SaveData& store, GlobalData& global, PlayerData& current, const Catalogue& catalogue,
                           NewMarks& marks, int32_t adviceLabelCount, ProgressEvents events)
    : store_(store),
      global_(global),
      current_(current),
      catalogue_(catalogue),
      marks_(marks),
      adviceLabelCount_(adviceLabelCount),
      events_(std::move(events)) {}

void PlayerRoster::SaveGlobal() { (void)SaveRecords::Save(store_, global_); }

// There is a single draft: calling this again discards the one in progress. The draft reaches the
// store only in FinishNewPlayer.
PlayerData& PlayerRoster::AddPlayer(int slot) {
    newPlayerData_ = PlayerData{};
    newPlayerData_.index = slot;
    return newPlayerData_;
}

void PlayerRoster::ChoosePartner(const CritterData& partner) {
    newPlayerData_.critterId = partner.id;
    newPlayerData_.costumeId = 0;
    // The loop does not stop at a match, so the last costume row of that player wins. With no
    // match, or a partner whose player is below 1, the current player's costume is taken, and 0
    // remains if there is no current player.
    if (partner.player >= 1)
        for (const CostumeData& costume : catalogue_.GetTables().costumeDataList)
            if (costume.player == partner.player) newPlayerData_.costumeId = costume.id;
    if (newPlayerData_.costumeId == 0 && HasCurrentPlayer()) newPlayerData_.costumeId = current_.costumeId;
}

PlayerRoster::Created PlayerRoster::FinishNewPlayer() {
    Created created;
    // Both answers must be taken before SetCurrentPlayer, which replaces the current player they
    // ask about.
    created.another = HasCurrentPlayer();
    created.first = !created.another && global_.firstPlay;
    SetCurrentPlayer(newPlayerData_);
    newPlayerIndexList_.push_back(current_.index);
    ProgressEvents::Send(events_.costumeAcquired, current_.costumeId);
    ProgressEvents::Send(events_.costumeSelected, current_.costumeId);
    ProgressEvents::Send(events_.critterSelected, catalogue_.GetRosterNumber(current_.critterId));
    ProgressEvents::Send(events_.playerDataSaved);
    return created;
}

void PlayerRoster::ChangePartner(const CritterData& partner) {
    if (!HasCurrentPlayer()) return;
    current_.critterId = partner.id;
    // The write is skipped when the store does not accept the record, but `current_` has changed
    // already and the event is still sent.
    if (SaveRecords::SetPlayerData(store_, current_)) SaveGlobal();
    ProgressEvents::Send(events_.critterSelected, partner.rosterNumber);
}

void PlayerRoster::SetCurrentPlayer(const PlayerData& player) {
    // Refused before anything changes, so the previous player stays current.
    if (!SaveRecords::IsValidSlot(player.index)) {
        platform::Log::Error("a player of slot " + std::to_string(player.index) + " cannot be current");
        return;
    }
    current_ = player;
    // A stored record of an older shape is upgraded (with every other stored one) before it is
    // padded: the upgrades read the shape as it was stored.
    if (player.version < PlayerData::CurrentVersion && SaveRecords::ReadPlayer(store_, player.index)) {
        (void)SaveRecords::UpdateMigration(store_, global_, catalogue_, adviceLabelCount_);
        // The upgraded record replaces the copy passed in; otherwise the save below would put the
        // old shape back into the store.
        current_ = SaveRecords::GetPlayerData(store_, player.index);
    }
    catalogue_.UpdatePlayerData(current_, adviceLabelCount_ - 1);
    (void)SaveRecords::SetPlayerData(store_, current_);
    // The index follows the record into the store, so the write that comes next holds both.
    global_.currentPlayerIndex = current_.index;
    SaveGlobal();
}

// Leaves `current_` and the current index alone: a caller deleting the current player has to
// choose another, as DeleteFromSettings does.
void PlayerRoster::DeletePlayerData(const PlayerData& player) {
    marks_.ClearSlot(player.index);
    store_.Remove(SaveRecords::PlayerKey(player.index));
    (void)store_.Save();
    ProgressEvents::Send(events_.playerDataDeleted);
}

// The lowest filled slot, or -1 when there is no player.
int PlayerRoster::FirstExistingSlot() const {
    for (int slot = 0; slot < PlayerNum; ++slot)
        if (SaveRecords::ReadPlayer(store_, slot)) return slot;
    return -1;
}

int PlayerRoster::PlayerCount() const {
    int count = 0;
    for (int slot = 0; slot < PlayerNum; ++slot) count += SaveRecords::ReadPlayer(store_, slot) ? 1 : 0;
    return count;
}

// Unlike SetCurrentPlayer this neither upgrades, pads nor saves; the caller must save the device
// record.
void PlayerRoster::SelectCurrentFrom(const PlayerData& read) {
    current_ = read;
    global_.currentPlayerIndex = read.index;
}

bool PlayerRoster::DeleteFromSettings(int slot) {
    std::optional<PlayerData> player = SaveRecords::ReadPlayer(store_, slot);
    if (!player) return false;
    // Both snapshots hold the data as it was before the first deletion of this run.
    for (int snapshot : {RollbackSnapshots::IvorySlot, RollbackSnapshots::SlateSlot}) {
        if (savedForRollback_[snapshot]) continue;
        (void)SaveForRollback(RollbackSnapshots::Prefixes[static_cast<size_t>(snapshot)]);
        savedForRollback_[snapshot] = true;
    }
    // Counted before the deletion, so the player about to go is included: with two players the
    // Slate snapshot is offered, with only one left the Ivory one.
    const int count = PlayerCount();
    global_.isRollbackables[count < 2 ? RollbackSnapshots::IvorySlot : RollbackSnapshots::SlateSlot] = true;
    global_.rollbackAppLaunchCount = 0;
    DeletePlayerData(*player);
    // Compared before SelectCurrentFrom overwrites the index. The search for a successor runs
    // after the deletion, so it cannot find the removed player.
    const bool wasCurrent = slot == global_.currentPlayerIndex;
    if (wasCurrent) SelectCurrentFrom(SaveRecords::GetPlayerData(store_, FirstExistingSlot()));
    SaveGlobal();
    // True tells the caller that the current player has changed; an empty slot gives false, like
    // the deletion of somebody else.
    return wasCurrent;
}

platform::Status PlayerRoster::SaveForRollback(std::string_view prefix) {
    return RollbackSnapshots::SaveForRollback(store_, global_, prefix);
}

bool PlayerRoster::Rollback(std::string_view prefix) {
    // A snapshot that was never written would load as an empty store: only a file that exists
    // and decrypts counts.
    bool ok = RollbackSnapshots::IsValid(store_, prefix);
    ProgressEvents::Send(events_.saveDataRestored);
    // The snapshot takes the same path as an imported text, so it must also hold a device record
    // and a player.
    if (ok) ok = static_cast<bool>(MigrateSaveData(RollbackSnapshots::Open(store_, prefix).GetEncryptedData()));
    if (!ok) {
        platform::Log::Warning("the snapshot \"" + std::string(prefix) + "\" cannot be restored; the data stays");
        return false;
    }
    RollbackSnapshots::ClearOffers(global_);
    SaveGlobal();
    return true;
}

platform::Status PlayerRoster::MigrateSaveData(std::string_view encryptedData) {
    // Check and replacement come before any change in memory: when either fails, the marks, the
    // device record and the current player stay as they were.
    if (platform::Status checked = CheckStoreText(encryptedData); !checked) {
        platform::Log::Error("save data not replaced: " + checked.error());
        return checked;
    }
    // Written beside and renamed over the old file: a kill at any moment leaves the old
    // household or the new one on disk, never neither.
    if (platform::Status written = store_.Replace(encryptedData); !written) return written;
    // The marks belong to the replaced household. The device record is read next because the
    // upgrade works with it.
    marks_.Reset();
    global_ = SaveRecords::GetGlobalData(store_);
    // The incoming record may carry offers from the time it was stored; they are cleared before it
    // is saved.
    RollbackSnapshots::ClearOffers(global_);
    current_ = SaveRecords::UpdateMigration(store_, global_, catalogue_, adviceLabelCount_);
    SaveGlobal();
    return {};
}

bool PlayerRoster::OfferCoralAfterReset() {
    // Only a snapshot that can be opened is offered.
    if (!RollbackSnapshots::IsValid(store_, RollbackSnapshots::Prefixes[RollbackSnapshots::CoralSlot])) return false;
    global_.isRollbackables[RollbackSnapshots::CoralSlot] = true;
    global_.rollbackAppLaunchCount = 0;
    SaveGlobal();
    return true;
}

void PlayerRoster::CountLaunch() {
    if (!RollbackSnapshots::HasOffer(global_)) return;
    // The count is raised before the comparison, so the offer lasts for the full number of
    // launches: with a limit of 3 it survives launches 1 to 3 and goes on the fourth. Without an
    // offer nothing is counted or written.
    if (++global_.rollbackAppLaunchCount > RollbackableAppLaunchCount) {
        RollbackSnapshots::ClearOffers(global_);
        global_.rollbackAppLaunchCount = 0;
    }
    SaveGlobal();
}

void PlayerRoster::ReloadForTitle() {
    (void)store_.Load();
    global_ = SaveRecords::GetGlobalData(store_);
    // Records are upgraded before one of them becomes current, so it is never an old shape.
    const PlayerData read = SaveRecords::UpdateMigration(store_, global_, catalogue_, adviceLabelCount_);
    // A negative index means nobody was chosen, so a blank record stands in and the store is not
    // written.
    if (global_.currentPlayerIndex >= 0)
        SetCurrentPlayer(read);
    else
        current_ = PlayerData{};
}

void PlayerRoster::DeleteAllData() {
    store_.Delete();
    RollbackSnapshots::DeleteAll(store_);
    std::vector<std::string> keys;
    // The keys are collected first, because removing entries during the walk would invalidate its
    // iterator.
    for (const auto& entry : store_.Dictionary()) keys.push_back(entry.first);
    for (const std::string& key : keys) store_.Remove(key);
    marks_.Reset();
    // No save follows, so the defaults stay in memory and the deleted file is not written anew
    // here.
    global_ = GlobalData{};
    current_ = PlayerData{};
}

void PlayerRoster::CrashData() { store_.Crash(); }

void PlayerRoster::CrashBackUpData() {
    store_.Crash();
    store_.Crash(true);
}

}  // namespace core
