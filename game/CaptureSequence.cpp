/*
 * Plays the capture as a chain of callbacks, where each step starts an animation and hands it the
 * next step. A throw that hits runs through OnBallArrived, OnBossInside, OnLightBallArrived,
 * Decide and ShakeCritBall to BossSnag or BossMiss; a miss goes from the flight to the boss
 * running away. Both ends meet in Finish, which gives the result to the host. The steps share
 * boss_ and snagRatio_, set by ThrowCritBall, and are wrapped by Guard so that Reset can cut the
 * chain at any point.
 */
#include "game/CaptureSequence.h"

#include <cmath>

#include "core/ui/UtilScreen.h"
#include "game/CritBall.h"
#include "game/Critter.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::Color;
using platform::Vec2;
using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::ParticleEmitter;

namespace {

// Seconds for the rise in Standby and for both kinds of throw, so a change here alters all three.
constexpr float ThrowTime = 1.0f;
constexpr float ShakeTime = 1.0f;
constexpr float ShakeZoom = 1.4f;

// Builds a hidden one-shot emitter. With a rate of 0 it emits only the bursts its caller sets, and
// a picture that fails to load leaves the sprite unset instead of stopping the build.
ParticleEmitter& MakeEffect(Node& parent, std::string name, std::string_view sprite) {
    Node& node = parent.CreateChild(std::move(name));
    node.Rect().sizeDelta = {0, 0};
    auto& fx = node.AddComponent<ParticleEmitter>();
    fx.playOnAwake = false;
    fx.looping = false;
    fx.deactivateWhenStopped = true;
    fx.rateOverTime = 0;
    fx.spread = 360;
    if (auto picture = platform::render::SpriteCache::Shared().Load(sprite); picture.ok())
        fx.sprite = std::move(picture).value();
    node.SetActive(false);
    return fx;
}

}  // namespace

CaptureSequence::CaptureSequence(Host& host, Node& ballParent, const GameBalance& gb, platform::Random& logicRandom)
    : host_(host), gb_(gb), logicRandom_(logicRandom), ballParent_(&ballParent) {
    ball_ = &CritBall::Build(ballParent);
    // ball_ is used while the scene is known to be alive; this reference lets StopAll find out
    // whether the ball still exists.
    ballRef_ = ball_;
    Node& root = host.GameRoot();

    // A glowing ball of light that swallows the boss and flies into the capture ball.
    lightBallEffect = &MakeEffect(root, "LightBall", "Game/Fx/LightBall.png");
    // Unlike the burst effects, this one keeps emitting until OnLightBallArrived or StopAll ends
    // it.
    lightBallEffect->looping = true;
    lightBallEffect->rateOverTime = 40;
    lightBallEffect->startLifetime = {0.25f, 0.4f};
    lightBallEffect->startSpeed = {0, 30};
    lightBallEffect->startSize = {110, 160};
    lightBallEffect->startColor = Color{1, 0.95f, 0.6f, 0.9f};
    lightBallEffect->startColorMax = Color{1, 1, 0.85f, 0.9f};
    lightBallEffect->endSizeFactor = 0.6f;
    lightBallEffect->blend = platform::render::BlendMode::Additive;

    lightSparkEffect = &MakeEffect(root, "LightSpark", "UI/Sparkle.png");
    lightSparkEffect->duration = 0.4f;
    lightSparkEffect->bursts = {{0.0f, 16}};
    lightSparkEffect->startLifetime = {0.4f, 0.7f};
    lightSparkEffect->startSpeed = {160, 320};
    lightSparkEffect->startSize = {24, 44};
    lightSparkEffect->startColor = Color{1, 1, 0.7f, 1};

    bounceEffect = &MakeEffect(root, "Bounce", "UI/Dot.png");
    bounceEffect->duration = 0.2f;
    bounceEffect->bursts = {{0.0f, 8}};
    bounceEffect->direction = 90;
    bounceEffect->spread = 150;
    bounceEffect->startLifetime = {0.3f, 0.45f};
    bounceEffect->startSpeed = {60, 120};
    bounceEffect->startSize = {8, 14};
    bounceEffect->gravity = {0, -300};

    puffEffect = &MakeEffect(root, "Puff", "Game/Fx/Puff.png");
    puffEffect->duration = 0.3f;
    puffEffect->bursts = {{0.0f, 10}};
    puffEffect->startLifetime = {0.4f, 0.6f};
    puffEffect->startSpeed = {80, 200};
    puffEffect->startSize = {60, 110};

    failedEffect = &MakeEffect(root, "Failed", "Game/Fx/Failed.png");
    failedEffect->duration = 0.4f;
    failedEffect->bursts = {{0.0f, 12}};
    failedEffect->direction = 90;
    failedEffect->spread = 120;
    failedEffect->startLifetime = {0.6f, 0.9f};
    failedEffect->startSpeed = {60, 160};
    failedEffect->startSize = {50, 90};
    failedEffect->endSizeFactor = 1.6f;
    lightRef_ = lightBallEffect;
}

