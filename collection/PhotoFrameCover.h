#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/PhotoFrameData.h"
#include "platform/base/Result.h"

namespace collection {

// Where a frame's art comes from.
enum class FrameArt { FRAME = 0, LAND = 1 };

// One piece of frame art placed over the frame area: its height and anchored y.
struct FramePiece {
    float height = 0;
    float y = 0;
};

// The photo frame's layout: the top and bottom art scaled to the frame width, and how far a
// photo must grow so that no gap shows below it.
class PhotoFrameCover {
public:
    static constexpr float MinBottomHeight = 448;
    static constexpr float MaxBottomCoveringHeight = 264;

    PhotoFrameCover(float frameWidth, float frameHeight) : width_(frameWidth), height_(frameHeight) {}

    // A row whose type names no art is refused, so the frame keeps what it shows.
    static platform::Result<FrameArt> ArtFor(const core::PhotoFrameData& frame);
    // The photo choice's frame: the first land frame of the land, else row 0.
    static int32_t FrameIndexForLand(const std::vector<core::PhotoFrameData>& frames, int32_t landId);

    // Frame width over the bottom art's pixel width (0 for art without width).
    float Scale(float bottomPixelWidth) const;
    FramePiece Bottom(const core::PhotoFrameData& frame, float pixelWidth, float pixelHeight) const;
    FramePiece Top(const core::PhotoFrameData& frame, float pixelWidth, float pixelHeight) const;
    // The photo's uniform scale: 1 when it reaches down far enough, else enlarged so that it
    // reaches 184 art pixels above the frame's bottom edge.
    float PhotoScale(float bottomPixelWidth, float photoHeight) const;

private:
    float width_;
    float height_;
};

}  // namespace collection
