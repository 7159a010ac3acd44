#pragma once

#include <cstdint>
#include <vector>

#include "core/data/CostumeData.h"
#include "core/data/PlayerData.h"
#include "core/data/StampData.h"
#include "core/data/TitleData.h"

namespace shell {

// What a recorded session earned, waiting for its award dialogs. Filled by PlayRecorder, emptied
// one entry per dialog by TakeNext.
class AwardQueue {
public:
    // The title whose ownership, with every creature of the first collection caught, completes it.
    static constexpr int32_t CompletionTitleId = 4;

    enum class Kind { Title, Costume, CollectionComplete, Stamp, Done };
    struct Item {
        Kind kind = Kind::Done;
        core::TitleData title;
        core::CostumeData costume;
        // The award label of a costume (0 for one that is not a partner's own).
        int32_t labelId = core::CostumeData::LabelIdDefault;
        core::StampData stamp;
    };

    std::vector<core::TitleData> acquiredTitleList;
    std::vector<core::CostumeData> acquiredCostumeList;
    std::vector<int32_t> acquiredCostumeLabelIdList;
    std::vector<core::StampData> acquiredStampList;

    void Clear();
    // The next dialog, removed from the queue: titles first, then costumes, then the one-time
    // message that the first collection is complete (which sets the player's flag: the caller
    // stores and saves the record), then stamps; Done when nothing is left (advice follows).
    Item TakeNext(core::PlayerData* player);
};

}  // namespace shell
