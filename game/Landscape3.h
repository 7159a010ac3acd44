#pragma once

#include <vector>

#include "game/Landscape.h"

namespace game {

// The sky land: two layers of clouds drifting left, the near one faster.
class Landscape3 : public Landscape {
public:
    static constexpr int CloudLNum = 3;
    static constexpr int CloudSNum = 5;

    static Landscape3& Build(platform::scene::Node& parent);

    void Init() override;

    platform::scene::Node* cloudSBox = nullptr;
    platform::scene::Node* cloudSOrg = nullptr;
    platform::scene::Node* cloudLBox = nullptr;
    platform::scene::Node* cloudLOrg = nullptr;
    std::vector<platform::scene::Node*> cloudSList;
    std::vector<platform::scene::Node*> cloudLList;

protected:
    void Update() override;

private:
    // Small clouds every quarter of the canvas, large ones every half.
    std::vector<platform::scene::Node*> MakeLayer(platform::scene::Node& box, platform::scene::Node& org, int n,
                                                  float b);
};

}  // namespace game
