#pragma once

#include <vector>

#include "game/Landscape.h"

namespace game {

// The town land: a swinging balloon over the buildings, clouds drifting behind.
class Landscape6 : public Landscape {
public:
    static constexpr int CloudNum = 5;

    static Landscape6& Build(platform::scene::Node& parent);

    void Init() override;
    void SetActive(bool on) override;

    platform::scene::Node* clouds = nullptr;
    platform::scene::Node* cloudOrg = nullptr;
    platform::scene::Node* building = nullptr;
    platform::scene::Node* balloon = nullptr;
    std::vector<platform::scene::Node*> cloudList;

protected:
    void Update() override;
};

}  // namespace game
