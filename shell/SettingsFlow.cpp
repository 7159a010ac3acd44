// The settings road: the settings menu and its panels, the brushing settings with the reminders,
// the others menu, documents, credits and brushing tips.
#include "shell/SettingsFlow.h"

#include "core/services/AnalyticsEventManager.h"
#include "core/services/BuildVersionManager.h"
#include "core/services/CameraPermission.h"
#include "core/services/LocalNotificationManager.h"
#include "core/services/SoundManager.h"
#include "core/ui/Transition.h"
#include "game/GameController.h"
#include "players/Agreement.h"
#include "players/BrushingSetting.h"
#include "players/BrushingTips.h"
#include "players/Credits.h"
#include "players/Document.h"
#include "players/Others.h"
#include "players/Settings.h"
#include "players/TOUManager.h"
#include "shell/ConsentFlow.h"
#include "shell/EntryFlow.h"
#include "shell/Home.h"
#include "shell/HomeFlow.h"
#include "shell/MainController.h"
#include "shell/PhotoFlow.h"
#include "shell/PlayerRoster.h"
#include "shell/PlayersFlow.h"
#include "shell/RestoreButton.h"

#ifndef BB_DEVELOPER_BUILD
// Used when the build defines nothing itself: a value given on the compiler's command line wins,
// and without one DeveloperBuild() answers false.
#define BB_DEVELOPER_BUILD 0
#endif

namespace shell {

using Analytics = core::AnalyticsEventManager;
using State = MainController::State;

// Hands out the controller's own record, not a copy, so what a panel changes through it is what
// SetNotificationAnalytics reads when the brushing settings close.
core::GlobalData& SettingsFlow::Global() { return c_.globalData; }

core::PlayerData* SettingsFlow::CurrentPlayer() { return c_.CurrentPlayerOrNull(); }

const game::GameBalance& SettingsFlow::Balance() const { return c_.gameController->GB(); }

// Returned by value: editing the result changes nothing in the controller until it is handed back
// through SetPlayerData.
core::PlayerData SettingsFlow::GetPlayerData(int slot) { return c_.GetPlayerData(slot); }

void SettingsFlow::SetPlayerData(const core::PlayerData& player) { c_.SetPlayerData(player); }

bool SettingsFlow::Save() { return c_.Save(); }

const core::Catalogue& SettingsFlow::GetCatalogue() const { return c_.GetCatalogue(); }

const core::RegionData* SettingsFlow::GetRegionData() const { return c_.GetRegionData(); }

// The terms manager may be absent. The version is then 0, and the two getters below return no text
// instead of an empty one, so callers must handle both cases.
int SettingsFlow::NextTouVersion() const { return c_.touManager ? c_.touManager->GetNextTOUVersion() : 0; }

std::optional<std::string> SettingsFlow::GetTerms(const std::string& locale) const {
    return c_.touManager ? c_.touManager->GetTerms(locale) : std::nullopt;
}

std::optional<std::string> SettingsFlow::GetPrivacyPolicy(const std::string& locale) const {
    return c_.touManager ? c_.touManager->GetPrivacyPolicy(locale) : std::nullopt;
}

void SettingsFlow::SetEnabled(bool enabled) { c_.SetEnabled(enabled); }

void SettingsFlow::ShowMessageDialog(core::MessageDialog::Message message) { c_.ShowMessageDialog(std::move(message)); }

bool SettingsFlow::NotificationGranted() { return core::LocalNotificationManager::Instance().IsGranted(); }

void SettingsFlow::OpenSystemSettings() { core::CameraPermission::Instance().OpenSettings(); }

bool SettingsFlow::DeveloperBuild() const { return BB_DEVELOPER_BUILD != 0; }

std::string SettingsFlow::VersionText() const {
    // Version "2.1" with build "34" reads "2.1 (34)".
    return core::BuildVersionManager::GetVersion() + " (" + core::BuildVersionManager::GetBuildVersion() + ")";
}

void SettingsFlow::ShowInformationSetting() { c_.Consent().ShowInformationSetting(); }

void SettingsFlow::MoveToSupport() { c_.Entry().MoveToSupport(); }

void SettingsFlow::ShowCritterSelector(bool reset, bool fromSetting) {
    c_.Players().ShowCritterSelector(reset, fromSetting);
}

void SettingsFlow::AddPlayer(int slot) { c_.Players().AddPlayer(slot); }

void SettingsFlow::SetCurrentPlayer(const core::PlayerData& player) { c_.Players().SetCurrentPlayer(player); }

void SettingsFlow::BackToHome() { c_.Home().BackToHome(); }

void SettingsFlow::Entered() { c_.Entry().Entered(); }

bool SettingsFlow::DeletePlayerFromSettings(int slot) { return c_.Roster().DeleteFromSettings(slot); }

void SettingsFlow::ResetLocalize() { c_.ResetLocalize(); }

void SettingsFlow::DeleteAllDataAndQuit() { c_.Players().DeleteAllDataAndQuit(); }

void SettingsFlow::CrashDataAndQuit() { c_.Players().CrashDataAndQuit(); }

void SettingsFlow::CrashBackUpDataAndQuit() { c_.Players().CrashBackUpDataAndQuit(); }

// The pattern of the panel changes here: input goes off first, the old panel hides, its callback
// shows the next one, and only that one's callback turns input on. A tap during the animations
// therefore can't start a second change, and a callback that never ran would leave input off.
void SettingsFlow::ShowSettings() {
    SetEnabled(false);
    c_.status = State::SETTINGS;
    Analytics::ShowSettings();
    c_.home->HideUI([this] { c_.settings->Show([this] { SetEnabled(true); }); });
}

void SettingsFlow::HideSettings() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Cancel");
    // Neither the status nor the input is restored here; once the menu is hidden, control passes
    // to ShowHome.
    c_.settings->Hide([this] { c_.Home().ShowHome(); });
}

