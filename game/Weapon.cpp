/*
 * Runs one reusable shot. Fire looks up the style for a roster number, readies that kind's emitter
 * and starts two tweens: one grows the particles, the other moves the node or just waits. Both
 * branches finish in End, which hides everything and then calls back. Emitters are made once per
 * kind and kept in effects_ for later shots. The node must stand at its starting point before
 * Fire, since the aim is taken from its current position.
 */
#include "game/Weapon.h"

#include <cmath>
#include <numbers>

#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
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
using platform::ui::UiBuilder;

namespace {

// The look of each kind: its picture (a glowing star, flame, drop, bolt or leaf with a
// twinkle), a light tint between two colours, size and spread.
struct Look {
    const char* name;
    const char* sprite;
    Color from, to;
    float size;
    float spread;
};
constexpr Color White{1, 1, 1, 1};
// Indexed by Kind, so the rows must keep the enum's order. A missing row would still compile and
// leave null names and pictures at the end.
constexpr std::array<Look, Weapon::KindCount> Looks{{
    {"NormalAttack", "Game/Fx/ShotStar.png", White, {1.0f, 0.95f, 0.75f, 1}, 66, 40},
    {"FireBall", "Game/Fx/ShotFire.png", White, {1.0f, 0.85f, 0.7f, 1}, 75, 50},
    {"WaterBall", "Game/Fx/ShotWater.png", White, {0.85f, 0.95f, 1.0f, 1}, 72, 40},
    {"ThunderBall", "Game/Fx/ShotThunder.png", White, {1.0f, 1.0f, 0.8f, 1}, 69, 70},
    {"Leaf", "Game/Fx/ShotLeaf.png", White, {0.9f, 1.0f, 0.85f, 1}, 66, 60},
    {"FireV2", "Game/Fx/ShotFire.png", White, {1.0f, 0.85f, 0.7f, 1}, 87, 30},
    {"FireV2Flip", "Game/Fx/ShotFire.png", White, {1.0f, 0.85f, 0.7f, 1}, 87, 30},
    {"WaterV2", "Game/Fx/ShotWater.png", White, {0.85f, 0.95f, 1.0f, 1}, 84, 30},
    {"LeafV2", "Game/Fx/ShotLeaf.png", White, {0.9f, 1.0f, 0.85f, 1}, 81, 20},
    {"LeafV2Flip", "Game/Fx/ShotLeaf.png", White, {0.9f, 1.0f, 0.85f, 1}, 81, 20},
}};

}  // namespace

// isLeft matters only for 152 and 155, where it picks between a kind and its mirrored Flip twin.
// Numbers not listed get the plain attack without a sound.
Weapon::Style Weapon::StyleFor(int32_t rosterNumber, bool isLeft) {
    switch (rosterNumber) {
        case 1: return {Kind::Leaf, false, 0, true, "Se_Vfx_Shoot_Meppel"};
        case 4: return {Kind::FireBall, true, -90, true, "Se_Vfx_Shoot_Varrow"};
        case 7: return {Kind::WaterBall, false, 0, true, "Se_Vfx_Shoot_Tobbin"};
        case 25: return {Kind::ThunderBall, true, 90, true, "Se_Vfx_Shoot_Quill"};
        case 133: return {Kind::NormalAttack, true, -90, true, "Se_Vfx_Shoot_Rusk"};
        // The one style that does not travel; its number has to agree with StretchedRosterNumber.
        case 152: return {isLeft ? Kind::LeafV2 : Kind::LeafV2Flip, true, -90, false, "Se_Vfx_Shoot_Meppel"};
        case 155: return {isLeft ? Kind::FireV2 : Kind::FireV2Flip, true, -90, true, "Se_Vfx_Shoot_Varrow"};
        case 158: return {Kind::WaterV2, true, -90, true, "Se_Vfx_Shoot_Tobbin"};
        default: return {Kind::NormalAttack, true, -90, true, {}};
    }
}

Weapon& Weapon::Build(Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Weapon").Size(0, 0).NoRaycast();
    auto& weapon = root.Node().AddComponent<Weapon>();
    root.Node().SetActive(false);
    return weapon;
}

