#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ui/ApplauseEffects.h"
#include "shell/AwardQueue.h"
#include "core/data/Catalogue.h"
#include "core/data/GlobalData.h"
#include "core/ui/MessageDialog.h"
#include "core/data/NewMarks.h"
#include "shell/PlayRecorder.h"
#include "core/data/PlayerData.h"
#include "shell/PlayerRoster.h"
#include "core/save/SaveData.h"
#include "platform/scene/SceneSingleton.h"
#include "platform/tween/TweenHandle.h"

namespace platform::net {
class HttpClient;
}
namespace platform::ui {
class CanvasGroup;
}
namespace platform::render {
struct PixelBuffer;
}
namespace players {
class SettingsHost;
class TOUManager;
class Agreement;
class AgreementHost;
class InformationSettingHost;
class MigrationHost;
class InformationSetting;
class CritterSelector;
class BirthSetting;
class GenderSetting;
class Settings;
class BrushingSetting;
class Others;
class Document;
class BrushingTips;
class Credits;
class Migration;
}  // namespace players
namespace game {
class Critter;
class GameController;
class SessionHost;
}  // namespace game
namespace collection {
class CollectionCritters;
class CollectionCostumes;
class CostumeAcquired;
class StampAcquired;
class TitleAcquired;
class PhotoSelector;
class PhotoEditor;
class ScreenshotManager;
}  // namespace collection
namespace core { class Loading; }
namespace core { class Transition; }
namespace core { class Cover; }

namespace core {
class DiskspaceDialog;
}  // namespace core
namespace shell {

class Launch;
class Home;
class HomeHost;
class Advice;
class ResultSuccess;
class RestoreButton;
class ControllerSettingsHost;

// The app's one scene-wide controller. It owns the catalogue, the save store with the device and
// current player records, and every screen; it alone changes the screen in front. Screens call it
// back by name from their buttons, and it hides one screen and shows the next through completion
// callbacks, with all input locked while a change animates.
//
// Its operations are many, so they are split by the road they serve: start-up and data access
// (MainController.cpp), the screen chains and the Back key (MainControllerScreens.cpp), launch,
// title and the entry chain (MainControllerEntry.cpp), players and restore
// (MainControllerPlayers.cpp), the session with its results and awards
// (MainControllerSession.cpp), and the settings with their panels (MainControllerSettings.cpp).
class MainController : public platform::scene::SceneSingleton<MainController> {
public:
    // Which screen is in front. The values are stable: analytics and scripted runs name them.
    enum class State : int32_t {
        DISKSPACE = 0,
        LAUNCH = 1,
        TITLE = 2,
        ENTER = 3,
        ENTER_MIGRATION = 4,
        AGREEMENT = 5,
        HOME = 6,
        GAME = 7,
        RESULT_SUCCESS = 8,
        COSTUME_ACQUIRED = 9,
        COSTUME_ACQUIRED_SPECIAL = 10,
        STAMP_ACQUIRED = 11,
        TITLE_ACQUIRED = 12,
        ADVICE = 13,
        PHOTO_SELECTOR = 14,
        PHOTO_EDITOR = 15,
        COSTUME_PHOTO_EDITOR = 16,
        SETTINGS = 17,
        FIRST_BRUSHING_SETTING = 18,
        BRUSHING_SETTING = 19,
        OTHERS = 20,
        BRUSHING_TIPS = 21,
        DOCUMENT = 22,
        CREDITS = 23,
        FIRST_INFORMATION_SETTING = 24,
        INFORMATION_SETTING = 25,
        ADDPLAYER_CRITTER = 26,
        ADDPLAYER_CRITTER_FROM_SETTING = 27,
        ADDPLAYER_BIRTH = 28,
        ADDPLAYER_GENDER = 29,
        COLLECTION_CRITTERS = 30,
        COLLECTION_COSTUMES = 31,
        MIGRATION = 32,
    };
    static constexpr int32_t StateCount = 33;
    static std::string_view StateName(State state);

