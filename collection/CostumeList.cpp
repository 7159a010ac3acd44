/*
 * Filters the costume table by what the player owns and finds a costume's cell in the filtered
 * list, so an index from JumpIndex fits only the list it was given.
 */
#include "collection/CostumeList.h"

#include <algorithm>

namespace collection {

// The id is the index into costumeList; a negative id or one past its end counts as not owned.
bool CostumeList::IsOwned(const core::PlayerData& player, int32_t costumeId) {
    return costumeId >= 0 && static_cast<size_t>(costumeId) < player.costumeList.size() &&
           player.costumeList[static_cast<size_t>(costumeId)];
}

std::vector<core::CostumeData> CostumeList::Listed(const std::vector<core::CostumeData>& costumes,
                                                   const core::PlayerData& player) {
    std::vector<core::CostumeData> listed;
    for (const auto& costume : costumes)
        if (!costume.secret || IsOwned(player, costume.id)) listed.push_back(costume);
    return listed;
}

int32_t CostumeList::JumpIndex(const std::vector<core::CostumeData>& listed, int32_t costumeId) {
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const auto& c) { return c.id == costumeId; });
    return found == listed.end() ? 0 : static_cast<int32_t>(found - listed.begin());
}

}  // namespace collection
