#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "detection/ARConfig.h"
#include "detection/BusyGuard.h"
#include "detection/FaceDetector.h"
#include "detection/FaceModels.h"
#include "detection/FlowAnalyser.h"
#include "detection/ValueSmoother.h"

namespace BrushDetection {

// Receives every analysed camera frame and decides what runs where: face search on a worker
// while no face is tracked; tracking on the main thread, and the motion and activity step on a
// second worker, while one is. Fuses the results into the brushing flag.
//
// Workers share the dispatcher's state through shared ownership, so disposing the dispatcher
// while a worker runs is safe: the worker finishes on its own copy and its result is dropped.
// Every reset starts a new generation; a worker's result from an older generation is discarded.
class BrushProcessDispatcher {
public:
    static constexpr int IgnoreFrame = 20;
    static constexpr int PassFrame = 15;
    static constexpr float SkipInferenceDurationThreshold = 2;
    static constexpr int ValidBrushRank = 30;
    static constexpr int ResetSemaphoreCount = 15;
    static constexpr int ResetBrushSemaphoreCount = 15;

    // Runs a task off the main thread (the platform's thread pool in the app).
    using Executor = std::function<void(std::function<void()>)>;

    BrushProcessDispatcher(std::shared_ptr<ARConfig> config, FaceModels& models,
                           std::function<void(bool)> faceDetectAction, std::function<void(bool)> updateBrushAction,
                           Executor executor = {});
    ~BrushProcessDispatcher();
    BrushProcessDispatcher(const BrushProcessDispatcher&) = delete;
    BrushProcessDispatcher& operator=(const BrushProcessDispatcher&) = delete;

    // Main thread, once per new camera frame (RGB, portrait). `deltaTime` is the frame's seconds.
    void Dispatch(const cv::Mat& rgbFrame, float deltaTime);
    void Reset();
    void Dispose();
    // Adds one brush-speed sample and returns the mean of the last 20.
    float GetBrushSpeed();

    bool IsFaceTracking() const;
    float GetFaceSize() const;
    // The tracked face box in frame pixels; empty while searching.
    cv::Rect FaceRect() const;
    bool IsMotionDetected() const;
    bool IsActivityDetected() const;
    bool IsBrushMotionActivityDetected() const;
    bool IsFrameGuardBusy() const;
    bool IsBrushGuardBusy() const;
    float HandHeadRatio() const;
    float BrushMotionActivityValue() const;

    // The three crops around mouth region R of a frame (hand, head, mouth), zero outside it.
    struct Crops {
        cv::Mat hand, head, mouth;
    };
    static Crops CutCrops(const cv::Mat& frame, const cv::Rect& r);
    // The clip crop for the activity network: R widened to twice its width and 2.5 times its
    // height, zero outside the frame. Empty when nothing of it lies in the frame.
    static cv::Mat CutClipCrop(const cv::Mat& frame, const cv::Rect& r);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace BrushDetection
