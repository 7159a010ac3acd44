/*
 * Picks the least shown advice label for an age band and records the showing. GetAdviceIndex only
 * reads the player; MarkShown then writes the levels and the play count that the next pick
 * compares against. Levels are stored by label index, so reordering the labels would attach old
 * counts to other messages.
 */
#include "shell/AdviceChooser.h"

#include <algorithm>

namespace shell {

int AdviceChooser::AgeBand(int32_t age) {
    // Age 4 has reached one border and gives 1, age 5 gives 2; a negative age gives 0.
    return static_cast<int>(std::count_if(std::begin(BorderAdviceAge), std::end(BorderAdviceAge),
                                          [&](int32_t border) { return border <= age; }));
}

bool AdviceChooser::ServesBand(const std::string& label, int band) {
    const size_t dash = label.find('-');
    if (dash == std::string::npos) return false;
    const size_t end = label.find('-', dash + 1);
    // "Advice_07-23" yields "23", which matches bands 2 and 3 but not 1.
    const std::string bands = label.substr(dash + 1, end == std::string::npos ? std::string::npos : end - dash - 1);
    return bands.find(std::to_string(band)) != std::string::npos;
}

int AdviceChooser::GetAdviceIndex(const core::PlayerData& player, bool birthHide, int32_t playNum, int32_t age) const {
    if (playNum < AdvicePlayInterval1) return -1;
    const int64_t since = int64_t{playNum} - player.advicePlayNum;
    if (since < AdvicePlayInterval1) return -1;
    const int band = AgeBand(age);
    const auto level = [&](size_t i) { return i < player.adviceList.size() ? player.adviceList[i] : 0; };
    int chosen = -1;
    for (size_t i = 0; i < labels_.size(); ++i) {
        if (!birthHide && !ServesBand(labels_[i], band)) continue;
        if (chosen < 0 || level(i) < level(static_cast<size_t>(chosen))) chosen = static_cast<int>(i);
    }
    if (chosen < 0) return -1;
    // At exactly 2 plays since the last advice, only a label still at level 0 passes.
    if (level(static_cast<size_t>(chosen)) >= 1 && since < AdvicePlayInterval2) return -1;
    return chosen;
}

void AdviceChooser::MarkShown(core::PlayerData& player, int index) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= player.adviceList.size())
        player.adviceList.resize(static_cast<size_t>(index) + 1, 0);
    const int32_t top = *std::max_element(player.adviceList.begin(), player.adviceList.end());
    int32_t& level = player.adviceList[static_cast<size_t>(index)];
    // Levels {1, 1, 0} with index 2 become {1, 1, 1}; index 0 after that gives {2, 1, 1}.
    level = level == top ? level + 1 : top;
    player.advicePlayNum = player.playNum;
}

}  // namespace shell
