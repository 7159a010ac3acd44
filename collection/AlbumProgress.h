#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/data/Catalogue.h"
#include "core/data/PlayerData.h"

namespace collection {

// What the album shows of a player's progress: whether the second collection is open, the
// caught counter and the music chosen by it.
class AlbumProgress {
public:
    AlbumProgress(const core::Catalogue& catalogue, const core::PlayerData& player);

    // Collection 2 opens once collection 1 is complete and more than 155 creatures are caught.
    bool IsCollection2Unlocked() const { return collection2Unlocked_; }
    // The collection switch is shown once every creature id 1 to 155 is caught.
    bool ShowsCollectionSwitch() const { return complete155_; }
    // The switch acts only when it is shown and collection 2 is open; otherwise the album
    // answers with the "nothing new yet" message.
    bool CanChangeCollection() const { return complete155_ && collection2Unlocked_; }
    bool ShowsNewBadge() const { return collection2Unlocked_ && !player_.isDoneCritterCollectionChange; }

    int CaughtIn(int32_t collectionId) const;
    // "{caught}/{total}"; while collection 2 is locked collection 1 also counts the special creature.
    std::string CounterText(int32_t collectionId) const;
    // The music key for the shown collection.
    std::string BgmKey(int32_t collectionId, const std::array<std::array<int32_t, 4>, 2>& rosterBgm) const;

private:
    const core::Catalogue& catalogue_;
    const core::PlayerData& player_;
    bool collection2Unlocked_;
    bool complete155_;
};

}  // namespace collection
