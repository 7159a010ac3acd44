// The settings road: the settings screen and its panels, the brushing settings with the
// reminders, the others menu, documents, credits and brushing tips.
#include "core/services/BuildVersionManager.h"
#include "core/services/CameraPermission.h"
#include "shell/Home.h"
#include "core/services/LocalNotificationManager.h"
#include "shell/MainController.h"
#include "shell/RestoreButton.h"
#include "core/services/SoundManager.h"
#include "core/ui/Transition.h"
#include "core/text/UtilText.h"
#include "game/GameController.h"
#include "players/Agreement.h"
#include "core/services/AnalyticsEventManager.h"
#include "players/BrushingSetting.h"
#include "players/BrushingTips.h"
#include "players/Credits.h"
#include "players/Document.h"
#include "players/Others.h"
#include "players/Settings.h"
#include "players/SettingsHost.h"
#include "players/TOUManager.h"

#ifndef BB_DEVELOPER_BUILD
// A build that leaves the macro undefined gets 0, so DeveloperBuild() below answers false unless
// the build sets a nonzero value.
#define BB_DEVELOPER_BUILD 0
#endif

namespace shell {

using Analytics = core::AnalyticsEventManager;

// The settings screens' questions answered by the controller.
class ControllerSettingsHost final : public players::SettingsHost {
public:
    // The host keeps a plain reference, so it must not be used once the controller is gone.
    explicit ControllerSettingsHost(MainController& controller) : c_(controller) {}

    core::GlobalData& Global() override { return c_.globalData; }
    core::PlayerData* CurrentPlayer() override { return c_.CurrentPlayerOrNull(); }
    const game::GameBalance& Balance() const override { return c_.gameController->GB(); }
    core::PlayerData GetPlayerData(int slot) override { return c_.GetPlayerData(slot); }
    void SetPlayerData(const core::PlayerData& player) override { c_.SetPlayerData(player); }
    bool Save() override { return c_.Save(); }
    const core::Catalogue& GetCatalogue() const override { return c_.GetCatalogue(); }
    const core::RegionData* GetRegionData() const override { return c_.GetRegionData(); }

    // Without a TOU manager the version is 0 and the two text questions below give nullopt, so a
    // panel can ask without knowing whether the manager exists.
    int NextTouVersion() const override { return c_.touManager ? c_.touManager->GetNextTOUVersion() : 0; }
    std::optional<std::string> GetTerms(const std::string& locale) const override {
        return c_.touManager ? c_.touManager->GetTerms(locale) : std::nullopt;
    }
    std::optional<std::string> GetPrivacyPolicy(const std::string& locale) const override {
        return c_.touManager ? c_.touManager->GetPrivacyPolicy(locale) : std::nullopt;
    }

    void SetEnabled(bool enabled) override { c_.SetEnabled(enabled); }
    void ShowMessageDialog(core::MessageDialog::Message message) override { c_.ShowMessageDialog(std::move(message)); }
    bool NotificationGranted() override { return core::LocalNotificationManager::Instance().IsGranted(); }
    void OpenSystemSettings() override { core::CameraPermission::Instance().OpenSettings(); }
    bool DeveloperBuild() const override { return BB_DEVELOPER_BUILD != 0; }
    std::string VersionText() const override {
        // The build number goes in brackets after the version: "1.2" and "34" give "1.2 (34)".
        return core::BuildVersionManager::GetVersion() + " (" + core::BuildVersionManager::GetBuildVersion() + ")";
    }

