/*
 * Plays the award sounds and restarts confetti emitters that are built once and kept. Play makes
 * the applause emitter on its first call and the two crackers on the first call that wants them;
 * later calls reuse the stored pointers. MakeConfetti sets what all emitters share, and Play adds
 * each one's burst, direction, spread and speed.
 */
#include "core/ui/ApplauseEffects.h"

#include <string>

#include "core/services/SoundManager.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

using platform::ui::Anchor;
using platform::ui::ParticleEmitter;

namespace core {
namespace {

ParticleEmitter& MakeConfetti(platform::scene::Node& parent, std::string name, Anchor anchor, float rotation) {
    platform::ui::UiBuilder node = platform::ui::UiBuilder(parent).Child(std::move(name));
    node.Anchor(anchor).Size(0, 0).Rotation(rotation).Layer(ApplauseEffects::Layer);
    auto& fx = node.Node().AddComponent<ParticleEmitter>();
    fx.playOnAwake = false;
    fx.looping = false;
    fx.useUnscaledTime = true;
    fx.deactivateWhenStopped = true;
    fx.duration = 0.2f;
    // No steady stream: particles come only from the bursts the caller sets.
    fx.rateOverTime = 0;
    fx.startLifetime = {1.6f, 2.6f};
    fx.startSize = {18, 32};
    fx.startColor = platform::Color::FromRgba255(255, 214, 70);
    fx.startColorMax = platform::Color::FromRgba255(255, 110, 170);
    fx.gravity = {0, -520};
    fx.endSizeFactor = 0.6f;
    // A sprite that fails to load is no error; the emitter keeps its default one.
    if (auto sparkle = platform::render::SpriteCache::Shared().Load("UI/Sparkle.png"); sparkle.ok())
        fx.sprite = std::move(sparkle).value();
    node.Node().SetActive(false);
    return fx;
}

void Replay(ParticleEmitter& fx) {
    // The emitter switches its node off when it stops, so the node must be active again before the
    // restart.
    fx.GetNode().SetActive(true);
    fx.Restart();
}

}  // namespace

void ApplauseEffects::Play(bool withCracker) {
    if (applause_ == nullptr) {
        applause_ = &MakeConfetti(root_, "ApplauseEffect", Anchor::Top, 0.0f);
        applause_->bursts = {{0.0f, 70}};
        applause_->direction = 270.0f;
        applause_->spread = 170.0f;
        applause_->startSpeed = {160, 520};
    }
    SoundManager::Play("Se_Sys_Applause04");
    Replay(*applause_);
    if (!withCracker) return;
    // Both crackers are made together, so the left pointer stands for the pair.
    if (crackerL_ == nullptr) {
        // Each corner's cracker leans 30 degrees in towards the middle.
        crackerL_ = &MakeConfetti(root_, "PartyCrackerEffectL", Anchor::BottomLeft, -30.0f);
        crackerR_ = &MakeConfetti(root_, "PartyCrackerEffectR", Anchor::BottomRight, 30.0f);
        for (ParticleEmitter* fx : {crackerL_, crackerR_}) {
            fx->bursts = {{0.0f, 50}};
            // 90 points up; the corner rotations of -30 and 30 tilt that to 60 on the left and 120
            // on the right.
            fx->direction = 90.0f;
            fx->spread = 40.0f;
            fx->startSpeed = {900, 1400};
        }
    }
    SoundManager::Play("Se_Sys_Cracker");
    Replay(*crackerL_);
    Replay(*crackerR_);
}

}  // namespace core
