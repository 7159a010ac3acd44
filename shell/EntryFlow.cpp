// Launch, title and the entry chain: forced update, terms version, the moved-data notice, the
// agreement, the usage consent, then home or the first player; the store and support links.
#include "shell/EntryFlow.h"

#include <memory>
#include <utility>

#include "core/services/LocalNotificationManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "platform/base/Log.h"
#include "platform/device/UrlOpener.h"
#include "platform/tween/Tweens.h"
#include "players/MigrationManager.h"
#include "players/TOUManager.h"
#include "shell/ConsentFlow.h"
#include "shell/EntryRules.h"
#include "shell/Home.h"
#include "shell/HomeFlow.h"
#include "shell/Launch.h"
#include "shell/MainController.h"
#include "shell/MigrationFlow.h"
#include "shell/PlayerRoster.h"
#include "shell/PlayersFlow.h"
#include "shell/RestoreButton.h"
#include "shell/SettingsFlow.h"

namespace shell {
namespace {

using State = MainController::State;

// The transfer screen's pause before it leaves the title.
constexpr float EnterMigrationDelay = 0.2f;
// Pause before home's UI starts to hide on the way back to the title.
constexpr float BackToTitleDelay = 0.2f;
// Time left to the title jingle before home's music may start.
constexpr float LaunchBgmDelay = 2.0f;

}  // namespace

core::GlobalData& EntryFlow::Global() { return c_.globalData; }

void EntryFlow::SetEnabled(bool enabled) { c_.SetEnabled(enabled); }

void EntryFlow::ShowDocument(int docType) { c_.Settings().ShowDocument(docType); }

// ---- Launch and title ----

void EntryFlow::ShowLaunch() {
    // After a start-up message the dialog's close has just turned input on.
    SetEnabled(false);
    c_.status = State::LAUNCH;
    c_.launch->Show([this] { SetEnabled(true); });
}

// The stored player has to become current before anything else here, because the jingle, the music
// to prefetch and the title all depend on who that is.
void EntryFlow::HideLaunch() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    c_.launch->Hide([this] {
        // Making a stored player current upgrades the records first; an index naming an empty
        // slot leaves no current player.
        if (c_.globalData.currentPlayerIndex >= 0) {
            const core::PlayerData player = c_.GetPlayerData(c_.globalData.currentPlayerIndex);
            if (player.index >= 0) c_.Players().SetCurrentPlayer(player);
        }
        const core::PlayerData* player = c_.CurrentPlayerOrNull();
        // The player may be null here, on a first launch or after an empty slot.
        const bool newCollection = c_.catalogue->IsSnagNewGenerationCritter(player, 2, 1);
        core::SoundManager::Jingle(newCollection ? "Jingle_Title_v2" : "Jingle_Title", true);
        // A delayed start left from an earlier launch is dropped, so that two of them cannot both
        // start music.
        launchBgmTween_.Kill();
        c_.Home().PrefetchHomeBgm(player);
        launchBgmTween_ = platform::tween::Tweens::DelayedCall(c_, LaunchBgmDelay, [this] {
            // The player is asked for again because it can change during the two seconds. Music
            // that is already playing is left alone.
            if (!core::SoundManager::MusicPlaying()) c_.Home().PlayHomeBgm(c_.CurrentPlayerOrNull());
        });
        // The title does not wait for the music; the delayed call runs beside it.
        ShowTitle();
    });
}

void EntryFlow::ShowTitle() {
    SetEnabled(false);
    c_.status = State::TITLE;
    c_.home->Show([this] { SetEnabled(true); }, true);
}

void EntryFlow::BackToTitle(bool playSe) {
    SetEnabled(false);
    // The sound is skipped when a dialog's cancel button leads here, as the moved-data notice
    // does.
    if (playSe) core::SoundManager::Play("Se_Ui_Cancel");
    platform::tween::Tweens::DelayedCall(c_, BackToTitleDelay, [this] { c_.home->HideUI([this] { ShowTitle(); }); });
}