    // The screen steps from here on are plain forwards. The input lock, the status and the order
    // of hiding and showing belong to the controller's methods, so a panel must not repeat them.
    void HideSettings() override { c_.HideSettings(); }
    void ShowBrushingSetting() override { c_.ShowBrushingSetting(); }
    void HideBrushingSetting() override { c_.HideBrushingSetting(); }
    void ShowOthers() override { c_.ShowOthers(); }
    void HideOthers() override { c_.HideOthers(); }
    void ShowDocument(int docType) override { c_.ShowDocument(docType); }
    void HideDocument() override { c_.HideDocument(); }
    void ShowCredits() override { c_.ShowCredits(); }
    void HideCredits() override { c_.HideCredits(); }
    void ShowBrushingTips() override { c_.ShowBrushingTips(); }
    void HideBrushingTips() override { c_.HideBrushingTips(); }
    void ShowInformationSetting() override { c_.ShowInformationSetting(); }
    void MoveToSupport() override { c_.MoveToSupport(); }
    void ShowCritterSelector(bool reset, bool fromSetting) override { c_.ShowCritterSelector(reset, fromSetting); }
    void AddPlayer(int slot) override { c_.AddPlayer(slot); }
    void SetCurrentPlayer(const core::PlayerData& player) override { c_.SetCurrentPlayer(player); }
    void BackToHome() override { c_.BackToHome(); }
    void Entered() override { c_.Entered(); }
    // Deletion goes to the roster rather than to the controller itself, and its result goes back
    // to the screen unchanged.
    bool DeletePlayerFromSettings(int slot) override { return c_.Roster().DeleteFromSettings(slot); }
    void ResetLocalize() override { c_.ResetLocalize(); }
    void ResetRestoreButton() override { c_.ResetRestoreButton(); }
    void ShowRestoreButton() override { c_.ShowRestoreButton(); }
    void HideRestoreButton() override { c_.HideRestoreButton(); }
    void DeleteAllDataAndQuit() override { c_.DeleteAllDataAndQuit(); }
    void CrashDataAndQuit() override { c_.CrashDataAndQuit(); }
    void CrashBackUpDataAndQuit() override { c_.CrashBackUpDataAndQuit(); }

private:
    MainController& c_;
};

// The host is made on the first call and kept in settingsHost_, so later calls return the same
// object and the panels may hold the reference.
players::SettingsHost& MainController::SettingsLink() {
    if (!settingsHost_) settingsHost_ = std::make_shared<ControllerSettingsHost>(*this);
    return *settingsHost_;
}

// This is the pattern of the screen changes below: input goes off first, status names the new
// screen at once, the old screen hides, the new one shows from its callback, and the last callback
// turns input on. A path that drops a callback would leave input off.
void MainController::ShowSettings() {
    SetEnabled(false);
    status = State::SETTINGS;
    Analytics::ShowSettings();
    home->HideUI([this] { settings->Show([this] { SetEnabled(true); }); });
}

// No status is set and input is not turned back on here: the way out ends in ShowHome(), which
// takes over from there.
void MainController::HideSettings() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Cancel");
    settings->Hide([this] { ShowHome(); });
}

void MainController::ShowOthers() {
    SetEnabled(false);
    status = State::OTHERS;
    core::SoundManager::Play("Se_Ui_Click01");
    settings->Hide([this] { others->Show([this] { SetEnabled(true); }); });
}

// The settings screen shows again only from the callback of the others menu's hide, so the two do
// not run their animations together.
void MainController::HideOthers() {
    SetEnabled(false);
    status = State::SETTINGS;
    core::SoundManager::Play("Se_Ui_Cancel");
    others->Hide([this] { settings->Show([this] { SetEnabled(true); }); });
}

// Credits open from the others menu alone and return to it, so the way back is fixed and
// prevStatus is left untouched, unlike with documents and tips.
void MainController::ShowCredits() {
    SetEnabled(false);
    status = State::CREDITS;
    core::SoundManager::Play("Se_Ui_Click01");
    Analytics::SetScreenName("Credits");
    others->Hide([this] { credits->Show([this] { SetEnabled(true); }); });
}

void MainController::HideCredits() {
    SetEnabled(false);
    status = State::OTHERS;
    core::SoundManager::Play("Se_Ui_Cancel");
    credits->Hide([this] { others->Show([this] { SetEnabled(true); }); });
}

void MainController::ShowDocument(int docType) {
    SetEnabled(false);
    // The old status must be copied before it is overwritten. In the other order prevStatus would
    // hold DOCUMENT, and HideDocument() could not tell which screen to bring back.
    prevStatus = status;
    status = State::DOCUMENT;
    core::SoundManager::Play("Se_Ui_Click01");
    // docType is captured by value because this step runs after the previous screen has hidden,
    // when the method may already have returned.
    auto show = [this, docType] { document->Show(docType, [this] { SetEnabled(true); }); };
    // A document has two origins: the agreement, and otherwise the others menu. Whichever it was
    // hides first and then runs the same show step.
    if (prevStatus == State::AGREEMENT) HideAgreementForDocument(show);
    else others->Hide(show);
}

void MainController::HideDocument() {
    SetEnabled(false);
    // Status is put back before the hide, so the callback can choose the screen from it. A
    // document opened from AGREEMENT finds AGREEMENT here again and reopens the agreement;
    // otherwise the others menu returns.
    status = prevStatus;
    core::SoundManager::Play("Se_Ui_Cancel");
    document->Hide([this] {
        if (status == State::AGREEMENT) ShowAgreementAfterDocument([this] { SetEnabled(true); });
        else others->Show([this] { SetEnabled(true); });
    });
}

