#pragma once

#include <atomic>
#include <memory>

#include "detection/FaceModelManager.h"

namespace BrushDetection {

// The three networks loaded and set up on a worker once, ahead of the first camera: reading the
// files and XNNPACK's and OpenCV's set-up take 50-80 ms, a frame's worth several times over. The
// main thread never waits for them; until the worker's networks are handed over (at the start
// of a frame, through the main-thread queue) nothing is recognised, as without networks.
class FaceModelsAhead final : public FaceModels {
public:
    enum class State { NotStarted, Loading, Loaded, Failed };

    FaceModelsAhead();
    // The networks go with the object; a worker still loading keeps its own until it is done.
    ~FaceModelsAhead() override;

    // Main thread. Starts the load on a worker; later calls do nothing.
    void Load(FaceModelManager::ModelFiles files);
    // Main thread: Failed once the load came back without all three networks.
    State GetState() const;

    // From any thread: the handed-over networks are published once and never change.
    bool IsConfigured() const override;
    std::vector<cv::Rect> DetectFace(const cv::Mat& rgbFrame) override;
    std::vector<cv::Point2f> CreateRawLandmarks(const cv::Mat& rgbFrame, const cv::Rect& face) override;
    DnnActivityDetector* ActivityDetector() override;

private:
    // Shared with the worker and the posted hand-over, which find it gone when the object went
    // first. `owned` is set by the worker before it posts the hand-over and read on the main
    // thread only from it on.
    struct Slot {
        std::unique_ptr<FaceModelManager> owned;
        std::atomic<FaceModelManager*> ready{nullptr};
        State state = State::NotStarted;
    };
    FaceModelManager* Ready() const { return slot_->ready.load(std::memory_order_acquire); }

    std::shared_ptr<Slot> slot_;
};

}  // namespace BrushDetection
