#include "game/DarkEffect.h"

#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/ui/ParticleEmitter.h"

namespace game {

using platform::Color;
using platform::ui::ParticleEmitter;

namespace {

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
    effect.mainEffect = &MakeSystem(node, "Main", "UI/Dot.png");
    // A soft haze: the systems' own tint keeps the darkness see-through.
    effect.mainEffect->color = {1, 1, 1, 0.45f};
    effect.mainEffect->startLifetime = {0.8f, 1.2f};
    effect.mainEffect->startSize = {30, 50};
    effect.mainEffect->spread = 360;
    effect.mainEffect->rateOverTime = 6;
    effect.dotsEffect = &MakeSystem(node, "Dots", "UI/Dot.png");
    effect.dotsEffect->startLifetime = {0.6f, 1.0f};
    effect.dotsEffect->startSize = {6, 12};
    effect.dotsEffect->spread = 120;
    effect.smokeEffect = &MakeSystem(node, "Smoke", "UI/Dot.png");
    effect.smokeEffect->color = {1, 1, 1, 0.3f};
    effect.smokeEffect->startLifetime = {1.0f, 1.4f};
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
        if (!e.IsPlaying()) e.Play();
    });
}

void DarkEffect::Stop() {
    Each([](ParticleEmitter& e) { e.Stop(); });
}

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
