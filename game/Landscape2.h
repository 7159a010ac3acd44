#pragma once

#include <vector>

#include "game/Landscape.h"

namespace game {

// The sea land: rolling waves, an island with a smoking hill and a stone lapped by the sea.
class Landscape2 : public Landscape {
public:
    static Landscape2& Build(platform::scene::Node& parent);

    void Init() override;
    void SetActive(bool on) override;

    platform::scene::Node* smoke = nullptr;
    platform::scene::Node* islandWave = nullptr;
    platform::scene::Node* stone = nullptr;
    platform::scene::Node* stoneWave = nullptr;
    platform::scene::Node* stoneShadow = nullptr;
    platform::scene::Node* waves1 = nullptr;
    platform::scene::Node* waves2 = nullptr;
    std::vector<platform::scene::Node*> waveList;
    platform::Vec2 defaultStoneWavePos{0, 0};
    float scale = 1.0f;
};

}  // namespace game
