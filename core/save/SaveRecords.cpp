/*
 * Reads, writes and upgrades the device record and up to three player records kept as separate
 * entries of one SaveData store. Reading goes through ReadPlayer, which checks the slot, parses
 * the text and normalises the result; GetPlayerData and GetGlobalData both build on it.
 * SetPlayerData changes only the store's entry, and Save then has the store write itself out.
 * UpdateMigration runs the upgrade steps over all slots in version order, so it belongs before
 * code that expects current records.
 */
#include "core/save/SaveRecords.h"

#include <utility>

#include "core/data/Catalogue.h"
#include "core/save/SaveData.h"
#include "platform/base/Log.h"

namespace core {
namespace {

bool ValidPlayMin(int32_t playMin) { return playMin >= 1 && playMin <= 3; }

}  // namespace

std::string SaveRecords::PlayerKey(int slot) { return std::string(PlayerDataKey) + std::to_string(slot); }

GlobalData SaveRecords::GetGlobalData(const SaveData& store) {
    GlobalData global = store.GetClass(GlobalDataKey, GlobalData{});
    global.Normalize();
    // -1 already means no current player, so it skips the lookup. Otherwise the record must really
    // parse, since a present key may hold unreadable text. Only the returned copy is changed; the
    // store is const here.
    if (global.currentPlayerIndex != -1 && !ReadPlayer(store, global.currentPlayerIndex)) {
        platform::Log::Warning("the current player " + std::to_string(global.currentPlayerIndex) +
                               " has no readable record; none is current");
        global.currentPlayerIndex = -1;
    }
    return global;
}

std::optional<PlayerData> SaveRecords::ReadPlayer(const SaveData& store, int slot) {
    if (!IsValidSlot(slot)) return std::nullopt;
    const std::string key = PlayerKey(slot);
    if (!store.HasKey(key)) return std::nullopt;
    platform::Result<PlayerData> read = store.ReadClass<PlayerData>(key);
    if (!read) return std::nullopt;  // logged; the text stays stored as it is
    PlayerData player = std::move(read).value();
    // SetPlayerData builds its key from this index, so taking it from the slot makes a later write
    // go back to the same entry, whatever index the text held.
    player.index = slot;
    player.Normalize();
    return player;
}

PlayerData SaveRecords::GetPlayerData(const SaveData& store, int slot) {
    std::optional<PlayerData> player = ReadPlayer(store, slot);
    return player ? std::move(*player) : PlayerData{};
}

platform::Status SaveRecords::SetPlayerData(SaveData& store, const PlayerData& player) {
    if (!IsValidSlot(player.index)) {
        platform::Log::Error("a player record with index " + std::to_string(player.index) + " was not stored");
        return platform::Error{"the player record names no slot"};
    }
    store.SetClass(PlayerKey(player.index), player);
    return {};
}

platform::Status SaveRecords::Save(SaveData& store, const GlobalData& global) {
    store.SetClass(GlobalDataKey, global);
    return store.Save();
}

void SaveRecords::UpgradeFrom1To2(PlayerData& player, const GlobalData& global, const Catalogue& catalogue,
                                  int32_t adviceLabelCount) {
    player.version = 2;
    // Play time and photo setting are copied from the device record into the player; a play time
    // outside 1 to 3 is replaced by the default.
    player.playMin = ValidPlayMin(global.playMin) ? global.playMin : PlayerData::DefaultPlayMin;
    player.photo = global.photo;
    catalogue.UpdatePlayerData(player, adviceLabelCount - 1);
}

void SaveRecords::UpgradeFrom2To3(PlayerData& player, const Catalogue& catalogue, int32_t adviceLabelCount) {
    player.version = 3;
    // The chosen id and the flags must be exchanged together: a player wearing 25 now wears 26,
    // and the flag from position 25 moves to 26. The flags need at least 27 entries for that; a
    // shorter list is left as it is.
    if (!player.costumeList.empty()) {
        if (player.costumeId == SwappedCostumeA) player.costumeId = SwappedCostumeB;
        else if (player.costumeId == SwappedCostumeB) player.costumeId = SwappedCostumeA;
        if (player.costumeList.size() > static_cast<size_t>(SwappedCostumeB)) {
            const bool a = player.costumeList[SwappedCostumeA];
            player.costumeList[SwappedCostumeA] = player.costumeList[SwappedCostumeB];
            player.costumeList[SwappedCostumeB] = a;
        }
    }
    catalogue.UpdatePlayerData(player, adviceLabelCount - 1);
}

void SaveRecords::UpgradeFrom3To4(PlayerData& player, const Catalogue& catalogue, int32_t adviceLabelCount) {
    player.version = 4;
    while (static_cast<int64_t>(player.adviceList.size()) < adviceLabelCount) player.adviceList.push_back(0);
    // Entry i is marked once playNum reaches 2i + 2. With 5 plays, entries 0 and 1 (needing 2 and
    // 4) are marked and entry 2 (needing 6) is not.
    for (size_t i = 0; i < player.adviceList.size() && i < static_cast<size_t>(UpgradedAdviceCount); ++i)
        if (2 * static_cast<int64_t>(i) + 2 <= player.playNum) player.adviceList[i] = 1;
    catalogue.UpdatePlayerData(player, adviceLabelCount - 1);
}

PlayerData SaveRecords::UpdateMigration(SaveData& store, const GlobalData& global, const Catalogue& catalogue,
                                        int32_t adviceLabelCount) {
    for (int slot = 0; slot < PlayerNum; ++slot) {
        PlayerData player = GetPlayerData(store, slot);
        auto storeStep = [&] {
            if (SetPlayerData(store, player)) (void)Save(store, global);
        };
        // Separate ifs, not else-ifs: each step raises the version by one, so a version 1 record
        // passes through all three. Saving after each step lets an interrupted upgrade resume from
        // the last version stored.
        if (player.version == 1) {
            UpgradeFrom1To2(player, global, catalogue, adviceLabelCount);
            storeStep();
        }
        if (player.version == 2) {
            UpgradeFrom2To3(player, catalogue, adviceLabelCount);
            storeStep();
        }
        if (player.version == 3) {
            UpgradeFrom3To4(player, catalogue, adviceLabelCount);
            storeStep();
        }
    }
    return GetPlayerData(store, global.currentPlayerIndex);
}

}  // namespace core