    static constexpr int SaveDataUsual = 0;
    static constexpr int SaveDataRestored = 1;
    static constexpr int SaveDataInitialized = 2;
    static constexpr std::string_view SaveDataKey = "savedata";
    static constexpr std::string_view GlobalDataKey = "global";
    static constexpr std::string_view PlayerDataKey = "player_";
    static constexpr int PlayerNum = 3;
    static constexpr int32_t MaxDateNum = 999;
    static constexpr int32_t MaxPlayNum = 1000000;
    static constexpr int32_t MaxOneCritterNum = 99;
    // Start-up waits this long after the scene starts before its body runs.
    static constexpr float StartUpDelay = 0.3f;

    // Where the backend and the support site with the terms documents answer.
    struct BackendAddress {
        std::string backendUrl;
        std::string supportUrl;
    };
    // What the host hands the app: the HTTP client and the backend every online service talks to.
    struct Services {
        platform::net::HttpClient* http = nullptr;
        std::string backendUrl;
        // The support site with the terms documents.
        std::string supportUrl;
        // How long the entry chain waits for each terms download; 0 keeps the manager's own.
        float termsWaitSeconds = 0;
        // Starts the backend, once the storage check has passed (an embedded backend writes its
        // database into the data folder), and answers its address; with none the urls above
        // hold. An error is told to the household, and the app goes on offline.
        std::function<platform::Result<BackendAddress>()> startBackend;
        // The pack's own support documents by name ("version.json", "kiyaku.json"), read when
        // the backend cannot start, so that the entry chain still has a version and terms.
        std::function<platform::Result<std::map<std::string, std::string, std::less<>>>()> packDocuments;
    };

    // Builds the controller and every screen (hidden) under the canvas root. The controller runs
    // its start-up when the scene starts it.
    static MainController& Create(platform::scene::Node& canvasRoot, Services services);
    ~MainController() override;

    // ---- Data access (every screen) ----
    // Stores the device record under "global" and writes the save file. A failed write is logged
    // and answers false; the data stays in memory for the next save.
    bool Save();
    core::SaveData& GetSaveData() { return saveData; }
    // The record of a slot; a new default record (index -1) when the slot is empty.
    core::PlayerData GetPlayerData(int index);
    // Stores the record under its slot; it reaches the file with the next Save.
    void SetPlayerData(const core::PlayerData& player);
    bool HasCurrentPlayer() const { return globalData.currentPlayerIndex >= 0 && currentPlayerData.index >= 0; }
    core::PlayerData* CurrentPlayerOrNull() { return HasCurrentPlayer() ? &currentPlayerData : nullptr; }

    // ---- Start-up ----
    int ResetSaveData();
    void ResetLocalize();
    void ResetNotification();
    void ShowLoading(const std::string& text, std::function<void()> action);
    void HideLoading(std::function<void()> action);
    void Quit();
    void FetchIsMigrationCompleted();

    // ---- Input lock, messages ----
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void ShowMessageDialog(core::MessageDialog::Message message);
    // A message by document and label, the common form of the chains.
    void ShowMessage(std::string_view document, std::string_view label, int buttonMode,
                     std::function<void()> okAction = {}, std::string_view thumb = {},
                     std::function<void()> cancelAction = {});
    // Answers the Back key (Escape, the mouse's back button) on its release.
    void OnBackReleased();
    // The quit question of the Back key on the entry screens.
    void AskQuit();

