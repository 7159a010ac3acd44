#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"

namespace platform::scene {
class Node;
}
namespace platform::ui {
class ParticleEmitter;
}

namespace game {

// The session's particle effects: one look per kind, made under a parent and pooled by the
// session. An effect plays once and deactivates itself when it stops, which frees it in its pool.
class SessionEffects {
public:
    enum class Kind : int32_t {
        Splash,
        Hit,
        DarkPuff,
        CleanSpark,
        Brushing,
        Bubble,
        // One boss-appear burst per rarity 0 to 3.
        BossAppear0,
        BossAppear1,
        BossAppear2,
        BossAppear3,
        // The teeth sparkle while the mouth is fully clean (loops until stopped).
        FullClean,
        // The trail of a flying stain ball.
        StainBall,
    };
    static constexpr int32_t BossAppearCount = 4;

    static platform::ui::ParticleEmitter& Make(Kind kind, platform::scene::Node& parent);

    // The first inactive effect of `list`, or a new one of `kind` made under `parent`; then moved
    // under `parent` at the world (canvas) point, turned, scaled, drawn on top and restarted.
    static platform::ui::ParticleEmitter& AddParticle(std::vector<platform::ui::ParticleEmitter*>& list, Kind kind,
                                                      platform::Vec2 world, platform::scene::Node& parent,
                                                      float rotationZ, float scale);
    // The same for a single effect, made when `effect` is null.
    static platform::ui::ParticleEmitter& CreateParticle(platform::ui::ParticleEmitter* effect, Kind kind,
                                                         platform::Vec2 world, platform::scene::Node& parent,
                                                         float rotationZ, float scale);
};

}  // namespace game
