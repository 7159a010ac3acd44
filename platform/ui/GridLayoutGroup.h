#pragma once

#include <memory>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Copyable.h"

namespace platform::ui {

// Lays the active children out in a grid from the upper-left corner, row by row: each child gets
// cellSize and stands `spacing` apart. `columns` fixes the number per row; 0 fits as many as the
// rect's width allows. With fitHeight the node's height grows to hold every row (scroll content).
// Layout runs every frame and on Arrange().
class GridLayoutGroup : public scene::Copyable<GridLayoutGroup> {
public:
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f, 0.0f};
    int columns = 0;
    float paddingLeft = 0.0f;
    float paddingTop = 0.0f;
    bool fitHeight = false;

    void Arrange();

protected:
    void Update() override { Arrange(); }
    void OnEnable() override { Arrange(); }
};

}  // namespace platform::ui
