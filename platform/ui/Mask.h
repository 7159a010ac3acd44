#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Copyable.h"

namespace platform::ui {

// Clips the node's descendants to the node's rect (the screen-aligned bounds of the rect when
// the node is rotated). Nested masks clip to the intersection.
class Mask : public scene::Copyable<Mask> {
public:
};

}  // namespace platform::ui
