/*
 * Copies each collection's creatures into maps keyed by roster number, which gives the ascending
 * order. Reformat then moves the special creature in or out of collection 1's map as the lock
 * state changes.
 */
#include "collection/AlbumRoster.h"

namespace collection {

AlbumRoster::AlbumRoster(const core::Catalogue& catalogue) {
    for (int32_t collection = 1; collection < core::Catalogue::CollectionCount; ++collection)
        for (const auto& critter : catalogue.CritterDataListByGeneration(collection))
            dictionaries_[static_cast<size_t>(collection)][critter.rosterNumber] = critter;
    // Points to the catalogue's own entry, so the catalogue must outlive the roster.
    special_ = catalogue.GetCritterData(core::Catalogue::PindleId);
}

const AlbumRoster::Dictionary& AlbumRoster::Of(int32_t collectionId) const {
    static const Dictionary Empty;
    if (collectionId < 1 || collectionId >= core::Catalogue::CollectionCount) return Empty;
    return dictionaries_[static_cast<size_t>(collectionId)];
}

void AlbumRoster::Reformat(bool collection2Unlocked) {
    if (special_ == nullptr) return;
    Dictionary& first = dictionaries_[1];
    if (collection2Unlocked) {
        const auto listed = first.find(special_->rosterNumber);
        // The id check spares a different creature listed under the same number.
        if (listed != first.end() && listed->second.id == special_->id) first.erase(listed);
        return;
    }
    // Does nothing if the number is already taken, so repeated calls are harmless.
    first.emplace(special_->rosterNumber, *special_);
}

}  // namespace collection
