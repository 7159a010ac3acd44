#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/PlayerData.h"

namespace shell {

// Which advice message a player sees after a session, and how often each has been shown.
// Labels have the form "Advice_" + two digits + "-" + the age bands they serve ("Advice_07-23").
class AdviceChooser {
public:
    static constexpr int32_t AdvicePlayInterval1 = 2;
    static constexpr int32_t AdvicePlayInterval2 = 3;
    // Ages where bands 1, 2 and 3 begin.
    static constexpr int32_t BorderAdviceAge[3] = {0, 5, 13};

    explicit AdviceChooser(std::vector<std::string> labels) : labels_(std::move(labels)) {}

    const std::vector<std::string>& Labels() const { return labels_; }

    // The label index to show, or -1 for no advice now. The first label of the lowest level among
    // those serving the player's band (every label when the age is hidden); once the band has
    // seen them all, advice waits a longer interval. No label for the band: no advice.
    int GetAdviceIndex(const core::PlayerData& player, bool birthHide, int32_t playNum, int32_t age) const;
    // The band of an age: how many band borders it has reached (1 to 3).
    static int AgeBand(int32_t age);
    // Marks the label shown: its level rises by one when it was at the top level, else it catches
    // up with the top; the play count of this advice is kept. The caller stores and saves.
    static void MarkShown(core::PlayerData& player, int index);

private:
    static bool ServesBand(const std::string& label, int band);

    std::vector<std::string> labels_;
};

}  // namespace shell
