#include "detection/DnnActivityDetector.h"

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

using namespace BrushDetection;

TEST(DnnActivityDetectorTest, RankCountsOnlyStrictlyHigherFiniteScores) {
    std::vector<float> scores(600, 0);
    scores[53] = 1;
    EXPECT_EQ(DnnActivityDetector::RankOf(scores.data(), 600), 1);
    for (int i = 0; i < 29; ++i) scores[100 + i] = 2;
    scores[200] = 1;  // a tie does not worsen the rank
    EXPECT_EQ(DnnActivityDetector::RankOf(scores.data(), 600), 30);
    scores[300] = 2;
    EXPECT_EQ(DnnActivityDetector::RankOf(scores.data(), 600), 31);
    scores[53] = NAN;
    EXPECT_FALSE(DnnActivityDetector::RankOf(scores.data(), 600).has_value());
}

TEST(DnnActivityDetectorTest, ClipIsLaidOutChannelMajorAndANaNScoreKeepsTheRank) {
    cv::Mat seen;
    std::vector<float> answer(600, 0);
    answer[53] = NAN;
    DnnActivityDetector detector(
        [&](const cv::Mat& input) -> platform::Result<std::vector<cv::Mat>> {
            seen = input.clone();
            return std::vector<cv::Mat>{cv::Mat(1, 600, CV_32F, answer.data()).clone()};
        },
        {});
    EXPECT_EQ(detector.BrushRank(), 600);
    for (int t = 0; t < 16; ++t) {
        // RGB crop whose red, green and blue encode the frame index.
        ASSERT_TRUE(detector.AddFrame(cv::Mat(50, 40, CV_8UC3, cv::Scalar(t, 100 + t, 200 + t))));
    }
    EXPECT_FALSE(detector.AddFrame(cv::Mat()));
    EXPECT_FALSE(detector.IsNeedMoreFrame());
    detector.DetectIsBrushing();
    ASSERT_EQ(seen.dims, 5);
    EXPECT_EQ(seen.size[1], 3);
    EXPECT_EQ(seen.size[2], 16);
    const float* v = seen.ptr<float>();
    const double mean[3] = {114.7748, 107.7354, 99.475};
    for (int c = 0; c < 3; ++c)
        for (int t = 0; t < 16; ++t) {
            // Channel swap: plane 0 holds blue.
            const double raw = c == 0 ? 200 + t : (c == 1 ? 100 + t : t);
            EXPECT_NEAR(v[(c * 16 + t) * 12544 + 77], raw - mean[c], 1e-3) << c << " " << t;
        }
    EXPECT_EQ(detector.BrushRank(), 600);
    EXPECT_TRUE(detector.IsNeedMoreFrame());
    EXPECT_FALSE(detector.IsBusy());
}

TEST(DnnActivityDetectorTest, TheRealNetworkSeesEachFramePlaneInChannelMajorOrder) {
    auto detector = DnnActivityDetector::Create(std::filesystem::path(BB_SOURCE_DIR) / "tests/detection/fixtures/activity_fixture.onnx", {});
    ASSERT_TRUE(detector.ok()) << detector.error();
    for (int t = 0; t < 16; ++t) ASSERT_TRUE((*detector)->AddFrame(cv::Mat(30, 30, CV_8UC3, cv::Scalar(t, 100 + t, 200 + 3 * t))));
    // The fixture scores plane j (channel j / 16, frame j % 16) by its mean; class 53 repeats
    // plane 47, the red plane of the last frame, which is the lowest of the red planes.
    (*detector)->DetectIsBrushing();
    EXPECT_NEAR((*detector)->BrushScore(), 15 - 99.475, 0.05);
    // Above it: the 551 classes the fixture leaves at 0 and every blue (200 + 3t - 114.8) and
    // green (100 + t - 107.7) plane; the other red planes (t - 99.5) are lower.
    EXPECT_EQ((*detector)->BrushRank(), 1 + 551 + 16 + 16);
}

TEST(DnnActivityDetectorTest, AnswersOfAnotherShapeLeaveTheRankAndEmptyTheClip) {
    for (int outputs : {0, 1, 2}) {
        DnnActivityDetector detector(
            [outputs](const cv::Mat&) -> platform::Result<std::vector<cv::Mat>> {
                std::vector<cv::Mat> out(static_cast<size_t>(outputs), cv::Mat::ones(1, outputs == 1 ? 10 : 600, CV_32F));
                return out;
            },
            {});
        detector.SetBrushRank(7);
        for (int t = 0; t < 16; ++t) detector.AddFrame(cv::Mat(8, 8, CV_8UC3, cv::Scalar::all(50)));
        detector.DetectIsBrushing();
        EXPECT_EQ(detector.BrushRank(), 7) << outputs;
        EXPECT_EQ(detector.ClipLength(), 0);
    }
}
