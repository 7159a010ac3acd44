#pragma once

#include <vector>

#include "game/Landscape.h"

namespace platform::ui {
class ParticleEmitter;
}

namespace game {

// The stage land: floating dust and flickering spotlights over the stage.
class Landscape1 : public Landscape {
public:
    static Landscape1& Build(platform::scene::Node& parent);

    void Init() override;
    void SetActive(bool on) override;

    platform::ui::ParticleEmitter* dustEffect = nullptr;
    std::vector<platform::scene::Node*> spotlightList;
    std::vector<platform::scene::Node*> authored;
};

}  // namespace game
