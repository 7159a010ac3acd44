#include "detection/DnnActivityDetector.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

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
    auto detector = DnnActivityDetector::Create(std::filesystem::path(BB_SOURCE_DIR) /
                                                    "tests/detection/fixtures/activity_fixture.onnx",
                                                {});
    ASSERT_TRUE(detector.ok()) << detector.error();
    for (int t = 0; t < 16; ++t)
        ASSERT_TRUE((*detector)->AddFrame(cv::Mat(30, 30, CV_8UC3, cv::Scalar(t, 100 + t, 200 + 3 * t))));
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
                std::vector<cv::Mat> out(static_cast<size_t>(outputs),
                                         cv::Mat::ones(1, outputs == 1 ? 10 : 600, CV_32F));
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

namespace {
// A clip of a smooth picture whose luma spans the standard range between its 1st and 99th
// percentiles, with a bright block sweeping across a fifth of it ten pixels a frame; darkened
// and with sensor noise of the given deviation in grey levels.
std::vector<cv::Mat> SweepClip(double brightness, double noise, cv::RNG& rng) {
    std::vector<cv::Mat> frames;
    for (int t = 0; t < 16; ++t) {
        cv::Mat grey(112, 112, CV_32F);
        for (int y = 0; y < 112; ++y)
            for (int x = 0; x < 112; ++x)
                grey.at<float>(y, x) = static_cast<float>(25 + 204 * ((x * 7 + y * 3) % 112) / 111.0);
        grey(cv::Rect((t * 10) % 90, 40, 22, 22)).setTo(225);
        grey *= brightness;
        if (noise > 0) {
            cv::Mat grain(grey.size(), CV_32F);
            rng.fill(grain, cv::RNG::NORMAL, 0, noise);
            grey += grain;
        }
        cv::Mat bytes, frame;
        grey.convertTo(bytes, CV_8U);
        cv::cvtColor(bytes, frame, cv::COLOR_GRAY2RGB);
        frames.push_back(frame);
    }
    return frames;
}
}  // namespace

// Evening light darkens face, hand and brush alike: a clip darkened to 60 % or 40 % reaches the
// network as the lit clip does (to the rounding of its darkened bytes), a lit clip as it comes,
// and a black or blank clip as it comes (the largest gain for the darkest face).
TEST(DnnActivityDetectorTest, ADarkenedClipReachesTheNetworkAsTheLitOneDoes) {
    cv::Mat seen;
    DnnActivityDetector detector(
        [&](const cv::Mat& input) -> platform::Result<std::vector<cv::Mat>> {
            seen = input.clone();
            return std::vector<cv::Mat>{cv::Mat(1, 600, CV_32F, cv::Scalar(0))};
        },
        {});
    cv::RNG rng(3);
    auto scored = [&](double brightness) {
        for (const cv::Mat& frame : SweepClip(brightness, 0, rng)) detector.AddFrame(frame);
        detector.DetectIsBrushing();
        return seen;
    };
    const auto lit = SweepClip(1, 0, rng);
    ASSERT_NEAR(DnnActivityDetector::LumaRange(lit), DnnActivityDetector::StandardRange, 3);
    EXPECT_NEAR(DnnActivityDetector::ContrastGain(lit), 1, 0.02);
    const cv::Mat reference = scored(1);
    for (double brightness : {0.6, 0.4}) {
        const cv::Mat dim = scored(brightness);
        // Frame-to-frame differences of each channel, which is all the measure reads (the
        // mean offset cancels in them).
        auto steps = [](const cv::Mat& input) {
            const cv::Mat planes = input.reshape(1, 3 * 16);
            cv::Mat all;
            for (int c = 0; c < 3; ++c) {
                const cv::Mat channel = planes.rowRange(c * 16, c * 16 + 16);
                all.push_back(cv::Mat(channel.rowRange(1, 16) - channel.rowRange(0, 15)));
            }
            return all;
        };
        EXPECT_LT(cv::norm(steps(reference) - steps(dim), cv::NORM_L1) / cv::norm(steps(reference), cv::NORM_L1), 0.03)
            << brightness;
    }
    EXPECT_FLOAT_EQ(DnnActivityDetector::ContrastGain(SweepClip(0.3, 0, rng)), DnnActivityDetector::MaxContrastGain);
    const std::vector<cv::Mat> black(16, cv::Mat(112, 112, CV_8UC3, cv::Scalar::all(2)));
    EXPECT_FLOAT_EQ(DnnActivityDetector::ContrastGain(black), 1);
    EXPECT_FLOAT_EQ(DnnActivityDetector::ContrastGain({}), 1);
}

// The sensor's noise is read from the frame-to-frame change of the whole picture, which a part
// in motion (a brush) does not move; a dark clip is stretched only as far as its noise allows.
TEST(DnnActivityDetectorTest, ADarkNoisyClipIsStretchedOnlyAsFarAsItsNoiseAllows) {
    cv::RNG rng(5);
    EXPECT_LT(DnnActivityDetector::FrameNoise(SweepClip(1, 0, rng)), 0.5f);
    for (double noise : {2.0, 4.0})
        EXPECT_NEAR(DnnActivityDetector::FrameNoise(SweepClip(1, noise, rng)), noise, 0.15 * noise) << noise;
    const auto noisy = SweepClip(0.4, 3, rng);
    EXPECT_NEAR(DnnActivityDetector::ContrastGain(noisy),
                DnnActivityDetector::MaxStretchedNoise / DnnActivityDetector::FrameNoise(noisy), 1e-4);
    EXPECT_LT(DnnActivityDetector::ContrastGain(noisy), 1.3f);
}