// ---- The entry chain ----

void EntryFlow::Enter() {
    // Starts the chain of checks: app version, terms, moved data, agreement, consent. Each check
    // calls the next when it passes, and a failure ends in a message and the title. The status
    // changes along the way, while enterStatus keeps the route that was chosen.
    SetEnabled(false);
    c_.status = c_.enterStatus = State::ENTER;
    c_.home->HideEnter([this] { CheckForceUpdateCompleted(); });
}

void EntryFlow::EnterMigration() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // The transfer route runs the same checks as Enter; enterStatus is what later sends it to the
    // transfer screen instead of the consent question.
    c_.status = c_.enterStatus = State::ENTER_MIGRATION;
    platform::tween::Tweens::DelayedCall(c_, EnterMigrationDelay,
                                         [this] { c_.home->HideEnter([this] { CheckForceUpdateCompleted(); }); });
}

// A failed or timed-out download: its message (the offline form when the device has no
// network), then the title with a fresh download started.
void EntryFlow::ShowTouFetchFailed(std::string_view document, std::string_view label) {
    // The two views are used up before this call returns, so the callback does not capture them.
    // The refetch comes before the title, so that the next attempt waits for the new download and
    // not for the failed one.
    c_.ShowMessage(
        document, EntryRules::FetchFailedLabel(label, c_.touManager->IsOffline()), core::MessageDialog::ButtonModeOk,
        [this] {
            c_.RefetchTou();
            ShowTitle();
        },
        core::MessageDialog::ThumbModeCaution);
}

void EntryFlow::CheckForceUpdateCompleted() {
    // Shared by both paths below, whether the version was already known or had to be waited for. A
    // needed update leads to the store and back to the title, so the chain cannot continue on an
    // outdated app.
    auto forceUpdateOr = [this](const players::TOUManager& tou) {
        if (tou.IsNeedAppUpdate()) {
            c_.ShowMessage(
                "Start", "Force_Update", core::MessageDialog::ButtonModeOk, [this] { MoveToStore(); },
                core::MessageDialog::ThumbModeCaution);
        } else {
            CheckTouCompleted();
        }
    };
    // The callbacks hold their own reference, so this manager stays alive until its wait ends,
    // even if the controller's pointer is replaced meanwhile.
    std::shared_ptr<players::TOUManager> tou = c_.touManager;
    if (!tou->IsNotCompletedVersion()) {
        forceUpdateOr(*tou);
        return;
    }
    SetEnabled(false);
    c_.ShowLoading(Util::GetLocalizeText("Start", "Force_Update_Confirming"), [this, tou, forceUpdateOr] {
        // The wait begins once the loading display is up, and the result is handled only after it
        // is hidden, so no dialog opens on top of it.
        tou->WaitFetchVersion([this, tou, forceUpdateOr](bool ok) {
            c_.HideLoading([this, tou, forceUpdateOr, ok] {
                if (ok) forceUpdateOr(*tou);
                else ShowTouFetchFailed("Start", "Force_Update_CheckFailed");
            });
        });
    });
}

// Same pattern as the version check: with the terms already downloaded the chain goes on at once,
// otherwise it waits behind the loading display.
void EntryFlow::CheckTouCompleted() {
    std::shared_ptr<players::TOUManager> tou = c_.touManager;
    if (!tou->IsNotCompletedTOU()) {
        CheckMigrationCompleted();
        return;
    }
    SetEnabled(false);
    c_.ShowLoading(Util::GetLocalizeText("Flow", "TOUFirstAccess"), [this, tou] {
        tou->WaitFetchTOU([this](bool ok) {
            c_.HideLoading([this, ok] {
                if (ok) CheckMigrationCompleted();
                else ShowTouFetchFailed("Flow", "TOUFirstCheckFailed");
            });
        });
    });
}

