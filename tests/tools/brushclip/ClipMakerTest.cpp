#include "tools/brushclip/ClipMaker.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "detection/CameraManager.h"
#include "detection/FaceModelManager.h"
#include "platform/base/MainThread.h"

using namespace BrushDetection;

namespace {
const std::filesystem::path kPhoto = "/usr/share/doc/opencv-doc/opencv4/html/227943776_1.jpg";
const cv::Rect kFace(145, 78, 146, 209);  // the labelled face of that photo
constexpr double kFps = 30;
constexpr float kFixedStep = 0.02f;

struct Strokes final : StrokeSink {
    std::vector<double> times;
    double now = 0;
    void ShootPower() override { times.push_back(now); }
};

struct Outcome {
    int frames = 0;
    int brushingFrames = 0;
    int trackedFrames = 0;
    std::vector<double> strokes;
    // One letter a frame: B brushing, . tracked, _ searching.
    std::string pattern;
};

// Plays the clip folder as a camera through the whole pipeline: intake, dispatch, workers (run
// to completion within each frame, as a fast device would), main-thread posts and fixed steps.
Outcome Play(const std::filesystem::path& folder, FaceModels& models) {
    platform::camera::CameraRegistry registry;
    platform::camera::SourceOptions options;
    options.emulatePhoneSensor = true;
    options.pacing = platform::camera::FramePacing::LOCKSTEP;
    options.loop = false;
    EXPECT_TRUE(registry.AddImageSequence("clip", folder, kFps, options).ok());
    std::deque<std::function<void()>> tasks;
    CameraManager manager(models, registry, {1080, 1920}, [&](std::function<void()> t) { tasks.push_back(std::move(t)); });
    Strokes strokes;
    manager.Init(&strokes);
    manager.StartCamera();
    Outcome out;
    double accumulated = 0;
    for (int guard = 0; guard < 10000; ++guard) {
        if (!manager.UpdateWaitingForFrame(static_cast<float>(1 / kFps), std::chrono::steady_clock::now() + std::chrono::seconds(5))) break;
        while (!tasks.empty()) {
            auto task = std::move(tasks.front());
            tasks.pop_front();
            task();
        }
        platform::MainThread::RunPending();
        accumulated += 1 / kFps;
        while (accumulated >= kFixedStep) {
            accumulated -= kFixedStep;
            strokes.now += kFixedStep;
            manager.FixedUpdate(kFixedStep);
        }
        ++out.frames;
        out.brushingFrames += manager.IsBrushing();
        out.pattern += manager.IsBrushing() ? 'B' : (manager.IsFaceTracking() ? '.' : '_');
        out.trackedFrames += manager.IsFaceTracking();
    }
    out.strokes = strokes.times;
    return out;
}

class ClipMakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kPhoto)) GTEST_SKIP() << "opencv-doc is not installed";
        ASSERT_TRUE(models.Init(FaceModelManager::ModelFiles::In(std::filesystem::path(BB_SOURCE_DIR) / "assets/models")).ok());
        const cv::Mat bgr = cv::imread(kPhoto.string());
        ASSERT_FALSE(bgr.empty());
        cv::cvtColor(bgr, photo, cv::COLOR_BGR2RGB);
    }
    Outcome Run(brushclip::ClipKind kind, const char* name) {
        brushclip::ClipSettings settings;
        settings.kind = kind;
        const auto folder = std::filesystem::path(BB_BINARY_DIR) / "test-data/brushclip" / name;
        std::filesystem::remove_all(folder);
        EXPECT_TRUE(brushclip::WriteFrames(brushclip::MakeFrames(photo, kFace, settings), folder).ok());
        const Outcome o = Play(folder, models);
        std::printf("%s\n", o.pattern.c_str());
        std::printf("%s: %d frames, %d tracked, %d brushing, %zu strokes\n", name, o.frames, o.trackedFrames, o.brushingFrames, o.strokes.size());
        return o;
    }
    FaceModelManager models;
    cv::Mat photo;
};
}  // namespace

TEST_F(ClipMakerTest, ABrushingClipIsRecognisedAndStrokesComeEveryTwoTenths) {
    const Outcome o = Run(brushclip::ClipKind::BRUSHING, "brushing");
    EXPECT_GT(o.trackedFrames, o.frames * 3 / 4);
    EXPECT_GT(o.brushingFrames, o.frames * 2 / 3);
    ASSERT_GE(o.strokes.size(), 8u);
    std::vector<double> gaps;
    for (size_t i = 1; i < o.strokes.size(); ++i) gaps.push_back(o.strokes[i] - o.strokes[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    std::printf("stroke gaps: min %.3f median %.3f max %.3f s\n", gaps.front(), gaps[gaps.size() / 2], gaps.back());
    EXPECT_NEAR(gaps[gaps.size() / 2], 0.2, 0.001);
    EXPECT_GE(gaps.front(), 0.2 - 0.001);
}

TEST_F(ClipMakerTest, StillAndTalkingClipsAreNotBrushing) {
    for (auto [kind, name] : {std::pair{brushclip::ClipKind::STILL, "still"}, std::pair{brushclip::ClipKind::TALKING, "talking"}}) {
        const Outcome o = Run(kind, name);
        EXPECT_GT(o.trackedFrames, o.frames * 3 / 4) << name;
        EXPECT_EQ(o.brushingFrames, 0) << name;
        EXPECT_TRUE(o.strokes.empty()) << name;
    }
}