    // ---- Screen chains ----
    void ShowSettings();
    void HideSettings();
    void ShowOthers();
    void HideOthers();
    void ShowDocument(int docType);
    void HideDocument();
    void ShowCredits();
    void HideCredits();
    void ShowBrushingTips();
    void HideBrushingTips();
    void ShowBrushingSetting();
    void HideBrushingSetting();
    void ShowCollectionCritters();
    void HideCollectionCritters();
    void ShowCollectionCostumes();
    void HideCollectionCostumes();
    // Saves the player, closes the curtains and ends the costume preview, then home: the back
    // button's way out, and the way home of a camera that stopped on the stage.
    void CloseCollectionCostumes();
    void CapturePhoto();
    void HidePhotoEditor();
    void RefreshCollectionCostumes(const core::CostumeData& costume);
    void ChangeCostume(const core::CostumeData& costume);
    void ResetTitleIcons();
    void SetNotificationAnalytics();
    void SaveScreenshot(const platform::render::PixelBuffer& picture, std::function<void(bool)> callback);

    // ---- Launch, title and the entry chain ----
    void ShowLaunch();
    void HideLaunch();
    void ShowTitle();
    void BackToTitle(bool playSe);
    void Enter();
    void EnterMigration();
    void CheckForceUpdateCompleted();
    void CheckTouCompleted();
    void CheckMigrationCompleted();
    void CheckAgreement();
    void ShowAgreement();
    void HideAgreement();
    void CheckInformationSetting();
    void ShowInformationSetting();
    void HideInformationSetting();
    void ShowMigration();
    void HideMigration();
    void Entered();
    void ConfigureAnalytics();
    void CheckIsDoneChangeMyCritterTips(std::function<void()> action);
    void MoveToStore();
    void MoveToSupport();
    // Starts the terms-of-use downloads again with a fresh manager.
    void RefetchTou();
    // RefetchTou when the manager was made for another agreed version than the store holds.
    void RefetchTouForAgreement();

    // ---- Players, snapshots and restore ----
    void AddPlayer(int index);
    void ShowCritterSelector(bool reset, bool fromSetting);
    void HideCritterSelector(bool ok);
    void ShowBirthSetting();
    void HideBirthSetting(bool ok);
    void ShowGenderSetting();
    void HideGenderSetting(bool ok);
    void SetCurrentPlayer(const core::PlayerData& player);
    void DeletePlayerData(const core::PlayerData& player);
    platform::Status SaveForRollback(std::string_view prefix);
    bool Rollback(std::string_view prefix);
    platform::Status MigrateSaveData(std::string_view encryptedData);
    void MigrationToTitle();
    void DeleteAllDataAndQuit();
    void CrashDataAndQuit();
    void CrashBackUpDataAndQuit();

    // ---- Awards, advice and the way home ----
    void CheckAcquired();
    void ShowTitleAcquired(const core::TitleData& title);
    void HideTitleAcquired();
    void ShowStampAcquired(const core::StampData& stamp);
    void HideStampAcquired();
    // `then` runs when a special award closes (in place of only turning input on).
    void ShowCostumeAcquired(const core::CostumeData& costume, bool special, int messageId,
                             std::function<void()> then = {});
    void HideCostumeAcquired();
    void Applause(bool withCracker);
    void ShowAdvice();
    void HideAdvice();
    int GetAdviceIndex(bool birthHide, int playNum, int age);
    void FirstAdvice();
    void BackToHome();
    void ShowHome();
    // The birthday greeting and its present when they are due, then `then` (also when not).
    void CheckBirthDay(std::function<void()> then);
    // The new-collection message when it is due, then `then` (also when it is not).
    void CheckIsDoneCritterNewGenerationSnagMessage(std::function<void()> then = {});
    // Starts the home music of the player (none: the first home music).
    void PlayHomeBgm(const core::PlayerData* player);
    // Decodes that music on a worker ahead of PlayHomeBgm (while the title waits, or a transition
    // covers the screen), so that starting it costs its frame nothing.
    void PrefetchHomeBgm(const core::PlayerData* player);

    // ---- Session hand-off and results ----
    // What remains of the break after the last recorded session, in seconds; zero or less when a
    // session may start.
    double GetIntervalTimeSpan();
    void GameStart();
    void GameOver();
    void ShowResultSuccess(game::Critter* critter, platform::scene::Node* ball);
    void ShowResultFailed(game::Critter* critter);
    void HideResultSuccess();
    void ShowPhotoSelector();
    void StandbyPhotoSelector(std::function<void()> action);
    void HidePhotoSelector(bool ok);

