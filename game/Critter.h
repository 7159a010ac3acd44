#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/data/CritterData.h"
#include "core/data/DarkData.h"
#include "platform/base/Math.h"
#include "platform/base/Result.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenHandle.h"

namespace platform::ui {
class Button;
class Image;
class ParticleEmitter;
}  // namespace platform::ui

namespace game {

class CritterHost;
class DarkEffect;
class DarkEye;
class GameBalance;
class SnotBubble;

// The on-screen creature: the session's partner, enemies and boss, and the creature of the home
// screen, the album card, the partner selector, the profile and the capture dialog. It draws the
// creature's sprite sheet with a frame animation, a shadow, eyes, sparkles and darkness, and
// moves it with short animations. In a session it also runs, in the fixed step, the partner's
// shot when its charge is full and an enemy's stain throw at a fixed interval.
//
// Make it with Build, then Reset with a creature whenever the creature changes, and Appear to
// show it. Only an alive creature moves, wanders, attacks or throws.
class Critter : public platform::scene::Component {
public:
    static constexpr int32_t AttributeNormal = 1;
    static constexpr int32_t AttributeDark = 2;
    static constexpr int32_t AttributeBoss = 3;
    static constexpr int32_t AttributeSilhouette = 4;
    static constexpr int32_t AttributeEditor = 5;
    static constexpr float SpriteBaseSize = 320.0f;
    static constexpr float MainBaseSize = 120.0f;
    static constexpr float Tolerance = 0.00001f;
    // Frame times callers use: a walk frame, and a whole joy jump or attack.
    static constexpr float WalkFrameTime = 0.8f;
    static constexpr float JumpTime = 0.4f;

    enum class AnimState { IDLE = 0, MOVE = 1, ATTACK = 2, GRAD = 3, SLEEP = 4 };

    // Which frames of a sheet face which way. Sheets are 4 frames a row: the left-facing idle,
    // walk and (for partners) attack rows come first, then the right-facing ones when the
    // sheet has them. idleR < 0: no right frames, facing right mirrors the left ones.
    struct FrameTables {
        std::vector<int32_t> moveL, moveR, attackL, attackR;
        int32_t idleL = 0;
        int32_t idleR = -1;
    };
    static FrameTables MakeFrameTables(int32_t player, size_t frameCount);
    // The walk frame time for a creature's animation speed: speed 1 walks at `duration` a
    // frame, faster speeds divide it, and 0 or less keeps the `previous` frame time.
    static float MoveFrameTime(int32_t animSpeed, float duration, float previous);

    // The creature's frames in reading order, from "Critters/Critter{roster}.png".
    static platform::Result<std::vector<platform::render::SpriteRef>> LoadSprites(int32_t rosterNumber);
    static platform::Result<platform::render::SpriteRef> LoadSleepSprite(int32_t rosterNumber);

    // Makes the actor's nodes under `parent` (hidden, not alive, not tappable). `canvasSize`
    // is the canvas the actor moves on, in canvas units.
    static Critter& Build(platform::scene::Node& parent, CritterHost& host, platform::Vec2 canvasSize);
    // Hidden and not tappable; Build calls it.
    void Init();

    void Reset(const core::CritterData& critterData, std::vector<platform::render::SpriteRef> sprites,
               int32_t attribute, std::optional<core::DarkData> darkData = std::nullopt, int32_t darkColorIndex = 0);
    // Back to full hp, not alive, idle at the home pose (the session restarts the partner so).
    void ResetParams();

    // A null action makes the body not tappable.
    void SetClickAction(std::function<void()> action);
    void SetShadowActive(bool on);
    float Scale() const;
    void SetScale(float scale);
    platform::Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(platform::Vec2 position);
    platform::Vec2 DefaultAnchoredPosition() const { return defaultAnchoredPos; }
    void SetDefaultAnchoredPosition(platform::Vec2 position) { defaultAnchoredPos = position; }
    void SetMoveRangeX(float x);

    const core::CritterData* GetCritterData() const { return critterData_ ? &*critterData_ : nullptr; }
    const core::DarkData* GetDarkData() const { return darkData_ ? &*darkData_ : nullptr; }
    const std::vector<platform::render::SpriteRef>& GetSprites() const { return sprites_; }
    int32_t GetDarkColorIndex() const { return darkColorIndex_; }
    int32_t GetAttribute() const { return attribute_; }
    float GetSpriteSizeRatio() const { return spriteSizeRatio; }
    bool IsAlive() const { return isAlive; }
    bool IsSleeping() const { return animStatus == AnimState::SLEEP; }
    float GetBeatRatio() const { return maxHp > 0 ? 1.0f - hp / maxHp : 0.0f; }
    // The effect colour of the attribute's look.
    platform::Color GetColor() const;
    bool FacingLeft() const { return facingLeft_; }

