// Launch, title and the entry chain: forced update, terms version, the moved-data notice, the
// agreement, the usage consent, then home or the first player; the transfer screen from the
// title; the store and support links.
#include <utility>

#include "shell/EntryRules.h"
#include "shell/Home.h"
#include "shell/Launch.h"
#include "core/services/LocalNotificationManager.h"
#include "shell/RestoreButton.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "platform/base/Log.h"
#include "platform/device/Paths.h"
#include "platform/device/UrlOpener.h"
#include "platform/tween/Tweens.h"
#include "players/Agreement.h"
#include "core/services/AnalyticsEventManager.h"
#include "players/InformationSetting.h"
#include "players/Migration.h"
#include "players/MigrationManager.h"
#include "players/Others.h"
#include "players/TOUManager.h"
#include "players/UsageConsent.h"
#include "shell/MainController.h"

namespace shell {
namespace {

using Analytics = core::AnalyticsEventManager;

// The transfer screen's pause before it leaves the title.
constexpr float EnterMigrationDelay = 0.2f;
// The pause before BackToTitle starts hiding the home UI.
constexpr float BackToTitleDelay = 0.2f;
// Counted from the moment the launch screen has hidden and the title jingle is requested; the home
// music starts then if no other music is playing.
constexpr float LaunchBgmDelay = 2.0f;

// Passes the agreement screen's requests on to the controller. It holds a plain reference, so the
// controller has to outlive it; AgreementLink ensures a single instance, kept by the controller.
class ControllerAgreementHost final : public players::AgreementHost {
public:
    explicit ControllerAgreementHost(MainController& controller) : c_(controller) {}
    core::GlobalData& Global() override { return c_.globalData; }
    void SetEnabled(bool enabled) override { c_.SetEnabled(enabled); }
    void HideAgreement() override { c_.HideAgreement(); }
    void ShowDocument(int docType) override { c_.ShowDocument(docType); }

private:
    MainController& c_;
};

class ControllerInformationSettingHost final : public players::InformationSettingHost {
public:
    explicit ControllerInformationSettingHost(MainController& controller) : c_(controller) {}
    // Read-only here: the consent answer is written to the device record by the controller, in
    // HideInformationSetting.
    const core::GlobalData& Global() override { return c_.globalData; }
    void HideInformationSetting() override { c_.HideInformationSetting(); }

private:
    MainController& c_;
};

// Joins two sides for the transfer screen: screens, dialogs and save data go to the controller,
// while the three network calls go to the MigrationManager singleton.
class ControllerMigrationHost final : public players::MigrationHost {
public:
    explicit ControllerMigrationHost(MainController& controller) : c_(controller) {}
    core::GlobalData& Global() override { return c_.globalData; }
    void SetEnabled(bool enabled) override { c_.SetEnabled(enabled); }
    void ShowMessageDialog(core::MessageDialog::Message message) override { c_.ShowMessageDialog(std::move(message)); }
    void ShowLoading(const std::string& text, std::function<void()> action) override { c_.ShowLoading(text, std::move(action)); }
    void HideLoading(std::function<void()> action) override { c_.HideLoading(std::move(action)); }
    void HideMigration() override { c_.HideMigration(); }
    void ShowTitle() override { c_.ShowTitle(); }
    void MoveToSupport() override { c_.MoveToSupport(); }
    // An empty slot answers a default record with index -1, so one index of 0 or more among slots
    // 0 to 2 is enough.
    bool HasAnyPlayer() override {
        for (int slot = 0; slot < MainController::PlayerNum; ++slot)
            if (c_.GetPlayerData(slot).index >= 0) return true;
        return false;
    }
    void Save() override { c_.Save(); }
    platform::Status MigrateSaveData(std::string_view encryptedData) override { return c_.MigrateSaveData(encryptedData); }
    void MigrationToTitle() override { c_.MigrationToTitle(); }
    void GenerateMigrationId(std::function<void(std::string, std::string)> onComplete, std::function<void()> onError,
                             std::function<void()> onMigrationCompleted) override {
        players::MigrationManager::Instance().GenerateMigrationId(std::move(onComplete), std::move(onError),
                                                                  std::move(onMigrationCompleted));
    }
    void Migration(std::string id, std::string password, std::function<void(nlohmann::json)> onComplete,
                   std::function<void()> onConnectionError, std::function<void()> onProcessError) override {
        players::MigrationManager::Instance().Migration(std::move(id), std::move(password), std::move(onComplete),
                                                        std::move(onConnectionError), std::move(onProcessError));
    }
    void CompleteMigration(std::string id, std::string password, std::string uploaderUid, std::function<void()> onComplete,
                           std::function<void()> onError) override {
        players::MigrationManager::Instance().CompleteMigration(std::move(id), std::move(password), std::move(uploaderUid),
                                                                std::move(onComplete), std::move(onError));
    }

private:
    MainController& c_;
};

}  // namespace

// Made on the first call and returned again on later ones, so a screen may keep the reference as
// long as the controller lives. The two links below work the same way.
players::AgreementHost& MainController::AgreementLink() {
    if (!agreementHost_) agreementHost_ = std::make_shared<ControllerAgreementHost>(*this);
    return *agreementHost_;
}

players::InformationSettingHost& MainController::InformationSettingLink() {
    if (!informationSettingHost_) informationSettingHost_ = std::make_shared<ControllerInformationSettingHost>(*this);
    return *informationSettingHost_;
}

players::MigrationHost& MainController::MigrationLink() {
    if (!migrationHost_) migrationHost_ = std::make_shared<ControllerMigrationHost>(*this);
    return *migrationHost_;
}

// The transfer client talks to the app's backend and uploads the save file as stored.
void MainController::InitMigrationService() {
    // Without a backend (no url) every transfer call fails as it would offline.
    if (services_.http == nullptr) return;
    players::MigrationManager::Instance().Init(
        *services_.http, services_.backendUrl, platform::device::Paths::PrivateDir() / "cloud_session.json",
        [this] {
            // Built when the manager asks for it, not at Init, so an upload takes the save data
            // and version as they stand at that moment.
            return players::MigrationManager::Upload{saveData.GetEncryptedData(), currentPlayerData.version};
        },
        &globalData);
}

void MainController::FetchIsMigrationCompleted() { players::MigrationManager::Instance().FetchIsMigrationCompleted(); }

// ---- Launch and title ----

void MainController::ShowLaunch() {
    // After a start-up message the dialog's close has just turned input on.
    SetEnabled(false);
    status = State::LAUNCH;
    launch->Show([this] { SetEnabled(true); });
}

// Leaves the launch screen for the title. The stored player is made current first, because the
// jingle, the prefetched music and the title all follow from that player.
void MainController::HideLaunch() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    launch->Hide([this] {
        // Making a stored player current upgrades the records first; an index naming an empty
        // slot leaves no current player.
        if (globalData.currentPlayerIndex >= 0) {
            // The index can name a slot with no record. GetPlayerData then answers index -1 and
            // the player is not made current.
            const core::PlayerData player = GetPlayerData(globalData.currentPlayerIndex);
            if (player.index >= 0) SetCurrentPlayer(player);
        }
        const core::PlayerData* player = CurrentPlayerOrNull();
        const bool newCollection = catalogue->IsSnagNewGenerationCritter(player, 2, 1);
        core::SoundManager::Jingle(newCollection ? "Jingle_Title_v2" : "Jingle_Title", true);
        // Only one music timer may be pending; a second pass through the launch screen would
        // otherwise leave the earlier one running.
        launchBgmTween.Kill();
        PrefetchHomeBgm(player);
        launchBgmTween = platform::tween::Tweens::DelayedCall(LaunchBgmDelay, [this] {
            // The player is looked up again when the timer fires, since the pointer above belongs
            // to the moment the launch screen hid. Music already playing is left alone.
            if (!core::SoundManager::MusicPlaying()) PlayHomeBgm(CurrentPlayerOrNull());
        });
        ShowTitle();
    });
}

