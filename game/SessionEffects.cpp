#include "game/SessionEffects.h"

#include <string>

#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

namespace game {

using platform::Color;
using platform::Vec2;
using platform::scene::Node;
using platform::ui::ParticleEmitter;

namespace {

const char* Name(SessionEffects::Kind kind) {
    switch (kind) {
        case SessionEffects::Kind::Splash: return "SplashEffect";
        case SessionEffects::Kind::Hit: return "HitEffect";
        case SessionEffects::Kind::DarkPuff: return "DarkPuffEffect";
        case SessionEffects::Kind::CleanSpark: return "CleanSparkEffect";
        case SessionEffects::Kind::Brushing: return "BrushingEffect";
        case SessionEffects::Kind::Bubble: return "BubbleEffect";
        case SessionEffects::Kind::BossAppear0: return "BossAppearEffect0";
        case SessionEffects::Kind::BossAppear1: return "BossAppearEffect1";
        case SessionEffects::Kind::BossAppear2: return "BossAppearEffect2";
        case SessionEffects::Kind::BossAppear3: return "BossAppearEffect3";
        case SessionEffects::Kind::FullClean: return "FullCleanEffect";
        case SessionEffects::Kind::StainBall: return "StainBallEffect";
    }
    return "Effect";
}

void Burst(ParticleEmitter& fx, int count, float duration) {
    fx.looping = false;
    fx.duration = duration;
    fx.rateOverTime = 0;
    fx.bursts = {{0.0f, count}};
}

void Sprite(ParticleEmitter& fx, const char* key) {
    if (auto sprite = platform::render::SpriteCache::Shared().Load(key); sprite.ok()) fx.sprite = std::move(sprite).value();
}

}  // namespace

ParticleEmitter& SessionEffects::Make(Kind kind, Node& parent) {
    Node& node = platform::ui::UiBuilder(parent).Child(Name(kind)).Size(0, 0).NoRaycast().Node();
    auto& fx = node.AddComponent<ParticleEmitter>();
    fx.playOnAwake = false;
    fx.deactivateWhenStopped = true;
    fx.spread = 360;
    Sprite(fx, "UI/Dot.png");
    switch (kind) {
        case Kind::Splash:
            Burst(fx, 14, 0.6f);
            fx.startSpeed = {60, 180};
            fx.startSize = {10, 24};
            fx.startLifetime = {0.3f, 0.6f};
            fx.gravity = {0, -300};
            break;
        case Kind::Hit:
            Burst(fx, 12, 0.4f);
            Sprite(fx, "UI/Sparkle.png");
            fx.startSpeed = {120, 260};
            fx.startSize = {18, 36};
            fx.startLifetime = {0.2f, 0.4f};
            fx.startColor = {1.0f, 1.0f, 0.8f, 1};
            fx.startColorMax = {1.0f, 0.8f, 0.3f, 1};
            fx.blend = platform::render::BlendMode::Additive;
            break;
        case Kind::DarkPuff:
            Burst(fx, 18, 0.8f);
            fx.startSpeed = {40, 140};
            fx.startSize = {30, 60};
            fx.startLifetime = {0.4f, 0.8f};
            fx.endSizeFactor = 1.6f;
            break;
        case Kind::CleanSpark:
            Burst(fx, 10, 0.8f);
            Sprite(fx, "UI/Sparkle.png");
            fx.startSpeed = {40, 120};
            fx.startSize = {16, 30};
            fx.startLifetime = {0.4f, 0.8f};
            fx.startColor = {1, 1, 1, 1};
            fx.startColorMax = {1.0f, 0.95f, 0.6f, 1};
            break;
        case Kind::Brushing:
            Burst(fx, 6, 0.5f);
            Sprite(fx, "UI/Sparkle.png");
            fx.startSpeed = {30, 80};
            fx.startSize = {12, 24};
            fx.startLifetime = {0.3f, 0.5f};
            fx.startColor = {0.85f, 1.0f, 1.0f, 1};
            break;
        case Kind::Bubble:
            Burst(fx, 8, 0.9f);
            Sprite(fx, "UI/Circle.png");
            fx.direction = 90;
            fx.spread = 120;
            fx.startSpeed = {30, 90};
            fx.startSize = {10, 26};
            fx.startLifetime = {0.5f, 0.9f};
            fx.startColor = {1, 1, 1, 0.7f};
            fx.startColorMax = {0.8f, 0.95f, 1.0f, 0.9f};
            break;
        case Kind::BossAppear0:
        case Kind::BossAppear1:
        case Kind::BossAppear2:
        case Kind::BossAppear3: {
            const int rarity = static_cast<int>(kind) - static_cast<int>(Kind::BossAppear0);
            Burst(fx, 24 + 12 * rarity, 1.2f);
            Sprite(fx, "UI/Sparkle.png");
            fx.startSpeed = {160, 320 + 60.0f * float(rarity)};
            fx.startSize = {20, 44};
            fx.startLifetime = {0.6f, 1.2f};
            static constexpr Color colors[] = {{0.8f, 0.8f, 1.0f, 1}, {0.6f, 1.0f, 0.7f, 1}, {1.0f, 0.6f, 1.0f, 1},
                                               {1.0f, 0.85f, 0.2f, 1}};
            fx.startColor = {1, 1, 1, 1};
            fx.startColorMax = colors[rarity];
            fx.blend = platform::render::BlendMode::Additive;
            break;
        }
        case Kind::FullClean:
            fx.looping = true;
            fx.deactivateWhenStopped = false;
            Sprite(fx, "UI/Sparkle.png");
            fx.rateOverTime = 14;
            fx.direction = 90;
            fx.spread = 160;
            fx.startSpeed = {20, 60};
            fx.startSize = {16, 34};
            fx.startLifetime = {0.6f, 1.2f};
            fx.startColor = {1, 1, 1, 1};
            fx.startColorMax = {1.0f, 0.95f, 0.6f, 1};
            break;
        case Kind::StainBall:
            fx.looping = true;
            fx.deactivateWhenStopped = false;
            fx.rateOverTime = 40;
            fx.startSpeed = {5, 20};
            fx.startSize = {14, 26};
            fx.startLifetime = {0.2f, 0.35f};
            fx.endSizeFactor = 0.4f;
            break;
    }
    node.SetActive(false);
    return fx;
}

ParticleEmitter& SessionEffects::CreateParticle(ParticleEmitter* effect, Kind kind, Vec2 world, Node& parent,
                                                float rotationZ, float scale) {
    ParticleEmitter& fx = effect != nullptr ? *effect : Make(kind, parent);
    Node& node = fx.GetNode();
    if (node.Parent() != &parent) node.SetParent(&parent);
    node.Rect().SetWorldPosition(world);
    node.Rect().localRotationZ = rotationZ;
    node.Rect().localScale = {scale, scale, 1};
    node.SetAsLastSibling();
    node.SetActive(true);
    fx.Restart();
    return fx;
}

ParticleEmitter& SessionEffects::AddParticle(std::vector<ParticleEmitter*>& list, Kind kind, Vec2 world, Node& parent,
                                             float rotationZ, float scale) {
    ParticleEmitter* free = nullptr;
    for (ParticleEmitter* fx : list) {
        if (!fx->GetNode().ActiveSelf()) {
            free = fx;
            break;
        }
    }
    if (free == nullptr) {
        free = &Make(kind, parent);
        list.push_back(free);
    }
    return CreateParticle(free, kind, world, parent, rotationZ, scale);
}

}  // namespace game
