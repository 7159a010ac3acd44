/*
 * Recognises a swipe from the two ends of a drag. The drag's start is kept in the node's local
 * space, and its end is judged against it by Evaluate, whose answer picks the action to run. Init
 * supplies the actions and the area height.
 */
#include "core/ui/SwipeManager.h"

#include <cmath>

#include "core/ui/UtilScreen.h"
#include "platform/ui/PointerEventData.h"

namespace core {

void SwipeManager::Init(std::function<void()> leftAction, std::function<void()> rightAction) {
    _leftAction = std::move(leftAction);
    _rightAction = std::move(rightAction);
    height = GetNode().Rect().Size().y;
    if (height <= 0) height = Util::canvasSizeDelta.y;
}

// On a 1000 by 2000 canvas with the default limits, a drag needs at least 200 sideways and less
// than 600 up or down. In an area 1000 high it must start between -430 and 410.
SwipeManager::Swipe SwipeManager::Evaluate(platform::Vec2 start, platform::Vec2 end, float areaHeight,
                                           platform::Vec2 canvasSize) const {
    if (start.y > areaHeight / 2 - top || start.y < bottom - areaHeight / 2) return Swipe::None;
    if (canvasSize.x <= 0 || canvasSize.y <= 0) return Swipe::None;
    if (std::abs(end.y - start.y) / canvasSize.y >= thresoldY) return Swipe::None;
    if (std::abs(end.x - start.x) / canvasSize.x < thresoldX) return Swipe::None;
    return end.x < start.x ? Swipe::Right : Swipe::Left;
}

void SwipeManager::OnBeginDrag(platform::ui::PointerEventData& data) {
    platform::Vec2 local;
    if (data.ToLocal(GetNode(), local)) dragStartPos = local;
}

void SwipeManager::OnEndDrag(platform::ui::PointerEventData& data) {
    platform::Vec2 end;
    if (!data.ToLocal(GetNode(), end)) return;
    // The height is still 0 if Init has not run.
    const float areaHeight = height > 0 ? height : Util::canvasSizeDelta.y;
    switch (Evaluate(dragStartPos, end, areaHeight, Util::canvasSizeDelta)) {
        case Swipe::Right:
            if (_rightAction) _rightAction();
            break;
        case Swipe::Left:
            if (_leftAction) _leftAction();
            break;
        case Swipe::None: break;
    }
}

}  // namespace core
