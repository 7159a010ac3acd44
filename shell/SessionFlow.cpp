// A brushing session and what follows it: the break between sessions, the start through the
// transition and the camera, time-up, the result with its one record, the award queue with its
// fanfares and applause, and the advice before the first-time prompts and the photo steps.
#include "shell/SessionFlow.h"

#include <algorithm>

#include "collection/CostumeAcquired.h"
#include "collection/ScreenshotManager.h"
#include "collection/StampAcquired.h"
#include "collection/TitleAcquired.h"
#include "core/data/ResultRules.h"
#include "core/data/Util.h"
#include "core/save/PackCheck.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/CameraPermission.h"
#include "core/services/DeveloperSettings.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/ApplauseEffects.h"
#include "core/ui/Cover.h"
#include "core/ui/Transition.h"
#include "core/ui/UtilScreen.h"
#include "detection/CameraPermissionFlow.h"
#include "game/Critter.h"
#include "game/GameController.h"
#include "game/RatioTracker.h"
#include "game/SessionHost.h"
#include "platform/base/DateTime.h"
#include "platform/base/Log.h"
#include "platform/scene/Node.h"
#include "shell/Advice.h"
#include "shell/AdviceChooser.h"
#include "shell/CollectionFlow.h"
#include "shell/EntryFlow.h"
#include "shell/Home.h"
#include "shell/HomeFlow.h"
#include "shell/MainController.h"
#include "shell/PhotoFlow.h"
#include "shell/ResultSuccess.h"
#include "shell/SettingsFlow.h"

namespace shell {
namespace {

using State = MainController::State;

using Analytics = core::AnalyticsEventManager;

// The session's questions answered by the app, and the camera permission's dialogs.
class ControllerSessionHost final : public game::SessionHost, public BrushDetection::PermissionHost {
public:
    // One object answers both interfaces, and CameraPermissions hands out this same object. It
    // holds only a reference, so each answer reads the controller's present state, and the
    // controller has to outlive the host.
    explicit ControllerSessionHost(MainController& controller) : c_(controller) {}

    const core::Catalogue& GetCatalogue() const override { return c_.GetCatalogue(); }
    core::PlayerData& CurrentPlayer() override { return c_.currentPlayerData; }
    // The player's data is handed back to the controller before Save, otherwise the file would be
    // written without the session's changes. The result of Save is dropped, so a failed write
    // doesn't interrupt the session.
    void SavePlayer() override {
        c_.SetPlayerData(c_.currentPlayerData);
        (void)c_.Save();
    }
    void SetEnabled(bool enabled) override { c_.SetEnabled(enabled); }
    void ShowMessage(std::string_view document, std::string_view label, int buttonMode, std::function<void()> okAction,
                     std::function<void()> cancelAction) override {
        c_.ShowMessage(document, label, buttonMode, std::move(okAction), {}, std::move(cancelAction));
    }
    void ShowMessageText(std::string text, int buttonMode, std::string thumb, std::function<void()> okAction) override {
        c_.ShowMessageDialog({.str = std::move(text),
                              .okAction = std::move(okAction),
                              .buttonMode = buttonMode,
                              .thumbMode = std::move(thumb)});
    }
    std::string GetLocalizeText(std::string_view document, std::string_view label) override {
        return Util::GetLocalizeText(document, label);
    }
    void GameOver() override { c_.Session().GameOver(); }
    void ShowResultSuccess(game::Critter* boss, platform::scene::Node* ball) override {
        c_.Session().ShowResultSuccess(boss, ball);
    }
    void ShowResultFailed(game::Critter* boss) override { c_.Session().ShowResultFailed(boss); }
    void BackToHome() override { c_.Home().BackToHome(); }
    void ShowFilesDamaged(std::function<void()> then) override {
        c_.ShowMessageDialog({.str = core::PackCheck::DamagedMessage(Util::defaultLanguageData.language),
                              .okAction = std::move(then),
                              .thumbMode = std::string(core::MessageDialog::ThumbModeCaution)});
    }
    // A costume earned outside the award queue. It is recorded on the player first and then shown
    // as special, so closing it does not run CheckAcquired in the middle of a session. Without a
    // current player nothing happens.
    void GoodBrushCostumeAcquired(const core::CostumeData& costume) override {
        if (!c_.HasCurrentPlayer()) return;
        c_.Recorder().AddNewCostume(c_.currentPlayerData, costume);
        c_.Session().ShowCostumeAcquired(costume, true, core::CostumeData::LabelIdDefault);
        c_.Collection().RefreshCollectionCostumes(costume);
    }
    BrushDetection::PermissionHost* CameraPermissions() override { return this; }

