// Start-up, the data every screen reads, and the routes into the flows.
#include "shell/MainController.h"

#include <algorithm>
#include <regex>
#include <utility>

#include "core/save/PackCheck.h"
#include "core/save/SaveRecords.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/BuildVersionManager.h"
#include "core/services/DiskManager.h"
#include "core/services/LocalNotificationManager.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/DiskspaceDialog.h"
#include "core/ui/Loading.h"
#include "core/ui/UtilScreen.h"
#include "game/GameBalance.h"
#include "game/GameController.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/base/ThreadPool.h"
#include "platform/base/WhenAll.h"
#include "platform/device/Application.h"
#include "platform/device/Locale.h"
#include "platform/device/Paths.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "players/BrushingOptions.h"
#include "players/BrushingSetting.h"
#include "players/TOUManager.h"
#include "players/UsageConsent.h"
#include "shell/CollectionFlow.h"
#include "shell/ConsentFlow.h"
#include "shell/EntryFlow.h"
#include "shell/HomeFlow.h"
#include "shell/Launch.h"
#include "shell/MigrationFlow.h"
#include "shell/PhotoFlow.h"
#include "shell/PlayersFlow.h"
#include "shell/RestoreButton.h"
#include "shell/SessionFlow.h"
#include "shell/SettingsFlow.h"