void SettingsFlow::ShowOthers() {
    SetEnabled(false);
    c_.status = State::OTHERS;
    core::SoundManager::Play("Se_Ui_Click01");
    c_.settings->Hide([this] { c_.others->Show([this] { SetEnabled(true); }); });
}

void SettingsFlow::HideOthers() {
    SetEnabled(false);
    c_.status = State::SETTINGS;
    core::SoundManager::Play("Se_Ui_Cancel");
    c_.others->Hide([this] { c_.settings->Show([this] { SetEnabled(true); }); });
}

void SettingsFlow::ShowCredits() {
    SetEnabled(false);
    c_.status = State::CREDITS;
    core::SoundManager::Play("Se_Ui_Click01");
    Analytics::SetScreenName("Credits");
    c_.others->Hide([this] { c_.credits->Show([this] { SetEnabled(true); }); });
}

void SettingsFlow::HideCredits() {
    SetEnabled(false);
    c_.status = State::OTHERS;
    core::SoundManager::Play("Se_Ui_Cancel");
    c_.credits->Hide([this] { c_.others->Show([this] { SetEnabled(true); }); });
}

void SettingsFlow::ShowDocument(int docType) {
    SetEnabled(false);
    // A document opens from the agreement or from the others menu, so the way back has to be
    // remembered. There is one slot for it, shared with ShowBrushingTips: opening either from
    // within the other would overwrite the first return state.
    c_.prevStatus = c_.status;
    c_.status = State::DOCUMENT;
    core::SoundManager::Play("Se_Ui_Click01");
    // docType is captured by value because the lambda runs from a Hide callback, possibly after
    // this call has returned.
    auto show = [this, docType] { c_.document->Show(docType, [this] { SetEnabled(true); }); };
    if (c_.prevStatus == State::AGREEMENT) c_.agreement->Hide(show);
    else c_.others->Hide(show);
}

void SettingsFlow::HideDocument() {
    SetEnabled(false);
    // Restored before Hide, since the callback below picks the panel to bring back by reading the
    // status.
    c_.status = c_.prevStatus;
    core::SoundManager::Play("Se_Ui_Cancel");
    c_.document->Hide([this] {
        if (c_.status == State::AGREEMENT) c_.agreement->Show([this] { SetEnabled(true); }, false);
        else c_.others->Show([this] { SetEnabled(true); });
    });
}

void SettingsFlow::ShowBrushingTips() {
    SetEnabled(false);
    c_.prevStatus = c_.status;
    c_.status = State::BRUSHING_TIPS;
    Analytics::SetScreenName("BrushingTips");
    // From home there is no panel of the settings to hide first, so the tips show directly and
    // without the click sound.
    if (c_.prevStatus == State::HOME) {
        c_.brushingTips->Show([this] { SetEnabled(true); }, true);
        return;
    }
    core::SoundManager::Play("Se_Ui_Click01");
    c_.others->Hide([this] { c_.brushingTips->Show([this] { SetEnabled(true); }, false); });
}

