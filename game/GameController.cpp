/*
 * Runs a tooth-brushing game session as a state machine, from stand-by through an optional
 * tutorial, the countdown, timed play and time-up to the throw of the capture ball, plus a costume
 * preview on the same screen. Create builds the view and attaches the controller, Init binds the
 * host, tables, camera and capture sequence, and a stand-by must come before GameStart. Each frame
 * Update feeds the camera picture and face tracking into UpdateSession, while ShootPower turns a
 * stroke into cleaning, partner charge and praise. Shots and stain balls land later through
 * callbacks, which change hp and stains and so the clean, boss and snag ratios that decide the
 * ending. Two counters guard late callbacks: one for the session, raised by a reset, and one for
 * each pooled creature.
 */
#include "game/GameController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/data/DataTable.h"
#include "core/data/TableCheck.h"
#include "core/services/SoundManager.h"
#include "core/text/UtilText.h"
#include "core/ui/MessageDialog.h"
#include "core/ui/UIButton.h"
#include "core/ui/UtilAssets.h"
#include "core/ui/UtilScreen.h"
#include "game/BrushingAssist.h"
#include "game/CaptureRules.h"
#include "game/Costume.h"
#include "game/CritBall.h"
#include "game/Critter.h"
#include "game/EnemyRules.h"
#include "game/GoodBrushCritter.h"
#include "game/Hint.h"
#include "game/SessionView.h"
#include "game/ShotRules.h"
#include "game/StainBall.h"
#include "game/TargetChoice.h"
#include "game/TimeCounter.h"
#include "game/VideoSessionCamera.h"
#include "game/Weapon.h"
#include "platform/base/Log.h"
#include "platform/device/Application.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ParticleEmitter.h"

namespace game {

using platform::Color;
using platform::Vec2;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::Tweens;

namespace {

// Canvas units per world unit, as the creature actor counts.
constexpr float UnitsPerWorld = 100.0f;
// Seconds a stain ball flies, and a shot.
constexpr float StainBallTime = 0.5f;
constexpr float ShotTime = 0.6f;
// Music levels while frozen or paused, and in play.
constexpr int MusicLevelLow = 2;
constexpr int MusicLevelPlay = 5;
constexpr float MusicFade = 0.2f;

// The factory lives in a function-local static, which C++ creates on the first call, so an app can
// register its host from any start-up code without depending on the order of static
// initialisation.
SessionHostFactory& AppHostFactory() {
    static SessionHostFactory factory;
    return factory;
}

core::SoundManager* Sound() { return core::SoundManager::Instance(); }

// All changes of level here share one fade time, so a freeze and its undoing sound alike.
void SetMusicLevel(int level) { core::SoundManager::SetMusicLevel(level, MusicFade); }

// "_v2" for the second collection's creatures, except the special one.
std::string MusicVariant(const core::CritterData& target) {
    return target.collectionId == 2 && target.id != GameBalance::PindleId ? "_v2" : "";
}

// Puts the title above the value with two decimals: "Clean" and 87.5 give "Clean", a new line and
// "87.50%". The buffer holds 63 characters and the end mark, and snprintf cuts a longer text
// instead of overrunning it.
std::string Percent(const char* title, float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s\n%.2f%%", title, double(value));
    return text;
}

}  // namespace

// The capture sequence's view of the session: its sounds, the land zoom and the hand-offs.
class GameController::CaptureLink final : public CaptureSequence::Host {
public:
    // The link keeps a plain reference, which is enough because the controller owns the link.
    // Create makes it after the view is stored, since the zoom and stage calls go through view_.
    explicit CaptureLink(GameController& owner) : owner_(owner) {}

