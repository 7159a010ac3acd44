// Players: the add-player steps (partner, birth date, gender), the current player, deletion; the
// rollback snapshots with their restore, the import of a save text, and the developer's wipes.
#include "shell/MainController.h"

#include "collection/CollectionCritters.h"
#include "collection/PhotoEditor.h"
#include "shell/Advice.h"
#include "shell/Home.h"
#include "core/services/LocalNotificationManager.h"
#include "shell/RestoreButton.h"
#include "core/save/SaveRecords.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "game/GameController.h"
#include "platform/base/Log.h"
#include "platform/tween/Tweens.h"
#include "core/services/AnalyticsEventManager.h"
#include "players/BirthSetting.h"
#include "players/CritterSelector.h"
#include "players/GenderSetting.h"
#include "players/MigrationManager.h"
#include "players/Settings.h"
#include "players/TOUManager.h"

namespace shell {
namespace {

using Analytics = core::AnalyticsEventManager;

// The developer's wipes wait this long, so their button's sound and motion finish first.
constexpr float DeveloperQuitDelay = 1.0f;

}  // namespace

void MainController::WirePlayerScreens() {
    const auto setEnabled = [this](bool enabled) { SetEnabled(enabled); };
    // The lambdas read the controller's state when called, so the selector sees the player of that
    // moment and not the one at wiring time. The catalogue goes in as an address and must be
    // filled before this runs.
    critterSelector->host = {.hideCritterSelector = [this](bool ok) { HideCritterSelector(ok); },
                             .setEnabled = setEnabled,
                             .getPlayerData = [this](int slot) { return GetPlayerData(slot); },
                             .currentPlayer = [this]() -> const core::PlayerData* { return CurrentPlayerOrNull(); },
                             .catalogue = &*catalogue};
    birthSetting->host = {.hideBirthSetting = [this](bool ok) { HideBirthSetting(ok); }, .setEnabled = setEnabled};
    genderSetting->host = {.hideGenderSetting = [this](bool ok) { HideGenderSetting(ok); }};
    // The written return type matters: without it the lambda would return a copy of globalData
    // instead of a reference to the controller's own.
    restoreButton->host = {.globalData = [this]() -> const core::GlobalData& { return globalData; },
                           .showMessageDialog = [this](core::MessageDialog::Message message) { ShowMessageDialog(std::move(message)); },
                           .rollback = [this](std::string_view prefix) { Rollback(prefix); }};
}

// ---- The add-player steps ----

void MainController::AddPlayer(int index) {
    SetEnabled(false);
    // Only an empty slot takes a new player: anything else would write over someone's progress.
    // A slot that is taken (a device record that names no player while one exists) gives way to
    // the lowest free one.
    int slot = core::SaveRecords::IsValidSlot(index) && !core::SaveRecords::ReadPlayer(saveData, index) ? index : -1;
    // The loop is skipped when the asked slot was accepted and stops at the first free one. Asked
    // for slot 1 with 0 and 1 taken, slot starts at -1, passes 0 and 1, and becomes 2 if PlayerNum
    // allows it.
    for (int free = 0; slot < 0 && free < PlayerNum; ++free)
        if (!core::SaveRecords::ReadPlayer(saveData, free)) slot = free;
    // With every slot taken the add-player steps do not start: the roster is untouched and input
    // returns.
    if (slot < 0) {
        platform::Log::Error("MainController: no free slot for a new player (asked for " + std::to_string(index) + ")");
        SetEnabled(true);
        return;
    }
    if (slot != index) platform::Log::Warning("MainController: slot " + std::to_string(index) + " is taken; the new player goes to " + std::to_string(slot));
    // The roster's new player and an empty birth form are set up before the first step shows. The
    // selector is opened with reset on, so nothing carries over from an earlier, abandoned try.
    roster_->AddPlayer(slot);
    birthSetting->ClearBirth();
    ShowCritterSelector(true, false);
}

void MainController::ShowCritterSelector(bool reset, bool fromSetting) {
    SetEnabled(false);
    // HideCritterSelector reads this status to tell a change of partner from the first step of a
    // new player.
    status = fromSetting ? State::ADDPLAYER_CRITTER_FROM_SETTING : State::ADDPLAYER_CRITTER;
    Analytics::SetScreenName("CritterSelector");
    // A current player index of 0 or more means that a player already exists; below 0 stands for
    // none, as in MigrationToTitle.
    critterSelector->Show([this] { SetEnabled(true); }, globalData.currentPlayerIndex >= 0, reset, fromSetting);
}

void MainController::HideCritterSelector(bool ok) {
    SetEnabled(false);
    if (!ok) {
        core::SoundManager::Play("Se_Ui_Cancel");
        // Cancel returns to the settings from both uses of the selector, without a reset because
        // nothing was changed.
        critterSelector->Hide([this] { ReturnToSettings(false); });
        return;
    }
    const core::CritterData* row = critterSelector->GetCritterData();
    if (row == nullptr) {
        // No partner to choose (the tables hold none): the step stays.
        SetEnabled(true);
        return;
    }
    core::SoundManager::Play("Se_Ui_Click01");
    // From the settings the choice goes to ChangePartner and the settings reopen with a reset to
    // show it. In the add-player steps it goes to ChoosePartner and the birth date follows.
    if (status == State::ADDPLAYER_CRITTER_FROM_SETTING) {
        roster_->ChangePartner(*row);
        // The advice shows the partner's picture.
        advice->Reset();
        critterSelector->Hide([this] { ReturnToSettings(true); });
        return;
    }
    roster_->ChoosePartner(*row);
    // The selector hides without a callback while the birth step is already coming in. Input
    // therefore returns from the birth step's own show callback.
    critterSelector->Hide({});
    ShowBirthSetting();
}

void MainController::ShowBirthSetting() {
    SetEnabled(false);
    status = State::ADDPLAYER_BIRTH;
    Analytics::SetScreenName("BirthSetting");
    // The form gets the roster's unfinished player, the same one the partner step filled and the
    // gender step completes.
    birthSetting->Show([this] { SetEnabled(true); }, roster_->NewPlayer());
}

void MainController::HideBirthSetting(bool ok) {
    SetEnabled(false);
    if (ok) {
        core::SoundManager::Play("Se_Ui_Click01");
        birthSetting->Hide({});
        ShowGenderSetting();
        return;
    }
    core::SoundManager::Play("Se_Ui_Cancel");
    // Going back waits for the form to hide, then opens the selector without a reset, so the
    // partner chosen before is kept. The false for the settings puts the status back to the
    // add-player step.
    birthSetting->Hide([this] { ShowCritterSelector(false, false); });
}

void MainController::ShowGenderSetting() {
    SetEnabled(false);
    status = State::ADDPLAYER_GENDER;
    Analytics::SetScreenName("GenderSetting");
    genderSetting->Show([this] { SetEnabled(true); }, roster_->NewPlayer().gender);
}

void MainController::HideGenderSetting(bool ok) {
    SetEnabled(false);
    // The gender is stored before the answer is looked at. Going back to the birth date therefore
    // keeps it, and ShowGenderSetting passes it in again on the next visit.
    roster_->NewPlayer().gender = genderSetting->GetGender();
    if (!ok) {
        core::SoundManager::Play("Se_Ui_Cancel");
        genderSetting->Hide([this] { ShowBirthSetting(); });
        return;
    }
    core::SoundManager::Play("Se_Ui_Click01");
    // The index below is read from currentPlayerData, so FinishNewPlayer has to come first and
    // make the new player the current one. ShowHome looks in this list to leave the brushing tips
    // out for that player. The screens and the music then follow, as both read the current player.
    const PlayerRoster::Created created = roster_->FinishNewPlayer();
    newPlayerIndexList.push_back(currentPlayerData.index);
    ResetPlayerScreens();
    PlayHomeBgm(CurrentPlayerOrNull());
    // The result is captured by copy because the messages open after this method has returned.
    genderSetting->Hide([this, created] {
        // A player added from the settings leaves them for home.
        if (settings->GetNode().ActiveSelf()) settings->Hide({}, true);
        auto welcome = [this] {
            ShowMessageDialog({.str = Util::GetLocalizeText("Flow", "First_Flow_20"),
                               .okAction = [this] { ShowHome(); },
                               .thumbMode = std::string(core::MessageDialog::ThumbModeSnag)});
        };
        // There are three endings. A further player gets one message and goes home, the first
        // player gets two messages and then the welcome, and otherwise the welcome comes alone. In
        // each, the last OK calls ShowHome.
        if (created.another) {
            ShowMessage("SaveData", "SaveData_Create_16", core::MessageDialog::ButtonModeOk, [this] { ShowHome(); });
        } else if (created.first) {
            ShowMessage(
                "Flow", "First_Flow_18", core::MessageDialog::ButtonModeOk,
                [this, welcome] { ShowMessage("Flow", "SaveDataDiscription", core::MessageDialog::ButtonModeOk, welcome); },
                core::MessageDialog::ThumbModeSettings);
        } else {
            welcome();
        }
    });
}

// ---- The current player ----

void MainController::SetCurrentPlayer(const core::PlayerData& player) {
    roster_->SetCurrentPlayer(player);
    // The roster may not have switched to the asked player. The screens are reset when the current
    // index matches the asked one; otherwise they keep what they show.
    if (!HasCurrentPlayer() || currentPlayerData.index != player.index) return;
    ResetPlayerScreens();
}

// The screens that show the current player's things start again from the new one.
void MainController::ResetPlayerScreens() {
    // Everything here works from currentPlayerData, so the new player must be in place before the
    // call. HideGenderSetting and SetCurrentPlayer both see to that.
    ConfigureAnalytics();
    collectionCritters->Reset();
    photoEditor->Reset();
    if (gameController != nullptr) gameController->ResetCostume(false);
    home->ResetTitleIcons(currentPlayerData);
    settings->ResetAndSelectPlayerSelectorItem(currentPlayerData);
    advice->Reset();
}

void MainController::ReturnToSettings(bool reset) {
    // Shared by both ways out of the partner selector. The status changes before the screen shows,
    // and input returns when it has finished.
    status = State::SETTINGS;
    settings->Show([this] { SetEnabled(true); }, reset);
}

void MainController::HideSettingsToTitle() {
    settings->Hide([this] { MigrationToTitle(); });
}

void MainController::DeletePlayerData(const core::PlayerData& player) { roster_->DeletePlayerData(player); }

// ---- Snapshots, restore and import ----

platform::Status MainController::SaveForRollback(std::string_view prefix) { return roster_->SaveForRollback(prefix); }

bool MainController::Rollback(std::string_view prefix) {
    // The message texts follow the result, but OK leads to the title after a failure too. The
    // result is returned while the message is still open, so the caller gets it before the way to
    // the title begins.
    const bool ok = roster_->Rollback(prefix);
    if (ok) restoreButton->Reload();
    ShowMessageDialog({.str = Util::GetLocalizeText("SaveData", ok ? "SaveDataRestore_Succeed" : "SaveDataRestore_failed"),
                       .okAction = [this] { HideSettingsToTitle(); },
                       .okStr = Util::GetLocalizeText("SaveData", ok ? "SaveDataRestore_Succeed_OK" : "SaveDataRestore_failed_OK")});
    return ok;
}

platform::Status MainController::MigrateSaveData(std::string_view encryptedData) {
    platform::Status migrated = roster_->MigrateSaveData(encryptedData);
    // The restore button is reloaded after a successful import, while a failed one leaves it as it
    // was. The way to the title is not started here.
    if (migrated) restoreButton->Reload();
    return migrated;
}

void MainController::MigrationToTitle() {
    (void)ResetSaveData();
    // The imported household agreed to its own terms version, which the next entry compares.
    RefetchTouForAgreement();
    // The index is read after the save data has been reset, so it is the restored one. An index
    // below 0 leaves no player, and the working copy is blanked so that nothing of the former
    // player stays in it. The music comes after this because it is chosen by player.
    if (globalData.currentPlayerIndex >= 0) SetCurrentPlayer(GetPlayerData(globalData.currentPlayerIndex));
    else currentPlayerData = core::PlayerData{};
    PlayHomeBgm(CurrentPlayerOrNull());
    ShowTitle();
}

// ---- Developer tools ----

void MainController::DeleteAllDataAndQuit() {
    SetEnabled(false);
    // Notifications and the sign-in are dropped at once, while the data goes after the delay.
    // Input stays off in between, so nothing else can be started from the screens.
    core::LocalNotificationManager::Instance().RemoveNotification();
    players::MigrationManager::Instance().SignOut();
    // The delayed call is kept in developerQuit_, which the other two wipes use as well. Data and
    // terms are deleted before Quit, as nothing here would run after it.
    developerQuit_ = platform::tween::Tweens::DelayedCall(DeveloperQuitDelay, [this] {
        roster_->DeleteAllData();
        if (touManager) touManager->Delete();
        Quit();
    });
}

void MainController::CrashDataAndQuit() {
    SetEnabled(false);
    // Same delay as above, but the notifications and the sign-in are left alone. The roster does
    // its work before Quit.
    developerQuit_ = platform::tween::Tweens::DelayedCall(DeveloperQuitDelay, [this] {
        roster_->CrashData();
        Quit();
    });
}

void MainController::CrashBackUpDataAndQuit() {
    SetEnabled(false);
    // Differs from CrashDataAndQuit in the roster call alone, which here goes to the backup.
    developerQuit_ = platform::tween::Tweens::DelayedCall(DeveloperQuitDelay, [this] {
        roster_->CrashBackUpData();
        Quit();
    });
}

}  // namespace shell