void EntryFlow::CheckMigrationCompleted() {
    // At this point the status is still the one set by Enter or EnterMigration, so the first
    // argument is true on the transfer route.
    if (!EntryRules::ShowsMovedNotice(c_.status != State::ENTER,
                                      players::MigrationManager::Instance().IsMigrationCompletedToOtherDevice())) {
        CheckAgreement();
        return;
    }
    // Nothing is deleted until the player accepts. Cancelling returns to the title with the data
    // untouched, and the notice can come up again on the next entry.
    c_.ShowMessageDialog({.str = Util::GetLocalizeText("Flow", "TransferMessage"),
                          .okAction =
                              [this] {
                                  SetEnabled(false);
                                  core::LocalNotificationManager::Instance().RemoveNotification();
                                  players::MigrationManager::Instance().SignOut();
                                  // The data lives on the other device now: nothing of it stays here,
                                  // snapshots included, so it cannot come back as a second copy.
                                  c_.Roster().DeleteAllData();
                                  c_.ResetSaveData();
                                  // All three restore flags are cleared along with the data,
                                  // before the restore button is reloaded.
                                  c_.globalData.isRollbackables = {false, false, false};
                                  c_.restoreButton->Reload();
                                  // The chain continues as for a device without data, and the
                                  // agreement is judged on the state after the reset.
                                  CheckAgreement();
                              },
                          .cancelAction = [this] { BackToTitle(false); },
                          .buttonMode = core::MessageDialog::ButtonModeOkCancel,
                          .thumbMode = std::string(core::MessageDialog::ThumbModeCaution),
                          .okStr = Util::GetLocalizeText("Flow", "TransferMessage_OK"),
                          .cancelStr = Util::GetLocalizeText("Flow", "TransferMessage_Back")});
}

void EntryFlow::CheckAgreement() {
    // The route, the stored agreement and a newer version of the terms decide the next step
    // together. The route is taken from enterStatus, because status may have moved on.
    switch (EntryRules::AfterTerms(c_.enterStatus == State::ENTER_MIGRATION, c_.globalData.isDoneAgreement,
                                   c_.touManager->IsNeedTOUUpdate())) {
        case EntryRules::Next::AGREEMENT: ShowAgreement(); break;
        case EntryRules::Next::AGREEMENT_AGAIN:
            // Players who agreed to earlier terms are told about the change before the form opens.
            c_.ShowMessage("Flow", "TOUUpdate", core::MessageDialog::ButtonModeOk, [this] { ShowAgreement(); });
            break;
        case EntryRules::Next::CONSENT: CheckInformationSetting(); break;
        case EntryRules::Next::MIGRATION: c_.Migration().ShowMigration(); break;
    }
}

void EntryFlow::ShowAgreement() {
    SetEnabled(false);
    c_.prevStatus = c_.status;
    c_.status = State::AGREEMENT;
    c_.agreement->Show([this] { SetEnabled(true); }, true);
}

void EntryFlow::HideAgreement() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // Without agreement the form stays open behind a question. Confirming records the refusal and
    // returns to the title; there is no cancel action, so cancelling leaves the player on the form
    // to choose again.
    if (!c_.agreement->IsAgree()) {
        c_.ShowMessageDialog({.str = Util::GetLocalizeText("Flow", "First_Flow_05"),
                              .okAction =
                                  [this] {
                                      c_.agreement->Refused();
                                      c_.agreement->Hide([this] { ShowTitle(); });
                                  },
                              .buttonMode = core::MessageDialog::ButtonModeCancelOk,
                              .thumbMode = std::string(core::MessageDialog::ThumbModeCaution),
                              .okStr = Util::GetLocalizeText("Flow", "First_Flow_06"),
                              .cancelStr = Util::GetLocalizeText("Flow", "First_Flow_07")});
        return;
    }
    // Back to the entry state the agreement opened over. A document opened from the agreement
    // takes prevStatus for its own return, so the entry state is read from enterStatus.
    c_.status = c_.enterStatus;
    c_.agreement->Hide([this] {
        // The plain route goes on to the consent question, the transfer route straight to its
        // screen.
        if (c_.enterStatus == State::ENTER) CheckInformationSetting();
        else c_.Migration().ShowMigration();
    });
    // The version being accepted is read before DoneAgreement runs, and Save comes last so that it
    // includes the acceptance.
    c_.agreement->Form().Accept(c_.globalData, c_.touManager->GetNextTOUVersion());
    c_.touManager->DoneAgreement();
    c_.Save();
}

