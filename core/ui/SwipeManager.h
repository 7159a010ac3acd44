#pragma once

#include <functional>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

namespace core {

// Turns a horizontal swipe over its area into the left or right action: a finger moving left
// brings the next item from the right (the right action), as the right arrow does. Swipes that
// start in the top or bottom band, or travel too far up or down, do nothing. The area needs a
// raycast target (an image) to catch the drag.
class SwipeManager : public platform::scene::Component, public platform::ui::PointerHandler {
public:
    enum class Swipe { None, Left, Right };

    float top = 90.0f;
    float bottom = 70.0f;
    float thresoldX = 0.2f;
    float thresoldY = 0.3f;

    void Init(std::function<void()> leftAction, std::function<void()> rightAction);

    // What a drag from `start` to `end` (area space, origin at its centre) does, for an area
    // `height` high on a canvas of `canvasSize`.
    Swipe Evaluate(platform::Vec2 start, platform::Vec2 end, float height, platform::Vec2 canvasSize) const;

    uint32_t HandledPointerEvents() const override {
        return platform::ui::PointerEvent::BeginDrag | platform::ui::PointerEvent::Drag |
               platform::ui::PointerEvent::EndDrag;
    }
    void OnBeginDrag(platform::ui::PointerEventData& data) override;
    void OnEndDrag(platform::ui::PointerEventData& data) override;

private:
    std::function<void()> _leftAction;
    std::function<void()> _rightAction;
    platform::Vec2 dragStartPos;
    float height = 0.0f;
};

}  // namespace core
