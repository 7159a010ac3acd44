/*
 * Turns a player's settings into the two indices that Get and GetD use on the three-value arrays,
 * and picks the per-length tables. SetPlayer must run before those reads for the values to fit the
 * player.
 */
#include "game/GameBalance.h"

#include "core/data/PlayerData.h"
#include "core/data/Util.h"

namespace game {

const std::array<int32_t, 4>& GameBalance::BeatQuota(int32_t playLengthIndex) const {
    switch (playLengthIndex) {
        case 0: return BeatQuota1;
        case 2: return BeatQuota3;
        // Index 1 and any out-of-range index share the middle table.
        default: return BeatQuota2;
    }
}

const std::vector<int32_t>& GameBalance::BrushingAssist(int32_t playLengthIndex) const {
    switch (playLengthIndex) {
        case 0: return BrushingAssist1;
        case 2: return BrushingAssist3;
        default: return BrushingAssist2;
    }
}

void GameBalance::SetPlayer(const core::PlayerData& player) {
    // Stored records keep playMin within 1 to 3; anything else reads as the default length.
    const int32_t minutes = player.playMin >= 1 && player.playMin <= 3 ? player.playMin
                                                                       : core::PlayerData::DefaultPlayMin;
    index = minutes - 1;
    if (player.birthHide) {
        difficulty = 1;
        return;
    }
    const int32_t age = Util::GetAge(player);
    // Scanning from the top finds the highest bracket, which relies on ascending borders. With 0,
    // 4, 10, age 7 fails 10, passes 4 and gives 1.
    for (int32_t i = static_cast<int32_t>(BorderAge.size()) - 1; i >= 0; --i) {
        if (BorderAge[static_cast<size_t>(i)] <= age) {
            difficulty = i;
            return;
        }
    }
}

}  // namespace game
