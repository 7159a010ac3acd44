#pragma once

#include <opencv2/core.hpp>

#include <array>

#include "detection/TemplateTracker.h"
#include "detection/ValueSmoother.h"

namespace BrushDetection {

// Judges the landmarks by how far the key points drift between frames, relative to the face box.
class LandmarkManager {
public:
    LandmarkManager(const ExtendedLandmark& landmark, const cv::Rect& faceRect);
    // The drift of the new landmarks against the previous ones; keeps them as previous.
    float Update(const ExtendedLandmark& landmark, const cv::Rect& faceRect);
    bool IsInvalid() const;

private:
    // Key points relative to the face box's top-left corner.
    static std::array<cv::Point2f, 5> KeyPoints(const ExtendedLandmark& l, const cv::Rect& faceRect);

    std::array<cv::Point2f, 5> previous_;
    ValueSmoother _landmarkConfidenceSmoother{0.5f, 3};
};

}  // namespace BrushDetection
