/*
 * Prepares a data folder that holds one saved store with a device record and a single player, so
 * that an app started on it skips its first-run steps. The folder is emptied, the data and asset
 * roots are set, the partner is looked up in the critter table, and both records are put in the
 * store and saved.
 */
#pragma once

// The household the whole-app benches start on, written as the app saves it.
#include <filesystem>
#include <string>

#include "core/data/CritterData.h"
#include "core/data/DataTable.h"
#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "core/save/SaveData.h"
#include "platform/assets/AssetStore.h"
#include "platform/device/Paths.h"
#include "shell/MainController.h"

namespace bench {

// A household past its first steps: terms agreed, tips seen, one player with the first partner.
inline bool WriteHousehold(const std::filesystem::path& dataDir) {
    // Whatever the folder held is deleted, so no earlier run's save remains; callers must pass a
    // folder they can lose.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    // This changes the data root for the whole process, and comes before the store is built, which
    // is given a name but no folder.
    platform::device::Paths::SetDataRoot(dataDir);
    platform::assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
    auto rows = core::DataTable::Load<core::CritterData>("CritterData");
    if (!rows.ok()) return false;
    // Stays -1 if no row has player 1; if several do, the last one wins, as the loop does not stop
    // at a match.
    int32_t partner = -1;
    for (const core::CritterData& row : rows.value())
        if (row.player == 1) partner = row.id;
    core::SaveData store{std::string(shell::MainController::SaveDataKey)};
    core::GlobalData global;
    global.languageId = 1;
    global.regionId = 1;
    global.isDoneAgreement = true;
    global.agreementVersion = 1;
    global.isDoneInformationSetting = true;
    global.isDoneChangeMyCritterTips = true;
    global.firstPlay = false;
    global.currentPlayerIndex = 0;
    store.SetClass(shell::MainController::GlobalDataKey, global);
    core::PlayerData player;
    player.index = 0;
    player.critterId = partner;
    player.isDoneBrushingTips = true;
    player.birthHide = true;
    player.critterNumList.assign(255, 3);
    player.isDoneCritterNewGenerationSnagMessage = true;
    player.isDoneCritterNewGenerationCollectionMessage = true;
    player.isDoneCritterCollectionChange = true;
    // The key ends in the slot number, so the "0" has to agree with player.index and
    // currentPlayerIndex.
    store.SetClass(std::string(shell::MainController::PlayerDataKey) + "0", player);
    return store.Save().ok();
}

}  // namespace bench