void SettingsFlow::HideBrushingTips() {
    SetEnabled(false);
    c_.status = c_.prevStatus;
    const bool toHome = c_.status == State::HOME;
    // Only tips opened from home mark the player as having seen them; reading them from the others
    // menu leaves the flag as it was. The flag is set on the working copy, which must then go
    // through SetPlayerData before Save.
    if (toHome && c_.HasCurrentPlayer()) {
        c_.currentPlayerData.isDoneBrushingTips = true;
        SetPlayerData(c_.currentPlayerData);
        (void)Save();
    }
    c_.brushingTips->Hide([this, toHome] {
        if (toHome) {
            // On the way home a message comes between the tips and home, and its button carries on
            // to ShowHome. The other way simply reopens the others menu.
            c_.ShowMessage("BrushTips", "Brush_Tips_Page5", core::MessageDialog::ButtonModeOk,
                           [this] { c_.Home().ShowHome(); });
            return;
        }
        c_.others->Show([this] { SetEnabled(true); });
    });
}

void SettingsFlow::ShowBrushingSetting() {
    SetEnabled(false);
    Analytics::SetScreenName("BrushingSetting");
    // The status on entry tells the two uses apart: SETTINGS means the menu, anything else counts
    // as the first-time setup. The status set here is what HideBrushingSetting later reads to
    // choose where to go.
    if (c_.status == State::SETTINGS) {
        c_.status = State::BRUSHING_SETTING;
        core::SoundManager::Play("Se_Ui_Click01");
        c_.settings->Hide([this] { c_.brushingSetting->Show([this] { SetEnabled(true); }, true); });
        return;
    }
    c_.status = State::FIRST_BRUSHING_SETTING;
    // The screens are swapped in the transition's first callback, so the panel needs no callback
    // of its own; input waits until the transition has hidden again.
    c_.transition->Show(
        [this] {
            // The first-time setup can be reached without a game controller, so the landscape is
            // switched off only if there is one.
            if (c_.gameController != nullptr) c_.gameController->SetLandscapeActive(false);
            c_.home->ShowBackground({}, true);
            c_.brushingSetting->Show({}, false);
            c_.transition->Hide([this] { SetEnabled(true); }, true);
        },
        true);
}

void SettingsFlow::HideBrushingSetting() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // Without a current player this step is skipped, yet Save still runs. Its result is dropped,
    // so the panel closes even if saving fails.
    if (c_.HasCurrentPlayer()) SetPlayerData(c_.currentPlayerData);
    (void)Save();
    // Runs after the edited settings are handed over, and the analytics follow from the same
    // globalData.
    c_.ResetNotification();
    SetNotificationAnalytics();
    // Read before Hide and captured by value, so the callback's choice doesn't depend on what the
    // status is by then. On the menu's way back, the status turns to SETTINGS only once the panel
    // is hidden.
    const bool first = c_.status == State::FIRST_BRUSHING_SETTING;
    c_.brushingSetting->Hide([this, first] {
        if (first) {
            c_.Photos().ShowPhotoSelector();
            return;
        }
        c_.status = State::SETTINGS;
        c_.settings->Show([this] { SetEnabled(true); });
    });
}

void SettingsFlow::SetNotificationAnalytics() {
    Analytics::SetNotification(c_.globalData.notification);
    // One index runs through three parallel lists, so the actives and minutes must be at least as
    // long as the hours. A reminder counts as on only if the main switch is on too: with
    // notification false, an active slot 0 at 7:30 is sent as off, still with 7 and 30.
    for (size_t i = 0; i < c_.globalData.notificationHours.size(); ++i)
        Analytics::SetNotificationTime(static_cast<int>(i),
                                       c_.globalData.notification && c_.globalData.notificationActives[i],
                                       c_.globalData.notificationHours[i], c_.globalData.notificationMinutes[i]);
}

void SettingsFlow::ResetRestoreButton() { c_.restoreButton->Reset(); }

void SettingsFlow::ShowRestoreButton() {
    // Reloading comes before showing, so the button doesn't appear with its earlier content.
    c_.restoreButton->Reload();
    c_.restoreButton->Show();
}

void SettingsFlow::HideRestoreButton() { c_.restoreButton->Hide(); }

}  // namespace shell
