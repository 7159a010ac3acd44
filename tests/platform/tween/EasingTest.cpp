/*
 * Tests the easing curves as pure functions of progress, and the lookup between curves and their
 * names. A table holds the expected value of each curve at progress 0, 0.25, 0.5 and 1. The
 * remaining tests cover clamping, the elastic amplitude and unknown names.
 */
#include "platform/tween/Easing.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::tween {
namespace {

struct EaseCase {
    Ease ease;
    float at0, at25, at50, at100;
};

TEST(Easing, KnownValuesAtQuarterPoints) {
    // InQuad at 0.25 is 0.25 * 0.25 = 0.0625. The exponential curves need exact ends: 2^(10 * (t -
    // 1)) at 0 is about 0.00098, which the tolerance of 1e-5 would reject. Back and elastic curves
    // may leave the range 0 to 1 between their ends.
    const EaseCase cases[] = {
        {Ease::Linear, 0.0f, 0.25f, 0.5f, 1.0f},
        {Ease::InQuad, 0.0f, 0.0625f, 0.25f, 1.0f},
        {Ease::OutQuad, 0.0f, 0.4375f, 0.75f, 1.0f},
        {Ease::InOutQuad, 0.0f, 0.125f, 0.5f, 1.0f},
        {Ease::InBack, 0.0f, -0.0641366f, -0.0876975f, 1.0f},
        {Ease::OutBack, 0.0f, 0.8174097f, 1.0876975f, 1.0f},
        {Ease::InExpo, 0.0f, 0.0055243f, 0.03125f, 1.0f},
        {Ease::OutExpo, 0.0f, 0.8232233f, 0.96875f, 1.0f},
        {Ease::OutElastic, 0.0f, 0.9116117f, 1.015625f, 1.0f},
        {Ease::OutBounce, 0.0f, 0.4726563f, 0.765625f, 1.0f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)));
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.0f), c.at0, 1e-5f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.25f), c.at25, 1e-5f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.at50, 1e-5f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 1.0f), c.at100, 1e-5f);
    }
}

TEST(Easing, ProgressOutsideTheUnitRangeIsClamped) {
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutBack, -0.5f), 0.0f);
    // Without the clamp, progress 2 would square to 4.
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::InQuad, 2.0f), 1.0f);
}

TEST(Easing, ElasticAmplitudeBelowOneActsAsOne) {
    // Amplitudes below 1 behave as 1, so the small amplitude some callers give is safe.
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutElastic, 0.25f, 0.5f, 0.3f),
                    Easing::Evaluate(Ease::OutElastic, 0.25f, 1.0f, 0.3f));
    // A larger amplitude swings further past the end.
    EXPECT_GT(Easing::Evaluate(Ease::OutElastic, 0.1f, 2.0f, 0.3f), Easing::Evaluate(Ease::OutElastic, 0.1f));
}

TEST(Easing, NamesRoundTripAndUnknownNamesAreErrors) {
    for (Ease ease : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InBack, Ease::OutBack,
                      Ease::InExpo, Ease::OutExpo, Ease::OutElastic, Ease::OutBounce}) {
        // Going through the name and back catches a curve missing from either direction of the
        // lookup.
        auto parsed = Easing::FromName(Easing::Name(ease));
        ASSERT_TRUE(parsed.ok());
        EXPECT_EQ(*parsed, ease);
    }
    auto unknown = Easing::FromName("OutWobble");
    ASSERT_FALSE(unknown.ok());
    // The error has to quote the rejected name so that a caller can find the bad input.
    EXPECT_NE(unknown.error().find("OutWobble"), std::string::npos);
}

}  // namespace
}  // namespace platform::tween
