#pragma once

#include <string_view>

#include "platform/base/Result.h"

namespace core {
struct PlayerData;
}

namespace shell {

class MainController;

// The players: the add-player steps (partner, birth date, gender) from the entry chain or the
// settings, the change of the current player, the restore of a rollback snapshot and the import
// of a save text with the title that follows, and the developer's wipes.
class PlayersFlow {
public:
    explicit PlayersFlow(MainController& controller) : c_(controller) {}
    PlayersFlow(const PlayersFlow&) = delete;
    PlayersFlow& operator=(const PlayersFlow&) = delete;

    // Gives the new-player steps and the restore button their steps.
    void Wire();
    // The new player goes to `index`, or to the lowest free slot when that one is taken.
    void AddPlayer(int index);
    void ShowCritterSelector(bool reset, bool fromSetting);
    void HideCritterSelector(bool ok);
    void HideBirthSetting(bool ok);
    void HideGenderSetting(bool ok);
    void SetCurrentPlayer(const core::PlayerData& player);
    platform::Status MigrateSaveData(std::string_view encryptedData);
    // After a restore or an import: the data reloaded, then the title.
    void MigrationToTitle();
    void DeleteAllDataAndQuit();
    void CrashDataAndQuit();
    void CrashBackUpDataAndQuit();

private:
    void ShowBirthSetting();
    void ShowGenderSetting();
    // The screens showing the current player's things start again from the one now current.
    void ResetPlayerScreens();
    // The partner selector's way back: the settings again.
    void ReturnToSettings(bool reset);
    // After a restore: the settings close and the title follows with the data reloaded.
    void HideSettingsToTitle();
    bool Rollback(std::string_view prefix);

    MainController& c_;
};

}  // namespace shell
