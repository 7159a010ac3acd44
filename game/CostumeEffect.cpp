/*
 * Builds and switches the particles that accompany a costume's good look. Make creates a hidden
 * twinkle template and a glow, Init clones the template into the live twinkle and leaves both
 * stopped, and SetActive then plays or stops them together. Init has to come before SetActive, or
 * only the glow responds.
 */
#include "game/CostumeEffect.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::Color;
using platform::scene::Node;
using platform::ui::ParticleEmitter;

namespace {

// A picture that fails to load is logged and leaves the emitter without a sprite; the caller still
// gets a usable reference.
ParticleEmitter& MakeSystem(Node& parent, std::string name, std::string_view sprite) {
    Node& node = parent.CreateChild(std::move(name));
    node.Rect().sizeDelta = {0, 0};
    auto& fx = node.AddComponent<ParticleEmitter>();
    fx.playOnAwake = false;
    fx.spread = 360;
    if (auto picture = platform::render::SpriteCache::Shared().Load(sprite); picture.ok())
        fx.sprite = std::move(picture).value();
    else platform::Log::Warning("costume effect: " + picture.error());
    return fx;
}

}  // namespace

CostumeEffect& CostumeEffect::Make(int32_t id, Node& parent) {
    Node& node = parent.CreateChild("CostumeEffect");
    node.Rect().sizeDelta = {0, 0};
    auto& effect = node.AddComponent<CostumeEffect>();
    // The costume's own twinkle, in the overlay's picture units (the picture is 256 wide).
    Node& templ = node.CreateChild("TwinkleTemplate");
    ParticleEmitter& twinkle =
        MakeSystem(templ, "Twinkle", "CostumeEffects/CostumeEffect" + std::to_string(id) + ".png");
    twinkle.rateOverTime = 6;
    twinkle.startLifetime = {0.6f, 1.1f};
    twinkle.startSpeed = {20, 70};
    twinkle.startSize = {40, 80};
    twinkle.endSizeFactor = 0.3f;
    twinkle.gravity = {0, 30};
    // The template is only a source for copies, so it stays off and never plays itself.
    templ.SetActive(false);
    effect.twinkleTemplate = &templ;
    // A soft golden shimmer round it.
    ParticleEmitter& glow = MakeSystem(node, "Glow", "UI/Sparkle.png");
    glow.rateOverTime = 14;
    glow.startLifetime = {0.4f, 0.8f};
    glow.startSpeed = {60, 160};
    glow.startSize = {30, 60};
    glow.startColor = Color{1, 0.95f, 0.6f, 1};
    glow.startColorMax = Color{1, 1, 1, 1};
    // The list holds the systems that play directly. The twinkle is kept apart in twinkleEffect
    // because it doesn't exist until Init.
    effect.particleList.push_back(&glow);
    return effect;
}

void CostumeEffect::InitParticle(ParticleEmitter& effect, float scale) {
    effect.GetNode().Rect().localScale = {scale, scale, scale};
    // Gravity is multiplied in place while the node's scale is overwritten, so each call scales
    // gravity anew. With 1, as Costume passes, it stays as authored.
    effect.gravity = effect.gravity * scale;
    effect.StopAndClear();
}

// Reaches the emitter and its direct children, not deeper ones. Turning off leaves the node
// active, since hiding it would cut off the particles still in flight.
void CostumeEffect::SetParticleActive(ParticleEmitter& effect, bool on) {
    Node& node = effect.GetNode();
    auto each = [&](auto&& apply) {
        apply(effect);
        for (const auto& child : node.Children())
            if (auto* fx = child->GetComponent<ParticleEmitter>()) apply(*fx);
    };
    if (on) {
        node.SetActive(true);
        each([](ParticleEmitter& fx) { fx.Play(); });
    } else {
        each([](ParticleEmitter& fx) { fx.Stop(); });
    }
}

void CostumeEffect::Init(float scale) {
    // The twinkle is cloned once; a later Init finds it and only rescales and clears it. Without a
    // scene there is no clone, and the glow works alone.
    if (!twinkleEffect && twinkleTemplate && twinkleTemplate->ChildCount() > 0) {
        if (auto* scene = GetNode().GetScene()) {
            Node& made = scene->Instantiate(*twinkleTemplate->Child(0), &GetNode());
            made.SetActive(true);
            twinkleEffect = made.GetComponent<ParticleEmitter>();
        }
    }
    if (twinkleEffect) InitParticle(*twinkleEffect, scale);
    for (ParticleEmitter* fx : particleList) InitParticle(*fx, scale);
    active_ = false;
}

void CostumeEffect::SetActive(bool on) {
    if (twinkleEffect) SetParticleActive(*twinkleEffect, on);
    for (ParticleEmitter* fx : particleList) SetParticleActive(*fx, on);
    active_ = on;
}

}  // namespace game
