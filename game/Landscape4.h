#pragma once

#include <vector>

#include "game/Landscape.h"

namespace game {

// The cave land: a wide stone with glowing crystals.
class Landscape4 : public Landscape {
public:
    static Landscape4& Build(platform::scene::Node& parent);

    void Init() override;
    void SetActive(bool on) override;

    platform::scene::Node* stone = nullptr;
    std::vector<platform::scene::Node*> glowList;
    std::vector<float> glowAlphaList;
};

}  // namespace game