// Torn down with the scene, whose effect and ball nodes may be gone already: only the timers
// are stopped.
CaptureSequence::~CaptureSequence() {
    for (auto& pending : pending_) pending.Kill();
    light_.Kill();
}

void CaptureSequence::StopAll() {
    // Raised before the kills, so a guarded step that still fires from here on is already out of
    // date.
    ++*generation_;
    for (auto& pending : pending_) pending.Kill();
    pending_.clear();
    light_.Kill();
    if (ParticleEmitter* light = lightRef_.Get()) {
        Tweens::Kill(light->GetNode());
        light->StopAndClear();
        light->GetNode().SetActive(false);
    }
    if (CritBall* ball = ballRef_.Get()) ball->Kill();
}

void CaptureSequence::Reset(int32_t ballId) {
    StopAll();
    // The light ball is not in this list because StopAll has just cleared and hidden it.
    for (ParticleEmitter* fx : {lightSparkEffect, bounceEffect, puffEffect, failedEffect}) {
        fx->StopAndClear();
        fx->GetNode().SetActive(false);
    }
    // A thrown ball lies on the stage; it comes back to its own holder.
    if (ball_->GetNode().Parent() != ballParent_) ball_->GetNode().SetParent(ballParent_);
    ball_->Reset(ballId);
    boss_ = nullptr;
    throwing_ = false;
    outcome_.reset();
}

void CaptureSequence::Standby(bool special, std::function<void()> onReady) {
    ball_->Standby(special, std::move(onReady), ThrowTime);
}

void CaptureSequence::StartJuggle() {
    ball_->Juggle({}, Guard([this] { Juggled(); }), 0.8f, -1, 0.5f);
}

void CaptureSequence::Juggled() {
    host_.PlaySE("Se_Result_BallJuggle");
    // The bounce goes under the ball's own parent, not the game root like the other effects, so
    // the ball must have a parent here.
    PlayEffect(*bounceEffect, *ball_->GetNode().Parent(), ball_->GetNode().Rect().WorldPosition(), 1.0f);
}

// Wraps a step with the generation it was made in. A step made at 3 does nothing once Reset has
// moved the counter to 4. The weak pointer covers destruction: the counter goes with the sequence,
// so the step and its captured `this` are not touched afterwards. The wrapper can run more than
// once, as juggle landings need.
std::function<void()> CaptureSequence::Guard(std::function<void()> step) {
    return [alive = std::weak_ptr<uint64_t>(generation_), generation = *generation_, step = std::move(step)] {
        const auto current = alive.lock();
        if (current && *current == generation) step();
    };
}

void CaptureSequence::Delay(float seconds, std::function<void()> action) {
    // The handle is kept so StopAll and the destructor can kill the call; finished handles stay in
    // the list until StopAll clears it.
    pending_.push_back(Tweens::DelayedCall(seconds, Guard(std::move(action))));
}

void CaptureSequence::MoveBallToStage() { ball_->GetNode().SetParent(&host_.BallStage(), true); }

Vec2 CaptureSequence::BallWorld() const { return ball_->open->GetNode().Rect().WorldPosition(); }

