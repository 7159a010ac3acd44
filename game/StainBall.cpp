/*
 * Flies a pooled ball with one tween sequence per throw. Build leaves the node inactive, Reset
 * places and shows it, and Throw starts from wherever Reset put it. The sequence's last step or
 * Stop hides the node, which frees the ball. Reset and Stop kill the running sequence while Throw
 * just replaces the handle, so call Reset before each Throw.
 */
#include "game/StainBall.h"

#include "game/SessionEffects.h"
#include "platform/base/Random.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::Color;
using platform::Vec2;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::Tweens;
using platform::ui::UiBuilder;

namespace {
constexpr float BallSize = 34.0f;
// Canvas units per world unit, as the creature actor counts.
constexpr float UnitsPerWorld = 100.0f;
}  // namespace

StainBall& StainBall::Build(platform::scene::Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("StainBall").Size(0, 0).NoRaycast();
    auto& stainBall = root.Node().AddComponent<StainBall>();
    stainBall.stainBallEffect = &SessionEffects::Make(SessionEffects::Kind::StainBall, root.Node());
    stainBall.ball =
        &root.Child("Ball").Size(BallSize, BallSize).Image("UI/Circle.png").NoRaycast().Made<platform::ui::Image>();
    root.Node().SetActive(false);
    return stainBall;
}

void StainBall::Reset(Vec2 world, Color color, float scale) {
    // A leftover sequence would go on moving and scaling the ball and could still run the old
    // callback.
    sequence_.Kill();
    auto& rect = GetNode().Rect();
    rect.SetWorldPosition(world);
    rect.localScale = {0.3f, 0.3f, 1};
    stainBallEffect->particleScale = scale * 100.0f;
    GetNode().SetActive(true);
    stainBallEffect->GetNode().SetActive(true);
    stainBallEffect->StopAndClear();
    stainBallEffect->SetStartColor(color);
    ball->color = color;
}

void StainBall::Throw(Vec2 target, std::function<void()> landed, float duration) {
    auto& effect = stainBallEffect->GetNode();
    const Vec2 from = GetNode().Rect().WorldPosition();
    // A target straight above or below counts as lying to the right.
    const float dir = target.x < from.x ? -1.0f : 1.0f;
    // The trail's angle grows with distance: 400 units give 400 / 100 * 15 = 60, so the effect
    // turns from 120 to 60 degrees, or from -120 to -60 when thrown left.
    const float a = Vec2::Distance(from, target) / UnitsPerWorld * 15.0f;
    effect.Rect().localRotationZ = (180.0f - a) * dir;
    stainBallEffect->Play();
    auto* fx = stainBallEffect;
    const float endScale = float(platform::Random::Cosmetic().Range(70, 100));
    sequence_ = Tweens::CreateSequence();
    // The joined tweens start together with this one and share its duration, so the callback
    // appended after them runs once the ball has arrived.
    sequence_.Append(NodeTweens::DOScale(GetNode(), 1.0f, duration).SetEase(Ease::OutElastic));
    sequence_.Join(NodeTweens::DOLocalRotateZ(effect, a * dir, duration));
    sequence_.Join(Tweens::To<float>([fx] { return fx->particleScale; },
                                     [fx](const float& v) { fx->particleScale = v; }, endScale, duration)
                       .SetEase(Ease::Linear));
    // One hop, 200 units high.
    sequence_.Join(NodeTweens::DOJump(GetNode(), target, 2.0f * UnitsPerWorld, 1, duration).SetEase(Ease::Linear));
    sequence_.AppendCallback([this, landed = std::move(landed)] {
        stainBallEffect->Stop();
        // Hidden before `landed` runs, so the ball already counts as free inside that callback.
        GetNode().SetActive(false);
        if (landed) landed();
    });
    sequence_.SetTarget(GetNode());
}

void StainBall::Stop() {
    sequence_.Kill();
    stainBallEffect->StopAndClear();
    GetNode().SetActive(false);
}

}  // namespace game
