#pragma once

#include <vector>

#include "game/Landscape.h"

namespace game {

// The high sky land: clouds drifting left.
class Landscape7 : public Landscape {
public:
    static constexpr int CloudNum = 5;

    static Landscape7& Build(platform::scene::Node& parent);

    void Init() override;

    platform::scene::Node* clouds = nullptr;
    platform::scene::Node* cloudOrg = nullptr;
    std::vector<platform::scene::Node*> cloudList;

protected:
    void Update() override;
};

}  // namespace game
