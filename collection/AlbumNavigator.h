#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/CritterData.h"
#include "core/data/LandData.h"
#include "core/data/PlayerData.h"

namespace collection {

// The album's panels; paging and swipes work only on the land pages.
enum class AlbumState { MAIN = 0, LIST = 1, LIST_TO_DETAIL = 2, DETAIL = 3 };

// One page slide the album screen animates: direction +1 brings the new page in from the right.
struct AlbumSlide {
    int direction = 0;
    bool landChanged = false;
    // No slide animation (0 s).
    bool soon = false;
    bool playSound = true;
};

// Which collection, land and page the creature album shows, and how paging moves through them.
// Land positions are 0-based into the collection's land rows, pages 1-based.
class AlbumNavigator {
public:
    static constexpr int32_t FirstCollection = 1;
    static constexpr int32_t LastCollection = 2;

    // The land rows of collection 1 and 2, in table order.
    AlbumNavigator(std::vector<core::LandData> collection1Lands, std::vector<core::LandData> collection2Lands);

    AlbumState status = AlbumState::MAIN;

    int32_t collectionIndex() const { return collectionIndex_; }
    int32_t landDataIndex() const { return landIndex_; }
    int32_t landDataPage() const { return page_; }
    const core::LandData* ShownLand() const;
    const std::vector<core::LandData>& Lands(int32_t collectionId) const;

    // The player's last collection, land and page. Saved values are clamped to what the tables
    // hold, so a record written against other tables still opens on a real page.
    void ResetFromPlayer(const core::PlayerData& player);
    // The land and page of the creature; a collection still locked opens collection 1. A creature
    // whose land is not listed keeps the land shown, with the page clamped to it.
    void ResetToCritter(const core::CritterData& critter, bool collection2Unlocked);

    // Next page (swipe towards the left, right arrow): after the last land comes the first.
    // The slide always animates: a soon call only drops the sound.
    std::optional<AlbumSlide> ScrollRight(bool soon);
    // Previous page: before the first land comes the last, at its last page.
    std::optional<AlbumSlide> ScrollLeft(bool soon);
    // Where a slide of `direction` (+1 right, -1 left) would go, without going there: its land
    // (null when the collection has none) and page. What the album reads ahead of a turn.
    struct Neighbour {
        const core::LandData* land = nullptr;
        int32_t landIndex = 0;
        int32_t page = 1;
        bool landChanged = false;
    };
    Neighbour NeighbourPage(int direction) const;
    // A land icon: the shown land steps through its pages, another land opens at page 1.
    std::optional<AlbumSlide> SelectLand(int32_t landId);

    // Writes the shown collection's land and page into the record's per-collection lists.
    void SavePosition(core::PlayerData& player) const;
    // Saves the position, moves to the next collection (after the last comes the first), stores
    // it as the player's collection and reads that collection's saved position.
    void ChangeCollection(core::PlayerData& player);

private:
    int32_t PageCount(int32_t landIndex) const;
    void Place(int32_t collectionId, int32_t landIndex, int32_t page);

    std::array<std::vector<core::LandData>, 3> lands_;
    int32_t collectionIndex_ = FirstCollection;
    int32_t landIndex_ = 0;
    int32_t page_ = 1;
};

}  // namespace collection
