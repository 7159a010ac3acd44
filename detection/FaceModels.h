#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace BrushDetection {

class DnnActivityDetector;

// The learned part of the detection as the tracking and the dispatcher use it. FaceModelManager
// serves the real networks; tests give scripted ones.
class FaceModels {
public:
    static constexpr int LandmarkCount = 68;

    virtual ~FaceModels() = default;
    // True when all three networks are loaded.
    virtual bool IsConfigured() const = 0;
    // Face boxes in frame pixels.
    virtual std::vector<cv::Rect> DetectFace(const cv::Mat& rgbFrame) = 0;
    // 68 points in frame coordinates, or none when the rectangle has no area inside the frame or
    // the network gives no usable answer.
    virtual std::vector<cv::Point2f> CreateRawLandmarks(const cv::Mat& rgbFrame, const cv::Rect& face) = 0;
    // The one activity detector; nullptr when not loaded.
    virtual DnnActivityDetector* ActivityDetector() = 0;
};

}  // namespace BrushDetection
