#include "detection/LandmarkNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../core/TempDir.h"
#include "RealFaces.h"
#include "detection/BrushUtil.h"
#include "detection/DnnNetwork.h"

using namespace BrushDetection;

namespace {

const std::filesystem::path Shipped =
    std::filesystem::path(BB_SOURCE_DIR) / "assets/models" / FaceModelManager::LandmarkFile;

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::filesystem::path Write(const TempDir& dir, const std::string& name, const std::string& bytes) {
    const auto path = dir.Path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

// The points of the app's forward and of OpenCV's on the same input, crop after crop of the real
// faces the detection tests see: the outputs are fractions of a 56 px crop.
TEST(LandmarkNetworkTest, MatchesOpenCvOnRealFaces) {
    FaceModelManager* models = realfaces::Models();
    if (!models || !std::filesystem::exists(realfaces::PhotoRoot))
        GTEST_SKIP() << "needs opencv-doc and the shipped models";
    auto fast = LandmarkNetwork::Load(Shipped, FaceModelManager::FaceLandmarkNetSize);
    ASSERT_TRUE(fast.ok()) << fast.error();
    auto dnn = DnnNetwork::Load(Shipped);
    ASSERT_TRUE(dnn.ok()) << dnn.error();
    double largest = 0;
    int compared = 0;
    cv::Mat out;
    for (const auto& [photo, frame, crop] : realfaces::LandmarkCrops(*models)) {
        ASSERT_FALSE(frame.empty()) << photo->file;
        const cv::Mat input = FaceModelManager::LandmarkInput(frame(crop));
        auto reference = (*dnn)->Forward(input, {"output"});
        ASSERT_TRUE(reference.ok()) << reference.error();
        ASSERT_TRUE((*fast)->Forward(input, out).ok()) << photo->file;
        ASSERT_EQ(out.total(), 136u);
        largest = std::max(largest, cv::norm(out.reshape(1, 1), (*reference)[0].reshape(1, 1), cv::NORM_INF));
        ++compared;
    }
    EXPECT_GT(compared, 20);
    EXPECT_LE(largest, 1e-4);
}

// A small graph with every layer kind the translation knows, with random weights, on random
// inputs; its pads and crops are not the shipped network's.
TEST(LandmarkNetworkTest, EveryLayerKindRunsAsOpenCvRunsIt) {
    const auto file = std::filesystem::path(BB_SOURCE_DIR) / "tests/detection/fixtures/landmark_layers_fixture.onnx";
    auto fast = LandmarkNetwork::Load(file, FaceModelManager::FaceLandmarkNetSize);
    ASSERT_TRUE(fast.ok()) << fast.error();
    auto dnn = DnnNetwork::Load(file);
    ASSERT_TRUE(dnn.ok()) << dnn.error();
    const int shape[] = {1, 3, 56, 56};
    cv::Mat input(4, shape, CV_32F), out;
    cv::RNG rng(3);
    for (int round = 0; round < 5; ++round) {
        rng.fill(input, cv::RNG::UNIFORM, -1.0, 1.0);
        auto reference = (*dnn)->Forward(input, {"output"});
        ASSERT_TRUE(reference.ok()) << reference.error();
        ASSERT_TRUE((*fast)->Forward(input, out).ok());
        ASSERT_EQ(out.total(), 136u);
        const cv::Mat expected = (*reference)[0].reshape(1, 1);
        EXPECT_GT(cv::norm(expected, cv::NORM_INF), 0.1);
        EXPECT_LE(cv::norm(out.reshape(1, 1), expected, cv::NORM_INF),
                  1e-4 * std::max(1.0, cv::norm(expected, cv::NORM_INF)));
    }
}

// Tracking (main thread) and a late face search (worker) may ask for landmarks at once: each run
// keeps the runtime and its buffers to itself, and gets the answer it would get alone.
TEST(LandmarkNetworkTest, RunsAtOnceFromTwoThreadsGiveTheirOwnAnswers) {
    auto fast = LandmarkNetwork::Load(Shipped, FaceModelManager::FaceLandmarkNetSize);
    ASSERT_TRUE(fast.ok()) << fast.error();
    const cv::Mat inputs[] = {FaceModelManager::LandmarkInput(cv::Mat(80, 80, CV_8UC3, cv::Scalar(30, 90, 200))),
                              FaceModelManager::LandmarkInput(cv::Mat(80, 80, CV_8UC3, cv::Scalar(220, 140, 60)))};
    cv::Mat alone[2];
    for (int i = 0; i < 2; ++i) ASSERT_TRUE((*fast)->Forward(inputs[i], alone[i]).ok());
    ASSERT_GT(cv::norm(alone[0], alone[1], cv::NORM_INF), 1e-3);
    int mismatches[2] = {0, 0};
    auto run = [&](int i) {
        cv::Mat out;
        for (int k = 0; k < 30; ++k)
            if (!(*fast)->Forward(inputs[i], out).ok() || cv::norm(out, alone[i], cv::NORM_INF) != 0) ++mismatches[i];
    };
    std::thread other(run, 1);
    run(0);
    other.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

TEST(LandmarkNetworkTest, RefusesInputsOfAnotherShape) {
    auto fast = LandmarkNetwork::Load(Shipped, FaceModelManager::FaceLandmarkNetSize);
    ASSERT_TRUE(fast.ok()) << fast.error();
    cv::Mat out;
    const int wide[] = {1, 3, 56, 57}, planes[] = {1, 4, 56, 56};
    EXPECT_FALSE((*fast)->Forward(cv::Mat(4, wide, CV_32F, cv::Scalar(0)), out).ok());
    EXPECT_FALSE((*fast)->Forward(cv::Mat(4, planes, CV_32F, cv::Scalar(0)), out).ok());
    EXPECT_FALSE((*fast)->Forward(cv::Mat(56, 56, CV_32FC3, cv::Scalar::all(0)), out).ok());
    const int shape[] = {1, 3, 56, 56};
    EXPECT_FALSE((*fast)->Forward(cv::Mat(4, shape, CV_8U, cv::Scalar(0)), out).ok());
    EXPECT_TRUE((*fast)->Forward(cv::Mat(4, shape, CV_32F, cv::Scalar(0)), out).ok());
}

// Files this class must refuse with a reason, never by crashing or by running something else:
// damaged copies of the shipped file, other graphs, other input sizes.
TEST(LandmarkNetworkTest, RefusesFilesItCannotRun) {
    TempDir dir;
    const std::string shipped = Bytes(Shipped);
    ASSERT_GT(shipped.size(), 100000u);
    std::string hugeLength = shipped;
    // The producer name's length (the second field, after the version's two bytes), made to run far
    // past the end.
    ASSERT_EQ(shipped.substr(0, 3), std::string("\x08\x06\x12", 3));
    hugeLength.replace(3, 1, "\xff\xff\xff\xff\x0f", 5);
    struct Case {
        const char* what;
        std::filesystem::path file;
        cv::Size input;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", dir.Path() / "missing.bin", {56, 56}, "not a readable file"},
        {"empty", Write(dir, "empty.bin", ""), {56, 56}, "not a readable ONNX model"},
        {"text", Write(dir, "text.bin", "this is not a network\n"), {56, 56}, "not a readable ONNX model"},
        {"cut in the header", Write(dir, "head.bin", shipped.substr(0, 40)), {56, 56}, "not a readable ONNX model"},
        {"cut in the weights",
         Write(dir, "half.bin", shipped.substr(0, shipped.size() / 2)),
         {56, 56},
         "not a readable ONNX model"},
        {"cut at the end",
         Write(dir, "end.bin", shipped.substr(0, shipped.size() - 3)),
         {56, 56},
         "not a readable ONNX model"},
        {"length past the end", Write(dir, "length.bin", hugeLength), {56, 56}, "not a readable ONNX model"},
        {"another input size", Shipped, {64, 64}, "input \"input\" is not 1 x 3 x 64 x 64"},
        {"another graph",
         std::filesystem::path(BB_SOURCE_DIR) / "tests/detection/fixtures/landmark_fixture.onnx",
         {56, 56},
         "not a layer"},
        {"the face detector",
         std::filesystem::path(BB_SOURCE_DIR) / "assets/models" / FaceModelManager::FaceDetectorFile,
         {56, 56},
         "input"},
    };
    for (const auto& c : cases) {
        auto net = LandmarkNetwork::Load(c.file, c.input);
        ASSERT_FALSE(net.ok()) << c.what;
        EXPECT_NE(net.error().find(c.reason), std::string::npos) << c.what << ": " << net.error();
    }
}
