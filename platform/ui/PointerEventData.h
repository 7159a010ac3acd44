#pragma once

#include <memory>

#include "platform/base/Math.h"

namespace platform::scene {
class Node;
}

namespace platform::ui {

class EventSystem;

// The state of the one pointer (a touch, or the mouse standing in for it) as handlers see it.
// Screen positions are window pixels with the origin at the top left and y down.
struct PointerEventData {
    EventSystem* eventSystem = nullptr;
    // Where the pointer is now, where it went down, and its move since the previous event.
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    // The topmost raycast target under the pointer at this event (nullptr: none).
    scene::Node* pointerCurrentRaycast = nullptr;
    // The node that took the press (its down handler), and the one that takes drag events.
    scene::Node* pointerPress = nullptr;
    scene::Node* pointerDrag = nullptr;
    bool dragging = false;
    // Cleared once a drag takes the pointer away from the pressed node.
    bool eligibleForClick = false;
    // A handler sets this to tell the rest of the chain that it took the event.
    bool used = false;

    // The pointer's position in a node's local space (pivot at the origin, y up). False when the
    // node's transform has collapsed (zero scale).
    bool ToLocal(const scene::Node& node, Vec2& local) const;
    bool PressToLocal(const scene::Node& node, Vec2& local) const;
};

}  // namespace platform::ui
