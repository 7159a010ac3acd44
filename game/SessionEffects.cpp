/*
 * Turns a kind into a ready particle emitter by copying one row of a constant table onto a new
 * scene node, then places and starts it on request. AddParticle picks or makes an emitter from the
 * caller's list and hands it to CreateParticle, which does the placing and restarting for single
 * effects too. No state is kept here: the lists and single pointers belong to the caller, and a
 * node's active flag tells whether its effect is in use.
 */
#include "game/SessionEffects.h"

#include <iterator>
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

using Range = ParticleEmitter::Range;
using platform::render::BlendMode;

constexpr Color White{1, 1, 1, 1};
constexpr Color Gold{1.0f, 0.95f, 0.6f, 1};

// One look per kind, in the kinds' order. A look with a burst plays it once over `duration`;
// one without loops at `rate` particles a second until stopped.
struct Look {
    const char* name;
    const char* sprite;
    // Zero selects the looping form in Make; a positive count is released in one go at time 0.
    int burst;
    float duration;
    float rate;
    float direction;
    float spread;
    Range speed, size, lifetime;
    Color color, colorMax;
    // Size at the end of a particle's life as a factor of its start size: a puff that starts at 50
    // with 1.8 ends at 90.
    float endSize;
    float gravity;
    BlendMode blend;
};

// clang-format off
constexpr Look Looks[] = {
    // name               sprite             burst dur   rate dir spread speed        size      lifetime      color                  colorMax                     end   gravity blend
    {"SplashEffect",      "UI/Dot.png",      14,   0.6f, 0,   90, 360,   {60, 180},   {10, 24}, {0.3f, 0.6f}, White,                 White,                       1,    -300,   BlendMode::Alpha},
    {"HitEffect",         "UI/Sparkle.png",  12,   0.4f, 0,   90, 360,   {120, 260},  {18, 36}, {0.2f, 0.4f}, {1, 1, 0.8f, 1},       {1, 0.8f, 0.3f, 1},          1,    0,      BlendMode::Additive},
    // A beaten enemy bursts into soft cloud puffs that fly clear of its body and are gone quickly.
    {"DarkPuffEffect",    "Game/Fx/Puff.png", 16,  0.5f, 0,   90, 360,   {180, 360},  {50, 90}, {0.3f, 0.55f}, White,                White,                       1.8f, 0,      BlendMode::Alpha},
    {"CleanSparkEffect",  "UI/Sparkle.png",  10,   0.8f, 0,   90, 360,   {40, 120},   {16, 30}, {0.4f, 0.8f}, White,                 Gold,                        1,    0,      BlendMode::Alpha},
    {"BrushingEffect",    "UI/Sparkle.png",  6,    0.5f, 0,   90, 360,   {30, 80},    {12, 24}, {0.3f, 0.5f}, {0.85f, 1, 1, 1},      White,                       1,    0,      BlendMode::Alpha},
    {"BubbleEffect",      "UI/Circle.png",   8,    0.9f, 0,   90, 120,   {30, 90},    {10, 26}, {0.5f, 0.9f}, {1, 1, 1, 0.7f},       {0.8f, 0.95f, 1, 0.9f},      1,    0,      BlendMode::Alpha},
    // The boss's arrival grows with its rarity, 0 to 3.
    {"BossAppearEffect0", "UI/Sparkle.png",  24,   1.2f, 0,   90, 360,   {160, 320},  {20, 44}, {0.6f, 1.2f}, White,                 {0.8f, 0.8f, 1, 1},          1,    0,      BlendMode::Additive},
    {"BossAppearEffect1", "UI/Sparkle.png",  36,   1.2f, 0,   90, 360,   {160, 380},  {20, 44}, {0.6f, 1.2f}, White,                 {0.6f, 1, 0.7f, 1},          1,    0,      BlendMode::Additive},
    {"BossAppearEffect2", "UI/Sparkle.png",  48,   1.2f, 0,   90, 360,   {160, 440},  {20, 44}, {0.6f, 1.2f}, White,                 {1, 0.6f, 1, 1},             1,    0,      BlendMode::Additive},
    {"BossAppearEffect3", "UI/Sparkle.png",  60,   1.2f, 0,   90, 360,   {160, 500},  {20, 44}, {0.6f, 1.2f}, White,                 {1, 0.85f, 0.2f, 1},         1,    0,      BlendMode::Additive},
    {"FullCleanEffect",   "UI/Sparkle.png",  0,    1.0f, 14,  90, 160,   {20, 60},    {16, 34}, {0.6f, 1.2f}, White,                 Gold,                        1,    0,      BlendMode::Alpha},
    {"StainBallEffect",   "UI/Dot.png",      0,    1.0f, 40,  90, 360,   {5, 20},     {14, 26}, {0.2f, 0.35f}, White,                White,                       0.4f, 0,      BlendMode::Alpha},
};
// clang-format on
static_assert(std::size(Looks) == size_t(SessionEffects::Kind::StainBall) + 1, "a look for every kind");

}  // namespace

