#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace players {

// Where the credits' sections, footer and the two completion pictures go in the scroll content,
// and the message labels of each section. Heights are measured by the screen from its labels
// and pictures; y grows upwards, so everything below the top is negative.
class CreditsLayout {
public:
    struct Input {
        // One per section (the length of the balance's credit counts).
        std::vector<float> sectionHeights;
        float footerHeight = 0;
        // The player has caught the whole first collection: pictures above and below.
        bool complete = false;
        float topPictureHeight = 0;
        float bottomPictureHeight = 0;
        // Canvas height minus the scroll view's lower offset plus its upper offset.
        float visibleHeight = 0;
    };

    struct Layout {
        std::vector<float> sectionY;
        float footerY = 0;
        std::optional<float> topY;
        std::optional<float> bottomY;
        float contentHeight = 0;
        // Everything fits: no elastic overscroll.
        bool clamped = false;
    };

    static Layout Place(const Input& input);

    // Section `index` (0-based): its title label and its name labels, "CreditType3_01" ...
    static std::string TitleLabel(int32_t index);
    static std::vector<std::string> NameLabels(int32_t index, int32_t nameCount);
    // Names shown one per line.
    static std::string JoinNames(const std::vector<std::string>& names);
};

}  // namespace players
