// A brushing session and what follows it: the break between sessions, the start through the
// transition and the camera, time-up, the result with its one record, the award queue with its
// fanfares and applause, and the advice before the first-time prompts and the photo steps.
#include <algorithm>

#include "collection/CostumeAcquired.h"
#include "collection/ScreenshotManager.h"
#include "collection/StampAcquired.h"
#include "collection/TitleAcquired.h"
#include "shell/Advice.h"
#include "shell/AdviceChooser.h"
#include "core/ui/ApplauseEffects.h"
#include "core/services/CameraPermission.h"
#include "core/ui/Cover.h"
#include "core/save/PackCheck.h"
#include "shell/Home.h"
#include "shell/MainController.h"
#include "core/data/ResultRules.h"
#include "shell/ResultSuccess.h"
#include "core/services/SoundManager.h"
#include "core/ui/Transition.h"
#include "core/data/Util.h"
#include "core/ui/UtilScreen.h"
#include "core/text/UtilText.h"
#include "detection/CameraPermissionFlow.h"
#include "game/Critter.h"
#include "game/GameController.h"
#include "game/RatioTracker.h"
#include "game/SessionHost.h"
#include "platform/base/DateTime.h"
#include "platform/base/Log.h"
#include "platform/scene/Node.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/DeveloperSettings.h"

namespace shell {
namespace {

using Analytics = core::AnalyticsEventManager;

// The session's questions answered by the controller, and the camera permission's dialogs.
class ControllerSessionHost final : public game::SessionHost, public BrushDetection::PermissionHost {
public:
    // One object plays both roles, the session's host and the camera permission's host, and holds
    // no state beyond a reference to the controller. The controller must therefore outlive every
    // host made for it.
    explicit ControllerSessionHost(MainController& controller) : c_(controller) {}

    const core::Catalogue& GetCatalogue() const override { return c_.GetCatalogue(); }
    // Hands out the controller's working copy itself. The session's changes show there at once,
    // but they reach the save only through SavePlayer.
    core::PlayerData& CurrentPlayer() override { return c_.currentPlayerData; }
    // The working copy is put back with SetPlayerData before Save, since saving alone would leave
    // out changes made to currentPlayerData. The same pair of calls appears wherever this file
    // changes the player. Save's result is not looked at here.
    void SavePlayer() override {
        c_.SetPlayerData(c_.currentPlayerData);
        (void)c_.Save();
    }
    void SetEnabled(bool enabled) override { c_.SetEnabled(enabled); }
    void ShowMessage(std::string_view document, std::string_view label, int buttonMode, std::function<void()> okAction,
                     std::function<void()> cancelAction) override {
        // The empty braces fill a callback slot between OK and cancel. Leaving them out would put
        // the cancel action into the wrong slot.
        c_.ShowMessage(document, label, buttonMode, std::move(okAction), {}, std::move(cancelAction));
    }
    void ShowMessageText(std::string text, int buttonMode, std::string thumb, std::function<void()> okAction) override {
        c_.ShowMessageDialog(
            {.str = std::move(text), .okAction = std::move(okAction), .buttonMode = buttonMode, .thumbMode = std::move(thumb)});
    }
    std::string GetLocalizeText(std::string_view document, std::string_view label) override {
        return Util::GetLocalizeText(document, label);
    }
    void GameOver() override { c_.GameOver(); }
    void ShowResultSuccess(game::Critter* boss, platform::scene::Node* ball) override { c_.ShowResultSuccess(boss, ball); }
    void ShowResultFailed(game::Critter* boss) override { c_.ShowResultFailed(boss); }
    void BackToHome() override { c_.BackToHome(); }
    // The text comes from PackCheck by language and not from GetLocalizeText, which the other
    // messages use. The follow-up runs as the OK action, so nothing goes on until the dialog is
    // answered.
    void ShowFilesDamaged(std::function<void()> then) override {
        c_.ShowMessageDialog({.str = core::PackCheck::DamagedMessage(Util::defaultLanguageData.language),
                              .okAction = std::move(then),
                              .thumbMode = std::string(core::MessageDialog::ThumbModeCaution)});
    }
    // The costume is recorded before it is shown, and the collection screen is refreshed last.
    // Passing true makes it a special award, so closing it returns to the running session instead
    // of going on to the award queue. Without a current player nothing is recorded or shown.
    void GoodBrushCostumeAcquired(const core::CostumeData& costume) override {
        if (!c_.HasCurrentPlayer()) return;
        c_.Recorder().AddNewCostume(c_.currentPlayerData, costume);
        c_.ShowCostumeAcquired(costume, true, core::CostumeData::LabelIdDefault);
        c_.RefreshCollectionCostumes(costume);
    }
    // Returns this same object, so the pointer is good only while the host lives and must not be
    // deleted by whoever receives it.
    BrushDetection::PermissionHost* CameraPermissions() override { return this; }

