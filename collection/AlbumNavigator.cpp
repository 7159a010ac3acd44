/*
 * Tracks the collection, land and page on show and works out each move from them. Both resets and
 * the collection change go through Place, which clamps the position to the land tables, while the
 * scrolls take theirs from NeighbourPage. A move hands back an AlbumSlide for the screen to
 * animate; nullopt means that nothing moved. Moves change only this object, so the player's record
 * learns of them when SavePosition or ChangeCollection is called.
 */
#include "collection/AlbumNavigator.h"

#include <algorithm>

#include "core/services/AnalyticsEventManager.h"

namespace collection {
namespace {

// Lives as long as the program, so Lands can return a reference even for an unknown collection id.
const std::vector<core::LandData> NoLands;

// A list too short for the index gives the fallback, so a record with empty lists opens on land 0,
// page 1.
int32_t Entry(const std::vector<int32_t>& list, int32_t index, int32_t fallback) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : fallback;
}

// Every page slide is one scroll in the analytics.
AlbumSlide Logged(AlbumSlide slide) {
    core::AnalyticsEventManager::ScrollCollectionCritters();
    return slide;
}

// The lists are indexed by collection id, and gaps are filled with 0. Storing collection 2 into an
// empty list makes three entries, {0, 0, value}; a page of 0 read back later is raised to 1 by
// Place.
void Store(std::vector<int32_t>& list, int32_t index, int32_t value) {
    if (list.size() <= static_cast<size_t>(index)) list.resize(static_cast<size_t>(index) + 1, 0);
    list[static_cast<size_t>(index)] = value;
}

}  // namespace

AlbumNavigator::AlbumNavigator(std::vector<core::LandData> collection1Lands,
                               std::vector<core::LandData> collection2Lands) {
    // Slot 0 stays empty so that collection ids 1 and 2 index the array directly.
    lands_[1] = std::move(collection1Lands);
    lands_[2] = std::move(collection2Lands);
}

const std::vector<core::LandData>& AlbumNavigator::Lands(int32_t collectionId) const {
    if (collectionId < FirstCollection || collectionId > LastCollection) return NoLands;
    return lands_[static_cast<size_t>(collectionId)];
}

const core::LandData* AlbumNavigator::ShownLand() const {
    const auto& lands = Lands(collectionIndex_);
    if (landIndex_ < 0 || static_cast<size_t>(landIndex_) >= lands.size()) return nullptr;
    return &lands[static_cast<size_t>(landIndex_)];
}

// At least 1, even for an unknown land or a row with page 0. Place relies on this: std::clamp
// needs an upper bound that is not below its lower bound of 1.
int32_t AlbumNavigator::PageCount(int32_t landIndex) const {
    const auto& lands = Lands(collectionIndex_);
    if (landIndex < 0 || static_cast<size_t>(landIndex) >= lands.size()) return 1;
    return std::max(1, lands[static_cast<size_t>(landIndex)].page);
}

void AlbumNavigator::Place(int32_t collectionId, int32_t landIndex, int32_t page) {
    // The order matters: the land count and PageCount both read collectionIndex_, and the page is
    // clamped against the land just chosen. A collection without lands falls back to the first
    // one.
    collectionIndex_ = Lands(collectionId).empty() ? FirstCollection : collectionId;
    const auto landCount = static_cast<int32_t>(Lands(collectionIndex_).size());
    landIndex_ = std::clamp(landIndex, 0, std::max(0, landCount - 1));
    page_ = std::clamp(page, 1, PageCount(landIndex_));
}

void AlbumNavigator::ResetFromPlayer(const core::PlayerData& player) {
    const int32_t collectionId = player.collectionCritterIndex;
    Place(collectionId, Entry(player.landDataIndexList, collectionId, 0),
          Entry(player.landDataPageList, collectionId, 1));
}