void CaptureSequence::ThrowCritBall(Critter& boss, float snagRatio) {
    // A second tap during a throw is ignored, so it cannot start a parallel chain.
    if (throwing_) return;
    throwing_ = true;
    // Only the address is kept, and later steps use it up to the result, so the boss must outlive
    // the throw.
    boss_ = &boss;
    snagRatio_ = snagRatio;
    outcome_.reset();
    host_.PlaySE("Se_Result_BallThrow");
    // A miss has to be known before the flight because the ball flies differently; the catch
    // itself waits for Decide.
    if (CaptureRules::IsMiss(snagRatio, gb_)) {
        // Set before the flight, so LastOutcome already reports the miss while the ball is in the
        // air.
        outcome_ = CaptureOutcome{.miss = true};
        MoveBallToStage();
        ball_->MissThrow(Guard([this] {
                             host_.StopBGM();
                             boss_->Runaway(false, Guard([this] {
                                                PlayEffect(*puffEffect, host_.GameRoot(),
                                                           ball_->close->Rect().WorldPosition(), 0.5f);
                                                ball_->GetNode().SetActive(false);
                                                Finish(false);
                                            }));
                         }),
                         ThrowTime);
        Delay(0.8f, [this] { host_.PlaySE("Se_Result_BallDrop"); });
        return;
    }
    // Scales the boss's centre height to pixels and then to the unit Throw takes. The first
    // argument stays 0, so only the height follows the boss.
    const float y = boss.GetCenter().y * boss.pixelsPerUnit / CritBall::UnitsPerWorld;
    ball_->Throw(0, y, host_.LandMainScale(), Guard([this] { OnBallArrived(); }), ThrowTime);
}

void CaptureSequence::OnBallArrived() {
    // Moves a centre-based point to canvas coordinates: a centre of (1, 2) at 100 pixels per unit
    // on a 1000 by 2000 canvas gives (600, 1200).
    const Vec2 center = boss_->GetCenter() * boss_->pixelsPerUnit + Util::canvasSizeDelta * 0.5f;
    PlayEffect(*lightBallEffect, host_.GameRoot(), center, 1.0f);
    host_.PlaySE("Se_Result_BallOpen");
    // Set on the land after the catch, the ball is drawn at the land's scale.
    const float now = ball_->GetNode().Parent() != nullptr
                          ? ball_->GetNode().Parent()->Rect().LocalToWorld().ApplyVector({0, 1}).Length()
                          : 1.0f;
    // The length of a transformed unit vector is the vertical scale. With 1.5 on the stage and 1
    // at the ball's parent, Hit gets 1.5; a scale of 0 falls back to 1 to avoid dividing by zero.
    const float land = host_.BallStage().Rect().LocalToWorld().ApplyVector({0, 1}).Length();
    ball_->Hit({}, 0.3f, now > 0 ? land / now : 1.0f);
    // The chain continues from the boss's animation; Hit gets an empty callback.
    boss_->Captured(Guard([this] { OnBossInside(); }), 0.5f);
}

void CaptureSequence::OnBossInside() {
    host_.PlaySE("Se_Result_Capture");
    Node& light = lightBallEffect->GetNode();
    const Vec2 target = BallWorld();
    // On a 1000 wide canvas the middle is 500; a root at 600 then gives an outX of 800, three
    // times its offset from the centre.
    const float middle = Util::canvasSizeDelta.x * 0.5f;
    // Out past the centre line first, then into the ball, as it shrinks.
    const float outX = 3.0f * (host_.GameRoot().Rect().WorldPosition().x - middle) + middle;
    // The two sideways moves of 0.25 s run one after the other and fill the same 0.5 s as the
    // shrink and the vertical move, so the callback comes when all have ended. The target is read
    // once, so the ball should stay put meanwhile.
    auto sequence = Tweens::CreateSequence();
    sequence.Append(NodeTweens::DOScale(light, 0.4f, 0.5f).SetEase(Ease::InQuad));
    sequence.Join(NodeTweens::DOMoveY(light, target.y, 0.5f).SetEase(Ease::InBack));
    sequence.Join(NodeTweens::DOMoveX(light, outX, 0.25f));
    sequence.Insert(0.25f, NodeTweens::DOMoveX(light, target.x, 0.25f));
    sequence.AppendCallback(Guard([this] { OnLightBallArrived(); }));
    // Kept apart from pending_ so that StopAll and the destructor can end the flight.
    light_ = sequence;
}

void CaptureSequence::OnLightBallArrived() {
    lightBallEffect->StopAndClear();
    lightBallEffect->GetNode().SetActive(false);
    host_.PlaySE("Se_Result_BallClose");
    PlayEffect(*lightSparkEffect, host_.GameRoot(), BallWorld(), 1.0f);
    MoveBallToStage();
    // Critical depends on the ratio alone, so the drop can use it before Decide has made the draw.
    const bool critical = CaptureRules::IsCritical(snagRatio_, gb_);
    // This sound runs on its own timer beside Drop, so a change to the drop's timing needs these
    // delays adjusted too.
    Delay(critical ? 1.2f : 0.6f, [this] { host_.PlaySE("Se_Result_BallDrop"); });
    ball_->Drop(critical, Guard([this] { Decide(); }), 1.0f, 0.3f);
}

