/*
 * Tests NewMarks, which keeps lists of newly earned ids for each slot. An id is listed once per
 * slot, in the order earned, and slots do not affect one another.
 */
#include "core/data/NewMarks.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(NewMarks, MarksBelongToOneSlotAndKeepEarnedOrderWithoutRepeats) {
    NewMarks marks;
    EXPECT_TRUE(marks.AddNewCritterId(0, 12));
    EXPECT_FALSE(marks.AddNewCritterId(0, 12));
    EXPECT_TRUE(marks.AddNewCritterId(0, 3));
    marks.AddNewCostumeId(1, 5);
    marks.AddNewCostumeId(1, 5);
    marks.AddNewStampId(2, 8);
    // Earned order, not sorted: 12 came before 3, and the repeated 12 added nothing.
    EXPECT_EQ(marks.NewCritterIds(0), (std::vector<int32_t>{12, 3}));
    EXPECT_TRUE(marks.IsNewCritterStampId(0, 12)) << "a creature mark also marks its creature stamp";
    EXPECT_FALSE(marks.IsNewCritterId(1, 12));
    EXPECT_EQ(marks.GetNewCostumeNum(1), 1);
    EXPECT_EQ(marks.GetNewCostumeNum(0), 0);
    EXPECT_TRUE(marks.IsNewStampId(2, 8));
}

TEST(NewMarks, RemovingClearingAndImpossibleSlots) {
    NewMarks marks;
    marks.AddNewCritterId(0, 1);
    // Removing an id that was never marked changes nothing.
    marks.RemoveNewCritterId(0, 99);
    EXPECT_EQ(marks.GetNewCritterNum(0), 1);
    marks.RemoveNewCritterId(0, 1);
    EXPECT_EQ(marks.GetNewCritterNum(0), 0);
    EXPECT_TRUE(marks.IsNewCritterStampId(0, 1)) << "stamp marks are cleared on their own";
    marks.RemoveNewCritterStampId(0, 1);
    EXPECT_FALSE(marks.IsNewCritterStampId(0, 1));

    // The same id in two slots shows that ClearSlot empties only its own, while Reset empties the
    // other too.
    marks.AddNewCostumeId(1, 4);
    marks.AddNewCostumeId(2, 4);
    marks.ClearSlot(1);
    EXPECT_FALSE(marks.IsNewCostumeId(1, 4));
    EXPECT_TRUE(marks.IsNewCostumeId(2, 4));
    marks.Reset();
    EXPECT_FALSE(marks.IsNewCostumeId(2, 4));

    // Slots outside the range are refused quietly: adding returns false, and reads give false, 0
    // or an empty list.
    EXPECT_FALSE(marks.AddNewCritterId(-1, 1));
    EXPECT_FALSE(marks.IsNewCritterId(3, 1));
    EXPECT_EQ(marks.GetNewCritterNum(-1), 0);
    EXPECT_TRUE(marks.NewCritterIds(7).empty());
}

}  // namespace
}  // namespace core