void AlbumNavigator::ResetToCritter(const core::CritterData& critter, bool collection2Unlocked) {
    int32_t collectionId = critter.collectionId;
    // The creature's land is then looked up among collection 1's rows.
    if (collectionId > FirstCollection && !collection2Unlocked) collectionId = FirstCollection;
    const auto& lands = Lands(collectionId);
    const auto row = std::find_if(lands.begin(), lands.end(),
                                  [&](const core::LandData& land) { return land.landId == critter.landId; });
    if (row == lands.end()) {
        // The current land index means something only within its own collection, so another
        // collection starts at land 0. The comparison has to come before Place overwrites
        // collectionIndex_.
        const bool sameCollection = collectionId == collectionIndex_;
        Place(collectionId, sameCollection ? landIndex_ : 0, critter.page);
        return;
    }
    Place(collectionId, static_cast<int32_t>(row - lands.begin()), critter.page);
}

AlbumNavigator::Neighbour AlbumNavigator::NeighbourPage(int direction) const {
    const auto& lands = Lands(collectionIndex_);
    const auto landCount = static_cast<int32_t>(lands.size());
    // Also keeps the modulo below from dividing by zero.
    if (landCount == 0) return {};
    Neighbour next{nullptr, landIndex_, page_ + (direction > 0 ? 1 : -1), false};
    // Past the last page the next land opens at page 1. With three lands, land 2 leads to (2 + 1)
    // % 3 = 0.
    if (next.page > PageCount(landIndex_)) {
        next.page = 1;
        next.landIndex = (landIndex_ + 1) % landCount;
        next.landChanged = true;
    } else if (next.page < 1) {
        // Adding landCount first keeps the remainder from going negative: from land 0 of three, (0
        // - 1 + 3) % 3 = 2. The page is set afterwards because it is the last page of that new
        // land.
        next.landIndex = (landIndex_ - 1 + landCount) % landCount;
        next.page = PageCount(next.landIndex);
        next.landChanged = true;
    }
    next.land = &lands[static_cast<size_t>(next.landIndex)];
    return next;
}

std::optional<AlbumSlide> AlbumNavigator::ScrollRight(bool soon) {
    // Returning before Logged keeps refused swipes out of the analytics.
    if (status != AlbumState::MAIN || Lands(collectionIndex_).empty()) return std::nullopt;
    const Neighbour next = NeighbourPage(1);
    landIndex_ = next.landIndex;
    page_ = next.page;
    // The collection switch pages right behind its cover and relies on this slide still taking
    // its full time, so only the sound follows `soon`.
    return Logged({1, next.landChanged, false, !soon});
}

std::optional<AlbumSlide> AlbumNavigator::ScrollLeft(bool soon) {
    if (status != AlbumState::MAIN || Lands(collectionIndex_).empty()) return std::nullopt;
    const Neighbour previous = NeighbourPage(-1);
    landIndex_ = previous.landIndex;
    page_ = previous.page;
    return Logged({-1, previous.landChanged, soon, !soon});
}

std::optional<AlbumSlide> AlbumNavigator::SelectLand(int32_t landId) {
    const auto& lands = Lands(collectionIndex_);
    const auto row =
        std::find_if(lands.begin(), lands.end(), [&](const core::LandData& land) { return land.landId == landId; });
    if (row == lands.end()) return std::nullopt;
    const auto index = static_cast<int32_t>(row - lands.begin());
    if (index == landIndex_) {
        if (PageCount(index) < 2) return std::nullopt;
        // Going past the last page returns to page 1 and slides backwards: on page 3 of 3 the
        // counter reaches 4, becomes 1 and the direction is -1.
        if (++page_ > PageCount(index)) {
            page_ = 1;
            return Logged({-1, false, false, true});
        }
        return Logged({1, false, false, true});
    }
    // The direction follows the table order and does not wrap: going from the first land to the
    // last slides with +1, although ScrollLeft gets there in the other direction.
    const int direction = index > landIndex_ ? 1 : -1;
    landIndex_ = index;
    page_ = 1;
    return Logged({direction, true, false, true});
}

void AlbumNavigator::SavePosition(core::PlayerData& player) const {
    Store(player.landDataIndexList, collectionIndex_, landIndex_);
    Store(player.landDataPageList, collectionIndex_, page_);
}

void AlbumNavigator::ChangeCollection(core::PlayerData& player) {
    // Must come first, since ResetFromPlayer replaces the position held here with the one saved
    // for the next collection.
    SavePosition(player);
    player.collectionCritterIndex = collectionIndex_ >= LastCollection ? FirstCollection : collectionIndex_ + 1;
    ResetFromPlayer(player);
}

}  // namespace collection
