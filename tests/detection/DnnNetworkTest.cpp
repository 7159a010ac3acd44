#include "detection/DnnNetwork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "detection/FaceModelManager.h"

using namespace BrushDetection;

// Searching (a worker) and tracking (the main thread) may run one network at the same moment;
// every run must still give its own, whole answer.
TEST(DnnNetworkTest, RunsFromTwoThreadsAtOnceGiveWholeAnswers) {
    auto net =
        DnnNetwork::Load(std::filesystem::path(BB_SOURCE_DIR) / "tests/detection/fixtures/landmark_fixture.onnx");
    ASSERT_TRUE(net.ok()) << net.error();
    const cv::Mat input = FaceModelManager::LandmarkInput(cv::Mat(40, 40, CV_8UC3, cv::Scalar::all(90)));
    std::atomic<int> wrong{0};
    auto run = [&] {
        for (int i = 0; i < 50; ++i) {
            auto out = (*net)->Forward(input, {"output"});
            if (!out || out->size() != 1 || (*out)[0].total() != 136 ||
                std::abs((*out)[0].ptr<float>()[2] - 1.0f / 68) > 1e-5f)
                ++wrong;
        }
    };
    std::thread a(run), b(run);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(DnnNetworkTest, AMissingOrBrokenFileIsAnError) {
    EXPECT_FALSE(DnnNetwork::Load("/nonexistent.onnx").ok());
    EXPECT_FALSE(
        DnnNetwork::Load(std::filesystem::path(BB_SOURCE_DIR) / "tests/detection/fixtures/make_fixtures.py").ok());
}

// A network let go of its working memory is read again by its next run, which answers as before;
// a release asked for while runs go on never breaks one, and the last takes effect.
TEST(DnnNetworkTest, AReleasedNetworkIsReadAgainByItsNextRun) {
    auto net =
        DnnNetwork::Load(std::filesystem::path(BB_SOURCE_DIR) / "tests/detection/fixtures/landmark_fixture.onnx");
    ASSERT_TRUE(net.ok()) << net.error();
    const cv::Mat input = FaceModelManager::LandmarkInput(cv::Mat(40, 40, CV_8UC3, cv::Scalar::all(90)));
    auto first = (*net)->Forward(input, {"output"});
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_TRUE((*net)->HoldsWorkingMemory());
    (*net)->ReleaseWorkingMemory();
    EXPECT_FALSE((*net)->HoldsWorkingMemory());
    auto again = (*net)->Forward(input, {"output"});
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_TRUE((*net)->HoldsWorkingMemory());
    ASSERT_EQ(again->size(), 1u);
    EXPECT_EQ(cv::norm((*first)[0], (*again)[0], cv::NORM_INF), 0.0);

    std::atomic<int> wrong{0};
    std::thread runs([&] {
        for (int i = 0; i < 50; ++i) {
            auto out = (*net)->Forward(input, {"output"});
            if (!out || out->size() != 1 || cv::norm((*first)[0], (*out)[0], cv::NORM_INF) != 0.0) ++wrong;
        }
    });
    for (int i = 0; i < 50; ++i) (*net)->ReleaseWorkingMemory();
    runs.join();
    EXPECT_EQ(wrong.load(), 0);
    (*net)->ReleaseWorkingMemory();
    EXPECT_FALSE((*net)->HoldsWorkingMemory());
}
