#pragma once

#include <optional>
#include <string>

#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "core/ui/MessageDialog.h"

namespace core {
class Catalogue;
struct RegionData;
}  // namespace core
namespace game {
class GameBalance;
}  // namespace game

namespace players {

// What the settings screens ask of the app: the records they edit, the terms documents, the
// device's notification permission, and the controller operations their buttons lead to. The
// app controller answers in the running app; tests answer with their own.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;

    // ---- Records ----
    virtual core::GlobalData& Global() = 0;
    // The current player's record itself (edits land in it), or null.
    virtual core::PlayerData* CurrentPlayer() = 0;
    // A slot's record; index -1 when the slot is empty.
    virtual core::PlayerData GetPlayerData(int slot) = 0;
    virtual void SetPlayerData(const core::PlayerData& player) = 0;
    virtual bool Save() = 0;
    virtual const core::Catalogue& GetCatalogue() const = 0;
    // The session's tuning values (the credits' section sizes).
    virtual const game::GameBalance& Balance() const = 0;
    // The region row of the device record, or null.
    virtual const core::RegionData* GetRegionData() const = 0;

    // ---- Terms of use downloaded from the support site ----
    // Below 1: nothing was downloaded.
    virtual int NextTouVersion() const = 0;
    virtual std::optional<std::string> GetTerms(const std::string& locale) const = 0;
    virtual std::optional<std::string> GetPrivacyPolicy(const std::string& locale) const = 0;

    // ---- Input, dialogs, device ----
    virtual void SetEnabled(bool enabled) = 0;
    virtual void ShowMessageDialog(core::MessageDialog::Message message) = 0;
    virtual bool NotificationGranted() = 0;
    // Sends the user to the app's page of the system settings.
    virtual void OpenSystemSettings() = 0;
    // A developer build: the settings menu offers the developer panel.
    virtual bool DeveloperBuild() const = 0;
    // The app's version name and code, for the developer panel.
    virtual std::string VersionText() const = 0;

    // ---- Controller operations ----
    virtual void HideSettings() = 0;
    virtual void ShowBrushingSetting() = 0;
    virtual void HideBrushingSetting() = 0;
    virtual void ShowOthers() = 0;
    virtual void HideOthers() = 0;
    virtual void ShowDocument(int docType) = 0;
    virtual void HideDocument() = 0;
    virtual void ShowCredits() = 0;
    virtual void HideCredits() = 0;
    virtual void ShowBrushingTips() = 0;
    virtual void HideBrushingTips() = 0;
    virtual void ShowInformationSetting() = 0;
    virtual void MoveToSupport() = 0;
    virtual void ShowCritterSelector(bool reset, bool fromSetting) = 0;
    virtual void AddPlayer(int slot) = 0;
    virtual void SetCurrentPlayer(const core::PlayerData& player) = 0;
    virtual void BackToHome() = 0;
    // Continues the entry chain (the first-player steps when nobody is left).
    virtual void Entered() = 0;
    // The settings' deletion: the rollback snapshots once per run, the restore offer by the
    // player count, the record, the next current player, and the device record saved. True when
    // the deleted player was the current one.
    virtual bool DeletePlayerFromSettings(int slot) = 0;
    // Reloads the current language's texts and relabels every screen.
    virtual void ResetLocalize() = 0;
    // The restore button of the settings menu.
    virtual void ResetRestoreButton() = 0;
    virtual void ShowRestoreButton() = 0;
    virtual void HideRestoreButton() = 0;
    // Developer tools.
    virtual void DeleteAllDataAndQuit() = 0;
    virtual void CrashDataAndQuit() = 0;
    virtual void CrashBackUpDataAndQuit() = 0;
};

}  // namespace players
