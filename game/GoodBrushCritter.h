#pragma once

#include <functional>
#include <vector>

#include "core/data/CritterData.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace game {

class Critter;
class CritterHost;

// The creature that falls across the screen to announce the good-brushing costume the costume
// preview has won, with speed lines behind it.
class GoodBrushCritter : public platform::scene::Component {
public:
    static constexpr float DropTime = 2.0f;
    // The prize creature falls large, about a fifth of the screen's width, so that no child
    // misses it going by.
    static constexpr float DropScale = 3.0f;

    // Makes it under `parent` (the root canvas group of a canvas of `canvasSize`).
    static GoodBrushCritter& Build(platform::scene::Node& parent, CritterHost& host, platform::Vec2 canvasSize);

    // Hidden, with the creature made and dressed, just above the top edge.
    void Init(const core::CritterData& critter);
    // Falls to below the bottom edge in DropTime, then destroys itself and runs `callback`.
    void Drop(std::function<void()> callback);

    std::vector<platform::scene::Node*> lineList;
    Critter* critter = nullptr;

private:
    CritterHost* host_ = nullptr;
    platform::Vec2 canvasSize_ = platform::ReferenceCanvas;
};

}  // namespace game