    // Read from the developer settings on each call, so a changed switch counts from the next time
    // the game asks.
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
    // Saved at once, so the answer to "was it asked before" survives the app being closed during
    // the request.
    void SetFirstCameraPermissionRequested(bool requested) override {
        c_.globalData.isFirstCameraPermissionRequested = requested;
        (void)c_.Save();
    }
    // The two base classes declare this with different parameter types, so each needs its own
    // override; both give the same text.
    std::string GetLocalizeText(const std::string& document, const std::string& label) override {
        return Util::GetLocalizeText(document, label);
    }

private:
    MainController& c_;
};

}  // namespace

SessionFlow::SessionFlow(MainController& controller) : c_(controller) {}

SessionFlow::~SessionFlow() = default;

std::unique_ptr<game::SessionHost> SessionFlow::MakeHost() { return std::make_unique<ControllerSessionHost>(c_); }

// The dialogs must exist by now, since their hosts are set through them. Each dialog only reports
// its button; the status change and the choice of the next step stay in this class.
void SessionFlow::Wire() {
    c_.resultSuccess->host.hideResultSuccess = [this] { HideResultSuccess(); };
    c_.costumeAcquired->host.hideCostumeAcquired = [this] { HideCostumeAcquired(); };
    c_.stampAcquired->host.hideStampAcquired = [this] { HideStampAcquired(); };
    c_.titleAcquired->host.hideTitleAcquired = [this] { HideTitleAcquired(); };
    c_.advice->host = {
        .hideAdvice = [this] { HideAdvice(); },
        .partnerRosterNumber =
            [this] {
                // Looked up whenever the advice asks, so a changed partner or player is followed.
                // The number is 0 when there is no player or no data for the partner.
                const core::CritterData* partner =
                    c_.HasCurrentPlayer() ? c_.GetCritterData(c_.currentPlayerData.critterId) : nullptr;
                return partner != nullptr ? partner->rosterNumber : 0;
            },
    };
}

// ---- The session ----

double SessionFlow::GetIntervalTimeSpan() {
    if (!c_.HasCurrentPlayer()) return 0.0;
    // Both sides become double before the division; with whole numbers a gap of half a second
    // would come out as 0.
    return static_cast<double>(c_.Recorder().GetIntervalTicks(c_.currentPlayerData)) /
           static_cast<double>(platform::DateTime::TicksPerSecond);
}

// Controls stay locked from here until BeginSession lifts the transition. The steps in between are
// chained by callbacks: home's UI hides, the transition covers the screen, the game stands by, and
// the camera and photo access are settled.
void SessionFlow::GameStart() {
    c_.SetEnabled(false);
    c_.status = State::GAME;
    c_.Recorder().SessionStarted();
    c_.home->HideUI(
        [this] {
            c_.transition->Reset(core::Transition::ColorIndexGame);
            c_.transition->Show([this] {
                // Runs once the transition is shown, so the game is prepared behind it.
                c_.Entry().CancelTitleMusic();
                c_.gameController->GameStandby([this] { StartSessionCamera(); });
            });
        },
        false, true);
}

// The camera and the gallery permission, which decides whether the session takes photos.
void SessionFlow::StartSessionCamera() {
    // With gallery access already there the camera is not stopped and the callback's answer is not
    // needed.
    if (c_.screenshotManager->IsGranted()) {
        c_.screenshotManager->CameraRollActive([this](bool) { StartSession(true); }, false);
        return;
    }
    // Without gallery access the camera is stopped before the player may be asked for it, and each
    // branch below starts it again before the session goes on.
    c_.gameController->CameraStop([this] {
        // A player with photos off isn't asked. True here means only that there is no refusal to
        // deal with: the photo setting stays off and no message appears.
        if (!c_.currentPlayerData.photo) {
            c_.gameController->CameraStart([this] { StartSession(true); }, false);
            return;
        }
        // The answer is carried through the camera's restart, because StartSession needs it only
        // once the camera runs again.
        c_.screenshotManager->CameraRollActive(
            [this](bool granted) { c_.gameController->CameraStart([this, granted] { StartSession(granted); }, false); },
            false);
    });
}

void SessionFlow::StartSession(bool granted) {
    c_.SetEnabled(false);
    if (granted) {
        BeginSession();
        return;
    }
    // A refusal switches the player's photos off and saves that. While access is still missing,
    // the next session takes the branch that doesn't ask.
    c_.currentPlayerData.photo = false;
    c_.SetPlayerData(c_.currentPlayerData);
    (void)c_.Save();
    // The session waits behind the transition until this message is answered.
    c_.ShowMessage("Play", "Photo_Access_NG_2", core::MessageDialog::ButtonModeOk, [this] { BeginSession(); });
}

// Home goes away behind the transition, and the session begins.
void SessionFlow::BeginSession() {
    // Home has to be gone before the transition lifts, or it would show again for a moment.
    c_.home->Hide({}, true);
    // The game starts and the controls unlock in the callback, when the transition no longer hides
    // the scene.
    c_.transition->Hide([this] {
        c_.gameController->GameStart();
        c_.SetEnabled(true);
    });
}

// Locks the controls and closes the cover over the session. Closing, turning and opening take 0.5,
// 0.5 and 0.6, 1.6 in all, before the game controller's own GameOver runs. The result comes back
// later through the session host as ShowResultSuccess or ShowResultFailed.
void SessionFlow::GameOver() {
    c_.SetEnabled(false);
    Analytics::SetScreenName("GameOver");
    c_.gameController->HideCostume();
    c_.cover->Close([this] { TurnGameOverCover(); }, 0.5f);
}

// The closed cover turns over the session's landscape and opens on the capture ball.
void SessionFlow::TurnGameOverCover() {
    // Switched on while the cover is shut, so the change of scenery isn't seen.
    c_.gameController->SetLandscapeActive(true);
    c_.cover->Rotate(
        -180.0f,
        [this] {
            // Its 0.3 is half of the cover's 0.6, so the top is gone well before the cover is
            // fully open.
            c_.gameController->HideLandTop(0.3f);
            c_.cover->Open([this] { c_.gameController->GameOver(); }, 0.6f);
        },
        0.5f);
}

// Gives the finished session to the recorder and tells whether a record came back; on false the
// callers show no result. The last argument is read from the status, so a catch must set
// RESULT_SUCCESS before calling this. A null critter stands for a session without a boss.
bool SessionFlow::RecordResult(const core::CritterData* critter, bool snag) {
    return c_.Recorder()
        .RecordSessionEnd(c_.CurrentPlayerOrNull(), critter, snag, c_.status == State::RESULT_SUCCESS)
        .has_value();
}

void SessionFlow::ShowResultSuccess(game::Critter* critter, platform::scene::Node* ball) {
    const core::CritterData* row = critter != nullptr ? critter->GetCritterData() : nullptr;
    if (row == nullptr) {
        // A catch needs its creature; without one the session ends as one without a boss.
        platform::Log::Error("MainController: a catch without its creature");
        // Goes on with no critter, so the session is still recorded, as not caught, and the player
        // gets the message for a boss that didn't appear.
        ShowResultFailed(nullptr);
        return;
    }
    // The status changes before the record is made because RecordResult reads it. If no record
    // comes back, the old status returns and no dialog opens.
    const State before = c_.status;
    c_.status = State::RESULT_SUCCESS;
    if (!RecordResult(row, true)) {
        c_.status = before;
        return;
    }
    Analytics::CaptureSuccess();
    Analytics::SetScreenName("CaptureSuccess");
    // The applause is chosen by the caught critter's rarity.
    core::SoundManager::Play(core::ResultRules::ApplauseSound(row->rarity));
    c_.resultSuccess->Reset(*row, critter->GetSprites());
    // The ball stays in the scene until the dialog has finished opening, and only then do the
    // controls come back.
    c_.resultSuccess->Show([this, ball] {
        if (ball != nullptr) ball->SetActive(false);
        c_.SetEnabled(true);
    });
}

// Covers two endings. With no critter data the boss never appeared and a plain message says so;
// otherwise the critter got away and is named in the text. In both, OK leads to CheckAcquired, so
// awards are still handed out after a session without a catch.
void SessionFlow::ShowResultFailed(game::Critter* critter) {
    const core::CritterData* row = critter != nullptr ? critter->GetCritterData() : nullptr;
    if (!RecordResult(row, false)) return;
    if (row == nullptr) {
        Analytics::BossDidNotAppear();
        Analytics::SetScreenName("BossDidNotAppear");
        c_.ShowMessage("Play", "Hidden_Critter", core::MessageDialog::ButtonModeOk, [this] { CheckAcquired(); });
        return;
    }
    Analytics::CaptureFailed();
    Analytics::SetScreenName("CaptureFailed");
    core::SoundManager::Jingle("Jingle_Failed");
    // The jingle is the dialog's sound.
    c_.ShowMessageDialog({.str = Util::GetReplaceText(Util::GetLocalizeText("Play", "Get_Critter_Failed"),
                                                      "BossCritter", Util::GetCritterName(*row)),
                          .okAction = [this] { CheckAcquired(); },
                          .buttonMode = core::MessageDialog::ButtonModeOk,
                          .thumbMode = core::ResultRules::FailedThumb(c_.currentPlayerData.titleList),
                          .playSe = false});
}

// The queue starts only when the dialog is gone. The status is left at RESULT_SUCCESS, and the
// award dialogs that follow keep it in prevStatus and put it back.
void SessionFlow::HideResultSuccess() {
    c_.SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    c_.resultSuccess->Hide([this] { CheckAcquired(); });
}

// ---- The award queue ----

void SessionFlow::CheckAcquired() {
    // Takes one item per call; closing that award calls this again, so the queue empties one
    // dialog at a time. With a title and a stamp waiting, one is shown, its closing brings the
    // other, and the next call finds Done and goes on to the advice. TakeNext decides the order.
    const AwardQueue::Item item = c_.Recorder().Queue().TakeNext(c_.CurrentPlayerOrNull());
    switch (item.kind) {
        case AwardQueue::Kind::Title: ShowTitleAcquired(item.title); return;
        case AwardQueue::Kind::Costume: ShowCostumeAcquired(item.costume, false, item.labelId); return;
        case AwardQueue::Kind::CollectionComplete:
            // This kind has no dialog of its own, only a message. The player is saved before it
            // opens, so closing the app on the message loses nothing.
            c_.SetPlayerData(c_.currentPlayerData);
            (void)c_.Save();
            c_.ShowMessage("Play", "CritterComplete", core::MessageDialog::ButtonModeOk, [this] { CheckAcquired(); });
            return;
        case AwardQueue::Kind::Stamp: ShowStampAcquired(item.stamp); return;
        case AwardQueue::Kind::Done: ShowAdvice(); return;
    }
}

void SessionFlow::ShowTitleAcquired(const core::TitleData& title) {
    c_.SetEnabled(false);
    // There is one slot for the earlier status. That is enough because queued awards never
    // overlap: each one puts the status back before the next is taken.
    c_.prevStatus = c_.status;
    c_.status = State::TITLE_ACQUIRED;
    Analytics::SetScreenName("TitleAcquired");
    c_.titleAcquired->Reset(title);
    core::SoundManager::Jingle(core::ResultRules::FanfareJingle("Jingle_Fanfare02", title.collectionId));
    // Titles are the awards that get the cracker; stamps and costumes have applause without it.
    Applause(true);
    c_.titleAcquired->Show([this] { c_.SetEnabled(true); });
}

void SessionFlow::HideTitleAcquired() {
    c_.SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // Put back before Hide's callback runs. CheckAcquired may open the next award, which would
    // otherwise store TITLE_ACQUIRED as the status to return to.
    c_.status = c_.prevStatus;
    // Home's title icons are refreshed here, while the dialog still has to close.
    c_.Home().ResetTitleIcons();
    c_.titleAcquired->Hide([this] { CheckAcquired(); });
}

// Takes the same steps as a title: lock, remember the status, fill the dialog, play the fanfare,
// then unlock once it is shown. The fanfare is the one costumes use, and the collection id goes
// into its choice.
void SessionFlow::ShowStampAcquired(const core::StampData& stamp) {
    c_.SetEnabled(false);
    c_.prevStatus = c_.status;
    c_.status = State::STAMP_ACQUIRED;
    Analytics::SetScreenName("StampAcquired");
    c_.stampAcquired->Reset(stamp);
    core::SoundManager::Jingle(core::ResultRules::FanfareJingle("Jingle_Fanfare01", stamp.collectionId));
    Applause(false);
    c_.stampAcquired->Show([this] { c_.SetEnabled(true); });
}

void SessionFlow::HideStampAcquired() {
    c_.SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // As with titles, the status returns before the queue can open another award over it.
    c_.status = c_.prevStatus;
    c_.stampAcquired->Hide([this] { CheckAcquired(); });
}

// Serves both queued costumes and special ones that come from outside the queue. The special flag
// decides the status, and through the status what HideCostumeAcquired does next: queued ones go on
// with the queue, special ones run `then`.
void SessionFlow::ShowCostumeAcquired(const core::CostumeData& costume, bool special, int messageId,
                                      std::function<void()> then) {
    c_.SetEnabled(false);
    // Kept only for a special award and only when it isn't empty, so a second special award
    // without a follow-up leaves the first one's in place.
    if (special && then) afterSpecialCostume_ = std::move(then);
    // A special award over another one returns where the first came from.
    if (c_.status != State::COSTUME_ACQUIRED_SPECIAL) c_.prevStatus = c_.status;
    c_.status = special ? State::COSTUME_ACQUIRED_SPECIAL : State::COSTUME_ACQUIRED;
    if (!special) Analytics::SetScreenName("CostumeAcquired");
    c_.costumeAcquired->Reset(costume, messageId);
    core::SoundManager::Jingle(core::ResultRules::FanfareJingle("Jingle_Fanfare01", costume.collectionId));
    Applause(false);
    c_.costumeAcquired->Show([this] { c_.SetEnabled(true); });
}

void SessionFlow::HideCostumeAcquired() {
    c_.SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    // Has to be read before the next line overwrites the status, which is the only mark of a
    // special award.
    const bool special = c_.status == State::COSTUME_ACQUIRED_SPECIAL;
    // When one special award was shown over another, this is still the status from before the
    // first: HOME, then two special awards, closes back to HOME.
    c_.status = c_.prevStatus;
    // A costume can be awarded while home is showing, so its marks for new things are brought up
    // to date.
    if (c_.status == State::HOME) c_.home->UpdateButtonsNew();
    // Moved out and then cleared, because a moved-from std::function has no guaranteed content.
    // The follow-up runs at most once, and it is free to open another special award that stores
    // its own.
    std::function<void()> then = special ? std::move(afterSpecialCostume_) : nullptr;
    afterSpecialCostume_ = nullptr;
    // A queued award goes on with the queue. A special one hands over to its follow-up, which then
    // has the locked controls in its care; with no follow-up they are unlocked here, as nothing
    // else would do it.
    c_.costumeAcquired->Hide([this, special, then = std::move(then)] {
        if (!special) CheckAcquired();
        else if (then) then();
        else c_.SetEnabled(true);
    });
}

// The effects are made at the first award and kept for the later ones.
void SessionFlow::Applause(bool withCracker) {
    if (!applause_) applause_ = std::make_unique<core::ApplauseEffects>(c_.GetNode());
    applause_->Play(withCracker);
}

// ---- Advice and the first-time prompts ----

int SessionFlow::GetAdviceIndex(bool birthHide, int playNum, int age) {
    // Returns -1 when there is no player, which ShowAdvice takes as no advice. The chooser is
    // built anew for each call from the controller's labels.
    if (!c_.HasCurrentPlayer()) return -1;
    return AdviceChooser(c_.adviceBorderLabels).GetAdviceIndex(c_.currentPlayerData, birthHide, playNum, age);
}

void SessionFlow::ShowAdvice() {
    const int index = c_.HasCurrentPlayer()
                          ? GetAdviceIndex(c_.currentPlayerData.birthHide, c_.currentPlayerData.playNum,
                                           Util::GetAge(c_.currentPlayerData))
                          : -1;
    // Catches the -1 as well as an index past the labels: with five labels 0 to 4 are shown, and 5
    // goes straight to the prompts.
    if (index < 0 || static_cast<size_t>(index) >= c_.adviceBorderLabels.size()) {
        FirstAdvice();
        return;
    }
    c_.SetEnabled(false);
    c_.status = State::ADVICE;
    Analytics::SetScreenName("Advice");
    // Marked and saved before the advice opens, so it counts as shown even if the app is closed
    // while it is on the screen.
    AdviceChooser::MarkShown(c_.currentPlayerData, index);
    c_.SetPlayerData(c_.currentPlayerData);
    (void)c_.Save();
    c_.advice->Show(c_.adviceBorderLabels[static_cast<size_t>(index)], [this] { c_.SetEnabled(true); });
}

// The prompts wait until the advice has closed, so the two are never on the screen together.
// ShowAdvice skips to the same FirstAdvice when it has nothing to show.
void SessionFlow::HideAdvice() {
    c_.SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Click01");
    c_.advice->Hide([this] { FirstAdvice(); });
}

// The last stretch before the photo steps, with up to two prompts. After the brush-time notice it
// enters itself again, which relies on TakeBrushTimeNotice not answering true for the same notice
// twice; otherwise the message would come back after each OK.
void SessionFlow::FirstAdvice() {
    if (c_.HasCurrentPlayer() && c_.Recorder().TakeBrushTimeNotice(c_.currentPlayerData)) {
        Analytics::SetScreenName("BrushTimeAttention");
        c_.ShowMessage("Play", "BrushTimeAttention", core::MessageDialog::ButtonModeOk, [this] { FirstAdvice(); });
        return;
    }
    // Cleared and saved before the prompt is shown, so the reminder offer comes once even if the
    // app is closed before it is answered.
    if (c_.globalData.firstPlay) {
        c_.globalData.firstPlay = false;
        (void)c_.Save();
        // With reminders already on there is nothing to offer, and the way goes on to the photos.
        if (!c_.globalData.notification) {
            Analytics::SetScreenName("PushAttention");
            // OK opens the brushing settings, and the photo steps are not started from here.
            // Cancel reports the notification choice, shows one more message and then goes on to
            // the photos.
            c_.ShowMessage(
                "Play", "Push_Attention", core::MessageDialog::ButtonModeOkCancel,
                [this] { c_.Settings().ShowBrushingSetting(); }, {},
                [this] {
                    c_.Settings().SetNotificationAnalytics();
                    c_.ShowMessage("Play", "Push_Attention_03", core::MessageDialog::ButtonModeOk,
                                   [this] { c_.Photos().ShowPhotoSelector(); });
                });
            return;
        }
    }
    // Reached directly when this isn't the first play, or when it is and reminders are already on.
    c_.Photos().ShowPhotoSelector();
}

}  // namespace shell
