/*
 * Holds the sticker's turn, facing and drag arithmetic without touching the scene. BeginDrag
 * stores the gap between sticker and pointer, and Drag adds it back before the clamp decides.
 */
#include "collection/StampState.h"

#include "platform/base/Random.h"

namespace collection {

void StampState::Reset(int32_t spriteCount) {
    rotationZ_ = 0;
    left_ = true;
    spriteIndex_ = 0;
    reflectIndex_ = spriteCount >= 2 ? 1 : 0;
}

// One correction is enough for steps up to 360: 270 + 90 stays 360, and another 90 makes 450,
// which becomes 90.
void StampState::Rotate(int32_t degrees) {
    rotationZ_ += degrees;
    if (rotationZ_ > 360) rotationZ_ -= 360;
    if (rotationZ_ < -360) rotationZ_ += 360;
}

int32_t StampState::RemoveTilt() { return platform::Random::Cosmetic().Range(-30, 30); }

void StampState::BeginDrag(Point2 anchored, Point2 pointer) {
    if (!clamp_) return;
    dragDiff_ = {anchored.x - pointer.x, anchored.y - pointer.y};
}

std::optional<Point2> StampState::Drag(Point2 pointer) const {
    if (!clamp_) return std::nullopt;
    return clamp_({pointer.x + dragDiff_.x, pointer.y + dragDiff_.y});
}

}  // namespace collection
