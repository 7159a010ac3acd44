#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/CostumeData.h"
#include "core/data/CritterData.h"
#include "core/data/DarkData.h"
#include "core/data/StainData.h"
#include "detection/CameraManager.h"
#include "detection/StrokeSink.h"
#include "game/BrushingCheck.h"
#include "game/CandidatePhotos.h"
#include "game/CaptureSequence.h"
#include "game/CritterHost.h"
#include "game/GameBalance.h"
#include "game/PraiseChain.h"
#include "game/RatioTracker.h"
#include "game/SessionHost.h"
#include "game/StainField.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/base/Math.h"
#include "platform/base/Random.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/SceneSingleton.h"
#include "platform/tween/TweenHandle.h"

namespace platform::scene {
class Node;
}
namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace game {

class Critter;
class SessionCamera;
class SessionView;

// One brushing session on top of the live camera view, and the costume preview. It owns the
// session's heads-up display, the stains on the teeth, the partner, the enemies, the boss and
// the capture ball, and runs them as a state machine: stand-by, the first-play tutorial, the
// countdown, play, pause, time-up, the capture ball, and reset on the way home.
//
// The app controller drives it from outside (stand-by, start, reset, the Back key, the end of
// play); the detection calls ShootPower once per recognised stroke; every frame the session asks
// the camera for face tracking, face size and brush speed. Main thread only.
class GameController : public platform::scene::SceneSingleton<GameController>,
                       public CritterHost,
                       public BrushDetection::StrokeSink {
public:
    enum class State : int32_t {
        LAUNCH = 0,
        STANDBY = 1,
        TUTORIAL = 2,
        COUNTDOWN = 3,
        GAMEPLAY = 4,
        GAMEPAUSE = 5,
        TIMESUP = 6,
        GAMEOVER = 7,
        CRITBALL = 8,
        COSTUME_PREVIEW = 9,
    };
    // Drawing order of the land top while it covers the landscape.
    static constexpr int32_t HeaderSortingLayer = -2;
    // The camera's failure messages, in the document "Play"; {Camera} is the device's name.
    static constexpr const char* CameraNotFoundLabel = "Camera_NotFound";
    static constexpr const char* CameraOpenFailedLabel = "Camera_OpenFailed";
    static constexpr const char* CameraStoppedLabel = "Camera_Stopped";

    // Builds the game screen under `parent` (behind the app's screens), on the live camera.
    static GameController& Create(platform::scene::Node& parent);
    // The same on a given camera (simulations and tests).
    static GameController& Create(platform::scene::Node& parent, std::unique_ptr<SessionCamera> camera);
    ~GameController() override;

    // Where Init() takes the app's host from; set by the app controller before Init.
    static void SetAppHostFactory(SessionHostFactory factory);
    // One-time set-up at start-up, answering to the host the app's factory makes.
    void Init();
    // The same answering to another host (simulations and tests).
    void Init(SessionHost& host);

    // ---- Called by the app controller ----
    // Prepares a session and starts the camera; `action` runs when the camera is configured.
    void GameStandby(std::function<void()> action);
    // Starts the prepared session: the first-play dialog (then the tutorial) or the countdown.
    void GameStart();
    // Back to STANDBY with everything of the last session removed (nothing to remove in
    // STANDBY); the game screen hides until the next stand-by.
    void GameReset();
    // The Back key: pause in the tutorial, countdown and play; throw the ball in CRITBALL.
    void Escape();
    // Opens the pause dialog (the pause button's action too).
    void GamePause();
    // After the end-of-play cover opened: the capture ball, or the failed result without a boss.
    void GameOver();
    void CameraStart(std::function<void()> action, bool isCostumePreview);
    void CameraStop(std::function<void()> onStopped = {});
    void SetLandscapeActive(bool on);
    void HideLandTop(float duration);
    // Dresses the overlay in the current player's costume; `changed` plays the change smoke.
    void ResetCostume(bool changed);
    void CostumePreviewStandby(std::function<void()> action);
    void CostumePreviewStart();
    void CostumePreviewDone();
    void CostumePreviewEnd();
    void CapturePhoto(std::function<void(BrushDetection::Photo)> callback);
    // Analysis stops and the costume overlay hides.
    void HideCostume();
    // The four candidate photos of the session (empty entries where none was taken).
    std::vector<BrushDetection::Photo> GetPhotoList();
    const core::CritterData& GetTargetCritterData() const { return targetCritterData; }
    // The session's music for its target: play, the boss's arrival and the capture.
    std::string StageMusic() const;
    std::string BossMusic() const;
    std::string CaptureMusic() const;

    // ---- Called by the detection (and the tap-brushing developer button) ----
    // One recognised brush stroke.
    void ShootPower() override;

    // ---- Called by the creature actor ----
    const GameBalance& GB() const override { return gb_; }
    bool PartnerMayShoot() const override;
    bool EnemiesMayThrow() const override;
    Critter* GetDarkCritter() override;
    bool Attack(Critter& from, Critter& to) override;
    void AddStain(Critter& thrower) override;
    void Puff(Critter& critter) override;
    void CleanSpark(Critter& critter) override;
    void PlaySE(std::string_view key, bool loop = false) override;
    void StopSE(std::string_view key) override;

    // Tuning values, replaceable by configuration before the first session.
    GameBalance& Balance() { return gb_; }

    // ---- Session state (read by the app controller, the actor and tests) ----
    State status = State::LAUNCH;
    State prevStatus = State::LAUNCH;
    // The session's target creature: its dark copies are the enemies and it becomes the boss.
    core::CritterData targetCritterData;

    float Time() const { return time_; }
    int32_t Level() const { return level_; }
    int32_t BeatNum() const { return beatNum_; }
    bool IsBossAppeared() const { return isBossAppeared_; }
    bool IsGoodBrushing() const { return isGoodBrushing_; }
    float CleanRatio() const { return cleanRatio_.value; }
    float BossBeatRatio() const { return bossBeatRatio_.value; }
    float SnagRatio() const { return snagRatio_.value; }
    const RatioTracker& CleanRatioTracker() const { return cleanRatio_; }
    const RatioTracker& BossBeatRatioTracker() const { return bossBeatRatio_; }
    const RatioTracker& SnagRatioTracker() const { return snagRatio_; }
    int32_t LandId() const { return landId_; }
    int32_t BallId() const { return ballId_; }
    // Enemies alive on screen.
    int32_t GetActiveDarkCritterNum() const;
    Critter* MyCritter() const { return myCritter_; }
    Critter* BossCritter() const { return bossCritter_; }
    const std::vector<Critter*>& DarkCritters() const { return darkCritterList_; }
    CaptureSequence& Capture() const { return *capture_; }
    // The capture ball's root, shown at the end of play.
    platform::scene::Node* CritBallNode() const;
    // The hint on screen, 0 while the bubble is hidden.
    int32_t ShowingHintId() const;
    bool IsFaceAlertShowing() const { return faceAlertShowing_; }
    bool IsCostumeGood() const;
    const std::vector<int32_t>& CandidatePhotoPriorities() const { return candidatePhotos_.priorityList(); }

    // The session's game-state draws (targets, rows, stains, the catch) come from the shared
    // logic stream, its looks from the cosmetic stream; tests seed or script them.
    static platform::Random& LogicRandom() { return platform::Random::Logic(); }
    // The game screen's nodes (tests look at them).
    SessionView& View() { return *view_; }
    SessionCamera& Camera() { return *camera_; }

    // Use Create; public only for the scene's AddComponent.
    GameController();

protected:
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    class CaptureLink;

    // Stand-by and start.
    void CommonStandby();
    void SanitizeBalance();
    void ResetParams();
    void MyCritterStandby();
    void ChooseTarget();
    void TutorialStart();
    void EndTutorial();
    void CountDown();
    void PlayStart();
    void SetPlayerCrittersActive(bool on, float speedRatio);
    void TimesUp();
    void ResetSession();
    // A running session (tutorial, countdown or play) stops where it is, its clock too; false
    // when none runs.
    bool Hold();
    void GameResume();
    void GameEscape();
    // Out of the session (or the costume preview) for home, the clock running again.
    void LeaveSession();
    // No camera, one that would not open, or one that stopped: a message, then home.
    void CameraFailed(const BrushDetection::CameraFailure& failure);
    void ManualThrowCritball();
    void PlayerButtonClicked();
    void GoodBrushCostumeAcquired();

    // Per frame.
    void UpdateSession(float dt);
    void BrushTracking(float dt);
    void ShowBrushHint(int32_t id);
    void NotGoodBrushing();
    void FollowCostume();

    // Enemies, boss and shots.
    void AddDarkCritterRandom(int32_t n);
    Critter* AddDarkCritter(const core::DarkData& row);
    void DarkCritterAppear(Critter& critter, int32_t attribute, const core::DarkData& row);
    void AddBossCritter();
    void BeatDarkCritter(Critter& from, Critter& to);
    bool IsBossAlive() const;
    bool IsBossWeak() const;
    void ThrowHeal(Critter& thrower);

    // Stains and ratios.
    void ResetStains(float startCleanRatio, float duration);
    void RefreshStains(float duration);
    void UpdateCleanRatio(bool reset);
    void UpdateBossBeatRatio(bool reset);
    void UpdateSnagRatio(bool reset);
    void CleanByStroke();
    float TeethStain() const;

    void CaptureCandidatePhoto(int32_t priority, bool once);
    void ShowHint(int32_t id, bool autoHide, bool withSound, float duration = 0.3f);
    void HideHint(float duration);
    void PlayMusic(const std::string& key, bool temporary);
    void PrefetchMusic(const std::string& key);
    platform::Vec2 ToCanvas(platform::Vec2 world) const;
    int32_t ActorId(const Critter& critter);
    uint64_t Generation(const Critter& critter) const;
    void Respawned(const Critter& critter);
    int32_t PlayMin() const;

    std::unique_ptr<SessionCamera> camera_;
    SessionHost* host_ = nullptr;
    std::unique_ptr<SessionHost> appHost_;
    std::unique_ptr<SessionView> view_;
    std::unique_ptr<CaptureLink> captureLink_;
    std::unique_ptr<CaptureSequence> capture_;
    GameBalance gb_;
    SessionSwitches switches_;

    std::vector<core::DarkData> darkDataList_;
    std::optional<StainField> stainField_;
    Critter* myCritter_ = nullptr;
    Critter* bossCritter_ = nullptr;
    std::optional<core::DarkData> bossRow_;
    std::vector<Critter*> darkCritterList_;
    std::vector<platform::render::SpriteRef> myCritterSprites_;
    std::vector<platform::render::SpriteRef> darkCritterSprites_;
    // The pictures the session shows after its stand-by, read ahead.
    platform::render::SpriteCache::Held picturesAhead_;
    // The session's music decoded ahead, kept until the session ends.
    std::vector<platform::audio::ClipLibrary::Held> musicAhead_;
    // Actor ids for the stains' reservations, and spawn generations: a shot or ball in flight
    // acts only on the actor it was aimed at, not on a pooled actor that came back since.
    std::unordered_map<const Critter*, int32_t> actorIds_;
    std::unordered_map<const Critter*, uint64_t> generations_;

    float darkTimer_ = 0;
    float marginX_ = 0;
    int32_t level_ = 1;
    float time_ = 0;
    int32_t beatNum_ = 0;
    int32_t stainCount_ = 0;
    bool isGoodBrushing_ = false;
    BrushingCheck brushCheck_;
    float hintFaceTimer_ = 0;
    float costumeOffTimer_ = 0;
    float costumeCleanOffTimer_ = 0;
    float brushSlowTimer_ = 0;
    bool isBossAppeared_ = false;
    std::optional<core::CostumeData> goodBrushCostumeData_;
    bool goodBrushCostumeLooked_ = false;
    // The overlay has a costume to show (the player has one that the table knows).
    bool isCostumeDressed_ = false;
    int32_t costumePreviewCharge_ = 0;
    bool isRunningWhenApplicationPause_ = false;
    bool faceAlertShowing_ = false;
    int32_t landId_ = -1;
    int32_t ballId_ = 1;
    RatioTracker cleanRatio_;
    RatioTracker bossBeatRatio_;
    RatioTracker snagRatio_;
    PraiseChain praise_;
    CandidatePhotos candidatePhotos_;
    // Bumped by every reset, so a countdown or delayed step of an earlier session does nothing.
    uint64_t sessionGeneration_ = 0;
    platform::tween::TweenHandle timesUpCall_;
};

}  // namespace game
