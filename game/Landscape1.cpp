/*
 * Builds a stage backdrop, fits it to the canvas and runs its dust and spotlight fades. Build
 * creates the nodes at design size and keeps pointers to them. Init then scales the ones listed in
 * `authored`, and SetActive starts or stops the motion on the same nodes.
 */
#include "game/Landscape1.h"

#include "platform/base/Random.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::ui::Anchor;
using platform::ui::UiBuilder;

Landscape1& Landscape1::Build(platform::scene::Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Landscape1").Anchor(Anchor::Stretch).NoRaycast();
    auto& land = root.Node().AddComponent<Landscape1>();
    // Authored on the 480-wide design canvas, from the canvas centre.
    land.authored.push_back(&root.Child("Stage")
                                 .Anchor(Anchor::Bottom)
                                 .Pivot(0.5f, 0.0f)
                                 .Pos(0, 0)
                                 .Size(480, 213)
                                 .Image("Lands/Landscape1/Stage.png")
                                 .NoRaycast()
                                 .Node());
    // x and tilt of each spotlight.
    const float spots[][2] = {{-130, -14}, {0, 0}, {130, 14}};
    for (const auto& s : spots) {
        UiBuilder spot = root.Child("Spotlight")
                             .Anchor(Anchor::Top)
                             .Pivot(0.5f, 1.0f)
                             .Pos(s[0], 0)
                             .Size(170, 420)
                             .Rotation(s[1])
                             .Image("Lands/Landscape1/Spotlight.png", {1, 1, 1, 0.85f})
                             .NoRaycast();
        land.spotlightList.push_back(&spot.Node());
        land.authored.push_back(&spot.Node());
    }
    // The dust stays out of `authored`: it sits at (0, 0) with no size, so scaling its rect would
    // change nothing.
    platform::scene::Node& dust = root.Child("Dust").Pos(0, 0).Size(0, 0).Node();
    land.dustEffect = &dust.AddComponent<platform::ui::ParticleEmitter>();
    auto& fx = *land.dustEffect;
    fx.playOnAwake = false;
    fx.rateOverTime = 6;
    fx.spread = 360;
    // Slow motes that drift across the whole stage from its middle.
    fx.startSpeed = {25, 70};
    fx.startSize = {6, 14};
    fx.startLifetime = {5, 8};
    if (auto sprite = platform::render::SpriteCache::Shared().Load("Lands/Landscape1/Dust.png"); sprite.ok())
        fx.sprite = std::move(sprite).value();
    return land;
}

void Landscape1::Init() {
    tweenList.clear();
    // The factor is multiplied into the stored values, so a second Init would scale them again. On
    // a 720-wide canvas f is 1.5: the spotlight at x -130 moves to -195 and its 170 x 420 becomes
    // 255 x 630.
    for (auto* node : authored) {
        const float f = AdjustAnchoredPosition(*node);
        node->Rect().sizeDelta = node->Rect().sizeDelta * f;
    }
}

void Landscape1::SetActive(bool on) {
    Landscape::SetActive(on);
    StopFlickers();
    if (!on) {
        dustEffect->Stop();
        return;
    }
    dustEffect->Play();
    for (auto* spot : spotlightList) {
        // The node pointer is captured by value because the closure is called again after this
        // loop has ended. Fresh alphas and durations on each call let the three lights fall out of
        // step.
        Flicker([spot] {
            auto& random = platform::Random::Cosmetic();
            return platform::tween::NodeTweens::DOFade(*spot, random.Range(0.7f, 1.0f), random.Range(0.2f, 0.7f));
        });
    }
}

}  // namespace game
