/*
 * Checks the rectangle helpers against a 288 x 352 area.
 */
#include "detection/BrushUtil.h"

#include <gtest/gtest.h>

using namespace BrushDetection;

TEST(BrushUtilTest, ScaleAndRoundRectangles) {
    // Doubled about its centre (30, 40), x spans -10 to 70 and is clipped at 0.
    EXPECT_EQ(BrushUtil::ScaleRect({10, 20, 40, 40}, 2, {0, 0, 288, 352}), cv::Rect(0, 0, 70, 80));
    cv::Mat frame(352, 288, CV_8UC3);
    cv::Rect r(-5, 10, 30, 400);
    // x moves to 0 with the width kept, while the height is cut to 352 - 10.
    EXPECT_EQ(BrushUtil::RoundRectToMat(frame, r), cv::Rect(0, 10, 30, 342));
    EXPECT_FALSE(BrushUtil::FitsIn({0, 0, 0, 10}, frame));
    EXPECT_FALSE(BrushUtil::FitsIn({280, 0, 10, 10}, frame));
    EXPECT_TRUE(BrushUtil::FitsIn({278, 0, 10, 10}, frame));
}
