/*
 * Steps a guide through lists of area ids and checks what each step asks to be drawn. A step
 * yields an id only when the area changes, while currentId keeps the area on show.
 */
#include "game/AssistSequence.h"

#include <gtest/gtest.h>

#include "game/GameBalance.h"

namespace game {
namespace {

std::vector<int32_t> Steps(AssistSequence& guide, int steps) {
    std::vector<int32_t> drawn;
    // An empty result is recorded as 0, so 0 in the expected lists means nothing new to draw.
    for (int i = 0; i < steps; ++i) drawn.push_back(guide.UpdateAssist().value_or(0));
    return drawn;
}

TEST(AssistSequence, RepeatedAreasKeepTheGuideAndTheEndStays) {
    AssistSequence guide;
    guide.Reset({17, 18, 6, 6, 5}, false);
    EXPECT_EQ(Steps(guide, 7), (std::vector<int32_t>{17, 18, 6, 0, 5, 0, 0}));
    EXPECT_EQ(guide.currentId(), 5);
}

TEST(AssistSequence, TutorialListLoops) {
    const GameBalance gb;
    AssistSequence guide;
    guide.Reset(gb.BrushingAssistTutorial, true);
    EXPECT_EQ(Steps(guide, 8), (std::vector<int32_t>{17, 18, 19, 20, 21, 22, 17, 18}));
    guide.Reset({4}, true);
    // Looping over one entry comes back to the area already on show, so it is drawn once.
    EXPECT_EQ(Steps(guide, 3), (std::vector<int32_t>{4, 0, 0}));
    guide.Reset({}, true);
    EXPECT_EQ(Steps(guide, 2), (std::vector<int32_t>{0, 0})) << "an empty list shows nothing";
}

}  // namespace
}  // namespace game