    // A copy of the developer settings at the time of the call. Later changes to them are seen
    // only by calling again.
    game::SessionSwitches Switches() const override {
        const core::DeveloperSettings& developer = core::DeveloperSettings::Instance();
        return {.boss = developer.IsBossActive(),
                .soon = developer.IsSoon(),
                .showRatio = developer.ShowRatioActive(),
                .tapBrushing = developer.TapBrushingActive(),
                .noFaceTracking = developer.NoFaceTrackingActive(),
                .forceRatio = developer.ForceRatio(),
                .forceCritterId = developer.ForceCritterId()};
    }
    void SetScreenName(std::string_view name) override { Analytics::SetScreenName(std::string(name)); }
    void ReportPlayMin(int32_t minutes) override { Analytics::PlayMin(minutes); }
    void ReportGameEscaped() override { Analytics::GameEscaped(); }
    void ReportGameOver(const game::RatioTracker& clean, const game::RatioTracker& bossBeat,
                        const game::RatioTracker& snag) override {
        Analytics::GameOver();
        Analytics::CleanRatio(clean.value, clean.min, clean.max);
        Analytics::BossBeatRatio(bossBeat.value, bossBeat.min, bossBeat.max);
        Analytics::SnagRatio(snag.value, snag.min, snag.max);
    }