// The common return point of the entry chain: failed downloads, a refused agreement and the trip
// to the store all end here, with input on again once home is shown.
void MainController::ShowTitle() {
    SetEnabled(false);
    status = State::TITLE;
    home->Show([this] { SetEnabled(true); }, true);
}

// The moved-data notice passes false for playSe, which skips the cancel sound.
void MainController::BackToTitle(bool playSe) {
    SetEnabled(false);
    if (playSe) core::SoundManager::Play("Se_Ui_Cancel");
    platform::tween::Tweens::DelayedCall(BackToTitleDelay, [this] { home->HideUI([this] { ShowTitle(); }); });
}

// ---- The entry chain ----

void MainController::Enter() {
    SetEnabled(false);
    // status changes as screens come and go, while enterStatus keeps which button started the
    // chain. CheckAgreement and HideAgreement read it to choose between home and the transfer
    // screen.
    status = enterStatus = State::ENTER;
    home->HideEnter([this] { CheckForceUpdateCompleted(); });
}

// Runs the same checks as Enter but ends at the transfer screen instead of the consent and home.
void MainController::EnterMigration() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    status = enterStatus = State::ENTER_MIGRATION;
    platform::tween::Tweens::DelayedCall(EnterMigrationDelay,
                                         [this] { home->HideEnter([this] { CheckForceUpdateCompleted(); }); });
}

