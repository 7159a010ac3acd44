#pragma once

#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Copyable.h"

namespace platform::ui {

// Lines the active children up along one axis in sibling order, each keeping its size, `spacing`
// apart, from the left (horizontal) or the top (vertical) edge after the padding. Across the axis
// each child is centred. With fitContent the node's length along the axis grows to hold them.
// HorizontalLayoutGroup and VerticalLayoutGroup fix the axis. Layout runs every frame and on
// Arrange().
class LinearLayoutGroup : public scene::Copyable<LinearLayoutGroup> {
public:
    enum class Axis { Horizontal, Vertical };

    float spacing = 0.0f;
    float paddingStart = 0.0f;
    float paddingEnd = 0.0f;
    bool fitContent = false;

    Axis GetAxis() const { return axis_; }
    void Arrange();

protected:
    explicit LinearLayoutGroup(Axis axis) : axis_(axis) {}
    void Update() override { Arrange(); }
    void OnEnable() override { Arrange(); }

private:
    Axis axis_;
};

class HorizontalLayoutGroup : public scene::Copyable<HorizontalLayoutGroup, LinearLayoutGroup> {
public:
    HorizontalLayoutGroup() : Copyable(Axis::Horizontal) {}
};

class VerticalLayoutGroup : public scene::Copyable<VerticalLayoutGroup, LinearLayoutGroup> {
public:
    VerticalLayoutGroup() : Copyable(Axis::Vertical) {}
};

}  // namespace platform::ui
