#pragma once

#include <opencv2/core.hpp>

namespace BrushDetection {

// Follows a grey face patch through the quarter-size frame by normalised cross-correlation.
class TemplateTracker {
public:
    TemplateTracker(cv::Mat templ, cv::Rect trackRect) : _template(std::move(templ)), _trackRect(trackRect) {}

    // Best match of `patch` in `image`: the score in [-1, 1] rounded to two decimals, and the
    // tracked rectangle moved there. A patch that does not fit the image scores -1 and stays.
    float FullSearch(const cv::Mat& image, const cv::Mat& patch);

    const cv::Mat& Template() const { return _template; }
    const cv::Rect& TrackRect() const { return _trackRect; }

private:
    cv::Mat _template;
    cv::Mat _matchingResultMat;
    // The score map scaled to 0..255, then in bytes; kept from frame to frame.
    cv::Mat normalisedMat_;
    cv::Mat byteMat_;
    cv::Rect _trackRect;
};

// The face's key landmarks, by the 68-point layout's indices.
struct ExtendedLandmark {
    explicit ExtendedLandmark(const std::vector<cv::Point2f>& points);
    cv::Point2f LeftEyeLeft, LeftEyeRight, LeftEyeCenter, RightEyeLeft, RightEyeRight, RightEyeCenter, EyeCenter,
        NoseTop, Nose;
    std::vector<cv::Point2f> points;
};

}  // namespace BrushDetection
