/*
 * Checks the row arithmetic of the creature list and the stepping from one creature to the next
 * met one, using small rings and fixed numbers.
 */
#include "collection/CritterRing.h"

#include <gtest/gtest.h>

#include <set>

namespace collection {
namespace {

TEST(CritterRingTest, ListRowsAndTheRowToReturnTo) {
    EXPECT_EQ(CritterRing::RowCount(154), 39);
    EXPECT_EQ(CritterRing::RowCount(100), 25);
    EXPECT_EQ(CritterRing::RowCount(0), 0);
    // These values fit four cells to a row: (42 - 1) / 4 = 10. Creature 154 falls in row 38 of 39
    // rows, but the result stops at 36, which leaves three rows to show.
    EXPECT_EQ(CritterRing::ReturnRow(42, 1, 154), 10);
    EXPECT_EQ(CritterRing::ReturnRow(154, 1, 154), 36);
    // A list too short to scroll stays at its top.
    EXPECT_EQ(CritterRing::ReturnRow(5, 1, 6), 0);
    EXPECT_TRUE(CritterRing::HidesListNumber(1, 152));
    EXPECT_FALSE(CritterRing::HidesListNumber(2, 152));
    EXPECT_TRUE(CritterRing::HidesCardNumber(1, 155));
    EXPECT_FALSE(CritterRing::HidesCardNumber(1, 151));
}

TEST(CritterRingTest, StepsWrapToTheNextMetCreature) {
    const std::vector<int32_t> ring{1, 2, 3, 4, 5};
    const std::set<int32_t> met{1, 3, 5};
    auto isMet = [&](int32_t n) { return met.count(n) > 0; };
    // From 1 the unmet 2 is passed over and 3 is taken; from 5 the search wraps round to 1.
    EXPECT_EQ(CritterRing::Step(ring, 1, 1, isMet), 3);
    EXPECT_EQ(CritterRing::Step(ring, 5, 1, isMet), 1);
    EXPECT_EQ(CritterRing::Step(ring, 1, -1, isMet), 5);
    EXPECT_EQ(CritterRing::Step(ring, 3, -1, isMet), 1);
    // The only met creature of this collection: stepping comes back to it.
    EXPECT_EQ(CritterRing::Step(ring, 2, 1, [](int32_t n) { return n == 2; }), 2);
    // An empty ring gives back the number passed in.
    EXPECT_EQ(CritterRing::Step({}, 2, 1, isMet), 2);

    EXPECT_FALSE(CritterRing::ShowsArrows({-1, 0, -1}));
    EXPECT_TRUE(CritterRing::ShowsArrows({-1, 0, 3}));
}

}  // namespace
}  // namespace collection
