#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "detection/CameraManager.h"
#include "detection/DnnActivityDetector.h"
#include "detection/FaceModels.h"
#include "platform/base/MainThread.h"

// Plays a clip folder as the camera through the whole detection: intake, dispatch, workers (run
// to completion within each frame, as a fast device would), main-thread posts and fixed steps.
namespace brushclip::testing {

struct Outcome {
    int frames = 0;
    int brushingFrames = 0;
    int trackedFrames = 0;
    std::vector<double> strokes;
    // One letter a frame: M brushing by the motion rules, A brushing in activity mode, a the
    // activity measure says brushing but the motion does not, . tracked, _ searching.
    std::string pattern;
    // The tracked face box's centre in each tracked frame (upright frame pixels).
    std::vector<cv::Point2d> faceCenters;
    // The activity network's brushing score of each clip it scored.
    std::vector<float> activityScores;
};

inline Outcome Play(const std::filesystem::path& folder, BrushDetection::FaceModels& models, double fps = 30) {
    constexpr float FixedStep = 0.02f;
    struct Strokes final : BrushDetection::StrokeSink {
        std::vector<double> times;
        double now = 0;
        void ShootPower() override { times.push_back(now); }
    };
    platform::camera::CameraRegistry registry;
    platform::camera::SourceOptions options;
    options.emulatePhoneSensor = true;
    options.pacing = platform::camera::FramePacing::LOCKSTEP;
    options.loop = false;
    Outcome out;
    if (!registry.AddImageSequence("clip", folder, fps, options).ok()) return out;
    std::deque<std::function<void()>> tasks;
    BrushDetection::CameraManager manager(models, registry, {1080, 1920},
                                          [&](std::function<void()> t) { tasks.push_back(std::move(t)); });
    Strokes strokes;
    manager.Init(&strokes);
    manager.StartCamera();
    double accumulated = 0;
    BrushDetection::DnnActivityDetector* activity = models.ActivityDetector();
    float lastScore = activity ? activity->BrushScore() : 0;
    for (int guard = 0; guard < 10000; ++guard) {
        if (!manager.UpdateWaitingForFrame(static_cast<float>(1 / fps),
                                           std::chrono::steady_clock::now() + std::chrono::seconds(5)))
            break;
        while (!tasks.empty()) {
            auto task = std::move(tasks.front());
            tasks.pop_front();
            task();
        }
        platform::MainThread::RunPending();
        accumulated += 1 / fps;
        while (accumulated >= FixedStep) {
            accumulated -= FixedStep;
            strokes.now += FixedStep;
            manager.FixedUpdate(FixedStep);
        }
        ++out.frames;
        out.brushingFrames += manager.IsBrushing();
        const BrushDetection::BrushProcessDispatcher* d = manager.Dispatcher();
        out.pattern += !manager.IsFaceTracking() || !d      ? '_'
                       : d->IsBrushMotionActivityDetected() ? 'A'
                       : d->IsMotionDetected()              ? 'M'
                       : d->IsActivityDetected()            ? 'a'
                                                            : '.';
        out.trackedFrames += manager.IsFaceTracking();
        if (manager.IsFaceTracking() && d) {
            const cv::Rect face = d->FaceRect();
            if (!face.empty()) out.faceCenters.emplace_back(face.x + face.width / 2.0, face.y + face.height / 2.0);
        }
        if (activity && activity->BrushScore() != lastScore) {
            lastScore = activity->BrushScore();
            out.activityScores.push_back(lastScore);
        }
    }
    out.strokes = strokes.times;
    return out;
}

}  // namespace brushclip::testing
