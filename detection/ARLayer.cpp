#include "detection/ARLayer.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace BrushDetection {

cv::Rect ARLayer::Reach() const {
    if (Empty()) return {};
    // The picture's corners on the layer, widened by one source texel each way for the linear
    // filter's reach, and by one layer pixel for the rounding of the box.
    const float w = float(picture.cols), h = float(picture.rows);
    std::vector<cv::Point2f> corners{{-1, -1}, {w + 1, -1}, {w + 1, h + 1}, {-1, h + 1}};
    cv::transform(corners, corners, placement);
    cv::Rect box = cv::boundingRect(corners);
    box.x -= 1, box.y -= 1, box.width += 2, box.height += 2;
    return box & cv::Rect({0, 0}, size);
}

void ARLayer::DrawInto(cv::Mat& onto, cv::Rect reach) const {
    if (reach.empty()) return;
    cv::Matx23f local = placement;
    local(0, 2) -= float(reach.x);
    local(1, 2) -= float(reach.y);
    cv::warpAffine(picture, onto, local, reach.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0, 0));
}

cv::Mat ARLayer::DrawReach() const {
    const cv::Rect reach = Reach();
    cv::Mat part(reach.size(), CV_8UC4, cv::Scalar::all(0));
    DrawInto(part, reach);
    return part;
}

cv::Mat ARLayer::Draw() const {
    cv::Mat layer(size, CV_8UC4, cv::Scalar::all(0));
    if (const cv::Rect reach = Reach(); !reach.empty()) {
        cv::Mat part = layer(reach);
        DrawInto(part, reach);
    }
    return layer;
}

}  // namespace BrushDetection
