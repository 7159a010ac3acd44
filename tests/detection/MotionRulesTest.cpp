/*
 * Covers the brushing decision at two levels. The MotionRules tests pass bare numbers and need no
 * images, while the last test feeds made-up crops to one MouthDetector, where each result depends
 * on the calls before it.
 */
#include "detection/MotionRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "detection/FlowAnalyser.h"

using namespace BrushDetection;

TEST(MotionRulesTest, BrushingMotionRows) {
    // Some rows pin a limit from both sides: with the rest zero, 7 passes and 6.9 fails; with 8, 1
    // and 4.5 fixed, 20 passes and 19 fails.
    struct Case {
        float a, h, m, r;
        bool valid;
    } cases[] = {
        {7, 0, 0, 0, true},      {6.9f, 0, 0, 0, false}, {8, 1, 20, 4.5f, true},
        {8, 1, 19, 4.5f, false}, {3, 0, 0, 14, true},    {1, 0.3f, 10, 8, true},
        {5, 1, 20, 3, true},     {9, 1, 20, 20, true},   {9, 1, 50, 4, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MotionRules::IsValidBrushingMotion(c.a, c.h, c.m, c.r), c.valid)
            << c.a << " " << c.h << " " << c.m << " " << c.r;
}

TEST(MotionRulesTest, ActivityModeRule) {
    EXPECT_FALSE(MotionRules::IsBrushMoveWhenDnnActive(20, 50, 25));  // head moves like the mouth
    EXPECT_TRUE(MotionRules::IsBrushMoveWhenDnnActive(1, 4, 10));
    EXPECT_FALSE(MotionRules::IsBrushMoveWhenDnnActive(0, 0, 10));  // no ratio
    EXPECT_TRUE(MotionRules::IsBrushMoveWhenDnnActive(0, 3, 10));   // still head, moving hand
    EXPECT_FALSE(MotionRules::IsBrushMoveWhenDnnActive(90, 90, 500));
    // A talking mouth moves the mouth crop, the hand crop that holds it far less.
    EXPECT_FALSE(MotionRules::IsBrushMoveWhenDnnActive(0.5f, 2.9f, 10));
    // The limit itself counts as moving; this row follows the constant if it changes, the 2.9
    // above does not.
    EXPECT_TRUE(MotionRules::IsBrushMoveWhenDnnActive(0.5f, MotionRules::MinActivityHandSpeed, 10));
}

TEST(MotionRulesTest, NonFiniteRatiosNeverReachTheSmoother) {
    EXPECT_FLOAT_EQ(MotionRules::HandHeadRatioSample(5, 0, 0.2f), 0);
    // A first value equal to the third gives 0, not the quotient 0.2.
    EXPECT_FLOAT_EQ(MotionRules::HandHeadRatioSample(0.2f, 1, 0.2f), 0);
    EXPECT_FLOAT_EQ(MotionRules::HandHeadRatioSample(5, std::numeric_limits<float>::quiet_NaN(), 0.2f), 0);
    EXPECT_FLOAT_EQ(MotionRules::HandHeadRatioSample(5, 2, 0.2f), 2.5f);
}

TEST(MotionRulesTest, FlowAnalyserPeaksAndReset) {
    MouthDetector mouth;
    EXPECT_FALSE(mouth.IsBrushing());
    cv::Mat a(60, 60, CV_8UC3), b;
    cv::randu(a, 0, 255);
    mouth.Detect(a, false);
    EXPECT_FLOAT_EQ(mouth.DistanceAverage(), 0);  // nothing to compare with yet
    mouth.Detect(a, false);
    EXPECT_NEAR(mouth.DistanceAverage(), 0, 1e-3);  // a still crop
    // A shifted texture moves.
    cv::Mat shifted = cv::Mat::zeros(a.size(), a.type());
    // Columns 0 to 53 land at 6 to 59, leaving a black strip on the left.
    a(cv::Rect(0, 0, 54, 60)).copyTo(shifted(cv::Rect(6, 0, 54, 60)));
    mouth.Detect(shifted, false);
    // The two near-zero peaks before it share the average, so the shift's own peak must exceed
    // about 1.5.
    EXPECT_GT(mouth.DistanceAverage(), 0.5f);
    mouth.Detect(b, false);  // an empty crop counts as skipped
    mouth.Reset();
    EXPECT_TRUE(mouth.QueueEmpty());
}