// Misses have already branched off in ThrowCritBall by the same test on the same ratio, so what is
// left here is a critical, a catch or an escape.
void CaptureSequence::Decide() {
    // The catch draw is taken here, after the drop, and only when the ratio reaches it.
    outcome_ = CaptureRules::Decide(snagRatio_, gb_, logicRandom_);
    ShakeCritBall(outcome_->caught, outcome_->shakes, ShakeZoom);
}

// Plays one shake and calls itself for the rest. Three shakes from Decide zoom to 1.4, 1.7 and
// 2.0; a count below 2 ends the chain after this shake.
void CaptureSequence::ShakeCritBall(bool caught, int32_t shakes, float zoom) {
    auto& random = platform::Random::Cosmetic();
    // A catch gets weaker as the count falls: 0.7 to 1.0 with three shakes left, 0.5 to 0.6 with
    // one. The cosmetic stream keeps these draws from shifting the logic stream that decides
    // catches.
    const float power = caught ? random.Range(0.1f, 0.2f) * float(shakes) + 0.4f : random.Range(0.8f, 1.0f);
    host_.ZoomLand(zoom, 0.4f, 0.25f);
    ball_->Shake(power, Guard([this, caught, shakes, zoom] {
                     if (shakes >= 2) {
                         ShakeCritBall(caught, shakes - 1, zoom + 0.3f);
                         return;
                     }
                     host_.StopBGM();
                     caught ? BossSnag() : BossMiss();
                 }),
                 Guard([this, zoom] { host_.PlaySE("Se_Result_BallShake", zoom * 0.1f + 0.86f); }), ShakeTime);
}

// The result waits for the ball's Snag animation, and the jingle starts just before it is shown.
void CaptureSequence::BossSnag() {
    host_.PlaySE("Se_Result_BallSnag");
    ball_->Snag(Guard([this] {
                    host_.PlayJingle("Jingle_Success");
                    Finish(true);
                }),
                host_.LandMainScale(), 0.5f);
}

void CaptureSequence::BossMiss() {
    host_.ZoomLand(1, 0.3f, 0);
    // Taken once and captured by value, so the later puff appears where the ball burst open.
    const Vec2 at = ball_->close->Rect().WorldPosition();
    PlayEffect(*failedEffect, host_.GameRoot(), at, 1.0f);
    Node& boss = boss_->GetNode();
    // The boss starts from the ball's position and slides back to its anchor at (0, 0) while
    // Rebirth runs.
    boss.Rect().SetWorldPosition(at);
    boss_->Rebirth(Guard([this] { boss_->MoveRandom(); }), 0.3f);
    pending_.push_back(NodeTweens::DOAnchorPos(boss, {0, 0}, 0.3f));
    host_.PlaySE("Se_Vfx_Notget");
    ball_->Miss(Guard([this, at] {
                    PlayEffect(*puffEffect, host_.GameRoot(), at, 0.5f);
                    // No callback is passed, so the failed result does not wait for the boss to
                    // leave, unlike after a missed throw.
                    boss_->Runaway(false);
                    Finish(false);
                }),
                1.0f);
}

void CaptureSequence::Finish(bool caught) {
    // Cleared before the host is called, so IsThrowing is already false while the host shows the
    // result.
    throwing_ = false;
    if (caught) host_.ShowResultSuccess(*boss_, *ball_);
    else host_.ShowResultFailed(*boss_);
}

void CaptureSequence::PlayEffect(ParticleEmitter& effect, Node& parent, Vec2 world, float scale) {
    Node& node = effect.GetNode();
    // The parent is changed before the position and scale are set, so both are applied under the
    // new parent.
    if (node.Parent() != &parent) node.SetParent(&parent);
    node.SetAsLastSibling();
    node.Rect().SetWorldPosition(world);
    node.Rect().localScale = {scale, scale, scale};
    effect.particleScale = 100;
    // Effects switch their node off when they stop, so it must be made active again before each
    // play.
    node.SetActive(true);
    effect.Restart();
    effect.Play();
}

}  // namespace game
