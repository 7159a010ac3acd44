/*
 * Checks which photo requests are admitted, given their priority, whether they count only once,
 * and whether photos are permitted. Admitted priorities stay in a list that later requests are
 * judged against until Clear empties it.
 */
#include "game/CandidatePhotos.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(CandidatePhotos, AdmissionByPriority) {
    // Each step: priority, once, taken.
    const struct {
        int32_t priority;
        bool once;
        bool taken;
    } steps[] = {
        {1, true, true},  {1, true, false}, {2, true, true}, {5, true, true}, {3, true, true},  // four taken
        {0, true, false},                                                                       // below the lowest (1)
        {6, false, true}, {6, false, true},                                                     // repeatable
        {4, true, true},  {2, true, false},
    };
    CandidatePhotos photos;
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(photos.Request(steps[i].priority, steps[i].once, true), steps[i].taken) << "step " << i;
}

TEST(CandidatePhotos, PriorityZeroFirstLetsEveryLaterRequestIn) {
    CandidatePhotos photos;
    for (int32_t p : {0, 1, 2, 3}) EXPECT_TRUE(photos.Request(p, true, true));
    // Only the two 6s are repeatable; with once set, the second would be refused like the repeated
    // 1 in the test above.
    for (int32_t p : {4, 5, 6, 6}) EXPECT_TRUE(photos.Request(p, p != 6, true));
    EXPECT_FALSE(photos.Request(2, true, true));
}

TEST(CandidatePhotos, NothingWithoutPermissionAndClearedAtStandby) {
    CandidatePhotos photos;
    EXPECT_FALSE(photos.Request(0, true, false));
    // A refused request leaves no trace, so the same priority can still be admitted once
    // permission is there.
    EXPECT_TRUE(photos.priorityList().empty());
    EXPECT_TRUE(photos.Request(0, true, true));
    // Clear also forgets which once-only priorities were used: 0 gets in again.
    photos.Clear();
    EXPECT_TRUE(photos.Request(0, true, true));
}

}  // namespace
}  // namespace game
