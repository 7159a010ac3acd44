#pragma once

#include <functional>
#include <optional>
#include <string>

#include "players/SettingsHost.h"

namespace shell {

class MainController;

// The settings road: the settings menu and its panels (the brushing settings with the reminders,
// the others menu, documents, credits, brushing tips) and the menu's restore button. It answers
// those screens' questions and moves between them; the steps that leave the settings (a new
// player, the information form, home) are the controller's.
class SettingsFlow final : public players::SettingsHost {
public:
    explicit SettingsFlow(MainController& controller) : c_(controller) {}
    SettingsFlow(const SettingsFlow&) = delete;
    SettingsFlow& operator=(const SettingsFlow&) = delete;

    core::GlobalData& Global() override;
    core::PlayerData* CurrentPlayer() override;
    const game::GameBalance& Balance() const override;
    core::PlayerData GetPlayerData(int slot) override;
    void SetPlayerData(const core::PlayerData& player) override;
    bool Save() override;
    const core::Catalogue& GetCatalogue() const override;
    const core::RegionData* GetRegionData() const override;

    int NextTouVersion() const override;
    std::optional<std::string> GetTerms(const std::string& locale) const override;
    std::optional<std::string> GetPrivacyPolicy(const std::string& locale) const override;

    void SetEnabled(bool enabled) override;
    void ShowMessageDialog(core::MessageDialog::Message message) override;
    bool NotificationGranted() override;
    void OpenSystemSettings() override;
    bool DeveloperBuild() const override;
    std::string VersionText() const override;

    void ShowSettings();
    void HideSettings() override;
    void ShowBrushingSetting() override;
    void HideBrushingSetting() override;
    void ShowOthers() override;
    void HideOthers() override;
    void ShowDocument(int docType) override;
    void HideDocument() override;
    void ShowCredits() override;
    void HideCredits() override;
    // From the others menu, or from home for a player who has not seen them yet.
    void ShowBrushingTips() override;
    void HideBrushingTips() override;
    void ShowInformationSetting() override;
    void MoveToSupport() override;
    void ShowCritterSelector(bool reset, bool fromSetting) override;
    void AddPlayer(int slot) override;
    void SetCurrentPlayer(const core::PlayerData& player) override;
    void BackToHome() override;
    void Entered() override;
    bool DeletePlayerFromSettings(int slot) override;
    void ResetLocalize() override;
    void ResetRestoreButton() override;
    // The offers may have changed since the last showing (a deletion sets one).
    void ShowRestoreButton() override;
    void HideRestoreButton() override;
    void DeleteAllDataAndQuit() override;
    void CrashDataAndQuit() override;
    void CrashBackUpDataAndQuit() override;

    // The reminder settings as analytics' user properties.
    void SetNotificationAnalytics();

private:
    MainController& c_;
};

}  // namespace shell
