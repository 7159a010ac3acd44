#include "players/CreditsLayout.h"

#include <cstdio>

namespace players {

namespace {
constexpr float FirstSectionY = -20;
constexpr float SectionGap = 90;
constexpr float FooterGap = 20;
// The pictures stand clear of the heading above them and of the words next to them: the top
// one inside the scroll view's top edge, the bottom one under the footer's line.
constexpr float TopPictureY = FirstSectionY;
constexpr float PictureGap = 20;
}  // namespace

CreditsLayout::Layout CreditsLayout::Place(const Input& input) {
    Layout layout;
    float y = FirstSectionY;
    if (input.complete) {
        layout.topY = TopPictureY;
        y = TopPictureY - input.topPictureHeight - PictureGap;
    }
    for (const float h : input.sectionHeights) {
        layout.sectionY.push_back(y);
        y -= h + SectionGap;
    }
    layout.footerY = y;
    y -= input.footerHeight + FooterGap;
    if (input.complete) {
        layout.bottomY = y;
        y -= input.bottomPictureHeight;
    }
    layout.contentHeight = -y;
    layout.clamped = layout.contentHeight <= input.visibleHeight;
    return layout;
}

std::string CreditsLayout::TitleLabel(int32_t index) { return "CreditType" + std::to_string(index + 1); }

std::vector<std::string> CreditsLayout::NameLabels(int32_t index, int32_t nameCount) {
    std::vector<std::string> labels;
    for (int32_t k = 1; k <= nameCount; ++k) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", k);
        labels.push_back(TitleLabel(index) + "_" + number);
    }
    return labels;
}

std::string CreditsLayout::JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += names[i];
    }
    return joined;
}

}  // namespace players
