#pragma once

#include <cstdint>
#include <vector>

#include "core/data/CostumeData.h"
#include "core/data/PlayerData.h"

namespace collection {

// The costumes the costume screen lists and the cell it opens on.
class CostumeList {
public:
    // Table order, leaving out the secret costumes the player does not own.
    static std::vector<core::CostumeData> Listed(const std::vector<core::CostumeData>& costumes,
                                                 const core::PlayerData& player);
    // The cell of the costume; a costume that is not listed (unknown id, or a secret one the
    // record claims without owning) opens on the first cell.
    static int32_t JumpIndex(const std::vector<core::CostumeData>& listed, int32_t costumeId);
    static bool IsOwned(const core::PlayerData& player, int32_t costumeId);
};

}  // namespace collection
