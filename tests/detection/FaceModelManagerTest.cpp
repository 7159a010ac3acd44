#include "detection/FaceModelManager.h"

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/LogCapture.h"

using namespace BrushDetection;

namespace {
std::filesystem::path Fixture(const char* name) { return std::filesystem::path(BB_SOURCE_DIR) / "tests/detection/fixtures" / name; }
FaceModelManager::ModelFiles Fixtures() {
    return {Fixture("face_fixture.onnx"), Fixture("landmark_fixture.onnx"), Fixture("activity_fixture.onnx")};
}
}  // namespace

TEST(FaceModelManagerTest, LandmarksAreMappedIntoTheFaceRectangle) {
    FaceModelManager models;
    ASSERT_TRUE(models.Init(Fixtures()).ok());
    ASSERT_TRUE(models.IsConfigured());
    const cv::Mat frame(352, 288, CV_8UC3, cv::Scalar::all(120));
    const cv::Rect face(10, 20, 100, 50);
    const auto points = models.CreateRawLandmarks(frame, face);
    ASSERT_EQ(points.size(), 68u);
    for (int i : {0, 33, 67}) {
        EXPECT_NEAR(points[i].x, i / 68.0f * 100 + 10, 1e-3);
        EXPECT_NEAR(points[i].y, (1 - i / 68.0f) * 50 + 20, 1e-3);
    }
    // Rectangles without area in the frame never reach OpenCV.
    EXPECT_TRUE(models.CreateRawLandmarks(frame, {10, 20, 0, 50}).empty());
    EXPECT_TRUE(models.CreateRawLandmarks(frame, {250, 20, 100, 50}).empty());
    EXPECT_TRUE(models.CreateRawLandmarks(cv::Mat(), face).empty());
}

TEST(FaceModelManagerTest, NonFiniteLandmarksAndMissingFilesAreRefused) {
    cv::Mat out(1, 136, CV_32F, cv::Scalar(0.5));
    EXPECT_EQ(FaceModelManager::MapLandmarks(out, {0, 0, 10, 10}).size(), 68u);
    out.at<float>(0, 7) = NAN;
    EXPECT_TRUE(FaceModelManager::MapLandmarks(out, {0, 0, 10, 10}).empty());
    EXPECT_TRUE(FaceModelManager::MapLandmarks(cv::Mat(1, 100, CV_32F), {0, 0, 10, 10}).empty());

    platform::LogCapture log;
    FaceModelManager models;
    auto files = Fixtures();
    files.activity = Fixture("missing.onnx");
    EXPECT_FALSE(models.Init(files).ok());
    EXPECT_FALSE(models.IsConfigured());
    EXPECT_TRUE(log.Contains("missing.onnx"));
}
