// Start-up and the data every screen reads.
#include "core/MainController.h"

#include <utility>

#include "platform/scene/Node.h"

namespace core {

MainController::MainController(Services services) : services_(std::move(services)) {}

MainController::~MainController() = default;

// The screens are built before the reference is returned, but their Init calls are left to
// InitScreens.
MainController& MainController::Create(platform::scene::Node& canvasRoot, Services services) {
    MainController& controller = canvasRoot.AddComponent<MainController>(std::move(services));
    controller.BuildScreens(canvasRoot);
    return controller;
}

// Only the device record is copied into the store here; a changed player must go through
// SetPlayerData first or the old record is written.
platform::Status MainController::Save() {
    saveData.SetClass(GlobalDataKey, globalData);
    return saveData.Save();
}

PlayerData MainController::GetPlayerData(int index) {
    PlayerData fallback;
    // An index of -1 tells the caller that the slot gave no record.
    fallback.index = -1;
    return saveData.GetClass(std::string(PlayerDataKey) + std::to_string(index), fallback);
}

void MainController::SetPlayerData(const PlayerData& player) {
    saveData.SetClass(std::string(PlayerDataKey) + std::to_string(player.index), player);
}

}  // namespace core
