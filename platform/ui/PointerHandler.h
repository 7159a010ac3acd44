#pragma once

#include <cstdint>

#include "platform/ui/PointerEventData.h"

namespace platform::ui {

enum class PointerEvent : uint32_t {
    Enter = 1u << 0,
    Exit = 1u << 1,
    Down = 1u << 2,
    Up = 1u << 3,
    Click = 1u << 4,
    InitializePotentialDrag = 1u << 5,
    BeginDrag = 1u << 6,
    Drag = 1u << 7,
    EndDrag = 1u << 8,
};

constexpr uint32_t operator|(PointerEvent a, PointerEvent b) {
    return static_cast<uint32_t>(a) | static_cast<uint32_t>(b);
}
constexpr uint32_t operator|(uint32_t a, PointerEvent b) { return a | static_cast<uint32_t>(b); }

// Implemented by components that take pointer events (next to scene::Component). The event
// system sends each event to the nearest node, from the raycast hit upward, that has a handler
// for it; HandledPointerEvents says which events a handler takes, so that a button inside a
// scroll view takes the press while the scroll view takes the drag.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    // A mask of PointerEvent bits. It may change at run time (a relay takes only the events that
    // have listeners).
    virtual uint32_t HandledPointerEvents() const = 0;

    virtual void OnPointerEnter(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}

    bool HandlesPointer(PointerEvent event) const {
        return (HandledPointerEvents() & static_cast<uint32_t>(event)) != 0;
    }
};

}  // namespace platform::ui