    void PlaySE(std::string_view key, float volumeScale) override { core::SoundManager::Play(key, false, volumeScale); }
    void StopBGM() override { core::SoundManager::StopMusic(); }
    void PlayJingle(std::string_view key) override { core::SoundManager::Jingle(key); }
    void ZoomLand(float scale, float duration, float delay) override { owner_.view_->ZoomLand(scale, duration, delay); }
    float LandMainScale() const override { return owner_.view_->LandMainScale(); }
    // The ball flies on stage 2, one of the same stage nodes on which the partner (stage 0) and
    // the enemies (by their row's stageId) are placed.
    Node& BallStage() override { return *owner_.view_->stageList[2]; }
    Node& GameRoot() override { return *owner_.view_->root; }
    void ShowResultSuccess(Critter& boss, CritBall& ball) override {
        owner_.host_->ShowResultSuccess(&boss, &ball.GetNode());
    }
    void ShowResultFailed(Critter& boss) override { owner_.host_->ShowResultFailed(&boss); }

private:
    GameController& owner_;
};

// Constructor and destructor are defined here because CaptureLink, held through a unique_ptr, is a
// complete type only once its definition above has been read.
GameController::GameController() = default;

// Shots, balls and the time-up call in flight die with the screen's nodes, and their tweens with them.
GameController::~GameController() = default;

// The capture sequence stops its moves on nodes of this screen: it goes while they still exist.
void GameController::OnDestroy() { capture_.reset(); }

// Must be called before the Init without arguments, which stops with an error when no factory is
// registered.
void GameController::SetAppHostFactory(SessionHostFactory factory) { AppHostFactory() = std::move(factory); }

// The camera frame is given the canvas size, cut to whole pixels. Before the screen size is known,
// canvasSizeDelta.x is 0 and the reference canvas stands in for it.
GameController& GameController::Create(Node& parent) {
    const Vec2 canvas = Util::canvasSizeDelta.x > 0 ? Util::canvasSizeDelta : platform::ReferenceCanvas;
    return Create(parent, std::make_unique<VideoSessionCamera>(cv::Size(int(canvas.x), int(canvas.y))));
}

// The view is built first because the controller is a component of its game node. The node
// therefore owns the returned controller, while the controller holds the view and the camera.
// Nothing is loaded yet: Init must follow.
GameController& GameController::Create(Node& parent, std::unique_ptr<SessionCamera> camera) {
    const Vec2 canvas = Util::canvasSizeDelta.x > 0 ? Util::canvasSizeDelta : platform::ReferenceCanvas;
    std::unique_ptr<SessionView> view = SessionView::Build(parent, canvas);
    GameController& game = view->game->AddComponent<GameController>();
    game.view_ = std::move(view);
    game.camera_ = std::move(camera);
    game.captureLink_ = std::make_unique<CaptureLink>(game);
    return game;
}

// ---- Set-up -----------------------------------------------------------------------------------

void GameController::Init() {
    if (!AppHostFactory()) {
        platform::Log::Error("GameController::Init: the app registered no session host");
        return;
    }
    // appHost_ keeps the made host alive, because the Init below stores just a pointer to it. A
    // host handed straight to that overload stays the caller's and must outlive the controller's
    // use of it.
    appHost_ = AppHostFactory()();
    if (!appHost_) {
        platform::Log::Error("GameController::Init: the app's session host could not be made");
        return;
    }
    Init(*appHost_);
}

// A table that fails to load costs a session its enemies or its stains but does not stop start-up:
// later code finds an empty list or an unset stainField_ and copes. A non-null host_ is what the
// other entry points take as proof that this ran.
void GameController::Init(SessionHost& host) {
    host_ = &host;
    switches_ = host.Switches();

    if (auto rows = core::DataTable::Load<core::DarkData>("DarkData"); rows.ok()) {
        darkDataList_ = std::move(rows).value();
        // A table that loads but fails the rule check is emptied, so enemy selection deals with
        // either a checked table or none at all.
        if (auto checked = EnemyRules::CheckTable(darkDataList_); !checked.ok()) {
            platform::Log::Error("Data/DarkData: " + checked.error() + "; sessions run without enemies");
            darkDataList_.clear();
        }
        for (core::DarkData& row : darkDataList_) {
            // A size of 0 or below would make an enemy without extent, so it is raised to 1 and
            // play goes on with a warning.
            if (row.size <= 0) {
                platform::Log::Warning("Data/DarkData row " + std::to_string(row.id) + ": size " +
                                       std::to_string(row.size) + " read as 1");
                row.size = 1;
            }
        }
    } else {
        platform::Log::Error("Data/DarkData: " + rows.error() + "; sessions run without enemies");
    }

    std::vector<core::StainData> stainRows;
    if (auto rows = core::DataTable::Load<core::StainData>("StainData"); rows.ok()) {
        // The field is built from the rows before they are moved into stainRows. Swapping these
        // two steps would build it from an emptied list.
        if (auto field = StainField::Create(rows.value()); field.ok()) {
            stainField_ = std::move(field).value();
            stainRows = std::move(rows).value();
        } else {
            platform::Log::Error("Data/StainData: " + field.error() + "; sessions run without stains");
        }
    } else {
        platform::Log::Error("Data/StainData: " + rows.error() + "; sessions run without stains");
    }
    // Without a stain field the loop does not run, and MakeStains then receives two empty lists.
    // With one, each row gets its x position on the grid at the same index, and that index later
    // links a stain to its picture.
    std::vector<float> stainXs;
    for (size_t i = 0; stainField_ && i < stainRows.size(); ++i)
        stainXs.push_back(stainField_->StainX(i, view_->GridWidth()));
    view_->MakeStains(stainRows, stainXs);
    // No land has been shown yet; -1 makes ChooseTarget load the first target's land, as it calls
    // SetLand just when the id differs.
    landId_ = -1;
    // Enemy rows give x as a count of these margins. Without a stain field a sixth of the grid is
    // used, so a grid 600 wide gives 100 and a row with x 2 stands at 200.
    marginX_ = stainField_ ? stainField_->MarginX(view_->GridWidth()) : view_->GridWidth() / 6.0f;

    view_->pauseButton->AddListener([this] { GamePause(); });
    view_->playerButton->onClick.AddListener([this] { PlayerButtonClicked(); });

    view_->brushingAssist->Init();
    view_->hint->Init();
    view_->timeCounter->Init();
    // The camera is initialised before its photo layer, permissions and picture callback are set.
    // The callbacks capture this, so the camera must not call them after the controller is gone;
    // here the controller owns it.
    camera_->Init(this);
    // Photos carry the costume as the picture shows it.
    camera_->SetARLayerSource([this] { return view_->costume->ARLayer(BrushDetection::CameraManager::PhotoScale); });
    camera_->SetPermissions(host.CameraPermissions());
    // The picture's stretch on a worker starts before the detection's tracked step, which then
    // hides it; Update takes up any picture this missed.
    camera_->OnPicture([this](const cv::Mat& picture, uint64_t count) {
        if (view_->root->ActiveSelf()) view_->ShowCameraPicture(picture, count);
    });
    // The sequence keeps working with the link, the root node and the balance made earlier, which
    // is why it comes late in Init and why OnDestroy releases it first.
    capture_ = std::make_unique<CaptureSequence>(*captureLink_, *view_->root, gb_, LogicRandom());
    view_->pauseButton->Reset();
}

// ---- Stand-by and start ----------------------------------------------------------------------

void GameController::CommonStandby() {
    // This is the part shared by the game and the costume preview. The root has to be switched on
    // again here because GameReset hides it.
    view_->root->SetActive(true);
    // Once-only hints may show again in every session.
    view_->hint->Clear();
    view_->timeCounter->Hide(true);
    view_->ZoomLand(1, 0, 0);
    view_->HideFaceAlert(true);
    faceAlertShowing_ = false;
    view_->SetRatioLabels(false);
    view_->SetFullClean(false);
    // Comes before ResetParams and everything else that reads the balance, so that no timer, hp or
    // charge is taken from a value still to be corrected.
    SanitizeBalance();
    ResetParams();
    gb_.SetPlayer(host_->CurrentPlayer());
    // The switches are read again for each stand-by, so a change made on the host since the last
    // session takes effect in this one.
    switches_ = host_->Switches();
}

// Works on gb_ in place and can run before every session: values already in range stay as they
// are.
void GameController::SanitizeBalance() {
    // Tuning that would divide by zero, start a boss beaten or fire on every step is read at its
    // smallest sound value.
    for (auto* values : {&gb_.BossHp, &gb_.DarkHp, &gb_.MyCharge})
        for (int32_t& v : *values) v = std::max(v, 1);
    // BossHp has been raised to at least 1 above, so the clamp's upper bound is not below its
    // lower one, which std::clamp requires. The result also keeps the threshold in IsBossWeak
    // between 0 and 1: with BossHp 50, an entry of 80 becomes 50 and one of -5 becomes 0.
    for (size_t i = 0; i < gb_.BossEyesOffHp.size(); ++i)
        gb_.BossEyesOffHp[i] = std::clamp(gb_.BossEyesOffHp[i], 0, gb_.BossHp[i]);
}

// Called at stand-by and again by EndTutorial, so that beaten enemies, counted throws and running
// timers of the tutorial do not leak into play. The clean and boss ratios are left alone;
// ResetStains restarts those.
void GameController::ResetParams() {
    beatNum_ = 0;
    stainCount_ = 0;
    level_ = 1;
    isGoodBrushing_ = false;
    praise_.ResetCount();
    brushCheck_.Reset(gb_.BrushOutInterval);
    // Starts full, so a face that is not found at once gets the whole interval before the alert.
    hintFaceTimer_ = gb_.FaceOutInterval;
    brushSlowTimer_ = 0;
    costumeOffTimer_ = 0;
    costumeCleanOffTimer_ = 0;
    view_->costume->SetGood(false);
    view_->costume->SetClean(false);
    // Lets the boss come again; AddBossCritter sets the flag so that it comes once in a session.
    isBossAppeared_ = false;
}

void GameController::GameStandby(std::function<void()> action) {
    // The order below matters: the target must be chosen before the pictures and music are
    // fetched, as both are named after it, and the camera is started last with the caller's
    // action.
    if (host_ == nullptr) {
        platform::Log::Error("GameStandby before Init");
        return;
    }
    CommonStandby();
    candidatePhotos_.Clear();
    const core::PlayerData& player = host_->CurrentPlayer();
    // The soon switch cuts play to three seconds; otherwise the length comes from the player's
    // chosen minutes. The counter is shown the full time here and counts down only in GAMEPLAY.
    time_ = switches_.soon ? 3.0f : EnemyRules::PlaySeconds(player.playMin);
    view_->timeCounter->SetTime(time_, true);
    MyCritterStandby();
    // A player who has not finished a play gets the tutorial's fixed starting cleanliness, others
    // the value for their balance index. Duration 0 puts the stains in place without an animation.
    ResetStains(player.playNum <= 0 ? gb_.TutorialCleanRatio : float(gb_.Get(gb_.StartCleanRatio)), 0);
    view_->SetRatioLabels(switches_.showRatio);
    ChooseTarget();
    ballId_ = CaptureRules::BallId(player.titleList, core::Catalogue::IsCompleteCritterCollection155(&player));
    capture_->Reset(ballId_);
    // What the session draws for the first time after its stand-by (the enemies and the boss
    // from the target's sheet, the capture ball, a partner that home did not show) is decoded on
    // workers and uploaded a few pictures a frame while the transition opens and the countdown
    // runs, so that no frame of play decodes or uploads a whole sheet. Enemies are drawn as the
    // sheet's silhouette, from its alpha mask.
    std::vector<std::string> keys = CritBall::PictureKeys(ballId_);
    if (const core::CritterData* partner = myCritter_->GetCritterData())
        keys.push_back(Util::CritterKey(partner->rosterNumber));
    keys.push_back(Util::CritterKey(targetCritterData.rosterNumber));
    // The returned handle is kept in a member so the pictures are held beyond this call; the next
    // stand-by that fetches pictures replaces it.
    picturesAhead_ = platform::render::SpriteCache::Shared().Prefetch(std::move(keys));
    // The play's music while the transition opens and the countdown (or the tutorial) runs; the
    // boss's too, since it may come with play's first frame.
    musicAhead_.clear();
    // Both names are built from targetCritterData, so this must stay after ChooseTarget.
    PrefetchMusic(StageMusic());
    PrefetchMusic(BossMusic());
    if (!darkCritterSprites_.empty())
        platform::render::Renderer::UploadAhead(darkCritterSprites_.front()->GetTexture(),
                                                platform::render::TextureVariant::AlphaMask);
    CameraStart(std::move(action), false);
}

void GameController::MyCritterStandby() {
    const core::PlayerData& player = host_->CurrentPlayer();
    // The partner's actor is built once and used again by later sessions. Its picture and data are
    // reloaded just when the player's creature has changed; otherwise ResetParams is enough.
    if (myCritter_ == nullptr) {
        myCritter_ = &Critter::Build(*view_->stageList[0], *this, view_->canvasSize);
        myCritter_->SetDefaultAnchoredPosition({0, 10});
        myCritter_->Init();
    }
    const core::CritterData* current = myCritter_->GetCritterData();
    if (current == nullptr || current->id != player.critterId) {
        const core::CritterData* row = host_->GetCatalogue().GetCritterData(player.critterId);
        if (row == nullptr) {
            platform::Log::Error("partner creature " + std::to_string(player.critterId) +
                                 " is not in the creature table");
            return;
        }
        // The old sheet is dropped before loading, so a failure leaves the new partner with no
        // sprites instead of those of the previous creature. The session still goes on.
        myCritterSprites_.clear();
        if (auto sheet = Util::GetCritterSprites(row->rosterNumber); sheet.ok()) {
            myCritterSprites_ = std::move(sheet).value();
        } else {
            platform::Log::Warning("partner sprites: " + sheet.error());
        }
        myCritter_->Reset(*row, myCritterSprites_, Critter::AttributeNormal);
    } else {
        myCritter_->ResetParams();
    }
    // Places the partner just outside the left edge, further out for a larger sprite: a canvas
    // 1000 wide and a size ratio of 1 give x = -500 - 120 = -620. GameStart then lets it walk in
    // to its default position.
    myCritter_->SetAnchoredPosition({-view_->canvasSize.x * 0.5f - myCritter_->GetSpriteSizeRatio() * 120.0f, -50.0f});
    myCritter_->Appear({}, 0);
}

void GameController::ChooseTarget() {
    const core::PlayerData& player = host_->CurrentPlayer();
    const core::CritterData* target =
        TargetChoice::Choose(host_->GetCatalogue(), player, gb_, switches_.forceCritterId, LogicRandom());
    // With nothing to choose from, the method leaves the earlier target and land untouched.
    if (target == nullptr) {
        platform::Log::Error("the creature table is empty: the session has no target");
        return;
    }
    // The row is copied, so the rest of the session does not depend on the catalogue keeping that
    // row in place.
    targetCritterData = *target;
    // The land's pictures are set anew just when the land differs from the one on show, which
    // spares the work when targets share a land.
    if (targetCritterData.landId != landId_) {
        landId_ = targetCritterData.landId;
        view_->SetLand(landId_);
    }
    view_->SetLandVisible(true);
    view_->SetLandscapeActive(true);
    view_->ResetLandTop();
    // Enemies and boss are all drawn from this sheet. It is cleared first so that a failed load
    // cannot leave the previous target's shapes behind.
    darkCritterSprites_.clear();
    if (auto sheet = Util::GetCritterSprites(targetCritterData.rosterNumber); sheet.ok()) {
        darkCritterSprites_ = std::move(sheet).value();
    } else {
        platform::Log::Warning("target sprites: " + sheet.error());
    }
}

void GameController::GameStart() {
    // A partner exists only after a GameStandby that found its row, so a null partner tells that
    // no usable stand-by came before.
    if (host_ == nullptr || myCritter_ == nullptr) {
        platform::Log::Error("GameStart before a stand-by");
        return;
    }
    // Without its networks nothing is recognised, and the child would be asked to show a face
    // that is in view: the session ends before it begins, as a damaged table ends start-up.
    if (!camera_->HasNetworks()) {
        platform::Log::Error("the recognition's networks are missing or damaged: the session ends");
        host_->ShowFilesDamaged([this] { GameEscape(); });
        return;
    }
    view_->pauseButton->Show();
    if (auto* sound = Sound()) sound->Clear();
    platform::device::Application::SetKeepScreenAwake(true);
    view_->playerButton->GetNode().SetActive(switches_.tapBrushing);
    myCritter_->Appear({}, 0);
    SetPlayerCrittersActive(true, 20);
    // Players with at least one play go straight to the countdown. A new player first answers a
    // message, and the status stays as it was until TutorialStart sets it.
    if (host_->CurrentPlayer().playNum > 0) {
        CountDown();
        return;
    }
    // The pattern used for delayed callbacks here: remember the session number now and compare it
    // when the callback runs. ResetSession raises the number, so an answer to a message from an
    // abandoned session does nothing.
    const uint64_t session = sessionGeneration_;
    host_->ShowMessage("Play", "First_Play", 1,
                       [this, session] {
                           if (session == sessionGeneration_) TutorialStart();
                       },
                       {});
}

// Switching on walks the partner to its default position and then lets it wander. Switching off
// walks it out over the nearer side and makes it disappear on arrival, so the node is not hidden
// while still in view.
void GameController::SetPlayerCrittersActive(bool on, float speedRatio) {
    if (myCritter_ == nullptr) return;
    Critter& partner = *myCritter_;
    if (on) {
        const Vec2 home = partner.DefaultAnchoredPosition();
        partner.Move(
            home.x, home.y, [&partner] { partner.MoveRandom(1.0f); }, speedRatio);
        return;
    }
    // The sign of x picks the side, and the middle counts as left. With a canvas 1000 wide and a
    // size ratio of 1 the goal is -620 or 620.
    const bool left = partner.AnchoredPosition().x <= 0;
    const float x = view_->canvasSize.x * 0.5f + partner.GetSpriteSizeRatio() * 120.0f;
    partner.Move(
        left ? -x : x, -50.0f, [&partner] { partner.Disappear(); }, speedRatio);
}

// Starts the brushing check with interval 0 instead of the play's value. The guide is set up,
// updated once and given its timer before it is shown; from then on UpdateSession refreshes it
// whenever the timer runs out.
void GameController::TutorialStart() {
    brushCheck_.Reset(0);
    const std::vector<const core::DarkData*> rows = EnemyRules::TutorialRows(darkDataList_, gb_.TutorialDarkNum);
    for (const core::DarkData* row : rows) AddDarkCritter(*row);
    BrushingAssist& guide = *view_->brushingAssist;
    guide.Reset(gb_.BrushingAssistTutorial, true);
    guide.UpdateAssist();
    guide.timer = gb_.BrushingAssistInterval;
    guide.Show();
    status = State::TUTORIAL;
    host_->SetScreenName("GameTutorial");
    // Nothing to beat: the tutorial is over at once.
    if (rows.empty() || gb_.TutorialDarkNum <= 0) EndTutorial();
}

// The status leaves TUTORIAL first, so UpdateSession stops tracking and strokes stop cleaning
// while the message is up. The teeth are soiled again for play, over 0.3 seconds, only once the
// message has been answered.
void GameController::EndTutorial() {
    status = State::COUNTDOWN;
    HideHint(Hint::HideTime);
    ResetParams();
    const uint64_t session = sessionGeneration_;
    host_->ShowMessage("Play", "First_Play_03", 1,
                       [this, session] {
                           if (session != sessionGeneration_) return;
                           ResetStains(float(gb_.Get(gb_.StartCleanRatio)), 0.3f);
                           view_->brushingAssist->Hide();
                           CountDown();
                       },
                       {});
}

// Reached from GameStart or from the end of the tutorial, and it is the one road into PlayStart.
void GameController::CountDown() {
    status = State::COUNTDOWN;
    host_->ReportPlayMin(PlayMin());
    const uint64_t session = sessionGeneration_;
    // Besides the session, the status must still be COUNTDOWN, so a countdown that ends while
    // something else has taken over does not start play.
    view_->hint->ShowCountDown([this, session] {
        if (session == sessionGeneration_ && status == State::COUNTDOWN) PlayStart();
    });
}

// Status goes to GAMEPLAY first, and the clock in UpdateSession runs from the next update. With
// the soon switch the boss comes at once and AddBossCritter starts its own music, so the stage
// music is skipped.
void GameController::PlayStart() {
    status = State::GAMEPLAY;
    host_->SetScreenName("GamePlay");
    praise_.Refill();
    AddDarkCritterRandom(gb_.Get(gb_.StartDarkNum));
    if (switches_.soon) {
        AddBossCritter();
    } else {
        PlayMusic(StageMusic(), true);
    }
    BrushingAssist& guide = *view_->brushingAssist;
    guide.Reset(gb_.BrushingAssist(gb_.index), false);
    guide.UpdateAssist();
    guide.timer = gb_.BrushingAssistInterval;
    guide.Show();
    view_->timeCounter->Show();
}

// Land 3 with a collection 2 target gives "Bgm_Stage03_v2", unless the target is the special
// creature, which gets no ending. The land id is padded to two digits to match the clip names.
std::string GameController::StageMusic() const {
    char land[8];
    std::snprintf(land, sizeof land, "%02d", targetCritterData.landId);
    return std::string("Bgm_Stage") + land + MusicVariant(targetCritterData);
}

// Rarity 3 and 2 have their own clip, and every other value shares "01".
std::string GameController::BossMusic() const {
    const char* rarity = targetCritterData.rarity == 3 ? "03" : targetCritterData.rarity == 2 ? "02" : "01";
    return std::string("Bgm_Boss") + rarity + MusicVariant(targetCritterData);
}

std::string GameController::CaptureMusic() const { return "Bgm_Capture" + MusicVariant(targetCritterData); }

void GameController::PlayMusic(const std::string& key, bool temporary) {
    core::SoundManager::PlayMusic(key, temporary, 1.0f, true);
}

// A minute of music takes tens of milliseconds to decode: it is decoded on a worker a stage
// ahead of the PlayBGM that starts it, which then only takes the clip.
void GameController::PrefetchMusic(const std::string& key) {
    // The held clips stay in musicAhead_ until the next game stand-by or a reset clears it, so a
    // decoded clip is still there when it is played. Without a sound manager or a clip nothing is
    // stored, and play goes on.
    if (auto* sound = Sound())
        if (platform::audio::ClipLibrary::Held held = sound->PrefetchBGM(key)) musicAhead_.push_back(std::move(held));
}

// Whole minutes, rounded down by the cast: 150 seconds report 2. Before Init the answer is 1.
int32_t GameController::PlayMin() const {
    return host_ != nullptr ? int32_t(EnemyRules::PlaySeconds(host_->CurrentPlayer().playMin) / 60.0f) : 1;
}

// ---- The frame ---------------------------------------------------------------------------------

void GameController::Update() {
    // The camera gets the unscaled step, so pictures and face tracking go on while timeScale is 0.
    // The face-lost freeze depends on this: BrushTracking can lift it only if tracking still runs.
    if (host_ == nullptr) return;
    camera_->Update(platform::scene::Time::unscaledDeltaTime);
    // Between sessions the screen is hidden: nothing to draw or follow.
    if (!view_->root->ActiveSelf()) return;
    // The picture count goes along with the picture so the view can tell whether it is a new one.
    // The costume is moved after the picture, in the same frame, to stay in step with the face.
    if (camera_->IsRunning()) view_->ShowCameraPicture(camera_->DisplayImage(), camera_->PictureCount());
    FollowCostume();
    UpdateSession(platform::scene::Time::deltaTime);
}

void GameController::FixedUpdate() {
    if (host_ == nullptr) return;
    camera_->FixedUpdate(platform::scene::Time::fixedDeltaTime);
}

void GameController::FollowCostume() {
    Costume& costume = *view_->costume;
    // Set before the early return, so a costume that was taken off or lost its face is hidden even
    // when there is no projection to follow.
    costume.SetShown(isCostumeDressed_ && camera_->IsCostumeActive());
    const auto config = camera_->GetARConfig();
    if (!config || !costume.IsShown()) return;
    ARProjection::FrameOnCanvas frame;
    frame.center = view_->CameraCenter();
    // Converts camera pixels to canvas units: a camera area 960 wide over frames 640 pixels wide
    // gives 1.5 units a pixel. A frame without width falls back to 1, which avoids dividing by
    // zero.
    frame.unitsPerPixel = config->FrameSize.width > 0 ? view_->CameraWidth() / config->FrameSize.width : 1.0f;
    costume.Follow(config->GetPose(), ARProjection(config->FrameSize, config->AROffset), frame);
}

// Advances the session by one scaled step, in a fixed order: the clock first, then enemies, boss,
// slow-brushing hint and guide, and the brush tracking last. Each timer counts down while above 0
// and acts once as it crosses 0, so 0 means switched off.
void GameController::UpdateSession(float dt) {
    if (status == State::GAMEPLAY) {
        if (time_ > 0) {
            time_ -= dt;
            // The clock is set to exactly 0 so the display does not show a negative rest. The
            // return matters: after TimesUp no enemy or boss may be added in the same frame.
            if (time_ <= 0) {
                time_ = 0;
                view_->timeCounter->SetTime(0, false);
                TimesUp();
                return;
            }
        }
        view_->timeCounter->SetTime(time_, false);
        // A new enemy needs both a run-out timer and fewer living enemies than the level.
        // AddDarkCritter restarts the timer, so enemies come one interval apart: at level 3 with
        // one alive, two more follow one after the other.
        if (darkTimer_ <= 0) {
            if (GetActiveDarkCritterNum() < level_) AddDarkCritterRandom(1);
        } else {
            darkTimer_ -= dt;
        }
        if (EnemyRules::BossDue(gb_, host_->CurrentPlayer().playMin, time_, cleanRatio_.value, isBossAppeared_))
            AddBossCritter();
        // ShootPower refills this timer on each stroke in play, so the hint appears after a whole
        // interval without a stroke. It does not repeat until another stroke has started the timer
        // again.
        if (brushSlowTimer_ > 0) {
            brushSlowTimer_ -= dt;
            if (brushSlowTimer_ <= 0) ShowHint(Hint::ID_BrushSlow, true, true);
        }
    }
    if (status == State::TUTORIAL || status == State::GAMEPLAY) {
        BrushingAssist& guide = *view_->brushingAssist;
        if (guide.timer > 0) {
            guide.timer -= dt;
            if (guide.timer <= 0) {
                guide.UpdateAssist();
                guide.timer = gb_.BrushingAssistInterval;
            }
        }
    }
    Costume& costume = *view_->costume;
    // In the preview the clean look wears off unless another full charge renews its timer in
    // ShootPower.
    if (status == State::COSTUME_PREVIEW && costume.Clean() && costumeCleanOffTimer_ > 0) {
        costumeCleanOffTimer_ -= dt;
        if (costumeCleanOffTimer_ <= 0) costume.SetClean(false);
    }
    // The costume's good look is timed here too: each good stroke refills the timer, and a pause
    // in brushing lets it run out.
    if (status == State::TUTORIAL || status == State::GAMEPLAY || status == State::COSTUME_PREVIEW) {
        BrushTracking(dt);
        if (costume.Good() && costumeOffTimer_ > 0) {
            costumeOffTimer_ -= dt;
            if (costumeOffTimer_ <= 0) costume.SetGood(false);
        }
    }
}

void GameController::BrushTracking(float dt) {
    // With noFaceTracking on, every frame counts as tracked, so the alert and its freeze cannot
    // start. Each tracked frame refills the timer, so only an unbroken loss of the face lasting
    // the full interval raises the alert.
    if (camera_->IsFaceTracking() || switches_.noFaceTracking) {
        hintFaceTimer_ = gb_.FaceOutInterval;
        if (faceAlertShowing_) {
            // The face is back: undo the freeze; this frame is not counted.
            platform::scene::Time::timeScale = 1;
            HideHint(Hint::HideTime);
            SetMusicLevel(MusicLevelPlay);
            view_->HideFaceAlert();
            faceAlertShowing_ = false;
            NotGoodBrushing();
            return;
        }
        // The speed and the face size, multiplied by 100, go to the brushing check with the hint
        // now on show and the mode, and its verdict decides both the hint and whether strokes
        // count as good.
        const float s = camera_->GetBrushSpeed();
        const float f = camera_->GetFaceSize() * 100.0f;
        const BrushingCheck::Mode mode = status == State::COSTUME_PREVIEW ? BrushingCheck::Mode::CostumePreview
                                         : status == State::TUTORIAL      ? BrushingCheck::Mode::Tutorial
                                                                          : BrushingCheck::Mode::Gameplay;
        // Asks for a photo of the lowest priority used here for any tracked face, before the
        // verdict; a good frame below asks again with priority 1.
        if (mode == BrushingCheck::Mode::Gameplay) CaptureCandidatePhoto(0, true);
        const BrushingCheck::Verdict verdict = brushCheck_.Frame(mode, s, f, view_->hint->ShowingId(), dt, gb_);
        // A verdict can be bad without a hint, which is what id 0 means. Either way the run of
        // good strokes ends here.
        if (!verdict.good) {
            if (verdict.hint != 0) ShowBrushHint(verdict.hint);
            NotGoodBrushing();
            return;
        }
        if (verdict.hideBrushHint) HideHint(Hint::HideTime);
        isGoodBrushing_ = true;
        if (mode == BrushingCheck::Mode::Gameplay) CaptureCandidatePhoto(1, true);
        return;
    }
    // Runs once for each loss: the timer stays at or below 0 afterwards, and just a tracked face
    // refills it. Until it runs out the session goes on, though strokes no longer count as good.
    if (hintFaceTimer_ > 0) {
        hintFaceTimer_ -= dt;
        if (hintFaceTimer_ <= 0) {
            // The clock is stopped in play and in the tutorial so the child loses no time. The
            // preview shows the alert but keeps running, having no clock to protect.
            if (status == State::GAMEPLAY || status == State::TUTORIAL) {
                platform::scene::Time::timeScale = 0;
                SetMusicLevel(MusicLevelLow);
            }
            view_->ShowFaceAlert();
            faceAlertShowing_ = true;
            ShowHint(status == State::TUTORIAL ? Hint::ID_Tutorial_FaceOut : Hint::ID_FaceOut, false, true);
        }
    }
    NotGoodBrushing();
}

// Called for each frame that does not pass the check, so the praise count measures an unbroken run
// of good strokes, not a total.
void GameController::NotGoodBrushing() {
    isGoodBrushing_ = false;
    praise_.ResetCount();
}

// The brushing check decides whether a hint may be shown now, and asking takes that permission, so
// TakeBrushHint must not be called just to look.
void GameController::ShowBrushHint(int32_t id) {
    if (brushCheck_.TakeBrushHint()) ShowHint(id, false, true);
}

void GameController::ShowHint(int32_t id, bool autoHide, bool withSound, float duration) {
    view_->hint->Show(id, autoHide, withSound, duration);
}

void GameController::HideHint(float duration) { view_->hint->Hide(duration); }

// Returns 0 before the view exists, the same value the brushing check uses for no hint.
int32_t GameController::ShowingHintId() const { return view_ ? view_->hint->ShowingId() : 0; }

bool GameController::IsCostumeGood() const { return view_ && view_->costume->Good(); }

// Null until Init has made the capture sequence and again after OnDestroy, so callers must test
// it.
Node* GameController::CritBallNode() const { return capture_ ? &capture_->Ball().GetNode() : nullptr; }

// ---- Strokes -----------------------------------------------------------------------------------

void GameController::ShootPower() {
    // Handles one stroke. Cleaning and the partner's charge happen for any stroke in play or the
    // tutorial, while the costume's look, praise count and preview prize ask for good brushing as
    // judged by the last tracked frame.
    if (host_ == nullptr) return;
    const bool preview = status == State::COSTUME_PREVIEW;
    Costume& costume = *view_->costume;
    if (isGoodBrushing_) {
        praise_.GoodStroke();
        // Refilled by each good stroke, also while the costume already looks good. The look comes
        // on once the unbroken run reaches the count: with a count of 5, the fifth good stroke
        // switches it on.
        costumeOffTimer_ = preview ? gb_.CollectionCostumeOffInterval : gb_.GameCostumeOffInterval;
        const int32_t onCount = preview ? gb_.CollectionCostumeOnCount : gb_.GameCostumeOnCount;
        if (!costume.Good() && praise_.goodBrushCount() >= onCount) costume.SetGood(true);
    }
    if (status == State::GAMEPLAY || status == State::TUTORIAL) {
        if (myCritter_ != nullptr) myCritter_->Charge(1);
        CleanByStroke();
        if (status == State::GAMEPLAY) {
            // Any stroke in play puts off the slow-brushing hint, whether or not it was a good
            // one.
            brushSlowTimer_ = gb_.BrushSlowInterval;
            // The praise logic picks the hint and shows it through the callback, whose result
            // tells it whether the hint really came up. A photo is requested just when it returns
            // one. It reads the clean ratio after this stroke's cleaning.
            const auto photo = praise_.Praise(cleanRatio_.value, gb_,
                                              [this](int32_t id) { return view_->hint->Show(id, true, true, 0.3f); });
            if (photo) CaptureCandidatePhoto(photo->priority, photo->once);
        }
    }
    if (status == State::TUTORIAL) ShowHint(Hint::ID_Tutorial_Good, false, true);
    if (preview && isGoodBrushing_) {
        // The preview has no enemies, so each full charge counts as a beaten one. With 4 strokes
        // needed, strokes 4 and 8 raise beatNum_ to 1 and 2; the subtraction starts the next
        // charge.
        costumePreviewCharge_ += 1;
        const int32_t needed = ShotRules::ChargeNeeded(gb_);
        if (costumePreviewCharge_ >= needed) {
            costumePreviewCharge_ -= needed;
            // Stops at the largest value, since overflowing a signed integer is undefined in C++.
            if (beatNum_ < std::numeric_limits<int32_t>::max()) ++beatNum_;
            if (!costume.Clean()) {
                costume.SetClean(true);
                PlaySE("Se_Vfx_Glitter");
            }
            // Renewed by each full charge, even when the clean look is already on; UpdateSession
            // counts it down.
            costumeCleanOffTimer_ = gb_.CollectionCostumeCleanOffInterval;
        }
        core::PlayerData& player = host_->CurrentPlayer();
        if (goodBrushCostumeData_) {
            // The costume id is the index into the player's list of owned costumes. Negative ids
            // are raised to 0 because the cast to size_t would turn them into huge indexes.
            const auto id = static_cast<size_t>(std::max(goodBrushCostumeData_->id, 0));
            const bool owned = id < player.costumeList.size() && player.costumeList[id];
            // The row's special value is the number of full charges that earn the costume: with
            // 10, the tenth charge awards it, provided the player does not own it yet.
            if (!owned && beatNum_ >= goodBrushCostumeData_->special) {
                // The list grows just far enough for the id, and the new entries are not owned.
                // Ownership is set before the award is announced, so the next stroke finds it
                // owned and does not award it twice.
                if (player.costumeList.size() <= id) player.costumeList.resize(id + 1, false);
                player.costumeList[id] = true;
                GoodBrushCostumeAcquired();
            }
        }
    }
}

// Takes one grade off one stain. The order holds the result together: the stain changes first,
// then its picture, then the clean ratio, and last the full-clean effect, which reads that ratio.
void GameController::CleanByStroke() {
    if (!stainField_) return;
    const std::optional<size_t> picked = stainField_->PickCleanTarget(TeethStain(), LogicRandom());
    // Clean teeth (or only balls in the air): the stroke cleans nothing.
    if (!picked) return;
    Stain& stain = stainField_->stains()[*picked];
    if (stain.grade() <= 0) return;
    // The sound's random variation comes from the cosmetic generator, so it does not use up draws
    // of the logic generator that picks the stains.
    core::SoundManager::Play("Se_Vfx_Brush", false, 1.0f, platform::Random::Cosmetic().Range(0.8f, 1.2f));
    const Vec2 at = view_->StainWorld(*picked);
    view_->AddParticle(SessionEffects::Kind::Bubble, at, *view_->teeth, 0, 1);
    view_->AddParticle(SessionEffects::Kind::Brushing, at, *view_->teeth, 0, 1);
    stain.Clean(1);
    view_->RefreshStain(*picked, stain, 0.1f, Ease::InOutQuad);
    UpdateCleanRatio(false);
    view_->SetFullClean(cleanRatio_.value >= 100);
}

// One button serves two stages: in tutorial and play a tap counts as a stroke, and while the ball
// is juggled it throws. GameStart enables it for strokes just with the tapBrushing switch.
void GameController::PlayerButtonClicked() {
    if (status == State::TUTORIAL || status == State::GAMEPLAY) {
        ShootPower();
    } else if (status == State::CRITBALL) {
        ManualThrowCritball();
    }
}

// ---- Enemies, boss and shots ------------------------------------------------------------------

int32_t GameController::GetActiveDarkCritterNum() const {
    // Counted afresh from the pool on each call, so there is no separate number to keep in step
    // when an enemy dies, runs away or is reused. The boss is not in this list.
    return int32_t(
        std::count_if(darkCritterList_.begin(), darkCritterList_.end(), [](const Critter* c) { return c->IsAlive(); }));
}

bool GameController::IsBossAlive() const { return bossCritter_ != nullptr && bossCritter_->IsAlive(); }

// Weak means that more than the balance's share of hp is gone. With BossHp 100 and BossEyesOffHp
// 30 the limit is 0.7: a boss with 25 of 100 hp left has lost 0.75 and is weak, one with 40 left
// is not. A dead boss is not weak, and maxHp is tested before dividing.
bool GameController::IsBossWeak() const {
    if (!IsBossAlive() || bossCritter_->maxHp <= 0) return false;
    const float beaten = 1.0f - bossCritter_->hp / bossCritter_->maxHp;
    return beaten > 1.0f - float(gb_.Get(gb_.BossEyesOffHp)) / float(gb_.Get(gb_.BossHp));
}

bool GameController::PartnerMayShoot() const { return status == State::TUTORIAL || status == State::GAMEPLAY; }

// Differs from the partner's rule above: in the tutorial the partner shoots but the enemies throw
// nothing back.
bool GameController::EnemiesMayThrow() const { return status == State::GAMEPLAY; }

// The first living enemy in pool order comes before the boss, so the boss becomes the target once
// no other enemy lives. Null when there is nothing to aim at.
Critter* GameController::GetDarkCritter() {
    for (Critter* critter : darkCritterList_)
        if (critter->IsAlive()) return critter;
    return IsBossAlive() ? bossCritter_ : nullptr;
}

// The ids of enemies still on the screen are passed along so the choice can take them into
// account. With an empty table nothing is picked and nothing appears.
void GameController::AddDarkCritterRandom(int32_t n) {
    std::vector<int32_t> shown;
    for (const Critter* critter : darkCritterList_)
        if (critter->GetNode().ActiveSelf() && critter->GetDarkData() != nullptr)
            shown.push_back(critter->GetDarkData()->id);
    for (const core::DarkData* row : EnemyRules::PickRandomRows(darkDataList_, level_, shown, n)) AddDarkCritter(*row);
}

// Takes the first pooled actor whose node is inactive and builds a new one just when all are busy.
// Actors stay in the pool afterwards, which is why callbacks that hold one must check its
// generation.
Critter* GameController::AddDarkCritter(const core::DarkData& row) {
    Critter* critter = nullptr;
    for (Critter* pooled : darkCritterList_) {
        if (!pooled->GetNode().ActiveSelf()) {
            critter = pooled;
            break;
        }
    }
    // A stageId outside the stages is pulled to the nearest valid one instead of reading past the
    // list.
    Node& stage = *view_->stageList[size_t(std::clamp(row.stageId, 0, SessionView::StageCount - 1))];
    if (critter == nullptr) {
        critter = &Critter::Build(stage, *this, view_->canvasSize);
        critter->Init();
        darkCritterList_.push_back(critter);
    }
    // A reused actor may still sit on the stage of its last row, so it is moved to the stage of
    // the new one.
    if (critter->GetNode().Parent() != &stage) critter->GetNode().SetParent(&stage);
    DarkCritterAppear(*critter, Critter::AttributeDark, row);
    // Restarted for each added enemy, including those of the tutorial and the start of play, so
    // the next one in UpdateSession waits a full interval.
    darkTimer_ = gb_.GetD(gb_.DarkCritterAppearInterval);
    return critter;
}

// Shared by ordinary enemies and the boss. Reset comes first, because the reach below is worked
// out from the actor's new size and wander range.
void GameController::DarkCritterAppear(Critter& critter, int32_t attribute, const core::DarkData& row) {
    critter.Reset(targetCritterData, darkCritterSprites_, attribute, row, 0);
    critter.SetShadowActive(false);
    // Its home on the grid, moved in where its wander would take part of it off the screen.
    const float reach = critter.moveRange.x * 0.5f + Critter::MainBaseSize * critter.GetSpriteSizeRatio() *
                                                         critter.GetNode().Rect().localScale.x * 0.5f;
    // Half the canvas less the reach is how far from the middle the home may lie. With 500 and a
    // reach of 120 the edge is 380, so a row at 4 margins of 100 is moved in from 400 to 380. An
    // actor wider than the screen gets edge 0 and stays in the middle.
    const float edge = std::max(0.0f, view_->canvasSize.x * 0.5f - reach);
    critter.SetDefaultAnchoredPosition({std::clamp(marginX_ * float(row.x), -edge, edge), float(row.y)});
    // Raised before the number is read below. Balls and shots aimed at the actor's earlier life
    // now carry an old number and do nothing, while this appearance's own callback carries the new
    // one.
    Respawned(critter);
    const bool boss = attribute == Critter::AttributeBoss;
    const uint64_t generation = Generation(critter);
    critter.Appear(
        [this, &critter, boss, generation] {
            // The actor may have been beaten or reset while it was still appearing; then it must
            // not start to wander or play the boss's entrance.
            if (generation != Generation(critter)) return;
            critter.MoveRandom(1.0f);
            if (!boss) return;
            view_->PlayBossAppear(targetCritterData.rarity, ToCanvas(critter.GetCenter()));
            CaptureCandidatePhoto(5, true);
        },
        0.3f);
}

void GameController::AddBossCritter() {
    // Asked on every frame for which the boss is due, so the flag has to stop repeats. Without the
    // boss switch the session runs to its end with ordinary enemies.
    if (!switches_.boss || isBossAppeared_) return;
    if (bossCritter_ == nullptr) {
        const core::DarkData* row = EnemyRules::BossRow(darkDataList_);
        if (row == nullptr) {
            // Logged once a session: the time for the boss has come, and it cannot come.
            isBossAppeared_ = true;
            platform::Log::Error("no boss row in Data/DarkData: the boss cannot appear");
            return;
        }
        // The row is copied, since later sessions reuse the built actor and skip the lookup but
        // still need the row to make it appear.
        bossRow_ = *row;
        Node& stage = *view_->stageList[size_t(std::clamp(row->stageId, 0, SessionView::StageCount - 1))];
        bossCritter_ = &Critter::Build(stage, *this, view_->canvasSize);
        bossCritter_->Init();
        bossCritter_->GetNode().SetAsFirstSibling();
    }
    // Set before the boss is shown, so a further call in this session returns at once.
    isBossAppeared_ = true;
    PlayMusic(BossMusic(), true);
    // Time-up comes tens of seconds after the boss, the capture's music with it.
    PrefetchMusic(CaptureMusic());
    DarkCritterAppear(*bossCritter_, Critter::AttributeBoss, *bossRow_);
    // Must follow the appearance, which resets the actor; the ratio is then worked out from the
    // boss's new hp.
    UpdateBossBeatRatio(false);
    ShowHint(Hint::ID_BossAppear, true, true);
}

// Fires one shot and returns true if it was launched; false means that one side was not alive and
// nothing flew. The damage is done when the shot lands, ShotTime later, not here.
bool GameController::Attack(Critter& from, Critter& to) {
    if (!from.IsAlive() || !to.IsAlive()) return false;
    Vec2 start = from.GetMouthPosition();
    float size = to.GetNode().Rect().localScale.x;
    const int32_t roster = from.GetCritterData() != nullptr ? from.GetCritterData()->rosterNumber : 0;
    const bool isLeft = to.GetCenter().x < 0;
    const Weapon::Style style = Weapon::StyleFor(roster, isLeft);
    if (!style.sound.empty()) PlaySE(style.sound);
    if (roster == Weapon::StretchedRosterNumber) {
        // This creature's weapon is stretched from mouth to target: its start is lowered by half a
        // world unit and its size follows the distance, so 4.4 units give a size of 2.
        start.y -= 0.5f;
        size = Vec2::Distance(start, to.GetCenter()) / 2.2f;
    }
    Weapon& weapon = view_->TakeWeapon();
    // Positions of creatures are in world units around the middle, the view's are in canvas units
    // from a corner. On a canvas of 1000 by 2000, the world point (1, 2) becomes (600, 1200).
    weapon.GetNode().Rect().SetWorldPosition(ToCanvas(start));
    const uint64_t generation = Generation(to);
    weapon.Fire(
        roster, ToCanvas(to.GetCenter()), size, isLeft,
        [this, &from, &to, generation] {
            // The target may have been beaten, run away or come back as another enemy meanwhile.
            if (generation != Generation(to) || !to.IsAlive()) return;
            view_->AddParticle(SessionEffects::Kind::Hit, ToCanvas(to.GetCenter()), *to.GetNode().Parent(),
                               float(platform::Random::Cosmetic().Range(0, 360)), 1);
            // Damage reports whether this hit beat the target. The boss ratio is updated
            // afterwards and just for the boss, as other targets do not enter it.
            if (to.Damage(float(gb_.GetD(gb_.MyAttack)))) BeatDarkCritter(from, to);
            if (&to == bossCritter_) UpdateBossBeatRatio(false);
        },
        ShotTime);
    return true;
}

// The puff comes first, while the actor still has its place and colour. Raising its generation
// after it disappears makes other shots already on their way to it land without effect.
void GameController::BeatDarkCritter(Critter& /*from*/, Critter& to) {
    Puff(to);
    to.Disappear();
    Respawned(to);
    ++beatNum_;
    if (status == State::TUTORIAL) {
        // The tutorial replaces a beaten enemy with one from the same row while more are needed to
        // reach the goal. The return below keeps level and photos out of the tutorial.
        if (EnemyRules::TutorialRefill(beatNum_, GetActiveDarkCritterNum(), gb_.TutorialDarkNum) &&
            to.GetDarkData() != nullptr)
            AddDarkCritter(*to.GetDarkData());
        if (beatNum_ >= gb_.TutorialDarkNum) EndTutorial();
        return;
    }
    CaptureCandidatePhoto(2, true);
    level_ = EnemyRules::LevelAfterBeat(level_, beatNum_, gb_.BeatQuota(gb_.index));
    // Setting the timer to 0 lets UpdateSession add the next enemy without waiting for the
    // interval, if the level allows one. This is not done once time is up or while the boss is
    // alive.
    if (status == State::GAMEPLAY && time_ > 0 && !IsBossAlive() &&
        EnemyRules::QuickRespawn(GetActiveDarkCritterNum(), level_, cleanRatio_.value,
                                 gb_.Get(gb_.BossAppearCleanRatio)))
        darkTimer_ = 0;
}

void GameController::Puff(Critter& critter) {
    Node* parent = critter.GetNode().Parent();
    if (parent == nullptr) return;
    const float scale = critter.GetNode().Rect().localScale.x;
    auto& fx = view_->AddParticle(SessionEffects::Kind::DarkPuff, ToCanvas(critter.GetCenter()), *parent, 0, scale);
    // The particles grow with the sprite, so a large creature vanishes in an equally large puff.
    fx.particleScale = critter.GetSpriteSizeRatio() * 100.0f;
    // Smoke lighter than the creature's dark body, so the puff reads as the enemy going away.
    fx.SetStartColor(Color::Lerp(critter.GetColor(), Color::White(), 0.55f));
    // Just above the actor among its siblings.
    fx.GetNode().SetSiblingIndex(critter.GetNode().SiblingIndex() + 1);
}

void GameController::CleanSpark(Critter& critter) {
    Node* parent = critter.GetNode().Parent();
    if (parent == nullptr) return;
    PlaySE("Se_Vfx_Clean");
    view_->AddParticle(SessionEffects::Kind::CleanSpark, ToCanvas(critter.GetCenter()), *parent, 0, 1);
}

// Plays at normal volume in the force mode, unlike the landing of stain balls, which uses the once
// mode.
void GameController::PlaySE(std::string_view key, bool loop) {
    core::SoundManager::Play(key, false, 1.0f, 1.0f, core::SoundManager::PlayModeForce, loop);
}

void GameController::StopSE(std::string_view key) { core::SoundManager::Stop(key); }

// ---- Stains ------------------------------------------------------------------------------------

float GameController::TeethStain() const { return float(gb_.GetD(gb_.TeethStain)); }

void GameController::AddStain(Critter& thrower) {
    // Called when a creature throws. Tutorial enemies and dead throwers are turned away here. The
    // throw then becomes either a heal for a weak boss or a ball at a chosen stain.
    if (status != State::GAMEPLAY || !thrower.IsAlive()) return;
    const bool boss = &thrower == bossCritter_;
    // A beaten boss lies still until the ball: it throws nothing.
    if (boss && thrower.hp <= 0) return;
    // Only ordinary enemies heal. The call also counts the throw in stainCount_, and since &&
    // stops early, throws made while the boss is not weak are not counted.
    if (!boss && IsBossWeak() && EnemyRules::TakeHealingThrow(stainCount_, gb_.GetD(gb_.BossStainTempo))) {
        ThrowHeal(thrower);
        return;
    }
    if (!stainField_) return;
    const std::optional<size_t> picked = stainField_->PickThrowTarget(TeethStain(), LogicRandom());
    if (!picked) return;
    const size_t index = *picked;
    const int32_t id = ActorId(thrower);
    // The stain is booked under the thrower's id while the ball flies, and the landing removes the
    // booking under the same id before adding the real stain. If the two ids differed, the booking
    // would stay behind.
    stainField_->stains()[index].AddReserve(id);
    const float maxGrade = stainField_->stains()[index].maxGrade();
    UpdateCleanRatio(false);
    PlaySE("Se_Vfx_Pow");
    StainBall& ball = view_->TakeStainBall(*view_->teeth);
    ball.Reset(ToCanvas(thrower.GetMouthPosition()), view_->StainColor(TeethStain(), maxGrade),
               thrower.GetNode().Rect().localScale.x);
    // Read now and carried with the ball, because the thrower may be beaten and reused as another
    // enemy before the ball lands.
    const int32_t colorIndex = thrower.GetDarkColorIndex();
    ball.Throw(
        view_->StainWorld(index),
        [this, index, id, colorIndex] {
            // The stain is looked up again by index on landing instead of holding a reference
            // across the flight, and the bounds are checked once more.
            if (!stainField_ || index >= stainField_->stains().size()) return;
            Stain& stain = stainField_->stains()[index];
            stain.RemoveReserve(id);
            stain.Add(TeethStain(), colorIndex);
            view_->RefreshStain(index, stain, 0.5f, Ease::OutBack);
            core::SoundManager::Play("Se_Vfx_Wet", false, 1.0f, 1.0f, core::SoundManager::PlayModeOnce);
            auto& splash =
                view_->AddParticle(SessionEffects::Kind::Splash, view_->StainWorld(index), *view_->teeth, 0, 1);
            // Taken after the stain was added, so the splash has the colour of the new grade.
            splash.SetStartColor(view_->StainColor(stain.grade(), stain.maxGrade()));
            UpdateCleanRatio(false);
            view_->SetFullClean(cleanRatio_.value >= 100);
        },
        StainBallTime);
}

// Needs an existing boss; AddStain guarantees this, as it calls here only when IsBossWeak was
// true.
void GameController::ThrowHeal(Critter& thrower) {
    Critter& boss = *bossCritter_;
    PlaySE("Se_Vfx_Pow");
    StainBall& ball = view_->TakeStainBall(*view_->teeth);
    ball.Reset(ToCanvas(thrower.GetMouthPosition()), boss.GetColor(), thrower.GetNode().Rect().localScale.x);
    const uint64_t generation = Generation(boss);
    ball.Throw(
        ToCanvas(boss.GetCenter()),
        [this, &boss, generation] {
            // A boss that has died or been reset since the throw is not healed, and the ball
            // leaves no splash.
            if (generation != Generation(boss) || !boss.IsAlive()) return;
            // The heal is cut to what is missing, so hp does not rise above the maximum: 95 of 100
            // with a heal of 10 gets 5. It is applied as negative damage.
            const float heal = std::min(float(gb_.GetD(gb_.BossStain)), boss.maxHp - boss.hp);
            if (heal > 0) boss.Damage(-heal);
            core::SoundManager::Play("Se_Vfx_Wet", false, 1.0f, 1.0f, core::SoundManager::PlayModeOnce);
            Node* parent = boss.GetNode().Parent();
            if (parent != nullptr) {
                auto& splash =
                    view_->AddParticle(SessionEffects::Kind::Splash, ToCanvas(boss.GetCenter()), *parent, 0, 1);
                splash.SetStartColor(boss.GetColor());
            }
            UpdateBossBeatRatio(false);
        },
        StainBallTime);
}

// The ratios are set with reset true, which marks a new starting value instead of a change during
// play. The stains must be laid first, since the clean ratio is read from them.
void GameController::ResetStains(float startCleanRatio, float duration) {
    if (stainField_) {
        stainField_->ResetStains(startCleanRatio, LogicRandom());
        RefreshStains(duration);
    }
    UpdateCleanRatio(true);
    UpdateBossBeatRatio(true);
    view_->SetFullClean(cleanRatio_.value >= 100);
}

// Needs a stain field; the caller tests for it.
void GameController::RefreshStains(float duration) {
    for (size_t i = 0; i < stainField_->stains().size(); ++i)
        view_->RefreshStain(i, stainField_->stains()[i], duration, Ease::InOutQuad);
}

void GameController::UpdateCleanRatio(bool reset) {
    // With no stains there is nothing to soil: the teeth read clean.
    const float ratio = stainField_ ? stainField_->CleanRatio(TeethStain()) : 100.0f;
    // Each change of the clean or boss ratio ends in UpdateSnagRatio, so the catch ratio is not
    // left behind by one of its two sources.
    cleanRatio_.Set(ratio, reset);
    if (switches_.showRatio) view_->cleanRatioLabel->SetText(Percent("Clean", cleanRatio_.value));
    UpdateSnagRatio(reset);
}

void GameController::UpdateBossBeatRatio(bool reset) {
    // Without a boss the ratio is 0. Otherwise it is the share of hp lost: 50 left of 200 gives
    // 75.
    float ratio = 0;
    if (bossCritter_ != nullptr && bossCritter_->maxHp > 0)
        ratio = (1.0f - bossCritter_->hp / bossCritter_->maxHp) * 100.0f;
    bossBeatRatio_.Set(ratio, reset);
    if (switches_.showRatio) view_->bossBeatRatioLabel->SetText(Percent("Boss", bossBeatRatio_.value));
    UpdateSnagRatio(reset);
}

void GameController::UpdateSnagRatio(bool reset) {
    // Always derived from the two stored ratios and the forceRatio switch, so it can be called
    // again at any time without adding up.
    snagRatio_.Set(CaptureRules::SnagRatio(bossBeatRatio_.value, cleanRatio_.value, switches_.forceRatio), reset);
}

// ---- Photos ------------------------------------------------------------------------------------

void GameController::CaptureCandidatePhoto(int32_t priority, bool once) {
    // Larger numbers are used for rarer moments: 0 for a tracked face, 1 for good brushing, 2 for
    // a beaten enemy and 5 for the boss's entrance. The request also takes the player's photo
    // setting, and the camera is asked just when it is granted.
    if (candidatePhotos_.Request(priority, once, host_->CurrentPlayer().photo)) camera_->CaptureCandidatePhoto();
}

void GameController::CapturePhoto(std::function<void(BrushDetection::Photo)> callback) {
    camera_->CapturePhoto(callback);
}

void GameController::HideCostume() { camera_->GameOver(); }

std::vector<BrushDetection::Photo> GameController::GetPhotoList() { return camera_->GetPhotoList(); }

// ---- End of play -------------------------------------------------------------------------------

void GameController::TimesUp() {
    // Leaving GAMEPLAY first stops the clock, enemy throws and strokes, while things in the air
    // still finish. The boss is not sent away, since GameOver needs it for the capture.
    status = State::TIMESUP;
    view_->brushingAssist->Hide();
    view_->pauseButton->Hide();
    view_->playerButton->GetNode().SetActive(false);
    core::SoundManager::StopMusic(2.0f);
    PlaySE("Se_Sys_Whistle");
    HideHint(Hint::HideTime);
    view_->HideFaceAlert();
    faceAlertShowing_ = false;
    // Each enemy still on the screen runs off; the flag tells whether it stands left of the
    // middle.
    for (Critter* critter : darkCritterList_)
        if (critter->GetNode().ActiveSelf()) critter->Runaway(critter->GetCenter().x < 0);
    SetPlayerCrittersActive(false, 10);
    platform::device::Application::SetKeepScreenAwake(false);
    // Stays off until the capture's stand-by ends in GameOver.
    host_->SetEnabled(false);
    // A reset kills it with the session.
    timesUpCall_ = Tweens::DelayedCall(*this, 0.7f, [this] {
        view_->SetLandTopCovering(false);
        host_->GameOver();
        // Worked out once more after the 0.7 seconds, because a shot or ball that landed in the
        // meantime may have changed it, and the report must carry the final value.
        UpdateSnagRatio(false);
        host_->ReportGameOver(cleanRatio_, bossBeatRatio_, snagRatio_);
    });
}

// Splits the ending on the boss: with none alive the failed result is shown at once, without a
// creature; otherwise the capture sequence prepares the ball.
void GameController::GameOver() {
    if (host_ == nullptr) return;
    status = State::GAMEOVER;
    CameraStop();
    view_->timeCounter->Hide();
    if (!IsBossAlive()) {
        host_->ShowResultFailed(nullptr);
        return;
    }
    PlayMusic(CaptureMusic(), false);
    view_->ZoomLand(1.2f, 1.0f, 0);
    capture_->Ball().GetNode().SetAsLastSibling();
    // The catch ratio decides whether this is the sure ball. It is counted on the player before
    // the throw, and the count stops at the largest value instead of overflowing.
    const bool special = CaptureRules::IsSureBall(snagRatio_.value, gb_);
    if (special) {
        int32_t& sure = host_->CurrentPlayer().sureBallNum;
        if (sure < std::numeric_limits<int32_t>::max()) ++sure;
    }
    const uint64_t session = sessionGeneration_;
    capture_->Standby(special, [this, session] {
        // Both tests are needed: a reset changes the session, and the status must still be
        // GAMEOVER for the throw to open. From here a tap or Escape throws.
        if (session != sessionGeneration_ || status != State::GAMEOVER) return;
        host_->SetEnabled(true);
        status = State::CRITBALL;
        view_->playerButton->GetNode().SetActive(true);
        ShowHint(Hint::ID_Throw, false, true);
        capture_->StartJuggle();
    });
}

void GameController::ManualThrowCritball() {
    // The status goes back to GAMEOVER below, so a second tap during the flight fails this test
    // and throws no second ball.
    if (status != State::CRITBALL || !IsBossAlive()) return;
    host_->SetEnabled(false);
    status = State::GAMEOVER;
    view_->playerButton->GetNode().SetActive(false);
    HideHint(0.1f);
    // The catch ratio at this moment is handed over; the sequence later reports success or failure
    // through its host link.
    capture_->ThrowCritBall(*bossCritter_, snagRatio_.value);
}

// ---- Pause, escape, reset ----------------------------------------------------------------------

void GameController::Escape() {
    // The back action pauses a running session and throws the ball while it is juggled. In the
    // other states, a pause included, it does nothing.
    switch (status) {
        case State::TUTORIAL:
        case State::COUNTDOWN:
        case State::GAMEPLAY: GamePause(); break;
        case State::CRITBALL: ManualThrowCritball(); break;
        default: break;
    }
}

void GameController::GamePause() {
    // Only a running session pauses (a second tap on the button, a late focus event: nothing).
    if (!Hold()) return;
    SetMusicLevel(MusicLevelLow);
    const uint64_t session = sessionGeneration_;
    host_->ShowMessage(
        "Play", "Play_Stop", 2,
        [this, session] {
            // The answer counts just while the same session is still paused, so a late one cannot
            // end or resume something else.
            if (session == sessionGeneration_ && status == State::GAMEPAUSE) GameEscape();
        },
        [this, session] {
            if (session == sessionGeneration_ && status == State::GAMEPAUSE) GameResume();
        });
}

// Refusing while already paused protects prevStatus: a second call would store GAMEPAUSE there,
// and GameResume could not return to play.
bool GameController::Hold() {
    if (status != State::TUTORIAL && status != State::COUNTDOWN && status != State::GAMEPLAY) return false;
    prevStatus = status;
    status = State::GAMEPAUSE;
    platform::scene::Time::timeScale = 0;
    return true;
}

void GameController::GameResume() {
    status = prevStatus;
    // If the face was lost before the pause, the clock and the low music stay as they are;
    // BrushTracking restores both when the face is back.
    if (!faceAlertShowing_) {
        platform::scene::Time::timeScale = 1;
        SetMusicLevel(MusicLevelPlay);
    }
}

// The player's own choice to leave is reported to the host. A camera failure goes to LeaveSession
// directly and so is not reported as an escape.
void GameController::GameEscape() {
    host_->ReportGameEscaped();
    LeaveSession();
}

void GameController::LeaveSession() {
    // The clock must run again before the way home, since a pause or a camera failure has stopped
    // it.
    platform::scene::Time::timeScale = 1;
    HideHint(Hint::HideTime);
    platform::device::Application::SetKeepScreenAwake(false);
    core::SoundManager::StopMusic();
    SetMusicLevel(MusicLevelPlay);
    host_->BackToHome();
}

// A session already in stand-by is not torn down again, but the screen is hidden in either case.
void GameController::GameReset() {
    if (status != State::STANDBY) ResetSession();
    // Nothing of the game shows behind the other screens until the next stand-by.
    if (view_) view_->root->SetActive(false);
}

// The session number is raised before the early return, so open callbacks are cut off even if
// there is no host or view yet.
void GameController::ResetSession() {
    status = State::STANDBY;
    ++sessionGeneration_;
    timesUpCall_.Kill();
    musicAhead_.clear();
    if (host_ == nullptr || !view_) return;
    // A reset during the face-lost freeze or a pause leaves the clock running again.
    platform::scene::Time::timeScale = 1;
    CameraStop();
    view_->SetLandTopCovering(false);
    if (myCritter_ != nullptr) myCritter_->Disappear();
    view_->timeCounter->Hide(true);
    view_->pauseButton->Hide({}, 0);
    view_->playerButton->GetNode().SetActive(false);
    view_->SetFullClean(false);
    view_->brushingAssist->Hide({}, true);
    HideHint(Hint::HideTime);
    view_->hint->Clear();
    view_->HideFaceAlert(true);
    faceAlertShowing_ = false;
    // Balls and shots are stopped before the actors they refer to are cleared.
    view_->StopProjectiles();
    for (Critter* critter : darkCritterList_) {
        // Disappearing frees the actor for the pool, and the raised generation keeps its old
        // callbacks from touching the next enemy that uses it.
        critter->Disappear();
        Respawned(*critter);
    }
    if (bossCritter_ != nullptr) {
        bossCritter_->Disappear();
        bossCritter_->ResetParams();
        Respawned(*bossCritter_);
    }
}

// ---- Camera, land and costume ------------------------------------------------------------------

void GameController::CameraStart(std::function<void()> action, bool isCostumePreview) {
    camera_->StartPreview(isCostumePreview, std::move(action),
                          [this](const BrushDetection::CameraFailure& failure) { CameraFailed(failure); });
}

void GameController::CameraFailed(const BrushDetection::CameraFailure& failure) {
    using Kind = BrushDetection::CameraFailure::Kind;
    if (host_ == nullptr) return;
    // Nothing goes on behind the message or on the way home: the session holds as in a pause, so
    // no time-up records a play and no face-lost freeze stops the clock the way home runs on.
    Hold();
    // Repeated after Hold because Hold changes nothing in states that cannot pause, such as
    // stand-by, and the clock must stop there too.
    platform::scene::Time::timeScale = 0;
    const char* label = failure.kind == Kind::NO_CAMERA     ? CameraNotFoundLabel
                        : failure.kind == Kind::CANNOT_OPEN ? CameraOpenFailedLabel
                                                            : CameraStoppedLabel;
    const std::string text = Util::GetReplaceText(host_->GetLocalizeText("Play", label), "Camera", failure.deviceName);
    const uint64_t session = sessionGeneration_;
    // There is just an OK button, so the one way on is home, and the session test ignores the
    // answer if a reset has come first.
    host_->ShowMessageText(text, core::MessageDialog::ButtonModeOk, std::string(core::MessageDialog::ThumbModeCaution),
                           [this, session] {
                               if (session == sessionGeneration_) LeaveSession();
                           });
}

void GameController::CameraStop(std::function<void()> onStopped) { camera_->StopPreview(onStopped); }

void GameController::SetLandscapeActive(bool on) { view_->SetLandscapeActive(on); }

void GameController::HideLandTop(float duration) { view_->HideLandTop(duration); }

void GameController::ResetCostume(bool changed) {
    if (host_ == nullptr) return;
    const int32_t id = host_->CurrentPlayer().costumeId;
    const core::CostumeData* row = host_->GetCatalogue().GetCostumeData(id);
    // A player without a costume (or with one the table lost) wears nothing.
    isCostumeDressed_ = row != nullptr;
    if (row == nullptr) {
        if (id != 0) platform::Log::Warning("costume " + std::to_string(id) + " is not in the costume table");
        view_->costume->SetShown(false);
        return;
    }
    view_->costume->Reset(*row, changed);
}

void GameController::CostumePreviewStandby(std::function<void()> action) {
    if (host_ == nullptr) return;
    CommonStandby();
    // The lookup is done once and remembered even when it fails, so a bad row is logged a single
    // time. An unset goodBrushCostumeData_ then makes ShootPower skip the prize.
    if (!goodBrushCostumeLooked_) {
        goodBrushCostumeLooked_ = true;
        if (const core::CostumeData* row = host_->GetCatalogue().GetCostumeData(GameBalance::GoodBrushCostumeId)) {
            if (auto checked = core::TableCheck::CountedCostume(*row); checked.ok()) goodBrushCostumeData_ = *row;
            else platform::Log::Error(checked.error() + "; the costume preview offers no prize");
        }
    }
    // The good-brushing creature drops in the frame that awards its costume.
    if (const core::CritterData* row = host_->GetCatalogue().GetCritterData(GameBalance::GoodBrushCritterId);
        row != nullptr && goodBrushCostumeData_)
        picturesAhead_ = platform::render::SpriteCache::Shared().Prefetch({Util::CritterKey(row->rosterNumber)});
    // The preview starts with a plain camera view: costume and land are hidden here, and
    // CostumePreviewEnd brings the land back.
    view_->costume->SetShown(false);
    view_->costume->SetGood(false);
    view_->SetLandVisible(false);
    view_->HideLandTop(0);
    CameraStart(std::move(action), true);
}

void GameController::CostumePreviewStart() {
    // Strokes begin to count with this status; the charge starts empty, and the stand-by has
    // already set the beat count to 0.
    costumePreviewCharge_ = 0;
    status = State::COSTUME_PREVIEW;
}

// Ends the counting but leaves the camera running; CostumePreviewEnd stops it.
void GameController::CostumePreviewDone() {
    status = State::STANDBY;
    HideHint(Hint::HideTime);
}

void GameController::CostumePreviewEnd() {
    CameraStop();
    status = State::STANDBY;
    view_->SetLandVisible(true);
    view_->costume->SetGood(false);
    SetMusicLevel(MusicLevelPlay);
    view_->HideFaceAlert();
    faceAlertShowing_ = false;
}

void GameController::GoodBrushCostumeAcquired() {
    // Input stays off from here; this class does not turn it on again, so that is left to the host
    // once it has the award.
    host_->SetEnabled(false);
    const core::CritterData* row = host_->GetCatalogue().GetCritterData(GameBalance::GoodBrushCritterId);
    // Copied so the drop's callback carries its own costume to the host, however long the fall
    // takes.
    const core::CostumeData costume = *goodBrushCostumeData_;
    if (row == nullptr) {
        platform::Log::Warning("the good-brushing creature is not in the creature table");
        // Without its creature the drop is skipped, but the host still hears of the award, which
        // has already been entered in the player's list.
        host_->GoodBrushCostumeAcquired(costume);
        return;
    }
    GoodBrushCritter& dropping = GoodBrushCritter::Build(*view_->root, *this, view_->canvasSize);
    dropping.Init(*row);
    dropping.Drop([this, costume] { host_->GoodBrushCostumeAcquired(costume); });
}

// ---- Application focus -------------------------------------------------------------------------

void GameController::OnApplicationPause(bool paused) {
    // Recorded just on the way out, so the value still tells on return whether the camera was
    // running when the app was left.
    if (paused) isRunningWhenApplicationPause_ = camera_->IsRunning();
}

void GameController::OnApplicationFocus(bool hasFocus) {
    camera_->OnApplicationFocus(hasFocus);
    // A session interrupted during play comes back paused, so no time is lost before the child is
    // ready.
    if (hasFocus && isRunningWhenApplicationPause_ && status == State::GAMEPLAY) GamePause();
}

// ---- Helpers -----------------------------------------------------------------------------------

Vec2 GameController::ToCanvas(Vec2 world) const { return world * UnitsPerWorld + view_->canvasSize * 0.5f; }

// Gives each actor a small number from 1 in order of first use and keeps it for good. try_emplace
// leaves an existing entry alone, so asking again returns the same id even after the actor has
// been reused.
int32_t GameController::ActorId(const Critter& critter) {
    auto [it, added] = actorIds_.try_emplace(&critter, int32_t(actorIds_.size()) + 1);
    return it->second;
}

// An actor not yet recorded reads as 0. find is used because operator[] would insert an entry and
// is not allowed in a const method.
uint64_t GameController::Generation(const Critter& critter) const {
    const auto it = generations_.find(&critter);
    return it != generations_.end() ? it->second : 0;
}

// operator[] starts a new entry at 0, so the first call makes it 1. Call it whenever an actor
// begins or ends a life; each callback holding the earlier number then goes out of date.
void GameController::Respawned(const Critter& critter) { ++generations_[&critter]; }

}  // namespace game
