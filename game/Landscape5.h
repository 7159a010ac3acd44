#pragma once

#include <vector>

#include "game/Landscape.h"

namespace platform::ui {
class ParticleEmitter;
}

namespace game {

// The volcano land: lava sparks, drifting smoke and glowing cracks.
class Landscape5 : public Landscape {
public:
    static Landscape5& Build(platform::scene::Node& parent);

    void Init() override;
    void SetActive(bool on) override;

    platform::scene::Node* main = nullptr;
    platform::ui::ParticleEmitter* lavaEffect1 = nullptr;
    platform::ui::ParticleEmitter* lavaEffect2 = nullptr;
    std::vector<platform::scene::Node*> smokeSList;
    std::vector<platform::scene::Node*> smokeLList;
    std::vector<platform::scene::Node*> glowList;
    std::vector<float> glowAlphaList;
    // The large smoke shown now.
    size_t idx = 0;

private:
    platform::tween::TweenHandle CrossFade();
};

}  // namespace game
