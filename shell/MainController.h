#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/Catalogue.h"
#include "core/data/GlobalData.h"
#include "core/data/NewMarks.h"
#include "core/data/PlayerData.h"
#include "core/save/SaveData.h"
#include "core/ui/MessageDialog.h"
#include "platform/base/Result.h"
#include "platform/scene/SceneSingleton.h"
#include "shell/PlayRecorder.h"
#include "shell/PlayerRoster.h"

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
class TOUManager;
class Agreement;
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
namespace core {
class Cover;
class DiskspaceDialog;
class Loading;
class Transition;
}  // namespace core
namespace shell {

class Launch;
class Home;
class Advice;
class ResultSuccess;
class RestoreButton;
class CollectionFlow;
class ConsentFlow;
class EntryFlow;
class HomeFlow;
class MigrationFlow;
class PhotoFlow;
class PlayersFlow;
class SessionFlow;
class SettingsFlow;

// The app's one scene-wide controller. It owns the catalogue, the save store with the device and
// current player records, every screen and the flows between them; it alone holds the screen in
// front (status) and takes input off and on, with all input locked while a change animates.
//
// The controller keeps start-up, the data every screen reads (MainController.cpp), the screens
// with the input lock and the Back key (MainControllerScreens.cpp). Each flow is its own class
// that answers its screens (their *Host) and moves between them through completion callbacks:
// EntryFlow (launch, title, the entry chain), ConsentFlow (the usage consent), MigrationFlow (the
// data transfer), HomeFlow (the way home and its music), SessionFlow (a session, its result,
// awards and advice), PhotoFlow (the photo steps), CollectionFlow (the album and the costume
// stage), SettingsFlow (the settings and their panels) and PlayersFlow (new players, restore and
// import). A flow reaches another one through the controller (Entry(), Home(), ...).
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

    // ---- Data loading ----
    // Reads the save store again (a damaged one from its backup, or afresh), with the language and
    // the sound levels it names; answers SaveDataUsual, SaveDataRestored or SaveDataInitialized.
    int ResetSaveData();
    void ResetLocalize();
    void ResetNotification();
    // Starts the terms-of-use downloads again with a fresh manager.
    void RefetchTou();
    // RefetchTou when the manager was made for another agreed version than the store holds.
    void RefetchTouForAgreement();
    void ShowLoading(const std::string& text, std::function<void()> action);
    void HideLoading(std::function<void()> action);
    void Quit();

    // ---- Input lock, messages ----
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void ShowMessageDialog(core::MessageDialog::Message message);
    // A message by document and label, the common form of the chains.
    void ShowMessage(std::string_view document, std::string_view label, int buttonMode,
                     std::function<void()> okAction = {}, std::string_view thumb = {},
                     std::function<void()> cancelAction = {});
    // Answers the Back key (Escape, the mouse's back button) on its release, by the screen in front.
    void OnBackReleased();
    // The quit question of the Back key on the entry screens.
    void AskQuit();

    // ---- The flows ----
    EntryFlow& Entry() { return *entryFlow_; }
    ConsentFlow& Consent() { return *consentFlow_; }
    MigrationFlow& Migration() { return *migrationFlow_; }
    HomeFlow& Home() { return *homeFlow_; }
    SessionFlow& Session() { return *sessionFlow_; }
    PhotoFlow& Photos() { return *photoFlow_; }
    CollectionFlow& Collection() { return *collectionFlow_; }
    SettingsFlow& Settings() { return *settingsFlow_; }
    PlayersFlow& Players() { return *playersFlow_; }

    // ---- Routes of scripted runs, benchmarks and tests into the flows ----
    void Enter();
    void GameStart();
    void ShowResultSuccess(game::Critter* critter, platform::scene::Node* ball);
    void ShowResultFailed(game::Critter* critter);
    void CheckAcquired();
    void ShowCostumeAcquired(const core::CostumeData& costume, bool special, int messageId,
                             std::function<void()> then = {});
    void ShowPhotoSelector();
    void ShowCollectionCritters();
    void HideCollectionCritters();
    void ShowSettings();
    void HideSettings();
    void ShowBrushingTips();
    void ShowInformationSetting();
    void AddPlayer(int index);
    void DeleteAllDataAndQuit();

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
    std::vector<int> newPlayerIndexList;

    // ---- Screens (owned by the scene, built by Create) ----
    core::Cover* cover = nullptr;
    Launch* launch = nullptr;
    core::DiskspaceDialog* diskspaceDialog = nullptr;
    players::Agreement* agreement = nullptr;
    shell::Home* home = nullptr;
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

    // Use Create; public only for the scene's AddComponent.
    explicit MainController(Services services);

protected:
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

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

    std::unique_ptr<EntryFlow> entryFlow_;
    std::unique_ptr<ConsentFlow> consentFlow_;
    std::unique_ptr<MigrationFlow> migrationFlow_;
    std::unique_ptr<HomeFlow> homeFlow_;
    std::unique_ptr<SessionFlow> sessionFlow_;
    std::unique_ptr<PhotoFlow> photoFlow_;
    std::unique_ptr<CollectionFlow> collectionFlow_;
    std::unique_ptr<SettingsFlow> settingsFlow_;
    std::unique_ptr<PlayersFlow> playersFlow_;
};

}  // namespace shell
