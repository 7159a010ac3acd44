#pragma once

#include "platform/scene/Component.h"

namespace platform::ui {

// Clips the node's descendants to the node's rect (the screen-aligned bounds of the rect when
// the node is rotated). Nested masks clip to the intersection.
class Mask : public scene::Component {
public:
    std::unique_ptr<scene::Component> Clone() const override { return std::make_unique<Mask>(*this); }
};

}  // namespace platform::ui
