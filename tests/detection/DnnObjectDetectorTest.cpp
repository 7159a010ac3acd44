#include "detection/DnnObjectDetector.h"

#include <gtest/gtest.h>

using namespace BrushDetection;

TEST(DnnObjectDetectorTest, PriorTableForTheDetectorInput) {
    const cv::Mat priors = DnnObjectDetector::BuildPriors(160, 120);
    ASSERT_EQ(priors.rows, 1118);
    EXPECT_NEAR(priors.at<float>(0, 0), 0.025f, 1e-6);
    EXPECT_NEAR(priors.at<float>(0, 1), 0.5f / 15, 1e-6);
    EXPECT_NEAR(priors.at<float>(0, 2), 0.0625f, 1e-6);
    EXPECT_NEAR(priors.at<float>(0, 3), 10.0f / 120, 1e-6);
    EXPECT_FLOAT_EQ(priors.at<float>(1117, 0), 1);
    EXPECT_NEAR(priors.at<float>(1117, 1), 0.8f, 1e-6);
    EXPECT_FLOAT_EQ(priors.at<float>(1117, 2), 1);
    EXPECT_FLOAT_EQ(priors.at<float>(1117, 3), 1);
}

TEST(DnnObjectDetectorTest, AMissingModelIsAnError) {
    auto detector = DnnObjectDetector::Create("/nonexistent/model.onnx", {});
    EXPECT_FALSE(detector.ok());
}
