/*
 * Checks how a float time turns into the whole seconds shown, when the counter pulses, and when
 * SetTime asks for a redraw.
 */
#include "game/TimeCounterValue.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

TEST(TimeCounterValue, WholeSecondsAndPulse) {
    const struct {
        float t;
        // Fractions round up, so 0.01 s left still shows 1.
        int32_t shown;
        bool pulse;
    } cases[] = {{120, 120, false}, {10.2f, 11, false}, {10.0f, 10, true},
                 {0.01f, 1, true},  {0, 0, false},      {-1, -1, false}};
    for (const auto& c : cases) {
        TimeCounterValue counter;
        counter.SetTime(c.t, true);
        EXPECT_EQ(counter.timeInt(), c.shown) << c.t;
        EXPECT_EQ(counter.Pulsing(), c.pulse) << c.t;
    }
}

TEST(TimeCounterValue, RedrawsOnlyOnChangeOrForce) {
    TimeCounterValue counter;
    // 59.5 and 59.1 both show 60, so the second call redraws only when forced; 58.9 shows 59.
    EXPECT_TRUE(counter.SetTime(59.5f, false));
    EXPECT_FALSE(counter.SetTime(59.1f, false));
    EXPECT_TRUE(counter.SetTime(59.1f, true));
    EXPECT_TRUE(counter.SetTime(58.9f, false));
}

TEST(TimeCounterValue, NonFiniteTimesStayInRange) {
    // Casting such floats straight to int32_t would be undefined.
    EXPECT_EQ(TimeCounterValue::Seconds(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(TimeCounterValue::Seconds(std::numeric_limits<float>::infinity()), INT32_MAX);
    EXPECT_EQ(TimeCounterValue::Seconds(-std::numeric_limits<float>::infinity()), INT32_MIN);
    EXPECT_EQ(TimeCounterValue::Seconds(3e9f), INT32_MAX);
}

}  // namespace
}  // namespace game