    // ---- Lookups and new marks (on the current player's slot) ----
    const core::Catalogue& GetCatalogue() const { return *catalogue; }
    const core::CritterData* GetCritterData(int critterId) const { return catalogue->GetCritterData(critterId); }
    const core::CostumeData* GetCostumeData(int costumeId) const { return catalogue->GetCostumeData(costumeId); }
    const core::RegionData* GetRegionData() const { return catalogue->GetRegionData(globalData.regionId); }
    core::NewMarks& Marks() { return newMarks; }
    int CurrentSlot() const { return currentPlayerData.index; }
    int GetNewCritterNum() const;
    int GetNewCostumeNum() const;

    // ---- Data (public fields, read by every screen) ----
    std::optional<core::Catalogue> catalogue;
    core::GlobalData globalData;
    core::PlayerData currentPlayerData;
    core::SaveData saveData{std::string(SaveDataKey)};
    core::NewMarks newMarks;
    std::shared_ptr<players::TOUManager> touManager;
    State status = State::LAUNCH;
    State prevStatus = State::LAUNCH;
    State enterStatus = State::ENTER;
    std::vector<std::string> adviceBorderLabels;
    int32_t adviceMaxId = 0;
    std::map<int, std::string> homeBgmTable;
    std::string homeBgmKey;
    std::shared_ptr<const void> homeBgmAhead_;
    std::vector<int> newPlayerIndexList;
    // Starts the home music 2 s after the title jingle; killed when a session, the album or the
    // costume screen opens.
    platform::tween::TweenHandle launchBgmTween;

    // ---- Screens (owned by the scene, built by Create) ----
    core::Cover* cover = nullptr;
    Launch* launch = nullptr;
    core::DiskspaceDialog* diskspaceDialog = nullptr;
    players::Agreement* agreement = nullptr;
    Home* home = nullptr;
    players::Settings* settings = nullptr;
    players::BrushingSetting* brushingSetting = nullptr;
    players::Others* others = nullptr;
    players::Document* document = nullptr;
    players::BrushingTips* brushingTips = nullptr;
    players::Credits* credits = nullptr;
    players::InformationSetting* informationSetting = nullptr;
    players::CritterSelector* critterSelector = nullptr;
    players::BirthSetting* birthSetting = nullptr;
    players::GenderSetting* genderSetting = nullptr;
    collection::CollectionCritters* collectionCritters = nullptr;
    collection::CollectionCostumes* collectionCostumes = nullptr;
    Advice* advice = nullptr;
    collection::PhotoSelector* photoSelector = nullptr;
    collection::PhotoEditor* photoEditor = nullptr;
    ResultSuccess* resultSuccess = nullptr;
    collection::CostumeAcquired* costumeAcquired = nullptr;
    collection::StampAcquired* stampAcquired = nullptr;
    collection::TitleAcquired* titleAcquired = nullptr;
    core::MessageDialog* messageDialog = nullptr;
    players::Migration* migration = nullptr;
    core::Loading* loading = nullptr;
    core::Transition* transition = nullptr;
    game::GameController* gameController = nullptr;
    RestoreButton* restoreButton = nullptr;
    collection::ScreenshotManager* screenshotManager = nullptr;

    const Services& services() const { return services_; }
    PlayerRoster& Roster() { return *roster_; }
    PlayRecorder& Recorder() { return *recorder_; }

protected:
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

private:
public:
    // Use Create; public only for the scene's AddComponent.
    explicit MainController(Services services);

private:

    void BuildScreens(platform::scene::Node& canvasRoot);
    void InitScreens();
    void StartUpBody();
    // Starts the backend through the host; a failure leaves the urls empty and is kept for the
    // start-up's message.
    void StartBackend();
    // A save that did not reach the disk is told once, when the screen in front takes input.
    void ReportFailedSave();
    void ShowStartUpFailure(const std::string& text);
    void ShowDamagedPack(const std::string& detail);
    void CollectAdviceLabels();
    void WireProgress();