// A failed or timed-out download: its message (the offline form when the device has no
// network), then the title with a fresh download started.
void MainController::ShowTouFetchFailed(std::string_view document, std::string_view label) {
    ShowMessage(document, EntryRules::FetchFailedLabel(label, touManager->IsOffline()), core::MessageDialog::ButtonModeOk, [this] {
        // A fresh download is started before the title returns, so the next attempt does not wait
        // on the one that failed.
        RefetchTou();
        ShowTitle();
    }, core::MessageDialog::ThumbModeCaution);
}

// First step of the chain. A finished version download is judged at once; otherwise the loading
// screen stays up until the download answers. The next step is reached only when no app update is
// demanded.
void MainController::CheckForceUpdateCompleted() {
    // Shared by the immediate and the waiting path, so both treat the version alike. The
    // forced-update message has one button, which leads to the store and back to the title, so the
    // chain cannot continue past it.
    auto forceUpdateOr = [this](const players::TOUManager& tou) {
        if (tou.IsNeedAppUpdate()) {
            ShowMessage("Start", "Force_Update", core::MessageDialog::ButtonModeOk, [this] { MoveToStore(); },
                        core::MessageDialog::ThumbModeCaution);
        } else {
            CheckTouCompleted();
        }
    };
    // A copy of the shared pointer keeps this manager alive through the wait, even if RefetchTou
    // puts another in touManager meanwhile.
    std::shared_ptr<players::TOUManager> tou = touManager;
    if (!tou->IsNotCompletedVersion()) {
        forceUpdateOr(*tou);
        return;
    }
    SetEnabled(false);
    ShowLoading(Util::GetLocalizeText("Start", "Force_Update_Confirming"), [this, tou, forceUpdateOr] {
        tou->WaitFetchVersion([this, tou, forceUpdateOr](bool ok) {
            // The result is acted on only after the loading screen has gone, so the next dialog or
            // screen does not open while it is still up.
            HideLoading([this, tou, forceUpdateOr, ok] {
                if (ok) forceUpdateOr(*tou);
                else ShowTouFetchFailed("Start", "Force_Update_CheckFailed");
            });
        });
    });
}

// Second step, for the terms themselves, with the same pattern of going on at once or waiting
// behind the loading screen.
void MainController::CheckTouCompleted() {
    std::shared_ptr<players::TOUManager> tou = touManager;
    if (!tou->IsNotCompletedTOU()) {
        CheckMigrationCompleted();
        return;
    }
    SetEnabled(false);
    ShowLoading(Util::GetLocalizeText("Flow", "TOUFirstAccess"), [this, tou] {
        tou->WaitFetchTOU([this](bool ok) {
            HideLoading([this, ok] {
                if (ok) CheckMigrationCompleted();
                else ShowTouFetchFailed("Flow", "TOUFirstCheckFailed");
            });
        });
    });
}

void MainController::CheckMigrationCompleted() {
    // No step so far has changed status, so it is still ENTER or ENTER_MIGRATION and the first
    // argument is true on the transfer route.
    if (!EntryRules::ShowsMovedNotice(status != State::ENTER,
                                      players::MigrationManager::Instance().IsMigrationCompletedToOtherDevice())) {
        CheckAgreement();
        return;
    }
    ShowMessageDialog({.str = Util::GetLocalizeText("Flow", "TransferMessage"),
                       .okAction =
                           [this] {
                               SetEnabled(false);
                               core::LocalNotificationManager::Instance().RemoveNotification();
                               players::MigrationManager::Instance().SignOut();
                               // The data lives on the other device now: nothing of it stays here,
                               // snapshots included, so it cannot come back as a second copy.
                               Roster().DeleteAllData();
                               // The store has just been deleted, so the records in memory are
                               // read afresh before anything uses them.
                               ResetSaveData();
                               // One flag for each of the three player slots, cleared before the
                               // restore button reloads.
                               globalData.isRollbackables = {false, false, false};
                               restoreButton->Reload();
                               // The chain goes on instead of returning to the title, and
                               // CheckAgreement now decides from the reset device record.
                               CheckAgreement();
                           },
                       .cancelAction = [this] { BackToTitle(false); },
                       .buttonMode = core::MessageDialog::ButtonModeOkCancel,
                       .thumbMode = std::string(core::MessageDialog::ThumbModeCaution),
                       .okStr = Util::GetLocalizeText("Flow", "TransferMessage_OK"),
                       .cancelStr = Util::GetLocalizeText("Flow", "TransferMessage_Back")});
}