    // ---- The camera permission ----
    bool IsGranted() override { return core::CameraPermission::Instance().IsGranted(); }
    bool ShouldShowRequestPermissionRationale() override {
        return core::CameraPermission::Instance().ShouldShowRequestPermissionRationale();
    }
    void RequestPermission() override { core::CameraPermission::Instance().RequestPermission(); }
    void OpenSettings() override { core::CameraPermission::Instance().OpenSettings(); }
    void ShowMessageDialog(Dialog dialog) override {
        c_.ShowMessageDialog({.str = std::move(dialog.text),
                              .okAction = std::move(dialog.onOk),
                              .cancelAction = std::move(dialog.onCancel),
                              .buttonMode = dialog.buttonMode,
                              .thumbMode = std::move(dialog.thumbnail),
                              .okStr = std::move(dialog.okLabel),
                              .cancelStr = std::move(dialog.cancelLabel)});
    }
    bool IsFirstCameraPermissionRequested() override { return c_.globalData.isFirstCameraPermissionRequested; }
    // The flag belongs to globalData and so counts for the whole app, not for one player. That is
    // why Save is enough here, without SetPlayerData.
    void SetFirstCameraPermissionRequested(bool requested) override {
        c_.globalData.isFirstCameraPermissionRequested = requested;
        (void)c_.Save();
    }
    // The permission host's version of the lookup takes strings where the session host's takes
    // string views. Each base declares its own signature, so both overrides have to stay.
    std::string GetLocalizeText(const std::string& document, const std::string& label) override {
        return Util::GetLocalizeText(document, label);
    }

private:
    MainController& c_;
};

}  // namespace

// Each call makes a new host that the caller owns. All of them work on the same controller, so
// they share its player and settings.
std::unique_ptr<game::SessionHost> MainController::MakeSessionHost() {
    return std::make_unique<ControllerSessionHost>(*this);
}

// Needs the screens to be built, since it writes into them. The OK buttons reach the controller's
// Hide methods through these callbacks, and each callback keeps the controller's address.
void MainController::WireSessionScreens() {
    resultSuccess->host.hideResultSuccess = [this] { HideResultSuccess(); };
    costumeAcquired->host.hideCostumeAcquired = [this] { HideCostumeAcquired(); };
    stampAcquired->host.hideStampAcquired = [this] { HideStampAcquired(); };
    titleAcquired->host.hideTitleAcquired = [this] { HideTitleAcquired(); };
    advice->host = {.hideAdvice = [this] { HideAdvice(); },
                    .partnerRosterNumber = [this] {
                        // Looked up each time the advice asks, so it follows a change of player or
                        // partner. No current player, or an id without critter data, gives 0.
                        const core::CritterData* partner = HasCurrentPlayer() ? GetCritterData(currentPlayerData.critterId) : nullptr;
                        return partner != nullptr ? partner->rosterNumber : 0;
                    }};
}

// ---- The session ----

double MainController::GetIntervalTimeSpan() {
    if (!HasCurrentPlayer()) return 0.0;
    // Both sides become double before the division, which keeps fractions: an interval of half
    // TicksPerSecond gives 0.5, where whole numbers would give 0. The result is in seconds.
    return static_cast<double>(Recorder().GetIntervalTicks(currentPlayerData)) /
           static_cast<double>(platform::DateTime::TicksPerSecond);
}

// Starts a chain in which each step runs from the callback of the one before: home's buttons go,
// the transition covers the screen, the game stands by, camera and permission are settled, and
// BeginSession uncovers. Input is shut here and opened for play only in BeginSession, so a step
// that never called back would leave the app locked.
void MainController::GameStart() {
    SetEnabled(false);
    status = State::GAME;
    Recorder().SessionStarted();
    home->HideUI(
        [this] {
            transition->Reset(core::Transition::ColorIndexGame);
            transition->Show([this] {
                launchBgmTween.Kill();
                gameController->GameStandby([this] { StartSessionCamera(); });
            });
        },
        false, true);
}

// The camera and the gallery permission, which decides whether the session takes photos.
void MainController::StartSessionCamera() {
    // With the gallery already open to the app, the camera is left running and the answer of
    // CameraRollActive is ignored: the session starts as granted.
    if (screenshotManager->IsGranted()) {
        screenshotManager->CameraRollActive([this](bool) { StartSession(true); }, false);
        return;
    }
    // The camera is stopped before the permission is asked for. Both ways below start it again
    // before StartSession, so the session does not begin with the camera off.
    gameController->CameraStop([this] {
        // A player who has photos switched off is not asked at all. Passing true here only skips
        // the refusal message; the photo setting stays false.
        if (!currentPlayerData.photo) {
            gameController->CameraStart([this] { StartSession(true); }, false);
            return;
        }
        screenshotManager->CameraRollActive(
            [this](bool granted) { gameController->CameraStart([this, granted] { StartSession(granted); }, false); },
            false);
    });
}

// The argument says whether there is a refusal to report, not whether photos will be taken, since
// a player with photos off also arrives with true.
void MainController::StartSession(bool granted) {
    SetEnabled(false);
    if (granted) {
        BeginSession();
        return;
    }
    // A refusal is stored as the player's own setting. At the next start StartSessionCamera finds
    // photo false and neither asks nor shows this message again, until photo is set to true
    // elsewhere.
    currentPlayerData.photo = false;
    SetPlayerData(currentPlayerData);
    (void)Save();
    ShowMessage("Play", "Photo_Access_NG_2", core::MessageDialog::ButtonModeOk, [this] { BeginSession(); });
}

// Home goes away behind the transition, and the session begins.
void MainController::BeginSession() {
    // Home goes while the transition still covers the screen, so its disappearance is not seen.
    // Only when the transition has finished hiding does play start and input open.
    home->Hide({}, true);
    transition->Hide([this] {
        gameController->GameStart();
        SetEnabled(true);
    });
}

// Input stays shut from here through the closing, turning and opening of the cover; on the success
// path ShowResultSuccess opens it again. Status is left at GAME, which RecordResult later relies
// on.
void MainController::GameOver() {
    SetEnabled(false);
    Analytics::SetScreenName("GameOver");
    gameController->HideCostume();
    cover->Close([this] { TurnGameOverCover(); }, 0.5f);
}

// The closed cover turns over the session's landscape and opens on the capture ball.
void MainController::TurnGameOverCover() {
    // Runs as the callback of the closing cover, so the landscape is swapped in out of sight. The
    // game controller's own GameOver waits until the cover has opened, and the result cannot come
    // before that.
    gameController->SetLandscapeActive(true);
    cover->Rotate(
        -180.0f,
        [this] {
            gameController->HideLandTop(0.3f);
            cover->Open([this] { gameController->GameOver(); }, 0.6f);
        },
        0.5f);
}

// Tells the recorder about a catch by comparing status with RESULT_SUCCESS, so a caller reporting
// a catch must set status first. False means that no record was made, and both callers then stop
// without showing a result. The player and the critter may both be null.
bool MainController::RecordResult(const core::CritterData* critter, bool snag) {
    return Recorder().RecordSessionEnd(CurrentPlayerOrNull(), critter, snag, status == State::RESULT_SUCCESS).has_value();
}

void MainController::ShowResultSuccess(game::Critter* critter, platform::scene::Node* ball) {
    // A missing critter and a critter without data both end up as a null row, so one test covers
    // the two.
    const core::CritterData* row = critter != nullptr ? critter->GetCritterData() : nullptr;
    if (row == nullptr) {
        // A catch needs its creature; without one the session ends as one without a boss.
        platform::Log::Error("MainController: a catch without its creature");
        ShowResultFailed(nullptr);
        return;
    }
    // Status changes before the recording because RecordResult reads it. If the record is refused,
    // the old state is put back, or Back would try to close a result that never opened.
    const State before = status;
    status = State::RESULT_SUCCESS;
    if (!RecordResult(row, true)) {
        status = before;
        return;
    }
    Analytics::CaptureSuccess();
    Analytics::SetScreenName("CaptureSuccess");
    core::SoundManager::Play(core::ResultRules::ApplauseSound(row->rarity));
    resultSuccess->Reset(*row, critter->GetSprites());
    // The ball is switched off only once the result screen is up, so it does not vanish in view of
    // the player. The lambda keeps its bare pointer, so the node has to live until then.
    resultSuccess->Show([this, ball] {
        if (ball != nullptr) ball->SetActive(false);
        SetEnabled(true);
    });
}

// Status is not changed here, because a message dialog is not a state and handles Back itself. A
// null critter means that no boss appeared; that end is recorded as well, with its own message.
void MainController::ShowResultFailed(game::Critter* critter) {
    const core::CritterData* row = critter != nullptr ? critter->GetCritterData() : nullptr;
    // A refused record ends the matter: no message appears and the award queue is not started a
    // second time.
    if (!RecordResult(row, false)) return;
    if (row == nullptr) {
        Analytics::BossDidNotAppear();
        Analytics::SetScreenName("BossDidNotAppear");
        ShowMessage("Play", "Hidden_Critter", core::MessageDialog::ButtonModeOk, [this] { CheckAcquired(); });
        return;
    }
    Analytics::CaptureFailed();
    Analytics::SetScreenName("CaptureFailed");
    core::SoundManager::Jingle("Jingle_Failed");
    // The jingle is the dialog's sound.
    ShowMessageDialog({.str = Util::GetReplaceText(Util::GetLocalizeText("Play", "Get_Critter_Failed"), "BossCritter",
                                                   Util::GetCritterName(*row)),
                       .okAction = [this] { CheckAcquired(); },
                       .buttonMode = core::MessageDialog::ButtonModeOk,
                       .thumbMode = core::ResultRules::FailedThumb(currentPlayerData.titleList),
                       .playSe = false});
}

// Status stays at RESULT_SUCCESS while the awards follow. Each award notes it and puts it back on
// closing.
void MainController::HideResultSuccess() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    resultSuccess->Hide([this] { CheckAcquired(); });
}

