/*
 * Arithmetic that fits frame art to one frame area: each piece is scaled by the frame width over
 * its own pixel width, and its y is measured from the area's top edge, negative downwards.
 */
#include "collection/PhotoFrameCover.h"

#include <string>

namespace collection {

platform::Result<FrameArt> PhotoFrameCover::ArtFor(const core::PhotoFrameData& frame) {
    switch (frame.type) {
        case core::PhotoFrameData::TypeNormal: return FrameArt::FRAME;
        case core::PhotoFrameData::TypeLand: return FrameArt::LAND;
        default:
            return platform::Error{"photo frame " + std::to_string(frame.id) + " has unknown type " +
                                   std::to_string(frame.type)};
    }
}

int32_t PhotoFrameCover::FrameIndexForLand(const std::vector<core::PhotoFrameData>& frames, int32_t landId) {
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].type == core::PhotoFrameData::TypeLand && frames[i].subId == landId)
            return static_cast<int32_t>(i);
    // Also the answer for an empty list, so the caller must check that there are rows before
    // indexing.
    return 0;
}

float PhotoFrameCover::Scale(float bottomPixelWidth) const {
    return bottomPixelWidth > 0 ? width_ / bottomPixelWidth : 0;
}

FramePiece PhotoFrameCover::Bottom(const core::PhotoFrameData& frame, float pixelWidth, float pixelHeight) const {
    const float s = Scale(pixelWidth);
    // In a 640 by 960 area, art 1280 wide and 600 tall has scale 0.5; with bottom = 400 it becomes
    // 300 tall and its upper edge sits at 200 - 960 = -760.
    return {s * pixelHeight, s * static_cast<float>(frame.bottom) - height_};
}

FramePiece PhotoFrameCover::Top(const core::PhotoFrameData& frame, float pixelWidth, float pixelHeight) const {
    const float t = pixelWidth > 0 ? width_ / pixelWidth : 0;
    return {t * pixelHeight, -t * static_cast<float>(frame.top)};
}

float PhotoFrameCover::PhotoScale(float bottomPixelWidth, float photoHeight) const {
    const float s = Scale(bottomPixelWidth);
    // Comes to height_ - 184 * s: for height 960 and s = 0.5 that is 868, so a photo 700 tall is
    // enlarged 1.24 times.
    const float needed = s * MaxBottomCoveringHeight + height_ - s * MinBottomHeight;
    if (photoHeight <= 0 || photoHeight >= needed) return 1;
    return needed / photoHeight;
}

}  // namespace collection
