#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The small choices around a session's result: the picture of a failed capture, the applause of
// a catch and the fanfare of an award.
class ResultRules {
public:
    // The highest owned title index from 2 upward; 1 when none of them is owned.
    static int32_t HighestTitleFrom2(const std::vector<bool>& titleList);
    // "ThumbFailed1" to "ThumbFailed4" by that index modulo 4 (0 gives 4).
    static std::string FailedThumb(const std::vector<bool>& titleList);
    // Applause by the caught creature's rarity: 2 and 3 have their own, any other the first.
    static std::string_view ApplauseSound(int32_t rarity);
    // An award's jingle; the second collection plays its "_v2" form.
    static std::string FanfareJingle(std::string_view jingle, int32_t collectionId);
};

}  // namespace core