// ---- The award queue ----

void MainController::CheckAcquired() {
    // Takes one award per call, and closing that award calls this method again, so the queue runs
    // through callbacks and not in a loop. With a title and then a stamp waiting, the calls go:
    // title shown, title hidden, stamp shown, stamp hidden, Done, advice. The item lives only
    // during this call, and the callbacks of the Show methods do not capture it.
    const AwardQueue::Item item = Recorder().Queue().TakeNext(CurrentPlayerOrNull());
    switch (item.kind) {
        case AwardQueue::Kind::Title: ShowTitleAcquired(item.title); return;
        case AwardQueue::Kind::Costume: ShowCostumeAcquired(item.costume, false, item.labelId); return;
        case AwardQueue::Kind::CollectionComplete:
            // The player is stored before the message opens and not on OK, so the save does not
            // depend on the dialog being answered.
            SetPlayerData(currentPlayerData);
            (void)Save();
            ShowMessage("Play", "CritterComplete", core::MessageDialog::ButtonModeOk, [this] { CheckAcquired(); });
            return;
        case AwardQueue::Kind::Stamp: ShowStampAcquired(item.stamp); return;
        case AwardQueue::Kind::Done: ShowAdvice(); return;
    }
}

void MainController::ShowTitleAcquired(const core::TitleData& title) {
    SetEnabled(false);
    // One slot is enough because awards follow each other and do not stack. After a catch, status
    // goes from RESULT_SUCCESS to TITLE_ACQUIRED and back before the next award notes it again.
    prevStatus = status;
    status = State::TITLE_ACQUIRED;
    Analytics::SetScreenName("TitleAcquired");
    titleAcquired->Reset(title);
    core::SoundManager::Jingle(core::ResultRules::FanfareJingle("Jingle_Fanfare02", title.collectionId));
    // Titles are the only award that passes true and gets the cracker; stamps and costumes pass
    // false.
    Applause(true);
    titleAcquired->Show([this] { SetEnabled(true); });
}