    // World units (the canvas centre is the origin, pixelsPerUnit canvas units a unit).
    platform::Vec2 GetCenter() const;
    platform::Vec2 GetMouthPosition() const;

    void Appear(std::function<void()> action = {}, float duration = 0.5f);
    void Disappear();
    void Move(float x, float y, std::function<void()> action = {}, float speedRatio = 1.0f);
    void MoveRandom(float speedRatio = 1.0f);
    void Grad(std::function<void()> action = {});
    void Sleep(platform::render::SpriteRef sleepSprite, std::function<void()> action);
    void WakeUp(std::function<void()> action = {});
    void Runaway(bool toLeft, std::function<void()> action = {});
    void Captured(std::function<void()> action = {}, float duration = 0.5f);
    void Rebirth(std::function<void()> action = {}, float duration = 0.5f);
    void Kill();
    void Idle();

    void Charge(float num);
    // Lowers hp (negative heals). True when a plain enemy is beaten by this hit.
    bool Damage(float num);
    void Flash(float duration, int loops);
    void ResetStainActionTimer();

    // Set up by Build; screens may change the look colours.
    std::vector<platform::Color> darkColorList;
    platform::Color flashColor = platform::Color::White();
    platform::Color silhouetteColor{0.16f, 0.16f, 0.22f, 1.0f};
    float pixelsPerUnit = 100.0f;

    platform::Vec2 defaultAnchoredPos{0, 0};
    platform::Vec2 moveRange{0, 0};
    float hp = 0, maxHp = 0, charge = 0, actionTimer = 0;
    bool isAlive = false;
    float spriteSizeRatio = 1.0f;
    int32_t wakeUpCount = 0;
    AnimState animStatus = AnimState::IDLE;
    float animDeltaTime = WalkFrameTime;
    float animTimer = 0;
    int32_t animIndex = 0;
    // Tables in use.
    std::vector<int32_t> animMove, animAttack;
    int32_t animIdle = 0;

    // Parts, for screens that lay them out or tests that look at them.
    platform::scene::Node* main = nullptr;
    platform::scene::Node* shadow = nullptr;
    platform::scene::Node* eyes = nullptr;
    platform::scene::Node* eyesMain = nullptr;
    platform::ui::Image* mainImage = nullptr;
    platform::ui::ParticleEmitter* beautyEffect = nullptr;
    platform::ui::ParticleEmitter* twinkleEffect = nullptr;
    DarkEffect* darkEffect = nullptr;
    SnotBubble* snotBubble = nullptr;
    std::vector<DarkEye*> darkEyeList;

    float EffectFactor() const;
    platform::Color EffectColor() const;
    int32_t ShownFrame() const { return shownFrame_; }

protected:
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void ChangeAnim(AnimState state, float duration);
    void OverrideSprite(int32_t index);
    void UpdateAnimIndex(float dt);
    void SetDirection(bool left);
    void FollowBody();
    void Breeze(bool on, float duration, float scale);
    void MoveMotion(platform::Vec2 target, std::function<void()> action, float speedRatio);
    void Wander(float speedRatio);
    void StopMove();
    void Attack();
    // The joy jump's and the attack's hop; `atTop` runs at its highest point.
    platform::tween::Sequence Hop(std::function<void()> atTop);
    void RunawayMove(std::function<void()> action, bool left, float y);
    void ResetDarkEffect();
    void SetEffect(platform::Color color, float factor);
    void SetSparkles(bool on);
    void Arrive(const std::function<void()>& action);
    bool IsDarkOrBoss() const { return attribute_ == AttributeDark || attribute_ == AttributeBoss; }
    platform::Vec2 BodySize() const;
    platform::Vec2 WorldOf(const platform::scene::Node& node) const;

    CritterHost* host_ = nullptr;
    platform::Vec2 canvasSize_{480, 800};
    platform::ui::Button* button_ = nullptr;
    platform::render::MaterialRef material_;

    std::optional<core::CritterData> critterData_;
    std::optional<core::DarkData> darkData_;
    std::vector<platform::render::SpriteRef> sprites_;
    platform::render::SpriteRef sleepSprite_;
    int32_t attribute_ = AttributeNormal;
    int32_t darkColorIndex_ = 0;
    FrameTables tables_;
    bool facingLeft_ = true;
    bool attacking_ = false;
    int32_t shownFrame_ = -1;

    platform::tween::TweenHandle breezeTweener;
    platform::tween::TweenHandle colorTweener;
    // The root's move, wait or run.
    platform::tween::TweenHandle motionSequence;
    // The body's rock, bob, hop or shrink.
    platform::tween::TweenHandle bodyMotion_;
};

}  // namespace game