namespace shell {

namespace {

using Analytics = core::AnalyticsEventManager;

// Start-up runs before any language is chosen, so its own failures speak this fixed text.
constexpr const char* QuitLabel = "Quit";

}  // namespace

MainController::MainController(Services services)
    : services_(std::move(services)),
      entryFlow_(std::make_unique<EntryFlow>(*this)),
      consentFlow_(std::make_unique<ConsentFlow>(*this)),
      migrationFlow_(std::make_unique<MigrationFlow>(*this)),
      homeFlow_(std::make_unique<HomeFlow>(*this)),
      sessionFlow_(std::make_unique<SessionFlow>(*this)),
      photoFlow_(std::make_unique<PhotoFlow>(*this)),
      collectionFlow_(std::make_unique<CollectionFlow>(*this)),
      settingsFlow_(std::make_unique<SettingsFlow>(*this)),
      playersFlow_(std::make_unique<PlayersFlow>(*this)) {}

MainController::~MainController() = default;

MainController& MainController::Create(platform::scene::Node& canvasRoot, Services services) {
    if (canvasRoot.GetComponent<core::SoundManager>() == nullptr) canvasRoot.AddComponent<core::SoundManager>();
    MainController& controller = canvasRoot.AddComponent<MainController>(std::move(services));
    controller.BuildScreens(canvasRoot);
    return controller;
}

// ---- Data access ----

bool MainController::Save() {
    saveData.SetClass(GlobalDataKey, globalData);
    platform::Status saved = saveData.Save();
    if (!saved) platform::Log::Error("the save file was not written: " + saved.error());
    return saved.ok();
}

core::PlayerData MainController::GetPlayerData(int index) {
    core::PlayerData fallback;
    fallback.index = -1;
    return saveData.GetClass(std::string(PlayerDataKey) + std::to_string(index), fallback);
}

void MainController::SetPlayerData(const core::PlayerData& player) {
    saveData.SetClass(std::string(PlayerDataKey) + std::to_string(player.index), player);
}

int MainController::GetNewCritterNum() const { return newMarks.GetNewCritterNum(CurrentSlot()); }

int MainController::GetNewCostumeNum() const { return newMarks.GetNewCostumeNum(CurrentSlot()); }

// ---- Start-up ----

void MainController::Start() {
    core::LocalNotificationManager::Instance().RemoveNotification();
    if (core::DiskManager::Instance().GetFreeDiskSpaceMB() < game::GameBalance::MinDiskspace) {
        SetEnabled(false);
        status = State::DISKSPACE;
        // The screens are built but never initialised in this run, so none of them hides itself:
        // they are put out of sight, and the storage dialog is all there is.
        for (const auto& child : GetNode().Children())
            if (child.get() != &diskspaceDialog->GetNode()) child->SetActive(false);
        diskspaceDialog->Show([this] { SetEnabled(true); });
        return;
    }
    if (services_.http == nullptr) {
        platform::Log::Error("no HTTP client was given: quitting");
        Quit();
        return;
    }
    StartBackend();
    saveData = core::SaveData(std::string(SaveDataKey));
    saveData.Load();
    globalData = core::SaveRecords::GetGlobalData(saveData);
    RefetchTou();
    SetEnabled(false);
    platform::device::Application::SetTargetFrameRate(platform::device::Application::DefaultFrameRate);
    // The pack's check reads every file its manifest names: it runs on a worker through the
    // start-up delay, and the body goes on when both have ended.
    std::function<void()> ready = platform::WhenAll(2, [this] { StartUpBody(); });
    platform::tween::Tweens::DelayedCall(*this, StartUpDelay, ready);
    platform::ThreadPool::Shared().Submit(
        [this, ready, alive = LifeToken(), root = platform::assets::AssetStore::Shared().Root()] {
            platform::Status checked = core::PackCheck::Check(root);
            platform::MainThread::Post([this, ready, alive, checked = std::move(checked)] {
                if (alive.expired()) return;
                packCheck_ = checked;
                ready();
            });
        });
}

// Without its backend the app still serves brushing and the album: the transfer fails as it
// does without a network, start-up says what is wrong, and the entry chain reads the version
// and terms the pack ships, so the household is never kept at the title.
void MainController::StartBackend() {
    if (!services_.startBackend) return;
    platform::Result<BackendAddress> address = services_.startBackend();
    if (!address) {
        backendProblem_ = address.error();
        platform::Log::Error("the backend did not start, so the app runs offline: " + backendProblem_);
        services_.backendUrl.clear();
        services_.supportUrl.clear();
        if (services_.packDocuments) {
            auto documents = services_.packDocuments();
            if (documents) offlineDocuments_ = std::move(documents).value();
            else platform::Log::Error("the pack's terms documents do not read: " + documents.error());
        }
        return;
    }
    services_.backendUrl = address->backendUrl;
    services_.supportUrl = address->supportUrl;
}

void MainController::ReportFailedSave() {
    if (saveData.LastSaveError().empty()) {
        saveFailureShown_ = false;
        return;
    }
    // Not over a running session, and not before the texts are loaded.
    if (saveFailureShown_ || !catalogue || status == State::GAME || status == State::DISKSPACE || !Enabled() ||
        messageDialog->IsOpen())
        return;
    saveFailureShown_ = true;
    ShowMessage("SaveData", "SaveData_Save_Failed", core::MessageDialog::ButtonModeOk, {},
                core::MessageDialog::ThumbModeCaution);
}

void MainController::RefetchTou() {
    players::TOUManager::Options options{.host = services_.supportUrl,
                                         .appVersion = core::BuildVersionManager::GetVersion()};
    if (services_.termsWaitSeconds > 0) options.timeOut = services_.termsWaitSeconds;
    options.documents = offlineDocuments_;
    touManager = players::TOUManager::Create(*services_.http, std::move(options));
    touManager->InitWithFetch(globalData.agreementVersion);
}

// The terms are compared with the agreement the store holds now: a manager made for another
// agreed version (before a restore or an import) is replaced.
void MainController::RefetchTouForAgreement() {
    if (touManager == nullptr || touManager->_currentTouVersion != globalData.agreementVersion) RefetchTou();
}

void MainController::StartUpBody() {
    // A pack cut short or damaged would fail later in some lookup, in pieces and in English:
    // it is found first, and said once, in the system language.
    if (!packCheck_) {
        ShowDamagedPack(packCheck_.error());
        return;
    }
    // A missing or broken language table or data table is the pack's fault as well (one made
    // without a manifest, or damaged past what the manifest checks): the same message.
    if (platform::Status texts = Util::InitLocalize(); !texts) {
        ShowDamagedPack(texts.error());
        return;
    }
    if (auto* canvas = GetNode().GetComponent<platform::ui::Canvas>()) Util::Init(*canvas);
    platform::Result<core::Catalogue> tables = core::Catalogue::Load();
    if (!tables) {
        ShowDamagedPack(tables.error());
        return;
    }
    catalogue = std::move(tables).value();
    InitScreens();
    newPlayerIndexList.clear();
    const int result = ResetSaveData();
    // The terms download began with the record as the main file held it; after a restore the
    // household's agreement is the backup's.
    RefetchTouForAgreement();

    if (platform::Result<platform::DateTime> now = platform::Clock::Current().LocalNow(); !now) {
        ShowStartUpFailure(now.error());
        return;
    }
    ResetNotification();
    CollectAdviceLabels();
    WireProgress();

    std::function<void()> next = [this] { entryFlow_->ShowLaunch(); };
    if (result == SaveDataRestored) {
        next = [this] {
            ShowMessage("SaveData", "SaveDataRestored", core::MessageDialog::ButtonModeOk,
                        [this] { entryFlow_->ShowLaunch(); });
        };
    } else if (result == SaveDataInitialized) {
        // The restore is promised only when there is a snapshot to restore.
        const bool offered = roster_->OfferCoralAfterReset();
        globalData.rollbackAppLaunchCount = 0;
        Save();
        next = [this, offered] {
            ShowMessage("SaveData", offered ? "SaveDataInitialized_Restore" : "SaveDataInitialized",
                        core::MessageDialog::ButtonModeOk, [this] { entryFlow_->ShowLaunch(); });
        };
    }
    if (!backendProblem_.empty()) {
        ShowMessageDialog({.str = Util::GetReplaceText(Util::GetLocalizeText("Start", "Backend_Start_Error"), "Folder",
                                                       platform::device::Paths::DataRoot().string()),
                           .okAction = next,
                           .thumbMode = std::string(core::MessageDialog::ThumbModeCaution)});
    } else {
        next();
    }
    roster_->CountLaunch();
    restoreButton->Reload();
}

// The household gets the damaged-installation message alone, in the system language: the screens
// behind it were built from that pack and never initialised, so they are put out of sight. What
// is wrong goes to the log.
void MainController::ShowDamagedPack(const std::string& detail) {
    platform::Log::Error(detail);
    for (const auto& child : GetNode().Children())
        if (child.get() != &messageDialog->GetNode()) child->SetActive(false);
    ShowStartUpFailure(core::PackCheck::DamagedMessage(platform::device::Locale::SystemLanguageName()));
}

// A failure that start-up cannot go past: its own text, and the one way on is to quit.
void MainController::ShowStartUpFailure(const std::string& text) {
    platform::Log::Error(text);
    ShowMessageDialog({.str = text,
                       .okAction = [this] { Quit(); },
                       .buttonMode = core::MessageDialog::ButtonModeOk,
                       .thumbMode = std::string(core::MessageDialog::ThumbModeCaution),
                       .okStr = QuitLabel});
}

// The progress rules report to analytics through these hooks.
void MainController::WireProgress() {
    core::ProgressEvents events{
        .costumeAcquired = [](int32_t id) { Analytics::CostumeAcquired(id); },
        .costumeSelected = [](int32_t id) { Analytics::CostumeSelected(id); },
        .titleAcquired = [](int32_t id) { Analytics::TitleAcquired(id); },
        .stampAcquired = [] { Analytics::StampAcquired(); },
        .critterSelected = [](int32_t rosterNumber) { Analytics::CritterSelected(rosterNumber); },
        .playerDataSaved = [] { Analytics::PlayerDataSaved(); },
        .playerDataDeleted = [] { Analytics::PlayerDataDeleted(); },
        .saveDataRestored = [] { Analytics::SaveDataRestored(); },
        .critterReleased = [](int32_t collection) { Analytics::CritterReleased(collection); },
    };
    roster_ = std::make_unique<PlayerRoster>(saveData, globalData, currentPlayerData, *catalogue, newMarks,
                                             static_cast<int32_t>(adviceBorderLabels.size()), events);
    recorder_ = std::make_unique<PlayRecorder>(saveData, globalData, *catalogue, newMarks, events);
}

int MainController::ResetSaveData() {
    saveData = core::SaveData(std::string(SaveDataKey));
    int result = SaveDataUsual;
    // A store that drops a pair (keys without values) loses a player as surely as one that does
    // not decrypt, so it counts as damaged too.
    if (!saveData.LoadWhole()) {
        // The unreadable files may still hold the household (another key or IV, one bad byte,
        // a file this user may not read): they are kept aside before the backup or fresh data
        // is written over them. The main file holds everything since the last backup.
        (void)saveData.SetAsideMain();
        if (saveData.IsWhole(true) && saveData.Restore() && saveData.LoadWhole()) {
            result = SaveDataRestored;
        } else {
            (void)saveData.SetAsideDamaged();
            saveData = core::SaveData(std::string(SaveDataKey));
            result = SaveDataInitialized;
        }
    }
    // Read normalised: a current index naming an empty slot leaves no current player.
    globalData = core::SaveRecords::GetGlobalData(saveData);
    const bool fromSystem = globalData.languageId <= 0;
    const core::LanguageData* language = Util::ResolveLanguageData(globalData.languageId,
                                                                   platform::device::Locale::SystemLanguageName(),
                                                                   [] { return Util::GetISO3Language(); });
    if (language != nullptr) {
        if (fromSystem) {
            globalData.languageId = language->id;
            globalData.regionId = language->regionId;
        }
        Util::SetDefaultLanguageData(*language);
    }
    core::SoundManager::SetMusicLevel(globalData.bgm);
    core::SoundManager::SetEffectsLevel(globalData.se);
    newMarks.Reset();
    // Nothing is collected before the stored answer says yes, whether or not a player exists.
    players::UsageConsent::ApplyCollection(globalData);
    ResetLocalize();
    return result;
}

void MainController::ResetNotification() {
    core::LocalNotificationManager& notifications = core::LocalNotificationManager::Instance();
    notifications.RemoveNotification();
    if (!globalData.notification) return;
    for (const players::BrushingOptions::ReminderTime& time :
         players::BrushingOptions::Scheduled(globalData, notifications.IsGranted()))
        notifications.ReserveNotification(time.hour, time.minute);
}

// Advice labels are "Advice_" + two digits + "-" + the age bands they serve.
void MainController::CollectAdviceLabels() {
    static const std::regex pattern("Advice_[0-9]{2}");
    adviceBorderLabels.clear();
    for (const std::string& label : Util::GetLabelNames("Advice"))
        if (std::regex_search(label, pattern)) adviceBorderLabels.push_back(label);
    adviceMaxId = static_cast<int32_t>(adviceBorderLabels.size()) - 1;
}

void MainController::OnApplicationFocus(bool focused) {
    if (!focused || !catalogue) return;
    ResetNotification();
    if (brushingSetting != nullptr) brushingSetting->UpdateNotification();
}

void MainController::ShowLoading(const std::string& text, std::function<void()> action) {
    loading->Show(text, std::move(action));
}

void MainController::HideLoading(std::function<void()> action) {
    loading->Hide(std::move(action), gameController->GB().LoadingMinSec);
}

// ---- Routes into the flows ----

void MainController::Enter() { entryFlow_->Enter(); }

void MainController::GameStart() { sessionFlow_->GameStart(); }

void MainController::ShowResultSuccess(game::Critter* critter, platform::scene::Node* ball) {
    sessionFlow_->ShowResultSuccess(critter, ball);
}

void MainController::ShowResultFailed(game::Critter* critter) { sessionFlow_->ShowResultFailed(critter); }

void MainController::CheckAcquired() { sessionFlow_->CheckAcquired(); }

void MainController::ShowCostumeAcquired(const core::CostumeData& costume, bool special, int messageId,
                                         std::function<void()> then) {
    sessionFlow_->ShowCostumeAcquired(costume, special, messageId, std::move(then));
}

void MainController::ShowPhotoSelector() { photoFlow_->ShowPhotoSelector(); }

void MainController::ShowCollectionCritters() { collectionFlow_->ShowCollectionCritters(); }

void MainController::HideCollectionCritters() { collectionFlow_->HideCollectionCritters(); }

void MainController::ShowSettings() { settingsFlow_->ShowSettings(); }

void MainController::HideSettings() { settingsFlow_->HideSettings(); }

void MainController::ShowBrushingTips() { settingsFlow_->ShowBrushingTips(); }

void MainController::ShowInformationSetting() { consentFlow_->ShowInformationSetting(); }

void MainController::AddPlayer(int index) { playersFlow_->AddPlayer(index); }

void MainController::DeleteAllDataAndQuit() { playersFlow_->DeleteAllDataAndQuit(); }

void MainController::Quit() { platform::device::Application::Quit(); }

void MainController::ShowMessage(std::string_view document, std::string_view label, int buttonMode,
                                 std::function<void()> okAction, std::string_view thumb,
                                 std::function<void()> cancelAction) {
    ShowMessageDialog({.str = Util::GetLocalizeText(document, label),
                       .okAction = std::move(okAction),
                       .cancelAction = std::move(cancelAction),
                       .buttonMode = buttonMode,
                       .thumbMode = std::string(thumb)});
}

}  // namespace shell