// The kind's number is the row index, so table and enum must keep the same order; the assert above
// compares only their lengths.
ParticleEmitter& SessionEffects::Make(Kind kind, Node& parent) {
    const Look& look = Looks[size_t(kind)];
    Node& node = platform::ui::UiBuilder(parent).Child(look.name).Size(0, 0).NoRaycast().Node();
    auto& fx = node.AddComponent<ParticleEmitter>();
    fx.playOnAwake = false;
    fx.looping = look.burst == 0;
    // A burst effect frees itself for its pool this way. A looping one stays active, and so in
    // use, until its user deactivates the node.
    fx.deactivateWhenStopped = !fx.looping;
    fx.duration = look.duration;
    fx.rateOverTime = look.rate;
    if (look.burst > 0) fx.bursts = {{0.0f, look.burst}};
    // If the sprite fails to load, the emitter is still built and returned, with its sprite left
    // unset.
    if (auto sprite = platform::render::SpriteCache::Shared().Load(look.sprite); sprite.ok())
        fx.sprite = std::move(sprite).value();
    fx.direction = look.direction;
    fx.spread = look.spread;
    fx.startSpeed = look.speed;
    fx.startSize = look.size;
    fx.startLifetime = look.lifetime;
    fx.startColor = look.color;
    fx.startColorMax = look.colorMax;
    fx.endSizeFactor = look.endSize;
    fx.gravity = {0, look.gravity};
    fx.blend = look.blend;
    // Starts inactive so nothing counts as playing yet; SessionView::SetFullClean compares this
    // flag and would skip its first switch-on otherwise.
    node.SetActive(false);
    return fx;
}

ParticleEmitter& SessionEffects::CreateParticle(ParticleEmitter* effect, Kind kind, Vec2 world, Node& parent,
                                                float rotationZ, float scale) {
    // An existing effect keeps the look it was made with, as `kind` is read only when a new one is
    // made. The caller must store the returned emitter, or the next null call builds another.
    ParticleEmitter& fx = effect != nullptr ? *effect : Make(kind, parent);
    Node& node = fx.GetNode();
    // A reused effect may still hang under its last parent. This comes before the placing, because
    // a world position is resolved against the current parent.
    if (node.Parent() != &parent) node.SetParent(&parent);
    node.Rect().SetWorldPosition(world);
    node.Rect().localRotationZ = rotationZ;
    node.Rect().localScale = {scale, scale, 1};
    node.SetAsLastSibling();
    node.SetActive(true);
    // An effect that is still playing, such as a boss arrival repeated at the same rarity, starts
    // over instead of gaining a second copy.
    fx.Restart();
    return fx;
}

// Keep one list per kind, since the search looks at activity and not at the look. The list holds
// plain pointers, so the nodes must outlive their entries.
ParticleEmitter& SessionEffects::AddParticle(std::vector<ParticleEmitter*>& list, Kind kind, Vec2 world, Node& parent,
                                             float rotationZ, float scale) {
    ParticleEmitter* free = nullptr;
    for (ParticleEmitter* fx : list) {
        if (!fx->GetNode().ActiveSelf()) {
            free = fx;
            break;
        }
    }
    // The list grows only when all its effects are busy: three overlapping hits leave three
    // emitters, which later hits reuse.
    if (free == nullptr) {
        free = &Make(kind, parent);
        list.push_back(free);
    }
    return CreateParticle(free, kind, world, parent, rotationZ, scale);
}

}  // namespace game