void MainController::CheckAgreement() {
    // The route, the stored agreement and the terms version together pick one of four ways on.
    // Changed terms put a message ahead of the agreement; the other three go straight to their
    // screen or check.
    switch (EntryRules::AfterTerms(enterStatus == State::ENTER_MIGRATION, globalData.isDoneAgreement,
                                   touManager->IsNeedTOUUpdate())) {
        case EntryRules::Next::AGREEMENT: ShowAgreement(); break;
        case EntryRules::Next::AGREEMENT_AGAIN:
            ShowMessage("Flow", "TOUUpdate", core::MessageDialog::ButtonModeOk, [this] { ShowAgreement(); });
            break;
        case EntryRules::Next::CONSENT: CheckInformationSetting(); break;
        case EntryRules::Next::MIGRATION: ShowMigration(); break;
    }
}

void MainController::ShowAgreement() {
    SetEnabled(false);
    prevStatus = status;
    status = State::AGREEMENT;
    agreement->Show([this] { SetEnabled(true); }, true);
}

// Handles the agreement screen's button for both answers. Without consent it asks whether to
// leave; with consent it records the accepted version and continues on the route the chain was
// started for.
void MainController::HideAgreement() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    if (!agreement->IsAgree()) {
        // There is no cancelAction, so cancelling leaves the agreement open. Confirming clears the
        // form through Refused and returns to the title with nothing saved.
        ShowMessageDialog({.str = Util::GetLocalizeText("Flow", "First_Flow_05"),
                           .okAction =
                               [this] {
                                   agreement->Refused();
                                   agreement->Hide([this] { ShowTitle(); });
                               },
                           .buttonMode = core::MessageDialog::ButtonModeCancelOk,
                           .thumbMode = std::string(core::MessageDialog::ThumbModeCaution),
                           .okStr = Util::GetLocalizeText("Flow", "First_Flow_06"),
                           .cancelStr = Util::GetLocalizeText("Flow", "First_Flow_07")});
        return;
    }
    // Back to the entry state the agreement opened over. A document opened from the agreement
    // takes prevStatus for its own return, so the entry state is read from enterStatus.
    status = enterStatus;
    agreement->Hide([this] {
        if (enterStatus == State::ENTER) CheckInformationSetting();
        else ShowMigration();
    });
    // Accept writes the agreed version into globalData, so Save has to come after it. The screen
    // is already hiding by then, and the next step waits in its callback.
    agreement->Form().Accept(globalData, touManager->GetNextTOUVersion());
    touManager->DoneAgreement();
    Save();
}

void MainController::CheckInformationSetting() {
    if (globalData.isDoneInformationSetting) Entered();
    else ShowInformationSetting();
}

// Serves two places: the entry chain, and the Others screen, which has to hide first. The status
// set here tells HideInformationSetting where to return.
void MainController::ShowInformationSetting() {
    SetEnabled(false);
    auto show = [this] {
        // status is read when the lambda runs, not when it is made, so it must be set before show
        // is called. The flag is true only on the entry chain.
        informationSetting->Show([this] { SetEnabled(true); }, status == State::FIRST_INFORMATION_SETTING);
    };
    if (status == State::OTHERS) {
        status = State::INFORMATION_SETTING;
        core::SoundManager::Play("Se_Ui_Click01");
        others->Hide(show);
        return;
    }
    status = State::FIRST_INFORMATION_SETTING;
    show();
}