// Tips share prevStatus with the documents. It remembers a single level, which is enough as long
// as neither screen is opened on top of the other.
void MainController::ShowBrushingTips() {
    SetEnabled(false);
    prevStatus = status;
    status = State::BRUSHING_TIPS;
    Analytics::SetScreenName("BrushingTips");
    if (prevStatus == State::HOME) {
        // From home there is no menu to hide and no click sound, so the tips show directly. The
        // last argument is true for this origin and false when they come from the others menu.
        brushingTips->Show([this] { SetEnabled(true); }, true);
        return;
    }
    core::SoundManager::Play("Se_Ui_Click01");
    others->Hide([this] { brushingTips->Show([this] { SetEnabled(true); }, false); });
}

void MainController::HideBrushingTips() {
    SetEnabled(false);
    status = prevStatus;
    // The origin is copied now and captured below, so the callback does not depend on what status
    // holds by the time the hide ends.
    const bool home = status == State::HOME;
    if (home && HasCurrentPlayer()) {
        // Tips count as done when they are closed on the way to home and a player is set; reading
        // them from the others menu leaves the flag alone. The edited copy must go through
        // SetPlayerData() before Save(), or the save would miss it.
        currentPlayerData.isDoneBrushingTips = true;
        SetPlayerData(currentPlayerData);
        (void)Save();
    }
    brushingTips->Hide([this, home] {
        if (home) {
            // Home comes back only from the message's OK, so input is not turned on here.
            ShowMessage("BrushTips", "Brush_Tips_Page5", core::MessageDialog::ButtonModeOk, [this] { ShowHome(); });
            return;
        }
        others->Show([this] { SetEnabled(true); });
    });
}

// The panel has two forms. From SETTINGS it replaces the settings screen; from another status it
// is the first-time form, shown behind a transition. The status chosen here is what
// HideBrushingSetting() later reads to find the way on.
void MainController::ShowBrushingSetting() {
    SetEnabled(false);
    Analytics::SetScreenName("BrushingSetting");
    if (status == State::SETTINGS) {
        status = State::BRUSHING_SETTING;
        core::SoundManager::Play("Se_Ui_Click01");
        settings->Hide([this] { brushingSetting->Show([this] { SetEnabled(true); }, true); });
        return;
    }
    status = State::FIRST_BRUSHING_SETTING;
    transition->Show(
        [this] {
            // These steps run from the transition's show callback, so the change from the game's
            // landscape to the home background is covered. There may be no game controller.
            if (gameController != nullptr) gameController->SetLandscapeActive(false);
            home->ShowBackground({}, true);
            // The empty callback is deliberate: input comes on after the transition has hidden,
            // not when the panel is ready beneath it.
            brushingSetting->Show({}, false);
            transition->Hide([this] { SetEnabled(true); }, true);
        },
        true);
}

void MainController::HideBrushingSetting() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // The player's copy goes back only if there is a current player, but the save below runs in
    // both cases, since the reminders are in globalData and not in the player.
    if (HasCurrentPlayer()) SetPlayerData(currentPlayerData);
    (void)Save();
    ResetNotification();
    SetNotificationAnalytics();
    // Status still holds the form set by ShowBrushingSetting(), and it is read before the hide
    // starts.
    const bool first = status == State::FIRST_BRUSHING_SETTING;
    brushingSetting->Hide([this, first] {
        if (first) {
            // The first-time form leads on to the photo choice. It left the home background
            // active, so ShowPhotoSelector() takes its path without a transition, and that method
            // also sets the next status.
            ShowPhotoSelector();
            return;
        }
        status = State::SETTINGS;
        settings->Show([this] { SetEnabled(true); });
    });
}

// A reminder is reported as on only when the common switch and its own flag are both on: with the
// switch off, an active reminder of 8:30 is sent as off, still with its time.
void MainController::SetNotificationAnalytics() {
    Analytics::SetNotification(globalData.notification);
    // The loop runs over the hours, so the active flags and the minutes must have at least as many
    // entries.
    for (size_t i = 0; i < globalData.notificationHours.size(); ++i)
        Analytics::SetNotificationTime(static_cast<int>(i), globalData.notification && globalData.notificationActives[i],
                                       globalData.notificationHours[i], globalData.notificationMinutes[i]);
}

// ShowDocument() passes its show step as the callback, so the document opens after the agreement's
// hide and not over it.
void MainController::HideAgreementForDocument(std::function<void()> then) { agreement->Hide(std::move(then)); }

void MainController::ShowAgreementAfterDocument(std::function<void()> then) { agreement->Show(std::move(then), false); }

void MainController::ResetRestoreButton() { restoreButton->Reset(); }

// The offers may have changed since the last showing (a deletion sets one).
void MainController::ShowRestoreButton() {
    restoreButton->Reload();
    restoreButton->Show();
}

void MainController::HideRestoreButton() { restoreButton->Hide(); }

}  // namespace shell
