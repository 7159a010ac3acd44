// Players: the add-player steps (partner, birth date, gender), the current player; the restore of
// a rollback snapshot, the import of a save text, and the developer's wipes.
#include "shell/PlayersFlow.h"

#include "collection/CollectionCritters.h"
#include "collection/PhotoEditor.h"
#include "core/save/SaveRecords.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/LocalNotificationManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "game/GameController.h"
#include "platform/base/Log.h"
#include "platform/tween/Tweens.h"
#include "players/BirthSetting.h"
#include "players/CritterSelector.h"
#include "players/GenderSetting.h"
#include "players/MigrationManager.h"
#include "players/Settings.h"
#include "players/TOUManager.h"
#include "shell/Advice.h"
#include "shell/ConsentFlow.h"
#include "shell/EntryFlow.h"
#include "shell/Home.h"
#include "shell/HomeFlow.h"
#include "shell/MainController.h"
#include "shell/PlayerRoster.h"
#include "shell/RestoreButton.h"

namespace shell {
namespace {

using State = MainController::State;

using Analytics = core::AnalyticsEventManager;

// The developer's wipes wait this long, so their button's sound and motion finish first.
constexpr float DeveloperQuitDelay = 1.0f;

}  // namespace

// The lambdas keep a pointer to this flow, so it must live as long as the screens can call it, and
// Wire must run before the first of them is shown.
void PlayersFlow::Wire() {
    const auto setEnabled = [this](bool enabled) { c_.SetEnabled(enabled); };
    // The catalogue is passed as a plain address, so it has to exist before Wire runs and stay in
    // place afterwards. Players are reached through callbacks instead, which ask the controller at
    // each call.
    c_.critterSelector->host = {
        .hideCritterSelector = [this](bool ok) { HideCritterSelector(ok); },
        .setEnabled = setEnabled,
        .getPlayerData = [this](int slot) { return c_.GetPlayerData(slot); },
        .currentPlayer = [this]() -> const core::PlayerData* { return c_.CurrentPlayerOrNull(); },
        .catalogue = &*c_.catalogue,
    };
    c_.birthSetting->host = {.hideBirthSetting = [this](bool ok) { HideBirthSetting(ok); }, .setEnabled = setEnabled};
    c_.genderSetting->host = {.hideGenderSetting = [this](bool ok) { HideGenderSetting(ok); }};
    c_.restoreButton->host = {
        .globalData = [this]() -> const core::GlobalData& { return c_.globalData; },
        .showMessageDialog = [this](core::MessageDialog::Message message) { c_.ShowMessageDialog(std::move(message)); },
        .rollback = [this](std::string_view prefix) { Rollback(prefix); },
    };
}

// ---- The add-player steps ----

void PlayersFlow::AddPlayer(int index) {
    // Input stays off until the selector's Show callback turns it on again, and the later steps
    // use the same pairing. A path that shows nothing, such as the one without a free slot, has to
    // turn it on itself.
    c_.SetEnabled(false);
    // Only an empty slot takes a new player: anything else would write over someone's progress.
    // A slot that is taken (a device record that names no player while one exists) gives way to
    // the lowest free one.
    int slot = core::SaveRecords::IsValidSlot(index) && !core::SaveRecords::ReadPlayer(c_.saveData, index) ? index : -1;
    // Runs only if the asked slot was refused. With slot 0 taken and 1 and 2 free, asking for 0
    // gives 1; asking for an empty 2 keeps 2.
    for (int free = 0; slot < 0 && free < MainController::PlayerNum; ++free)
        if (!core::SaveRecords::ReadPlayer(c_.saveData, free)) slot = free;
    if (slot < 0) {
        platform::Log::Error("MainController: no free slot for a new player (asked for " + std::to_string(index) + ")");
        c_.SetEnabled(true);
        return;
    }
    if (slot != index)
        platform::Log::Warning("MainController: slot " + std::to_string(index) + " is taken; the new player goes to " +
                               std::to_string(slot));
    c_.Roster().AddPlayer(slot);
    // The birth date is cleared here and not in ShowBirthSetting, which also runs when the user
    // steps back from gender.
    c_.birthSetting->ClearBirth();
    ShowCritterSelector(true, false);
}

void PlayersFlow::ShowCritterSelector(bool reset, bool fromSetting) {
    c_.SetEnabled(false);
    // Both uses share one selector and one hide callback; the status is what lets
    // HideCritterSelector tell a partner change from the first step of adding.
    c_.status = fromSetting ? State::ADDPLAYER_CRITTER_FROM_SETTING : State::ADDPLAYER_CRITTER;
    Analytics::SetScreenName("CritterSelector");
    c_.critterSelector->Show([this] { c_.SetEnabled(true); }, c_.globalData.currentPlayerIndex >= 0, reset,
                             fromSetting);
}

void PlayersFlow::HideCritterSelector(bool ok) {
    c_.SetEnabled(false);
    if (!ok) {
        core::SoundManager::Play("Se_Ui_Cancel");
        c_.critterSelector->Hide([this] { ReturnToSettings(false); });
        return;
    }
    const core::CritterData* row = c_.critterSelector->GetCritterData();
    if (row == nullptr) {
        // No partner to choose (the tables hold none): the step stays.
        c_.SetEnabled(true);
        return;
    }
    core::SoundManager::Play("Se_Ui_Click01");
    if (c_.status == State::ADDPLAYER_CRITTER_FROM_SETTING) {
        c_.Roster().ChangePartner(*row);
        // The advice shows the partner's picture.
        c_.advice->Reset();
        c_.critterSelector->Hide([this] { ReturnToSettings(true); });
        return;
    }
    c_.Roster().ChoosePartner(*row);
    // Going forward, the next step opens without waiting for this one to hide; going back, the
    // earlier step opens from the Hide callback.
    c_.critterSelector->Hide({});
    ShowBirthSetting();
}

void PlayersFlow::ShowBirthSetting() {
    c_.SetEnabled(false);
    c_.status = State::ADDPLAYER_BIRTH;
    Analytics::SetScreenName("BirthSetting");
    c_.birthSetting->Show([this] { c_.SetEnabled(true); }, c_.Roster().NewPlayer());
}

void PlayersFlow::HideBirthSetting(bool ok) {
    c_.SetEnabled(false);
    if (ok) {
        core::SoundManager::Play("Se_Ui_Click01");
        c_.birthSetting->Hide({});
        ShowGenderSetting();
        return;
    }
    core::SoundManager::Play("Se_Ui_Cancel");
    c_.birthSetting->Hide([this] { ShowCritterSelector(false, false); });
}

void PlayersFlow::ShowGenderSetting() {
    c_.SetEnabled(false);
    c_.status = State::ADDPLAYER_GENDER;
    Analytics::SetScreenName("GenderSetting");
    c_.genderSetting->Show([this] { c_.SetEnabled(true); }, c_.Roster().NewPlayer().gender);
}

void PlayersFlow::HideGenderSetting(bool ok) {
    c_.SetEnabled(false);
    // Kept before ok is tested, so stepping back to the birth date does not lose the choice:
    // ShowGenderSetting starts from the draft's gender next time.
    c_.Roster().NewPlayer().gender = c_.genderSetting->GetGender();
    if (!ok) {
        core::SoundManager::Play("Se_Ui_Cancel");
        c_.genderSetting->Hide([this] { ShowBirthSetting(); });
        return;
    }
    core::SoundManager::Play("Se_Ui_Click01");
    // The result is copied into the Hide callback, because by then the new player is current and
    // the roster can no longer tell whether there was one before.
    const PlayerRoster::Created created = c_.Roster().FinishNewPlayer();
    c_.newPlayerIndexList.push_back(c_.currentPlayerData.index);
    ResetPlayerScreens();
    c_.Home().PlayHomeBgm(c_.CurrentPlayerOrNull());
    c_.genderSetting->Hide([this, created] {
        // A player added from the settings leaves them for home.
        if (c_.settings->GetNode().ActiveSelf()) c_.settings->Hide({}, true);
        auto welcome = [this] {
            c_.ShowMessageDialog({.str = Util::GetLocalizeText("Flow", "First_Flow_20"),
                                  .okAction = [this] { c_.Home().ShowHome(); },
                                  .thumbMode = std::string(core::MessageDialog::ThumbModeSnag)});
        };
        // There are three endings. If a player was current before, one message leads home. The
        // very first player sees First_Flow_18, SaveDataDiscription and the welcome, each opened
        // by the OK of the one before. If no player was current but firstPlay was already false,
        // both flags are false and only the welcome appears.
        if (created.another) {
            c_.ShowMessage("SaveData", "SaveData_Create_16", core::MessageDialog::ButtonModeOk,
                           [this] { c_.Home().ShowHome(); });
        } else if (created.first) {
            c_.ShowMessage(
                "Flow", "First_Flow_18", core::MessageDialog::ButtonModeOk,
                [this, welcome] {
                    c_.ShowMessage("Flow", "SaveDataDiscription", core::MessageDialog::ButtonModeOk, welcome);
                },
                core::MessageDialog::ThumbModeSettings);
        } else {
            welcome();
        }
    });
}

// ---- The current player ----

void PlayersFlow::SetCurrentPlayer(const core::PlayerData& player) {
    c_.Roster().SetCurrentPlayer(player);
    // The roster may refuse the slot and leave the old player current; the index comparison
    // catches this, and the screens stay as they are.
    if (!c_.HasCurrentPlayer() || c_.currentPlayerData.index != player.index) return;
    ResetPlayerScreens();
}

// The screens that show the current player's things start again from the new one.
void PlayersFlow::ResetPlayerScreens() {
    // Callers set currentPlayerData first, since the title icons and the settings' player selector
    // are filled from it here.
    c_.Consent().ConfigureAnalytics();
    c_.collectionCritters->Reset();
    c_.photoEditor->Reset();
    if (c_.gameController != nullptr) c_.gameController->ResetCostume(false);
    c_.home->ResetTitleIcons(c_.currentPlayerData);
    c_.settings->ResetAndSelectPlayerSelectorItem(c_.currentPlayerData);
    c_.advice->Reset();
}

void PlayersFlow::ReturnToSettings(bool reset) {
    // Input is not turned off here: HideCritterSelector did so before hiding, and the Show
    // callback turns it on again.
    c_.status = State::SETTINGS;
    c_.settings->Show([this] { c_.SetEnabled(true); }, reset);
}

void PlayersFlow::HideSettingsToTitle() {
    c_.settings->Hide([this] { MigrationToTitle(); });
}

// ---- Snapshots, restore and import ----

bool PlayersFlow::Rollback(std::string_view prefix) {
    // Both outcomes end in a dialog whose OK hides the settings and runs MigrationToTitle, so a
    // failed restore leads to the title as well. The return value tells whether the data was
    // replaced.
    const bool ok = c_.Roster().Rollback(prefix);
    if (ok) c_.restoreButton->Reload();
    c_.ShowMessageDialog({
        .str = Util::GetLocalizeText("SaveData", ok ? "SaveDataRestore_Succeed" : "SaveDataRestore_failed"),
        .okAction = [this] { HideSettingsToTitle(); },
        .okStr = Util::GetLocalizeText("SaveData", ok ? "SaveDataRestore_Succeed_OK" : "SaveDataRestore_failed_OK"),
    });
    return ok;
}

platform::Status PlayersFlow::MigrateSaveData(std::string_view encryptedData) {
    platform::Status migrated = c_.Roster().MigrateSaveData(encryptedData);
    if (migrated) c_.restoreButton->Reload();
    return migrated;
}

void PlayersFlow::MigrationToTitle() {
    (void)c_.ResetSaveData();
    // The imported household agreed to its own terms version, which the next entry compares.
    c_.RefetchTouForAgreement();
    // This is the flow's own SetCurrentPlayer, so the screens are reset along with the roster's
    // record. With a negative index there is no player to show, and the record is blanked.
    if (c_.globalData.currentPlayerIndex >= 0) SetCurrentPlayer(c_.GetPlayerData(c_.globalData.currentPlayerIndex));
    else c_.currentPlayerData = core::PlayerData{};
    c_.Home().PlayHomeBgm(c_.CurrentPlayerOrNull());
    c_.Entry().ShowTitle();
}

// ---- Developer tools ----

void PlayersFlow::DeleteAllDataAndQuit() {
    c_.SetEnabled(false);
    core::LocalNotificationManager::Instance().RemoveNotification();
    players::MigrationManager::Instance().SignOut();
    // The notifications and the sign-in go at once, the data only after the delay, so an app
    // closed within that second still has its save. Input stays off, as Quit follows.
    platform::tween::Tweens::DelayedCall(c_, DeveloperQuitDelay, [this] {
        c_.Roster().DeleteAllData();
        if (c_.touManager) c_.touManager->Delete();
        c_.Quit();
    });
}

void PlayersFlow::CrashDataAndQuit() {
    c_.SetEnabled(false);
    platform::tween::Tweens::DelayedCall(c_, DeveloperQuitDelay, [this] {
        c_.Roster().CrashData();
        c_.Quit();
    });
}

void PlayersFlow::CrashBackUpDataAndQuit() {
    c_.SetEnabled(false);
    // Runs like CrashDataAndQuit, but damages the backup too, so that neither file is left intact.
    platform::tween::Tweens::DelayedCall(c_, DeveloperQuitDelay, [this] {
        c_.Roster().CrashBackUpData();
        c_.Quit();
    });
}

}  // namespace shell
