/*
 * Picks picture and sound names for a result from owned titles, rarity or collection.
 */
#include "core/data/ResultRules.h"

namespace core {

int32_t ResultRules::HighestTitleFrom2(const std::vector<bool>& titleList) {
    // The decrement happens inside the test, so the body sees size - 1 down to 2, and lists
    // shorter than 3 skip it.
    for (size_t i = titleList.size(); i-- > 2;)
        if (titleList[i]) return static_cast<int32_t>(i);
    return 1;
}

std::string ResultRules::FailedThumb(const std::vector<bool>& titleList) {
    const int32_t kind = HighestTitleFrom2(titleList) % 4;
    // Title 7 gives 3; title 8 gives 0, which becomes 4.
    return "ThumbFailed" + std::to_string(kind == 0 ? 4 : kind);
}

std::string_view ResultRules::ApplauseSound(int32_t rarity) {
    switch (rarity) {
        case 2: return "Se_Sys_Applause02";
        case 3: return "Se_Sys_Applause03";
        default: return "Se_Sys_Applause01";
    }
}

std::string ResultRules::FanfareJingle(std::string_view jingle, int32_t collectionId) {
    std::string key(jingle);
    if (collectionId == 2) key += "_v2";
    return key;
}

}  // namespace core
