/*
 * Checks the order in which AwardQueue hands out what a player has earned. TakeNext is called
 * until it returns Done; it works through the acquired lists kind by kind, and takes the
 * completion message from the player's record instead of a list. That message needs both the
 * completion title and a full critterNumList.
 */
#include "shell/AwardQueue.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

using Kind = AwardQueue::Kind;

TEST(AwardQueue, TitlesThenCostumesThenCompletionThenStamps) {
    AwardQueue queue;
    // The stamp is filled in first and must come out last: the order follows the kind of award,
    // not the time it was added.
    queue.acquiredStampList = {{9, 1, 1}};
    core::CostumeData partner;
    partner.id = 2;
    // The player field is what sets the two partner costumes apart from the plain one, which
    // leaves it at its default.
    partner.player = 1;
    core::CostumeData plain;
    plain.id = 30;
    core::CostumeData partner2 = partner;
    partner2.id = 3;
    queue.acquiredCostumeList = {partner, plain, partner2};
    queue.acquiredCostumeLabelIdList = {core::CostumeData::LabelIdPlayTwoTimes, core::CostumeData::LabelIdSnagFirst};
    queue.acquiredTitleList = {{1, 1, 1, 1}, {2, 3, 1, 1}};

    core::PlayerData player;
    player.critterNumList.assign(156, 1);
    player.titleList.assign(5, false);
    player.titleList[AwardQueue::CompletionTitleId] = true;

    std::vector<std::pair<Kind, int32_t>> shown;
    for (AwardQueue::Item item = queue.TakeNext(&player); item.kind != Kind::Done; item = queue.TakeNext(&player)) {
        switch (item.kind) {
            case Kind::Title: shown.emplace_back(item.kind, item.title.id); break;
            // Costume id and label are packed into one number so that a wrong pairing shows up: id
            // 2 with label 2 gives 22, id 30 with label 0 gives 300.
            case Kind::Costume: shown.emplace_back(item.kind, item.costume.id * 10 + item.labelId); break;
            case Kind::Stamp: shown.emplace_back(item.kind, item.stamp.id); break;
            default: shown.emplace_back(item.kind, 0); break;
        }
    }
    // A plain costume takes label 0 and leaves the partner labels to the partner costumes.
    const std::vector<std::pair<Kind, int32_t>> expected = {{Kind::Title, 1},    {Kind::Title, 2},
                                                            {Kind::Costume, 22}, {Kind::Costume, 300},
                                                            {Kind::Costume, 33}, {Kind::CollectionComplete, 0},
                                                            {Kind::Stamp, 9}};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(player.isPlayableDecorationFromCostume);
    // The completion message is shown once.
    EXPECT_EQ(queue.TakeNext(&player).kind, Kind::Done);
}

TEST(AwardQueue, CompletionNeedsTheTitleAsWellAsEveryCreature) {
    // No list is filled here, so anything other than Done could come only from the completion
    // check.
    AwardQueue queue;
    core::PlayerData player;
    player.critterNumList.assign(156, 1);
    player.titleList.assign(5, false);
    EXPECT_EQ(queue.TakeNext(&player).kind, Kind::Done);
    player.titleList[AwardQueue::CompletionTitleId] = true;
    // Index 155 is the last of the 156 entries, so a check that stops one short would be caught
    // here.
    player.critterNumList[155] = 0;
    EXPECT_EQ(queue.TakeNext(&player).kind, Kind::Done);
    EXPECT_EQ(queue.TakeNext(nullptr).kind, Kind::Done);
}

}  // namespace
}  // namespace shell