void MainController::HideTitleAcquired() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // Put back before the next award can open, since that award copies status into prevStatus.
    // Left at TITLE_ACQUIRED, it would be taken for the state to return to.
    status = prevStatus;
    ResetTitleIcons();
    titleAcquired->Hide([this] { CheckAcquired(); });
}

// Follows the same steps as a title: note the state, fill the screen, play the sounds, and open
// input only when the screen is up.
void MainController::ShowStampAcquired(const core::StampData& stamp) {
    SetEnabled(false);
    prevStatus = status;
    status = State::STAMP_ACQUIRED;
    Analytics::SetScreenName("StampAcquired");
    stampAcquired->Reset(stamp);
    core::SoundManager::Jingle(core::ResultRules::FanfareJingle("Jingle_Fanfare01", stamp.collectionId));
    Applause(false);
    stampAcquired->Show([this] { SetEnabled(true); });
}

void MainController::HideStampAcquired() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    status = prevStatus;
    stampAcquired->Hide([this] { CheckAcquired(); });
}

void MainController::ShowCostumeAcquired(const core::CostumeData& costume, bool special, int messageId,
                                         std::function<void()> then) {
    SetEnabled(false);
    // The follow-up is kept only for special awards; a normal one always goes on to the queue. A
    // special award without a follow-up leaves an earlier one in place, so opening it over another
    // does not lose what the first was to do.
    if (special && then) afterSpecialCostume_ = std::move(then);
    // A special award over another one returns where the first came from.
    if (status != State::COSTUME_ACQUIRED_SPECIAL) prevStatus = status;
    // The two states look alike on screen but close differently, and HideCostumeAcquired tells
    // them apart by this value alone.
    status = special ? State::COSTUME_ACQUIRED_SPECIAL : State::COSTUME_ACQUIRED;
    if (!special) Analytics::SetScreenName("CostumeAcquired");
    costumeAcquired->Reset(costume, messageId);
    core::SoundManager::Jingle(core::ResultRules::FanfareJingle("Jingle_Fanfare01", costume.collectionId));
    Applause(false);
    costumeAcquired->Show([this] { SetEnabled(true); });
}

