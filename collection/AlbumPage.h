#pragma once

#include <cstdint>
#include <vector>

#include "core/data/CritterData.h"

namespace collection {

struct Point2 {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point2&, const Point2&) = default;
};

// The creatures of one album page and where their stickers go.
class AlbumPage {
public:
    static constexpr float StampBaseSize = 60;
    static constexpr float PageBaseSize = 1280;
    static constexpr int32_t SnagNone = -1;
    static constexpr int32_t SnagMiss = 0;
    static constexpr int32_t SnagDone = 1;
    static constexpr int32_t SpecialLandId = 6;
    static constexpr int32_t SpecialPage = 1;
    static constexpr int32_t SpecialPageX = -430;
    static constexpr int32_t SpecialPageY = 180;

    // The creatures living on (land, page) of the collection, in table order, then sorted by
    // pageY, highest first, so that creatures lower on the page are drawn in front. With
    // `addSpecial` (collection 1 while collection 2 is locked) a copy of the special creature is
    // placed on land 6, page 1.
    static std::vector<core::CritterData> ChooseCritters(const std::vector<core::CritterData>& critters, int32_t landId,
                                                         int32_t page, int32_t collectionId, bool addSpecial);

    // Page units (1280 across the canvas width, y up) to canvas units. On narrow tall canvases
    // (W/H < 0.75) creatures below the anchor are pulled further down to fill the height.
    static Point2 StickerPosition(int32_t pageX, int32_t pageY, float canvasWidth, float canvasHeight);

    // Only creatures met at least once have a sticker; met but not caught is a silhouette.
    static bool HasSticker(int32_t snagNum) { return snagNum != SnagNone; }
    static bool IsSilhouette(int32_t snagNum) { return snagNum <= SnagMiss; }
};

}  // namespace collection
