#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"

namespace game {

// One glowing eye of a dark creature; it flickers in size.
class DarkEye : public platform::scene::Component {
public:
    static constexpr int EyeParamNum = 3;

    static DarkEye& Build(platform::scene::Node& parent);

    // Places the eye from values[offset..offset+2] (x, y, size) times `ratio`.
    void Reset(const std::vector<int32_t>& values, size_t offset, float ratio);

    float timer = 0.0f;

protected:
    void Update() override;
};

}  // namespace game
