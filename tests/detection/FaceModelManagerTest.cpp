#include "detection/FaceModelManager.h"

#include <gtest/gtest.h>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "../core/TempDir.h"
#include "RealFaces.h"
#include "detection/BrushUtil.h"
#include "detection/DnnNetwork.h"
#include "platform/base/LogCapture.h"

using namespace BrushDetection;

namespace {
std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(BB_SOURCE_DIR) / "tests/detection/fixtures" / name;
}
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

// The landmark input is made in reused buffers, the channel swap and the planar copy in one
// pass; on real faces, crop after crop of different sizes, it must equal the plain OpenCV
// sequence (swap, scale, blob) byte for byte, and the shipped network's points read from it must
// equal those read from that sequence's blob (through the same XNNPACK forward as the app's;
// LandmarkNetworkTest holds it to OpenCV's).
TEST(FaceModelManagerTest, TheLandmarkInputEqualsThePlainSequenceOnRealFaces) {
    FaceModelManager* models = realfaces::Models();
    if (!models || !std::filesystem::exists(realfaces::PhotoRoot))
        GTEST_SKIP() << "needs opencv-doc and the shipped models";
    auto net =
        LandmarkNetwork::Load(std::filesystem::path(BB_SOURCE_DIR) / "assets/models" / FaceModelManager::LandmarkFile,
                              FaceModelManager::FaceLandmarkNetSize);
    ASSERT_TRUE(net.ok()) << net.error();
    FaceModelManager::LandmarkBuffers buffers;
    int compared = 0;
    for (const auto& [photo, frame, crop] : realfaces::LandmarkCrops(*models)) {
        ASSERT_FALSE(frame.empty()) << photo->file;
        cv::Mat resized, normalised;
        cv::resize(frame(crop), resized, FaceModelManager::FaceLandmarkNetSize, 0, 0, cv::INTER_LINEAR);
        cv::cvtColor(resized, resized, cv::COLOR_RGB2BGR);
        resized.convertTo(normalised, CV_32F, 1.0 / 127, -1.0);
        const cv::Mat expected = cv::dnn::blobFromImage(normalised);

        const cv::Mat& input = FaceModelManager::LandmarkInput(frame(crop), buffers);
        ASSERT_EQ(input.size, expected.size);
        ASSERT_EQ(input.type(), expected.type());
        EXPECT_EQ(std::memcmp(input.ptr(), expected.ptr(), expected.total() * expected.elemSize()), 0) << photo->file;

        cv::Mat out;
        ASSERT_TRUE((*net)->Forward(expected, out).ok());
        const auto reference = FaceModelManager::MapLandmarks(out, crop);
        const auto points = models->CreateRawLandmarks(frame, crop);
        ASSERT_EQ(points.size(), 68u);
        ASSERT_EQ(reference.size(), 68u);
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x, reference[i].x) << photo->file << " point " << i;
            EXPECT_EQ(points[i].y, reference[i].y) << photo->file << " point " << i;
        }
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

// A landmark graph the XNNPACK forward does not know (here the shipped one with a ReLU made a
// tanh) still runs, on OpenCV's dnn, after a logged error: the points are OpenCV's on that file.
TEST(FaceModelManagerTest, ALandmarkGraphXnnpackCannotRunFallsBackToOpenCv) {
    if (!std::filesystem::exists(realfaces::PhotoRoot)) GTEST_SKIP() << "needs opencv-doc";
    const auto shippedModels = std::filesystem::path(BB_SOURCE_DIR) / "assets/models";
    std::ifstream in(shippedModels / FaceModelManager::LandmarkFile, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The first node type "Relu" (field 4, four bytes), in place.
    const auto at = bytes.find(std::string("\x22\x04Relu", 6));
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + 2, 4, "Tanh");
    TempDir dir;
    auto files = FaceModelManager::ModelFiles::In(shippedModels);
    files.landmarks = dir.Path() / "landmarks.bin";
    std::ofstream(files.landmarks, std::ios::binary) << bytes;

    platform::LogCapture log;
    FaceModelManager models;
    ASSERT_TRUE(models.Init(files).ok());
    EXPECT_TRUE(models.IsConfigured());
    EXPECT_TRUE(log.Contains("not a layer this network has; the landmarks run on OpenCV's dnn"));

    auto dnn = DnnNetwork::Load(files.landmarks);
    ASSERT_TRUE(dnn.ok()) << dnn.error();
    const auto& photo = realfaces::Photos().front();
    const cv::Mat frame = realfaces::StillFrame(realfaces::LoadRgb(photo), photo.face, 0.45, {0, 0});
    const auto faces = models.DetectFace(frame);
    ASSERT_FALSE(faces.empty());
    const cv::Rect crop = BrushUtil::ScaleRect(faces.front(), 1.2f, cv::Rect(0, 0, frame.cols, frame.rows));
    auto out = (*dnn)->Forward(FaceModelManager::LandmarkInput(frame(crop)), {"output"});
    ASSERT_TRUE(out.ok()) << out.error();
    const auto reference = FaceModelManager::MapLandmarks((*out)[0], crop);
    const auto points = models.CreateRawLandmarks(frame, crop);
    ASSERT_EQ(points.size(), 68u);
    ASSERT_EQ(reference.size(), 68u);
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i], reference[i]) << "point " << i;
}
