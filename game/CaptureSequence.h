#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "game/CaptureRules.h"
#include "game/GameBalance.h"
#include "platform/base/Math.h"
#include "platform/base/Random.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/TweenHandle.h"

namespace platform::scene {
class Node;
}
namespace platform::ui {
class ParticleEmitter;
}

namespace game {

class CritBall;
class Critter;

// The end of play with a boss on screen: the capture ball rises and juggles until the tap, then
// the throw, the catch decision (CaptureRules), the shakes and the catch or the escape, ending
// in the success or failed result. It owns the ball and the effects only it shows (light ball,
// light spark, bounce, puff, failed).
class CaptureSequence {
public:
    // What the sequence asks of the session around it.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void PlaySE(std::string_view key, float volumeScale = 1.0f) = 0;
        // The music stops at once.
        virtual void StopBGM() = 0;
        virtual void PlayJingle(std::string_view key) = 0;
        virtual void ZoomLand(float scale, float duration, float delay) = 0;
        // The x scale of the land's main holder, the size the ball flies to.
        virtual float LandMainScale() const = 0;
        // The stage the ball drops onto.
        virtual platform::scene::Node& BallStage() = 0;
        // The game's root, under which the effects play.
        virtual platform::scene::Node& GameRoot() = 0;
        virtual void ShowResultSuccess(Critter& boss, CritBall& ball) = 0;
        virtual void ShowResultFailed(Critter& boss) = 0;
    };

    // The ball is made under `ballParent`; the catch draw comes from `logicRandom`, the looks
    // (spins, shake powers, the miss side) from the cosmetic stream.
    CaptureSequence(Host& host, platform::scene::Node& ballParent, const GameBalance& gb,
                    platform::Random& logicRandom);
    ~CaptureSequence();
    CaptureSequence(const CaptureSequence&) = delete;
    CaptureSequence& operator=(const CaptureSequence&) = delete;

    // Stand-by: whatever ran is stopped, the ball hidden in the player's ball look.
    void Reset(int32_t ballId);
    // At game over: the ball (special look from SureBallRatio) rises into place in 1 s.
    void Standby(bool special, std::function<void()> onReady);
    // Until the tap: juggling without end, a bounce at each landing.
    void StartJuggle();
    // The tap: throws at the boss with the capture ratio; the sequence ends in a result.
    void ThrowCritBall(Critter& boss, float snagRatio);

    // Steps of the throw, in order, and the juggle's landing (public for the session's tests).
    void ShakeCritBall(bool caught, int32_t shakes, float zoom);
    void BossSnag();
    void BossMiss();
    void Juggled();

    CritBall& Ball() { return *ball_; }
    // The decision of the last throw, none before it or after Reset.
    const std::optional<CaptureOutcome>& LastOutcome() const { return outcome_; }
    // From the throw until the result is handed over.
    bool IsThrowing() const { return throwing_; }

    platform::ui::ParticleEmitter* lightBallEffect = nullptr;
    platform::ui::ParticleEmitter* lightSparkEffect = nullptr;
    platform::ui::ParticleEmitter* bounceEffect = nullptr;
    platform::ui::ParticleEmitter* puffEffect = nullptr;
    platform::ui::ParticleEmitter* failedEffect = nullptr;

private:
    void OnBallArrived();
    void OnBossInside();
    void OnLightBallArrived();
    // The catch decision once the ball has dropped; then the shakes.
    void Decide();
    void Finish(bool caught);
    // Plays an effect at a world (canvas) point under `parent`.
    void PlayEffect(platform::ui::ParticleEmitter& effect, platform::scene::Node& parent, platform::Vec2 world,
                    float scale);
    // A step of this throw: it does nothing once Reset has started another.
    std::function<void()> Guard(std::function<void()> step);
    void Delay(float seconds, std::function<void()> action);
    void MoveBallToStage();
    // Where the open ball stands on the canvas.
    platform::Vec2 BallWorld() const;
    void StopAll();

    Host& host_;
    const GameBalance& gb_;
    platform::Random& logicRandom_;
    CritBall* ball_ = nullptr;
    platform::scene::Node* ballParent_ = nullptr;
    Critter* boss_ = nullptr;
    float snagRatio_ = 0;
    bool throwing_ = false;
    // Counts Resets; steps of an earlier throw, or of a sequence already gone, do nothing.
    std::shared_ptr<uint64_t> generation_ = std::make_shared<uint64_t>(0);
    // The ball and the light ball live in the scene, which may free them first.
    platform::scene::NodeRef<CritBall> ballRef_;
    platform::scene::NodeRef<platform::ui::ParticleEmitter> lightRef_;
    std::optional<CaptureOutcome> outcome_;
    std::vector<platform::tween::TweenHandle> pending_;
    platform::tween::TweenHandle light_;
};

}  // namespace game
