/*
 * Hands out the awards of a session one at a time, in a fixed order of kinds. Each TakeNext call
 * removes what it returns, so a caller repeats it until the kind is Done.
 */
#include "shell/AwardQueue.h"

#include "core/data/Catalogue.h"

namespace shell {

void AwardQueue::Clear() {
    acquiredTitleList.clear();
    acquiredCostumeList.clear();
    acquiredCostumeLabelIdList.clear();
    acquiredStampList.clear();
}

AwardQueue::Item AwardQueue::TakeNext(core::PlayerData* player) {
    Item item;
    if (!acquiredTitleList.empty()) {
        item.kind = Kind::Title;
        item.title = acquiredTitleList.front();
        acquiredTitleList.erase(acquiredTitleList.begin());
        return item;
    }
    if (!acquiredCostumeList.empty()) {
        item.kind = Kind::Costume;
        item.costume = acquiredCostumeList.front();
        acquiredCostumeList.erase(acquiredCostumeList.begin());
        // Labels are used up only by costumes with a player above 0, so the two lists need not
        // have equal length or matching indexes.
        if (item.costume.player > 0 && !acquiredCostumeLabelIdList.empty()) {
            item.labelId = acquiredCostumeLabelIdList.front();
            acquiredCostumeLabelIdList.erase(acquiredCostumeLabelIdList.begin());
        }
        return item;
    }
    if (player && !player->isPlayableDecorationFromCostume && core::Catalogue::IsCompleteCritterCollection155(player) &&
        player->titleList.size() > static_cast<size_t>(CompletionTitleId) && player->titleList[CompletionTitleId]) {
        // Setting the flag here makes the next call fall through to the stamps instead of
        // repeating this message.
        player->isPlayableDecorationFromCostume = true;
        item.kind = Kind::CollectionComplete;
        return item;
    }
    if (!acquiredStampList.empty()) {
        item.kind = Kind::Stamp;
        item.stamp = acquiredStampList.front();
        acquiredStampList.erase(acquiredStampList.begin());
        return item;
    }
    return item;
}

}  // namespace shell
