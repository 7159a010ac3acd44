/*
 * Checks which costumes get a cell in the list and which cell an id jumps to.
 */
#include "collection/CostumeList.h"

#include <gtest/gtest.h>

namespace collection {
namespace {

TEST(CostumeListTest, SecretCostumesListOnlyOnceOwnedAndUnlistedIdsOpenTheFirstCell) {
    std::vector<core::CostumeData> costumes(5);
    for (int i = 0; i < 5; ++i) costumes[static_cast<size_t>(i)].id = i + 1;
    costumes[1].secret = true;
    costumes[3].secret = true;
    core::PlayerData player;
    // The slots are indexed by id. Secret id 4 is owned and secret id 2 is not, so the cells hold
    // 1, 3, 4, 5 and id 4 sits at index 2.
    player.costumeList = {false, true, false, false, true, false};

    const auto listed = CostumeList::Listed(costumes, player);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[1].id, 3);
    EXPECT_EQ(CostumeList::JumpIndex(listed, 5), 3);
    EXPECT_EQ(CostumeList::JumpIndex(listed, 4), 2);
    EXPECT_EQ(CostumeList::JumpIndex(listed, 2), 0);
    EXPECT_EQ(CostumeList::JumpIndex(listed, 77), 0);
    EXPECT_EQ(CostumeList::JumpIndex({}, 1), 0);
}

}  // namespace
}  // namespace collection
