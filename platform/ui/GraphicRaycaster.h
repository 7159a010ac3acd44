#pragma once

#include "platform/base/Math.h"

namespace platform::scene {
class Node;
}

namespace platform::ui {

// Finds what the pointer touches: the raycast target drawn last (topmost) at a point, in the
// canvas's own draw order (siblings in order, sortingOverride layers lower first). A node counts
// when it is active, has an enabled Graphic with raycastTarget whose RaycastHit accepts the
// point, lies inside every Mask above it, and no canvas group above it turns raycasts off.
class GraphicRaycaster {
public:
    // `root` is the canvas node; `rootToCanvas` maps its space to the space of `point`.
    static scene::Node* Raycast(scene::Node& root, const Affine2& rootToCanvas, Vec2 point);
};

}  // namespace platform::ui
