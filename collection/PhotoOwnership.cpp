/*
 * Keeps the candidate photos in a fixed row of tiles, remembers which one is chosen and passes the
 * rest to the release callback. Reset overwrites the tiles without calling it, so one of the two
 * Destroy methods has to end the previous round first.
 */
#include "collection/PhotoOwnership.h"

#include <algorithm>

namespace collection {
namespace {

// TileAt returns a reference, so its empty answer needs an object that outlives the call.
const PhotoOwnership::Photo NoPhoto;

}  // namespace

void PhotoOwnership::Reset(std::vector<Photo> candidates) {
    candidates.resize(TileCount);
    tiles_ = std::move(candidates);
    chosen_.reset();
}

bool PhotoOwnership::SkipsChoice() const {
    return std::none_of(tiles_.begin(), tiles_.end(), [](const Photo& p) { return p != nullptr; });
}

bool PhotoOwnership::CanChoose(int32_t tile) const {
    return tile >= 0 && static_cast<size_t>(tile) < tiles_.size() && tiles_[static_cast<size_t>(tile)] != nullptr;
}

const PhotoOwnership::Photo& PhotoOwnership::TileAt(int32_t tile) const {
    return tile >= 0 && static_cast<size_t>(tile) < tiles_.size() ? tiles_[static_cast<size_t>(tile)] : NoPhoto;
}

bool PhotoOwnership::Choose(int32_t tile) {
    if (!CanChoose(tile)) return false;
    chosen_ = tile;
    return true;
}

void PhotoOwnership::ReleaseDistinct(const Photo& keep) {
    std::vector<Photo> released;
    for (const auto& photo : tiles_) {
        // With tiles A, B, A, empty and B kept, A is released once, at its first place.
        if (!photo || photo == keep || std::find(released.begin(), released.end(), photo) != released.end()) continue;
        released.push_back(photo);
        release_(photo);
    }
    tiles_.assign(TileCount, nullptr);
    chosen_.reset();
}

PhotoOwnership::Photo PhotoOwnership::DestroyOtherPhotos() {
    // Copied before the tiles are cleared. With no choice made it is null, so every photo is
    // released and null is returned.
    Photo keep = chosen_ ? tiles_[static_cast<size_t>(*chosen_)] : nullptr;
    ReleaseDistinct(keep);
    return keep;
}

void PhotoOwnership::DestroyAllPhotos() { ReleaseDistinct(nullptr); }

}  // namespace collection