void MainController::HideCostumeAcquired() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // Has to be read before the next line overwrites status, or every award would count as a
    // normal one.
    const bool special = status == State::COSTUME_ACQUIRED_SPECIAL;
    status = prevStatus;
    // Back on home, its marks for new items are brought up to date, since the award may have
    // changed them.
    if (status == State::HOME) home->UpdateButtonsNew();
    std::function<void()> then = special ? std::move(afterSpecialCostume_) : nullptr;
    // A moved-from function is left in an unspecified state, so the member is emptied explicitly.
    // With the follow-up held by the lambda, it runs once and may itself open another special
    // award with its own follow-up.
    afterSpecialCostume_ = nullptr;
    costumeAcquired->Hide([this, special, then = std::move(then)] {
        // A normal award goes on with the queue, and a special one runs its follow-up, which then
        // has to open input itself. Only a special award with nothing to follow opens input here.
        if (!special) CheckAcquired();
        else if (then) then();
        else SetEnabled(true);
    });
}

void MainController::Applause(bool withCracker) {
    // The effects are made at the first applause and reused afterwards.
    if (!applause_) applause_ = std::make_unique<core::ApplauseEffects>(GetNode());
    applause_->Play(withCracker);
}

// ---- Advice and the first-time prompts ----

int MainController::GetAdviceIndex(bool birthHide, int playNum, int age) {
    // -1 stands for no advice, and ShowAdvice passes over it.
    if (!HasCurrentPlayer()) return -1;
    return AdviceChooser(adviceBorderLabels).GetAdviceIndex(currentPlayerData, birthHide, playNum, age);
}

void MainController::ShowAdvice() {
    const int index = HasCurrentPlayer() ? GetAdviceIndex(currentPlayerData.birthHide, currentPlayerData.playNum,
                                                          Util::GetAge(currentPlayerData))
                                         : -1;
    // The index is used on adviceBorderLabels below, so it is checked at both ends. With five
    // labels 0 to 4 are shown, while -1 or 5 goes straight on to the first-time prompts.
    if (index < 0 || static_cast<size_t>(index) >= adviceBorderLabels.size()) {
        FirstAdvice();
        return;
    }
    SetEnabled(false);
    // Unlike the awards, advice keeps no previous state to return to: the way leads on to the
    // prompts and the photos.
    status = State::ADVICE;
    Analytics::SetScreenName("Advice");
    // Marked and saved before the advice opens, so it counts as shown even if the app is closed
    // while it is up.
    AdviceChooser::MarkShown(currentPlayerData, index);
    SetPlayerData(currentPlayerData);
    (void)Save();
    advice->Show(adviceBorderLabels[static_cast<size_t>(index)], [this] { SetEnabled(true); });
}

void MainController::HideAdvice() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    advice->Hide([this] { FirstAdvice(); });
}

void MainController::FirstAdvice() {
    // The OK button calls FirstAdvice again to reach the remaining prompts. This ends only because
    // taking the notice uses it up; if it kept answering true, the same message would come back
    // each time.
    if (HasCurrentPlayer() && Recorder().TakeBrushTimeNotice(currentPlayerData)) {
        Analytics::SetScreenName("BrushTimeAttention");
        ShowMessage("Play", "BrushTimeAttention", core::MessageDialog::ButtonModeOk, [this] { FirstAdvice(); });
        return;
    }
    if (globalData.firstPlay) {
        // Cleared and saved before the prompt opens, so the offer is made once, even if the app
        // closes before an answer.
        globalData.firstPlay = false;
        (void)Save();
        // With reminders already on there is nothing to offer, and the way goes on to the photos.
        if (!globalData.notification) {
            // OK opens the brushing setting, where reminders can follow. Cancel reports the
            // choice, shows one more message and then goes on to the photos.
            Analytics::SetScreenName("PushAttention");
            ShowMessage(
                "Play", "Push_Attention", core::MessageDialog::ButtonModeOkCancel, [this] { ShowBrushingSetting(); }, {},
                [this] {
                    SetNotificationAnalytics();
                    ShowMessage("Play", "Push_Attention_03", core::MessageDialog::ButtonModeOk, [this] { ShowPhotoSelector(); });
                });
            // Without this return the photo selector would open beneath the question.
            return;
        }
    }
    // Reached directly on every later play, and on the first one if reminders are already on.
    ShowPhotoSelector();
}

}  // namespace shell
