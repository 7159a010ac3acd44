/*
 * Builds three particle emitters under one node and drives them as a group. Build creates them,
 * sets the values that stay fixed, then calls Reset for those that depend on the strength. Colour,
 * scale, position and play state go to all three through Each, which dereferences the pointers
 * Build fills in. The getters read the main emitter alone, so they speak for the group only while
 * changes go through the setters.
 */
#include "game/DarkEffect.h"

#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/ui/ParticleEmitter.h"

namespace game {

using platform::Color;
using platform::ui::ParticleEmitter;

namespace {

// The emitter waits for Play instead of starting by itself. When the sprite fails to load, the
// emitter is still returned without that sprite, so callers always get a usable reference.
ParticleEmitter& MakeSystem(platform::scene::Node& parent, const char* name, const char* sprite) {
    platform::scene::Node& node = parent.CreateChild(name);
    auto& system = node.AddComponent<ParticleEmitter>();
    system.playOnAwake = false;
    if (auto loaded = platform::render::SpriteCache::Shared().Load(sprite); loaded.ok())
        system.sprite = std::move(loaded).value();
    return system;
}

}  // namespace

DarkEffect& DarkEffect::Build(platform::scene::Node& parent) {
    platform::scene::Node& node = parent.CreateChild("DarkEffect");
    node.Rect().sizeDelta = {0, 0};
    auto& effect = node.AddComponent<DarkEffect>();
    // Curling puffs and tiny germs in the creature's dark colour. Short lives keep them close:
    // the darkness clings to the creature instead of drifting over the land.
    effect.mainEffect = &MakeSystem(node, "Main", "Game/Fx/DarkSmoke.png");
    effect.mainEffect->color = {1, 1, 1, 0.7f};
    effect.mainEffect->startLifetime = {0.35f, 0.6f};
    effect.mainEffect->startSize = {50, 80};
    effect.mainEffect->spread = 360;
    effect.mainEffect->rateOverTime = 6;
    effect.dotsEffect = &MakeSystem(node, "Dots", "Game/Fx/DarkSpore.png");
    effect.dotsEffect->startLifetime = {0.5f, 0.8f};
    effect.dotsEffect->startSize = {14, 24};
    effect.dotsEffect->spread = 120;
    effect.smokeEffect = &MakeSystem(node, "Smoke", "Game/Fx/DarkSmoke.png");
    effect.smokeEffect->color = {1, 1, 1, 0.55f};
    effect.smokeEffect->startLifetime = {0.45f, 0.7f};
    effect.smokeEffect->direction = 90;
    effect.smokeEffect->spread = 60;
    effect.Reset(1.0f);
    return effect;
}

float DarkEffect::UIParticleScale() const { return mainEffect->particleScale; }

void DarkEffect::SetUIParticleScale(float scale) {
    Each([scale](ParticleEmitter& e) { e.particleScale = scale; });
}

void DarkEffect::ChangeColor(Color color, float darkRatio) {
    // The dark end has alpha 1 whatever the alpha of `color`. A colour of 0.8, 0.4, 0.2 with a
    // ratio of 0.5 gives 0.4, 0.2, 0.1.
    const Color dark{color.r * darkRatio, color.g * darkRatio, color.b * darkRatio, 1.0f};
    Each([&](ParticleEmitter& e) {
        e.startColor = color;
        e.startColorMax = dark;
    });
}

void DarkEffect::SetActive(bool on) { GetNode().SetActive(on); }

float DarkEffect::Scale() const { return mainEffect->GetNode().Rect().localScale.x; }

void DarkEffect::SetScale(float scale) {
    Each([scale](ParticleEmitter& e) { e.GetNode().Rect().localScale = {scale, scale, scale}; });
}

void DarkEffect::Play() {
    Each([](ParticleEmitter& e) {
        // An emitter that is already running is left alone, so Play may be called repeatedly.
        if (!e.IsPlaying()) e.Play();
    });
}

void DarkEffect::Stop() {
    Each([](ParticleEmitter& e) { e.Stop(); });
}

// Values are assigned from the strength, not accumulated, so repeated calls do not add up.
// Strength 1 gives a main speed of 60 and rates of 6; strength 3 gives 160 and 8, with smoke sizes
// from 70 to 90.
void DarkEffect::Reset(float a) {
    // Speeds here are the authored units per second scaled up from world units.
    mainEffect->startSpeed = {(0.5f * a + 0.1f) * 100.0f, (0.5f * a + 0.1f) * 100.0f};
    dotsEffect->rateOverTime = a + 5.0f;
    smokeEffect->rateOverTime = a + 5.0f;
    smokeEffect->startSize = {(0.1f * a + 0.4f) * 100.0f, (0.1f * a + 0.6f) * 100.0f};
    smokeEffect->startSpeed = {(0.2f * a + 0.3f) * 100.0f, (0.3f * a + 0.4f) * 100.0f};
}

void DarkEffect::SetAnchoredPosition(platform::Vec2 position) {
    Each([position](ParticleEmitter& e) { e.GetNode().Rect().anchoredPosition = position; });
}

}  // namespace game
