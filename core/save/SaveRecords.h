#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "platform/base/Result.h"

namespace core {

class Catalogue;
class SaveData;

// The device record and the player records inside the store "savedata": how they are read,
// written and upgraded. Records read here are normalised before anyone uses them, so a damaged
// or hostile file cannot make a record name a slot that does not exist or index an array past
// its end.
class SaveRecords {
public:
    static constexpr std::string_view SaveDataKey = "savedata";
    static constexpr std::string_view GlobalDataKey = "global";
    static constexpr std::string_view PlayerDataKey = "player_";
    static constexpr int PlayerNum = 3;

    // "player_" + the slot in decimal.
    static std::string PlayerKey(int slot);
    static bool IsValidSlot(int slot) { return slot >= 0 && slot < PlayerNum; }

    // The device record (defaults when absent), normalised (GlobalData::Normalize), and a
    // currentPlayerIndex that names an empty, unreadable or impossible slot turned into -1.
    static GlobalData GetGlobalData(const SaveData& store);
    // The record of a slot; a new record (index -1) when the slot is empty or impossible, or
    // holds text that is not a record: such a slot is empty, not a player. A stored record's
    // index becomes the slot it was read from, and its values are normalised
    // (PlayerData::Normalize).
    static PlayerData GetPlayerData(const SaveData& store, int slot);
    // The same, with nothing for a slot that holds no readable record.
    static std::optional<PlayerData> ReadPlayer(const SaveData& store, int slot);
    // Stores the record under its own slot; a record whose index names no slot is refused.
    static platform::Status SetPlayerData(SaveData& store, const PlayerData& player);
    // Stores the device record under "global", then writes the file.
    static platform::Status Save(SaveData& store, const GlobalData& global);

    // Upgrades every stored player record to the current version, storing and saving after each
    // step, and returns the current player's record read again (a new record when there is
    // none). `adviceLabelCount` is the number of advice labels.
    static PlayerData UpdateMigration(SaveData& store, const GlobalData& global, const Catalogue& catalogue,
                                      int32_t adviceLabelCount);

    // The upgrade steps applied to one record, without storing (each step pads the record).
    static void UpgradeFrom1To2(PlayerData& player, const GlobalData& global, const Catalogue& catalogue,
                                int32_t adviceLabelCount);
    static void UpgradeFrom2To3(PlayerData& player, const Catalogue& catalogue, int32_t adviceLabelCount);
    static void UpgradeFrom3To4(PlayerData& player, const Catalogue& catalogue, int32_t adviceLabelCount);

    // The costumes exchanged by the upgrade to version 3.
    static constexpr int32_t SwappedCostumeA = 25;
    static constexpr int32_t SwappedCostumeB = 26;
    // Advice entries the upgrade to version 4 marks as shown by play count.
    static constexpr int32_t UpgradedAdviceCount = 30;
};

}  // namespace core