ParticleEmitter& Weapon::ResetParticle(Kind kind) {
    // A reference into the array, so the assignment at the end fills the slot and the next call
    // returns the same emitter.
    ParticleEmitter*& slot = effects_[static_cast<size_t>(kind)];
    if (slot != nullptr) return *slot;
    const Look& look = Looks[static_cast<size_t>(kind)];
    Node& node = UiBuilder(GetNode()).Child(look.name).Size(0, 0).Node();
    auto& fx = node.AddComponent<ParticleEmitter>();
    fx.playOnAwake = false;
    fx.rateOverTime = 60;
    // At 60 particles a second living at most 0.45 seconds, about 27 are alive at once, well under
    // this cap.
    fx.maxParticles = 80;
    fx.direction = 270;
    fx.spread = look.spread;
    fx.startSpeed = {20, 60};
    fx.startSize = {look.size * 0.6f, look.size};
    fx.startLifetime = {0.25f, 0.45f};
    fx.startColor = look.from;
    fx.startColorMax = look.to;
    fx.endSizeFactor = 0.3f;
    if (auto sprite = platform::render::SpriteCache::Shared().Load(look.sprite); sprite.ok())
        fx.sprite = std::move(sprite).value();
    // Fire and leaf V2 flips face the other way.
    if (kind == Kind::FireV2Flip || kind == Kind::LeafV2Flip) node.Rect().localScale.x = -1;
    node.SetActive(false);
    slot = &fx;
    return fx;
}

void Weapon::RotateToTarget(Node& effect, Vec2 target, float offset) {
    const Vec2 from = GetNode().Rect().WorldPosition();
    // The angle runs from the target back to the shot. With the shot at (0, 0) and the target at
    // (100, 0), atan2(0, -100) gives 180 degrees, and an offset of -90 makes the rotation 90.
    const float degrees = std::atan2(from.y - target.y, from.x - target.x) * 180.0f / std::numbers::pi_v<float>;
    effect.Rect().localRotationZ = degrees + offset;
}

void Weapon::Fire(int32_t rosterNumber, Vec2 target, float scale, bool isLeft, std::function<void()> arrived,
                  float duration) {
    const Style style = StyleFor(rosterNumber, isLeft);
    lastKind_ = style.kind;
    // The previous shot may have used another kind, whose emitter would otherwise reappear when
    // this node is activated.
    for (ParticleEmitter* fx : effects_)
        if (fx != nullptr) fx->GetNode().SetActive(false);
    ParticleEmitter& fx = ResetParticle(style.kind);
    current_ = &fx;
    if (style.aimed) {
        RotateToTarget(fx.GetNode(), target, style.aimOffset);
    } else {
        fx.GetNode().Rect().localRotationZ = 0;
    }
    fx.GetNode().SetActive(true);
    fx.Restart();
    // A growth tween left from an earlier shot would go on writing a particle scale beside the new
    // one.
    particleTweener.Kill();
    // Growth starts from the node's own scale: with that and `scale` both 1, the particles go from
    // 100 to 150 over the flight.
    fx.particleScale = GetNode().Rect().localScale.x * 100.0f;
    particleTweener = Tweens::To<float>([&fx] { return fx.particleScale; },
                                        [&fx](const float& v) { fx.particleScale = v; }, scale * 150.0f, duration)
                          .SetEase(Ease::InQuad)
                          .SetTarget(GetNode());
    GetNode().SetActive(true);
    // Dropping the old flight keeps its completion from ending this new shot early.
    flight_.Kill();
    auto end = [this, arrived = std::move(arrived)] { End(arrived); };
    // With no flight time even a stretched shot is put on the target, and arrived runs before Fire
    // returns.
    if (duration <= 0) {
        GetNode().Rect().SetWorldPosition(target);
        end();
    } else if (style.travels) {
        flight_ = NodeTweens::DOMove(GetNode(), target, duration).SetEase(Ease::InQuad).OnComplete(end);
    } else {
        flight_ = Tweens::DelayedCall(*this, duration, end);
    }
}

void Weapon::End(const std::function<void()>& arrived) {
    particleTweener.Kill();
    if (current_ != nullptr) {
        current_->StopAndClear();
        current_->GetNode().SetActive(false);
    }
    // Hidden before the callback, so the shot already counts as free when arrived runs.
    GetNode().SetActive(false);
    if (arrived) arrived();
}

void Weapon::Stop() {
    // The flight goes first so that its completion cannot run arrived later; the empty function
    // then makes End skip the callback.
    flight_.Kill();
    End({});
}

void Weapon::OnDestroy() {
    particleTweener.Kill();
    flight_.Kill();
}

}  // namespace game
