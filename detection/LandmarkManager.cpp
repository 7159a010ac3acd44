/*
 * Scores how much five key points shift inside the face box from one update to the next. Each
 * update compares with the points kept by the last one, and the smoothed score decides IsInvalid.
 */
#include "detection/LandmarkManager.h"

#include <cmath>

namespace BrushDetection {

std::array<cv::Point2f, 5> LandmarkManager::KeyPoints(const ExtendedLandmark& l, const cv::Rect& r) {
    const cv::Point2f o(static_cast<float>(r.x), static_cast<float>(r.y));
    return {l.LeftEyeLeft - o, l.LeftEyeRight - o, l.RightEyeLeft - o, l.RightEyeRight - o, l.Nose - o};
}

LandmarkManager::LandmarkManager(const ExtendedLandmark& landmark, const cv::Rect& faceRect)
    : previous_(KeyPoints(landmark, faceRect)) {
    _landmarkConfidenceSmoother.Add(0);
}

float LandmarkManager::Update(const ExtendedLandmark& landmark, const cv::Rect& faceRect) {
    const auto current = KeyPoints(landmark, faceRect);
    float sum = 0;
    for (size_t i = 0; i < current.size(); ++i) sum += static_cast<float>(cv::norm(current[i] - previous_[i]));
    // The sum is not divided by five: five points moving 3 pixels each in a box 100 wide give
    // 0.15, which clears the earlier drifts.
    float diff = faceRect.width > 0 ? sum / static_cast<float>(faceRect.width) : 1.0f;
    if (!std::isfinite(diff)) diff = 1.0f;
    if (diff < 0.2f) _landmarkConfidenceSmoother.Clear();
    _landmarkConfidenceSmoother.Add(diff);
    previous_ = current;
    return diff;
}

bool LandmarkManager::IsInvalid() const { return _landmarkConfidenceSmoother.GetAverage() > 0.3f; }

}  // namespace BrushDetection
