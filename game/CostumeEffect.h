#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"

namespace platform::ui {
class ParticleEmitter;
}

namespace game {

// The particles of a costume's good look: a twinkle of the costume's own sparkle picture and a
// soft glow, scaled with the overlay, playing only while the good look is on.
class CostumeEffect : public platform::scene::Component {
public:
    // Makes costume `id`'s effect under `parent`; not yet initialised.
    static CostumeEffect& Make(int32_t id, platform::scene::Node& parent);

    // Makes the twinkle; every system is scaled, its gravity too, and not playing.
    virtual void Init(float scale);
    virtual void SetActive(bool on);
    static void InitParticle(platform::ui::ParticleEmitter& effect, float scale);
    // On plays the effect with its children; off stops its emission and lets it fade.
    static void SetParticleActive(platform::ui::ParticleEmitter& effect, bool on);

    bool IsActive() const { return active_; }

    platform::scene::Node* twinkleTemplate = nullptr;
    std::vector<platform::ui::ParticleEmitter*> particleList;
    platform::ui::ParticleEmitter* twinkleEffect = nullptr;

private:
    bool active_ = false;
};

}  // namespace game
