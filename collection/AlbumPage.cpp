/*
 * Picks the creatures for one album page in drawing order and converts their page coordinates to
 * canvas units. Both functions depend on their arguments alone and keep no state.
 */
#include "collection/AlbumPage.h"

#include <algorithm>
#include <cmath>

#include "core/data/Catalogue.h"

namespace collection {

std::vector<core::CritterData> AlbumPage::ChooseCritters(const std::vector<core::CritterData>& critters, int32_t landId,
                                                         int32_t page, int32_t collectionId, bool addSpecial) {
    std::vector<core::CritterData> chosen;
    for (const auto& critter : critters)
        if (critter.landId == landId && critter.page == page && critter.collectionId == collectionId)
            chosen.push_back(critter);
    if (addSpecial && collectionId == 1 && landId == SpecialLandId && page == SpecialPage) {
        const auto special = std::find_if(critters.begin(), critters.end(),
                                          [](const core::CritterData& c) { return c.id == core::Catalogue::PindleId; });
        if (special != critters.end()) {
            // The page coordinates are changed on a copy, so the caller's table keeps its own.
            core::CritterData copy = *special;
            copy.pageX = SpecialPageX;
            copy.pageY = SpecialPageY;
            chosen.push_back(copy);
        }
    }
    // Runs after the special creature is added so that it is layered with the others; being
    // stable, it leaves equal heights in table order.
    std::stable_sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) { return a.pageY > b.pageY; });
    return chosen;
}

Point2 AlbumPage::StickerPosition(int32_t pageX, int32_t pageY, float canvasWidth, float canvasHeight) {
    Point2 p{canvasWidth * static_cast<float>(pageX) / PageBaseSize,
             canvasWidth * static_cast<float>(pageY) / PageBaseSize};
    // Needs a negative p.y, which makes the base of the power positive. On a 600 x 1000 canvas,
    // pageY -640 gives -300; the base is 36, the exponent 1.25, and the result about -388.
    if (p.y < 0 && canvasHeight > 0 && canvasWidth / canvasHeight < 0.75f)
        p.y -= std::pow(-0.12f * p.y, 0.75f * canvasHeight / canvasWidth);
    return p;
}

}  // namespace collection
