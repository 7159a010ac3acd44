#pragma once

#include <opencv2/core.hpp>

#include <atomic>
#include <mutex>

#include "detection/PoseMath.h"

namespace BrushDetection {

// The pose and frame-size record shared by the camera manager, the dispatcher, the face
// tracking and the head-pose solver. The pose is written by the solver on whichever thread runs
// the face step and read by the dispatcher on the main thread, so position and rotation are
// published together under a lock: a reader never sees halves of two estimates.
class ARConfig {
public:
    struct Pose {
        cv::Vec3f localPosition{0, 0, 0};
        Quaternion localRotation{};
    };

    ARConfig(cv::Size2f frameSize, cv::Point2f arOffset, cv::Size screenSize)
        : FrameSize(frameSize), AROffset(arOffset), ScreenSize(screenSize) {}

    // Portrait frame width and height (288 x 352 for the standard frame).
    const cv::Size2f FrameSize;
    // (0, -a): the vertical display offset of the camera image.
    const cv::Point2f AROffset;
    // The screen the camera image is laid out on, in pixels.
    const cv::Size ScreenSize;

    Pose GetPose() const {
        std::lock_guard lock(mutex_);
        return pose_;
    }
    void SetPose(const Pose& pose) {
        std::lock_guard lock(mutex_);
        pose_ = pose;
    }
    cv::Vec3f ARLocalPosition() const { return GetPose().localPosition; }
    Quaternion ARLocalRotation() const { return GetPose().localRotation; }

    // Set by the solver's calibration.
    std::atomic<float> OrthographicRatio{0};
    std::atomic<int> ImageWidth{0};
    std::atomic<int> ImageHeight{0};
    // Vertical field of view of the off-screen AR camera, degrees.
    std::atomic<float> ARCameraFieldOfView{60};

private:
    mutable std::mutex mutex_;
    Pose pose_;
};

}  // namespace BrushDetection
