/*
 * Checks the pure rules of a catch: two scores become one ratio, the ratio becomes an outcome with
 * its number of shakes, and the owned titles choose the ball. Random draws are scripted, so each
 * case can tell both the result and whether a draw was used.
 */
#include "game/CaptureRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

TEST(CaptureRules, DecisionByRatio) {
    const GameBalance gb;
    // u is the scripted catch draw; drawn says whether the decision took it.
    const struct {
        float ratio;
        double u;
        bool drawn;
        bool miss;
        bool critical;
        bool caught;
        int32_t shakes;
    } cases[] = {
        {11, 0, false, true, false, false, 0},     {22.9f, 0, false, true, false, false, 0},
        {33.5f, 0, false, true, false, false, 0},  {23, 0, false, false, false, false, 1},
        {30, 0, false, false, false, false, 1},    {31, 0, false, false, false, false, 2},
        {50, 0, false, false, false, false, 2},    {61, 0, false, false, false, false, 3},
        {77, 1, false, false, true, true, 1},      {88.4f, 1, false, false, true, true, 1},
        {99.9f, 1, false, false, true, true, 1},   {84.99f, 0, false, false, false, false, 3},
        {85, 0.849, true, false, false, true, 3},  {85, 0.86, true, false, false, false, 3},
        {92.5f, 0.9, true, false, false, true, 3}, {92.5f, 0.93, true, false, false, false, 3},
        {100, 1, true, false, false, true, 3},     {0, 0, false, false, false, false, 1},
    };
    for (const auto& c : cases) {
        platform::Random random(1, 1);
        random.Script({c.u});
        const CaptureOutcome outcome = CaptureRules::Decide(c.ratio, gb, random);
        // An empty script means that Decide consumed the draw.
        EXPECT_EQ(random.ScriptedCount() == 0, c.drawn) << "ratio " << c.ratio;
        EXPECT_EQ(outcome.miss, c.miss) << "ratio " << c.ratio;
        EXPECT_EQ(outcome.critical, c.critical) << "ratio " << c.ratio;
        EXPECT_EQ(outcome.caught, c.caught) << "ratio " << c.ratio;
        EXPECT_EQ(outcome.shakes, c.shakes) << "ratio " << c.ratio;
    }
}

TEST(CaptureRules, SnagRatioIsTheMeanUnlessForced) {
    // A negative third argument means not forced, giving (60 + 80) / 2 = 70; 0 is a real forced
    // ratio. The result stays within 0 to 100, and NaN becomes 0.
    EXPECT_FLOAT_EQ(CaptureRules::SnagRatio(60, 80, -1), 70);
    EXPECT_FLOAT_EQ(CaptureRules::SnagRatio(100, 100, -1), 100);
    EXPECT_FLOAT_EQ(CaptureRules::SnagRatio(150, 100, -1), 100);
    EXPECT_FLOAT_EQ(CaptureRules::SnagRatio(60, 80, 22), 22);
    EXPECT_FLOAT_EQ(CaptureRules::SnagRatio(60, 80, 0), 0);
    EXPECT_FLOAT_EQ(CaptureRules::SnagRatio(std::numeric_limits<float>::quiet_NaN(), 80, -1), 0);
    EXPECT_FLOAT_EQ(CaptureRules::SnagRatio(std::numeric_limits<float>::infinity(), 80, -1), 100);

    const GameBalance gb;
    EXPECT_TRUE(CaptureRules::IsSureBall(100, gb));
    EXPECT_FALSE(CaptureRules::IsSureBall(99.99f, gb));
    platform::Random random(1, 1);
    EXPECT_FALSE(CaptureRules::Decide(std::numeric_limits<float>::quiet_NaN(), gb, random).caught);
}

TEST(CaptureRules, BallIdFromTheHighestOwnedTitle) {
    const struct {
        int highestOwned;
        bool complete;
        int32_t ball;
    } cases[] = {{-1, false, 1}, {0, false, 1}, {1, false, 1}, {2, false, 2}, {3, false, 3},
                 {4, false, 4},  {4, true, 1},  {5, false, 1}, {6, true, 2},  {9, false, 5}};
    for (const auto& c : cases) {
        std::vector<bool> titles(12, false);
        // Titles 0 and 1 are set in every row, so the rows for -1, 0 and 1 pass the same list and
        // must give the same ball.
        titles[0] = titles[1] = true;
        if (c.highestOwned >= 0) titles[static_cast<size_t>(c.highestOwned)] = true;
        if (c.highestOwned > 2) titles[2] = true;
        EXPECT_EQ(CaptureRules::BallId(titles, c.complete), c.ball) << "title " << c.highestOwned;
    }
    EXPECT_EQ(CaptureRules::BallId({}, false), 1);
}

}  // namespace
}  // namespace game