    Services services_;
    platform::ui::CanvasGroup* inputGroup_ = nullptr;
    // Input was turned on while the wipe still uncovered the screen: it comes on when the wipe ends.
    bool inputAfterWipe_ = false;
    std::unique_ptr<PlayerRoster> roster_;
    std::unique_ptr<PlayRecorder> recorder_;
    // The asset pack's check, made on a worker through the start-up delay; the start-up body
    // runs once it is here.
    platform::Status packCheck_;
    // Why the backend could not start (empty when it did).
    std::string backendProblem_;
    // The pack's documents the terms manager reads while the backend is down (empty otherwise).
    std::map<std::string, std::string, std::less<>> offlineDocuments_;
    // The last failed save was told; cleared by the next save that reaches the disk.
    bool saveFailureShown_ = false;

    // home road
    // The home screen's link to the controller, made on first use.
    HomeHost& HomeLink();
    std::shared_ptr<HomeHost> homeHost_;

    // photo road
    // Gives the photo screens and the gallery their dialogs, records and controller steps.
    void WirePhotoScreens();

    // players road
    // Gives the new-player steps and the restore button their controller steps.
    void WirePlayerScreens();
    // The screens showing the current player's things start again from the one now current.
    void ResetPlayerScreens();
    // The partner selector's way back: the settings again.
    void ReturnToSettings(bool reset);
    // After a restore: the settings close and the title follows with the data reloaded.
    void HideSettingsToTitle();
    platform::tween::TweenHandle developerQuit_;
    // entry road
    // The entry screens' links to the controller, made on first use.
    players::AgreementHost& AgreementLink();
    players::InformationSettingHost& InformationSettingLink();
    players::MigrationHost& MigrationLink();
    // Points the transfer client at the backend and this app's save store.
    void InitMigrationService();
    void ShowTouFetchFailed(std::string_view document, std::string_view label);
    std::shared_ptr<players::AgreementHost> agreementHost_;
    std::shared_ptr<players::InformationSettingHost> informationSettingHost_;
    std::shared_ptr<players::MigrationHost> migrationHost_;
    // session road
    // The brushing session's link to the controller (core/MainControllerSession.cpp); the
    // session takes it through the factory BuildScreens registers.
    std::unique_ptr<game::SessionHost> MakeSessionHost();
    // Gives the result, award and advice dialogs their OK and the advice its partner.
    void WireSessionScreens();
    // The steps of GameStart and GameOver.
    void StartSessionCamera();
    void StartSession(bool granted);
    void BeginSession();
    void TurnGameOverCover();
    // Records the session's end: once per session, false for any later result of the same one.
    bool RecordResult(const core::CritterData* critter, bool snag);
    // The applause and party crackers of the awards, made on first use.
    std::unique_ptr<core::ApplauseEffects> applause_;
    // What the open special award goes on with when it closes (none: input on).
    std::function<void()> afterSpecialCostume_;
    // settings road
    friend class ControllerSettingsHost;
    // The settings screens' link to the controller, made on first use.
    players::SettingsHost& SettingsLink();
    std::shared_ptr<players::SettingsHost> settingsHost_;
    // A document opened from the agreement hides it first and shows it again when it closes.
    void HideAgreementForDocument(std::function<void()> then);
    void ShowAgreementAfterDocument(std::function<void()> then);
    // The settings menu's restore button.
    void ResetRestoreButton();
    void ShowRestoreButton();
    // collection road
    // Gives the album and the costume screen their records, dialogs and controller steps.
    void WireCollectionScreens();
    // Where the album opens: at the latest catch, or where the player left it.
    void ResetCollectionCritters();
    // The player slot the album was last placed for (-1: none yet).
    int albumPlayerIndex_ = -1;
    void HideRestoreButton();
};

}  // namespace shell