void EntryFlow::CheckInformationSetting() {
    // A stored answer goes straight on. Otherwise the consent form continues the chain itself when
    // it closes, to a new player or home, and does not return to Entered.
    if (c_.globalData.isDoneInformationSetting) Entered();
    else c_.Consent().ShowInformationSetting();
}

void EntryFlow::Entered() {
    // A current player passes through the tips to home. Without one, a message comes first, then
    // the general home music and the creation of a player in slot 0.
    if (c_.HasCurrentPlayer()) {
        CheckIsDoneChangeMyCritterTips([this] { c_.Home().ShowHome(); });
        return;
    }
    c_.ShowMessage("SaveData", "SaveData_Delete_15", core::MessageDialog::ButtonModeOk, [this] {
        c_.Home().PlayHomeBgm(nullptr);
        c_.Players().AddPlayer(0);
    });
}

void EntryFlow::CheckIsDoneChangeMyCritterTips(std::function<void()> action) {
    if (c_.globalData.isDoneChangeMyCritterTips) {
        action();
        return;
    }
    // The action runs after both messages, or at once when they were seen before. It is moved from
    // one callback to the next, which is why the outer one is mutable and good for a single call.
    c_.ShowMessage("Flow", "CritterChange_01", core::MessageDialog::ButtonModeOk,
                   [this, action = std::move(action)]() mutable {
                       c_.ShowMessage("Flow", "CritterChange_02", core::MessageDialog::ButtonModeOk,
                                      [this, action = std::move(action)] {
                                          // Set after the second message, so leaving the app after
                                          // the first shows both again.
                                          c_.globalData.isDoneChangeMyCritterTips = true;
                                          c_.Save();
                                          action();
                                      });
                   });
}

// ---- Store and support pages ----

namespace {

void OpenPage(const std::string& url) {
    // A failure is only logged; callers go on as if the page had opened.
    if (platform::Status opened = platform::device::UrlOpener::Open(url); !opened)
        platform::Log::Warning("the page could not be opened: " + opened.error());
}

}  // namespace

void EntryFlow::MoveToStore() {
    OpenPage(Util::GetLocalizeText("Title", "AppStoreURL"));
    // A fresh download means that the next entry checks the version again instead of reusing the
    // answer that sent the player here. The title is shown at once, ready for the return from the
    // store.
    c_.RefetchTou();
    ShowTitle();
}

// The support page depends on the region; its address is a text of the language the region's
// pair names, which need not be the current one.
void EntryFlow::MoveToSupport() {
    const EntryRules::SupportLink link = EntryRules::Support(Util::defaultLanguageData, c_.globalData.regionId);
    // Stays null when the link uses the current language or when no data is found for its id.
    const core::LanguageData* language = nullptr;
    if (link.languageId != Util::defaultLanguageData.id) {
        SetEnabled(false);
        language = Util::GetLanguageData(link.languageId);
        // The other language's texts have to be loaded before the address is looked up. Only the
        // "Other" texts are needed.
        if (language != nullptr) Util::LoadTFLocalizeData(*language, "Other");
    }
    OpenPage(Util::GetLocalizeText("Other", link.label, language));
    // Runs on both paths, so input returns whether or not a language had to be loaded.
    SetEnabled(true);
}

}  // namespace shell
