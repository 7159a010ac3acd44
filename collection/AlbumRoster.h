#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "core/data/Catalogue.h"
#include "core/data/CritterData.h"

namespace collection {

// The creatures the album lists per collection, by roster number ascending. The special
// creature belongs to collection 2 but is listed with collection 1 while collection 2 is locked.
class AlbumRoster {
public:
    using Dictionary = std::map<int32_t, core::CritterData>;

    explicit AlbumRoster(const core::Catalogue& catalogue);

    const Dictionary& Of(int32_t collectionId) const;
    // Puts the special creature into collection 1 (locked) or takes it out again (unlocked). A
    // roster number orders it among the others, so it lands at the end when no later one is there.
    void Reformat(bool collection2Unlocked);

private:
    std::array<Dictionary, core::Catalogue::CollectionCount> dictionaries_;
    const core::CritterData* special_ = nullptr;
};

}  // namespace collection
