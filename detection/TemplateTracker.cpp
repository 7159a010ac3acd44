/*
 * Finds where a patch fits best in an image and moves the tracked rectangle there. The returned
 * score comes from the raw correlation map, while the position comes from a copy of that map
 * scaled to bytes.
 */
#include "detection/TemplateTracker.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace BrushDetection {

float TemplateTracker::FullSearch(const cv::Mat& image, const cv::Mat& patch) {
    if (patch.empty() || image.empty() || patch.cols > image.cols || patch.rows > image.rows) return -1;
    cv::matchTemplate(image, patch, _matchingResultMat, cv::TM_CCOEFF_NORMED);
    double maxScore = 0;
    cv::minMaxLoc(_matchingResultMat, nullptr, &maxScore);
    // Leaves the rectangle where it was, as the size check above does.
    if (!std::isfinite(maxScore)) return -1;
    cv::normalize(_matchingResultMat, normalisedMat_, 0, 255, cv::NORM_MINMAX);
    normalisedMat_.convertTo(byteMat_, CV_8U);
    const cv::Mat& normalised = byteMat_;
    cv::Point best(0, 0);
    uint8_t bestValue = 0;
    bool found = false;
    for (int r = 0; r < normalised.rows; ++r) {
        const uint8_t* row = normalised.ptr<uint8_t>(r);
        for (int c = 0; c < normalised.cols; ++c)
            if (!found || row[c] > bestValue) {
                bestValue = row[c];
                best = {c, r};
                found = true;
            }
    }
    _trackRect = cv::Rect(best.x, best.y, patch.cols, patch.rows);
    return static_cast<float>(std::round(maxScore * 100) / 100);
}

// p must hold at least 46 points, since p[45] is the highest index read.
ExtendedLandmark::ExtendedLandmark(const std::vector<cv::Point2f>& p)
    : LeftEyeLeft(p[36]),
      LeftEyeRight(p[39]),
      LeftEyeCenter((p[36] + p[39]) * 0.5f),
      RightEyeLeft(p[42]),
      RightEyeRight(p[45]),
      RightEyeCenter((p[42] + p[45]) * 0.5f),
      EyeCenter(p[27]),
      NoseTop(p[30]),
      Nose(p[33]),
      points(p) {}

}  // namespace BrushDetection
