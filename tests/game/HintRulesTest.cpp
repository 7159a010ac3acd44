#include "game/HintRules.h"

#include <gtest/gtest.h>

namespace game {
namespace {

HintRules Rules() {
    return HintRules({{1100, "Play", "Brush_Out", core::HintData::ModeBrush, false, 1},
                      {1010, "Play", "Good_0", core::HintData::ModeQuill, true, 2},
                      {1030, "Play", "Keep_Up", core::HintData::ModeQuill, true, 2},
                      {1040, "Play", "Boss", core::HintData::ModeCaution, false, 3},
                      {1070, "Play", "Face_Out", core::HintData::ModeCaution, false, 5}});
}

TEST(HintRules, ShowRule) {
    HintRules hints = Rules();
    // Each step: the id asked for, whether the bubble hid first, and the answer.
    const struct {
        int32_t id;
        bool hideFirst;
        bool shown;
    } steps[] = {
        {1100, false, true},                       // empty bubble
        {1100, false, false},                      // already on screen
        {9999, false, false},                      // not in the table
        {1040, false, true},                       // higher priority replaces
        {1010, false, false},                      // lower priority refused...
        {1010, true, true},                        // ...and not remembered as shown, so it shows once the bubble hid
        {1010, true, false},                       // once-only
        {1030, false, true},                       // equal priority replaces
        {1070, false, true},  {1100, true, true},  // after hiding, any priority shows
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (steps[i].hideFirst) hints.Hide();
        EXPECT_EQ(hints.Show(steps[i].id), steps[i].shown) << "step " << i << ", hint " << steps[i].id;
    }
    EXPECT_EQ(hints.GetId(), 1100);
    hints.Hide();
    EXPECT_EQ(hints.GetId(), 1100) << "the last shown stays known";
    EXPECT_EQ(hints.ShowingId(), 0);
}

TEST(HintRules, ClearForgetsOnceOnlyHints) {
    HintRules hints = Rules();
    EXPECT_TRUE(hints.Show(1010));
    hints.Hide();
    EXPECT_FALSE(hints.Show(1010));
    hints.Clear();
    EXPECT_EQ(hints.GetId(), 0);
    EXPECT_TRUE(hints.Show(1010));
}

}  // namespace
}  // namespace game
