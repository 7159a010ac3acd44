/*
 * Feeds single frames of brush speed and face size to the check and looks at the verdict: good or
 * not, which hint, and whether to hide the one on show. Frame picks the hint, while TakeBrushHint
 * decides by a timer whether it may appear yet. Bad frames run the timer down and a good frame
 * rearms it, so the two must be called in that order.
 */
#include "game/BrushingCheck.h"

#include <gtest/gtest.h>

#include "game/HintRules.h"

namespace game {
namespace {

using Mode = BrushingCheck::Mode;

TEST(BrushingCheck, FirstFailingCheckPicksTheHint) {
    const GameBalance gb;
    const struct {
        Mode mode;
        float speed;
        float face;
        bool good;
        int32_t hint;
    } cases[] = {
        {Mode::Gameplay, 1.9f, 10, false, HintRules::ID_BrushOut},
        {Mode::Gameplay, 36, 80, false, HintRules::ID_BrushFast},
        {Mode::Gameplay, 2, 19.9f, false, HintRules::ID_FaceFar},
        {Mode::Gameplay, 35, 65.1f, false, HintRules::ID_FaceNear},
        {Mode::Gameplay, 2, 20, true, 0},
        {Mode::Gameplay, 35, 65, true, 0},
        {Mode::Tutorial, 1, 50, false, HintRules::ID_Tutorial_BrushOut},
        {Mode::Tutorial, 80, 5, true, 0},
        {Mode::CostumePreview, 10, 50, true, 0},
        {Mode::CostumePreview, 10, 70, false, 0},
        {Mode::CostumePreview, 1, 50, false, 0},
    };
    for (const auto& c : cases) {
        // A new check for each row keeps the timer of one case out of the next.
        BrushingCheck check;
        const BrushingCheck::Verdict v = check.Frame(c.mode, c.speed, c.face, 0, 0.1f, gb);
        EXPECT_EQ(v.good, c.good) << "speed " << c.speed << ", face " << c.face;
        EXPECT_EQ(v.hint, c.hint) << "speed " << c.speed << ", face " << c.face;
    }
}

TEST(BrushingCheck, OneHintAfterAnIntervalOfBadBrushingUntilTheNextGoodFrame) {
    const GameBalance gb;
    BrushingCheck check;
    check.Reset(gb.BrushOutInterval);
    int shown = 0;
    // Two seconds of slow brushing at 10 frames a second.
    for (int frame = 0; frame < 20; ++frame) {
        const auto v = check.Frame(Mode::Gameplay, 0, 40, 0, 0.1f, gb);
        // A successful take uses up the hint, so it is asked for only on frames that have one. Ten
        // frames of 0.1 s make the first second, hence frame index 9.
        if (v.hint != 0 && check.TakeBrushHint()) {
            ++shown;
            EXPECT_GE(frame, 9) << "not before the interval has passed";
        }
    }
    EXPECT_EQ(shown, 1);
    // A good frame hides that hint and rearms the timer.
    const auto good = check.Frame(Mode::Gameplay, 10, 40, HintRules::ID_BrushOut, 0.1f, gb);
    EXPECT_TRUE(good.good);
    EXPECT_TRUE(good.hideBrushHint);
    EXPECT_FLOAT_EQ(check.timer(), gb.BrushOutInterval);
}

TEST(BrushingCheck, GoodFrameHidesAStaleBrushingHint) {
    const GameBalance gb;
    BrushingCheck check;
    check.Reset(0.05f);
    const auto v = check.Frame(Mode::Gameplay, 10, 40, HintRules::ID_FaceFar, 0.1f, gb);
    EXPECT_TRUE(v.hideBrushHint);
    // The good frame above rearmed the timer, so it is set back to give the second hint the same
    // start.
    check.Reset(0.05f);
    EXPECT_FALSE(check.Frame(Mode::Gameplay, 10, 40, HintRules::ID_BossAppear, 0.1f, gb).hideBrushHint);
    check.Reset(0);
    EXPECT_TRUE(check.TakeBrushHint()) << "the tutorial's first hint may come at once";
}

}  // namespace
}  // namespace game