void MainController::HideInformationSetting() {
    SetEnabled(false);
    // The order matters: the answer goes into globalData, is saved, and only then applied, because
    // ConfigureAnalytics reads it from there.
    informationSetting->Consent().Answer(globalData);
    Save();
    ConfigureAnalytics();
    core::SoundManager::Play("Se_Ui_Click01");
    if (status == State::INFORMATION_SETTING) {
        status = State::OTHERS;
        informationSetting->Hide([this] { others->Show([this] { SetEnabled(true); }); });
        return;
    }
    informationSetting->Hide([this] {
        ShowMessage("Flow", "First_Flow_22", core::MessageDialog::ButtonModeOk, [this] {
            ShowMessage("Flow", "First_Flow_24", core::MessageDialog::ButtonModeOk, [this] {
                // An index of -1 means no player has been chosen yet, so the first is made in slot
                // 0; with index 0 or above the chain ends at home.
                if (globalData.currentPlayerIndex < 0) AddPlayer(0);
                else ShowHome();
            });
        });
    });
}

// Collection follows the stored answer whether or not a player exists; the player's properties
// need a player.
void MainController::ConfigureAnalytics() {
    // Comes before the null check so that the consent takes effect even when no player exists.
    players::UsageConsent::ApplyCollection(globalData);
    const core::PlayerData* player = CurrentPlayerOrNull();
    if (player == nullptr) return;
    Analytics::SetGender(player->gender);
    Analytics::SetBirthDay(*player);
    Analytics::LanguageSelected(Util::defaultLanguageData.language);
}

void MainController::ShowMigration() {
    SetEnabled(false);
    status = State::MIGRATION;
    migration->Show([this] { SetEnabled(true); });
}

// Returns to the title by bringing back only the entry part, which HideEnter took away at the
// start of the chain; the rest of home was not hidden on this route.
void MainController::HideMigration() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Cancel");
    status = State::TITLE;
    migration->Hide([this] { home->ShowEnter([this] { SetEnabled(true); }); });
}

// Reached when the consent was answered earlier. A current player goes home, after the tips if
// they are still due; without one, a message leads to making a player in slot 0.
void MainController::Entered() {
    if (HasCurrentPlayer()) {
        CheckIsDoneChangeMyCritterTips([this] { ShowHome(); });
        return;
    }
    ShowMessage("SaveData", "SaveData_Delete_15", core::MessageDialog::ButtonModeOk, [this] {
        PlayHomeBgm(nullptr);
        AddPlayer(0);
    });
}

// Shows two tips in a row, once per device record, then runs the action. If they were already
// seen, the action runs at once.
void MainController::CheckIsDoneChangeMyCritterTips(std::function<void()> action) {
    if (globalData.isDoneChangeMyCritterTips) {
        action();
        return;
    }
    // The lambda is mutable so that the captured action can be moved on into the second message;
    // in a const lambda the move would turn into a copy.
    ShowMessage("Flow", "CritterChange_01", core::MessageDialog::ButtonModeOk, [this, action = std::move(action)]() mutable {
        ShowMessage("Flow", "CritterChange_02", core::MessageDialog::ButtonModeOk, [this, action = std::move(action)] {
            // Set after the second message only, so stopping between the two shows both again next
            // time.
            globalData.isDoneChangeMyCritterTips = true;
            Save();
            action();
        });
    });
}

// ---- Store and support pages ----

namespace {

// A failure is only logged, and callers carry on as if the page had opened.
void OpenPage(const std::string& url) {
    if (platform::Status opened = platform::device::UrlOpener::Open(url); !opened)
        platform::Log::Warning("the page could not be opened: " + opened.error());
}

}  // namespace

void MainController::MoveToStore() {
    OpenPage(Util::GetLocalizeText("Title", "AppStoreURL"));
    // The download is started again so that someone who comes back from the store and enters meets
    // the version check anew.
    RefetchTou();
    ShowTitle();
}

// The support page depends on the region; its address is a text of the language the region's
// pair names, which need not be the current one.
void MainController::MoveToSupport() {
    const EntryRules::SupportLink link = EntryRules::Support(Util::defaultLanguageData, globalData.regionId);
    const core::LanguageData* language = nullptr;
    // The texts are loaded only when the link names another language: with current id 1 and link
    // id 2, the "Other" document of language 2 is read first. With equal ids language stays null
    // and nothing is loaded.
    if (link.languageId != Util::defaultLanguageData.id) {
        SetEnabled(false);
        language = Util::GetLanguageData(link.languageId);
        if (language != nullptr) Util::LoadTFLocalizeData(*language, "Other");
    }
    OpenPage(Util::GetLocalizeText("Other", link.label, language));
    // Needed for the branch above, which turned input off; on the other path it just confirms the
    // state.
    SetEnabled(true);
}

}  // namespace shell
